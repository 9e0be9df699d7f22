#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

#include "model/DateTime.h"
#include "model/Decimal.h"

namespace jox {

// The value of one field: text, integer, real (a TDateTime too), exact decimal or Boolean.
// The XML writer is handed one for each field it writes, the XML reader hands one out for
// each field it reads. A text given by reference is only viewed, so such a value lives for
// one call; a text given as a temporary is kept.
//
// The two sides convert differently, each by its own side's rule: the writer's conversions
// (Como..., AppendDecimal) count what does not convert as 0, as the writer writes such a value
// ("0", "0.00"), and round half away from zero on the exact digits, as a number is formatted; the
// reader's (...Lido) refuse what does not convert, so that its caller decides between 0 and the
// field's message, and round half to even, as every number the program reads is rounded. One rule
// for both would change either what is written or what is read back.
class ValorCampo {
 public:
  enum class Tipo { Texto, Inteiro, Real, Decimal, Logico };

  ValorCampo() : ValorCampo(std::string_view()) {}  // the empty text
  ValorCampo(const char* texto) : tipo_(Tipo::Texto), texto_(std::string_view(texto)) {}
  ValorCampo(std::string_view texto) : tipo_(Tipo::Texto), texto_(texto) {}
  ValorCampo(const std::string& texto) : tipo_(Tipo::Texto), texto_(std::string_view(texto)) {}
  ValorCampo(std::string&& texto) : tipo_(Tipo::Texto), texto_(std::move(texto)) {}
  template <std::integral I>
  requires(!std::same_as<I, bool>) ValorCampo(I inteiro)
      : tipo_(Tipo::Inteiro), inteiro_(static_cast<std::int64_t>(inteiro)) {}
  ValorCampo(bool logico) : tipo_(Tipo::Logico), inteiro_(logico ? 1 : 0) {}
  // A long double is narrowed to double: the model holds no wider reals.
  template <std::floating_point F>
  ValorCampo(F real) : tipo_(Tipo::Real), real_(static_cast<double>(real)) {}
  // Money values and quantities of the model, written from their exact digits.
  template <int S>
  ValorCampo(jox::Decimal<S> decimal) : tipo_(Tipo::Decimal), inteiro_(decimal.Raw()), escala_(S) {}

  // An exact decimal given as text ("1234.5678"; "." or "," before the decimals).
  static ValorCampo DecimalExato(std::string_view texto) {
    ValorCampo v(texto);
    v.tipo_ = Tipo::Decimal;
    v.escala_ = -1;
    return v;
  }

  Tipo tipo() const { return tipo_; }
  bool EhTexto() const { return tipo_ == Tipo::Texto; }
  bool EhInteiro() const { return tipo_ == Tipo::Inteiro; }
  bool EhReal() const { return tipo_ == Tipo::Real; }

  // The same kind and the same value (1 and 1.0 differ).
  bool operator==(const ValorCampo& outro) const;

  // The value as plain text, as alerts quote it: a text as given, integers in decimal, reals
  // in their shortest round-trip form, decimals without trailing zeros, "true" or "false".
  void AppendTexto(std::string& out) const;
  std::string Texto() const;
  // A text value is viewed as it stands; any other value is written into `armazem`.
  std::string_view ComoTexto(std::string& armazem) const;

  // As an integer: reals and decimals rounded half away from zero; a text must hold an
  // integer. Anything that does not convert gives 0.
  std::int64_t ComoInteiro() const;

  // Appends the value with exactly `casas` decimals (rounded half away from zero on its exact
  // digits); with suprimirInteiro a whole value gets no decimals. A value that does not
  // convert counts as 0. Returns true when the value is exactly 0.
  bool AppendDecimal(std::string& out, int casas, char separador, bool suprimirInteiro) const;

  // As a date-time. A text may hold a number of days, YYYY-MM-DD, YYYY-MM-DDThh:nn[:ss],
  // DD/MM/YYYY, DD/MM/YYYY hh:nn[:ss] or hh:nn[:ss]. Throws std::invalid_argument for a value
  // that is no date-time of the years 1 to 9999.
  TDateTime ComoDataHora() const;

  // true for "true" in any letter case, a non-zero number, or a non-zero numeric text.
  bool ComoLogico() const;

  // As an integer, for the reader: reals rounded half to even; a text must hold an integer
  // (blanks around it and one "+" allowed), else std::invalid_argument
  // "'texto' não é um valor inteiro válido".
  std::int64_t InteiroLido() const;
  // As a real, for the reader: a text must hold a number with "." or ","; else
  // std::invalid_argument "'texto' não é um valor de ponto flutuante válido".
  double RealLido() const;
  TDateTime DataHoraLida() const { return RealLido(); }
  // As Texto(), but a real in the shorter of its plain and exponent forms (100000 gives
  // "1e+05"), as the reader quotes a number it has read.
  std::string TextoLido() const;

 private:
  std::string_view texto() const;

  Tipo tipo_;
  std::variant<std::string_view, std::string> texto_;
  std::int64_t inteiro_ = 0;  // integer, Boolean, or raw value of a decimal
  double real_ = 0;
  int escala_ = 0;  // decimal: digits after the point of inteiro_; -1 when held as texto_
};

}  // namespace jox
