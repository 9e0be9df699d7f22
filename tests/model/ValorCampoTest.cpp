#include "model/FieldValue.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(FieldValue, ConverteEntreTextoInteiroEReal) {
  struct Caso {
    FieldValue valor;
    std::string texto;
    long long inteiro;
    double real;
  };
  const Caso casos[] = {
      {FieldValue(35), "35", 35, 35.0},
      {FieldValue(-7LL), "-7", -7, -7.0},
      {FieldValue(1.5), "1.5", 2, 1.5},  // reals round half to even: 1.5 -> 2
      {FieldValue(2.5), "2.5", 2, 2.5},  // and 2.5 -> 2
      {FieldValue(43805.0), "43805", 43805, 43805.0},
      {FieldValue(" 42 "), " 42 ", 42, 42.0},
      {FieldValue("+8"), "+8", 8, 8.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valor.AsString(), c.texto);
    EXPECT_EQ(c.valor.AsInteger(), c.inteiro);
    EXPECT_DOUBLE_EQ(c.valor.AsFloat(), c.real);
  }
  EXPECT_EQ(FieldValue().AsString(), "");
  EXPECT_DOUBLE_EQ(FieldValue("10,25").AsFloat(), 10.25);
  EXPECT_TRUE(FieldValue().IsText());
  EXPECT_TRUE(FieldValue(1).IsInteger());
  EXPECT_TRUE(FieldValue(1.0).IsReal());
  EXPECT_NE(FieldValue(1), FieldValue(1.0));  // the kind is part of the value
}

TEST(FieldValue, TextoQueNaoENumeroFalha) {
  EXPECT_THAT([] { FieldValue("12a").AsInteger(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'12a' não é um valor inteiro válido")));
  EXPECT_THAT([] { FieldValue("").AsInteger(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'' não é um valor inteiro válido")));
  EXPECT_THAT([] { FieldValue("+-1").AsInteger(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'+-1' não é um valor inteiro válido")));
  EXPECT_THAT([] { FieldValue("1,2,3").AsFloat(); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("'1,2,3' não é um valor de ponto flutuante válido")));
}

}  // namespace
}  // namespace jox
