#include "model/Modulo11.h"

#include <gtest/gtest.h>

#include <string>

namespace jox {
namespace {

// The rule by itself: remainders 0 and 1 give 0, any other remainder r gives 11 - r.
TEST(Modulo11, DigitOfASum) {
  struct Caso {
    int soma;
    int digito;
  };
  const Caso casos[] = {{0, 0},  {1, 0},  {2, 9},   {10, 1},  {11, 0},
                        {12, 0}, {13, 9}, {102, 8}, {120, 1}, {644, 5}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.soma);
    EXPECT_EQ(DigitoModulo11(c.soma), c.digito);
  }
}

// Sums worked by hand, weights 2, 3, ... from the right.
TEST(Modulo11, DigitOfDigits) {
  struct Caso {
    std::string digitos;
    int pesoMaior;
    int digito;
  };
  const Caso casos[] = {
      // The NF-e taxpayer manual's worked access key: the sum is 644, its remainder 6, the
      // digit 11 - 6 = 5.
      {"5206043300991100250655012000000780026730161", kPesoMaiorChave, 5},
      // 112223330001: 2 + 0 + 0 + 0 + 18 + 21 + 24 + 18 + 4 + 6 + 4 + 5 = 102, remainder 3.
      {"112223330001", kPesoMaiorCnpj, 8},
      // 111444777 with weights 2 to 10: 14 + 21 + 28 + 20 + 24 + 28 + 8 + 9 + 10 = 162,
      // remainder 8.
      {"111444777", kPesoMaiorCpf, 3},
      // 3 x 2 + 1 x 3 = 9 and 1 x 2 + 3 x 3 = 11: the order of the weights counts.
      {"13", kPesoMaiorChave, 2},
      {"31", kPesoMaiorChave, 0},
      {"6", kPesoMaiorChave, 0},  // 12, remainder 1
      {"", kPesoMaiorChave, 0},
      // The ninth digit from the right weighs 2 again when the weights stop at 9, 10 when they
      // go on to 11: sums 2 and 10.
      {"100000000", kPesoMaiorCnpj, 9},
      {"100000000", kPesoMaiorCpf, 1},
      // A character that is not a digit keeps its place: 1 x 2 + 3 x 4 = 14, remainder 3.
      {"3x1", kPesoMaiorChave, 8},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitos);
    EXPECT_EQ(DigitoModulo11(c.digitos, c.pesoMaior), c.digito);
  }
}

TEST(Modulo11, TwoDigitsOfCnpjAndCpf) {
  struct Caso {
    std::string base;
    int pesoMaior;
    std::string digitos;
  };
  const Caso casos[] = {
      // CNPJ 11.222.333/0001-81: the first digit as above; then 1122233300018 weighs
      // 16 + 3 + 0 + 0 + 0 + 21 + 24 + 27 + 4 + 6 + 8 + 5 + 6 = 120, remainder 10, digit 1.
      {"112223330001", kPesoMaiorCnpj, "81"},
      // CPF 111.444.777-35: the first digit as above; then 1114447773 weighs
      // 6 + 21 + 28 + 35 + 24 + 28 + 32 + 9 + 10 + 11 = 204, remainder 6, digit 5.
      {"111444777", kPesoMaiorCpf, "35"},
      // CPF 000.000.006-?: 6 x 2 = 12 gives 0, then 6 x 3 + 0 x 2 = 18 gives 4.
      {"000000006", kPesoMaiorCpf, "04"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.base);
    EXPECT_EQ(DoisDigitosModulo11(c.base, c.pesoMaior), c.digitos);
  }
}

}  // namespace
}  // namespace jox
