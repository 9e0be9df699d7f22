#pragma once

#include <string>
#include <variant>

#include "model/DateTime.h"

namespace jox {

// One field value as the XML reader hands it out: a text, an integer, or a real number (the
// decimal kinds, and dates and times as TDateTime).
class FieldValue {
 public:
  FieldValue() = default;  // the empty text
  FieldValue(std::string text) : value_(std::move(text)) {}
  FieldValue(const char* text) : value_(std::string(text)) {}
  FieldValue(long long number) : value_(number) {}
  FieldValue(int number) : value_(static_cast<long long>(number)) {}
  FieldValue(double number) : value_(number) {}

  bool IsText() const { return std::holds_alternative<std::string>(value_); }
  bool IsInteger() const { return std::holds_alternative<long long>(value_); }
  bool IsReal() const { return std::holds_alternative<double>(value_); }

  // Integers in decimal; reals in their shortest exact form with "." (1.5, 43805).
  std::string AsString() const;
  // Reals round half to even; a text must hold an integer (blanks around it allowed), else
  // std::invalid_argument "'text' não é um valor inteiro válido".
  long long AsInteger() const;
  // A text must hold a number with "." or ","; else std::invalid_argument
  // "'text' não é um valor de ponto flutuante válido".
  double AsFloat() const;
  TDateTime AsDateTime() const { return AsFloat(); }

  bool operator==(const FieldValue&) const = default;

 private:
  std::variant<std::string, long long, double> value_;
};

}  // namespace jox
