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

// The weighted sum every check digit of this kind starts from, with the weights of the other
// rules: sums worked by hand.
TEST(Modulo11, WeightedSum) {
  struct Caso {
    std::string digitos;
    int inicial, ultimo, primeiro;
    bool algarismos;
    int soma;
  };
  const Caso casos[] = {
      // 2 to 9: 3x2 + 3x3 + 5x4 + 1x5 + 6x6 + 2x7 = 90.
      {"261533", 2, 9, 2, false, 90},
      // Ten ones, 2 to 9 and again from 2: 2 + 3 + ... + 9 + 2 + 3 = 49.
      {"1111111111", 2, 9, 2, false, 49},
      // Down from 9 to 2 over nine ones: 9 + 8 + ... + 2, then 9 again = 53.
      {"111111111", 9, 2, 9, false, 53},
      // Starting at 5 of 2 to 9: 5 + 6 + 7 = 18; past 9 back to 2: 8 + 9 + 2 = 19.
      {"111", 2, 9, 5, false, 18},
      {"111", 2, 9, 8, false, 19},
      // Weights 1 to 18 then 1 again over nineteen ones: 171 + 1 = 172.
      {"1111111111111111111", 1, 18, 1, false, 172},
      // The published Luhn example 7992739871, weights 2 and 1 from the right, a product above
      // 9 counting as the sum of its digits: 2 + 7 + 16->7 + 9 + 6 + 7 + 4 + 9 + 18->9 + 7 = 67.
      {"7992739871", 2, 1, 2, true, 67},
      // Without that, the same digits sum 2 + 7 + 16 + 9 + 6 + 7 + 4 + 9 + 18 + 7 = 85.
      {"7992739871", 2, 1, 2, false, 85},
      // What is not a digit takes its weight and adds nothing: 1x3 + 2x5 = 13.
      {"2a1b", 2, 9, 2, false, 13},
      {"", 2, 9, 2, false, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.digitos + " " + std::to_string(c.inicial) + ".." + std::to_string(c.ultimo));
    EXPECT_EQ(SomaPonderada(c.digitos, c.inicial, c.ultimo, c.primeiro, c.algarismos), c.soma);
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
