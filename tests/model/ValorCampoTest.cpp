#include "model/ValorCampo.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

TEST(FieldValue, ConverteEntreTextoInteiroEReal) {
  struct Caso {
    ValorCampo valor;
    std::string texto;
    long long inteiro;
    double real;
  };
  const Caso casos[] = {
      {ValorCampo(35), "35", 35, 35.0},
      {ValorCampo(-7LL), "-7", -7, -7.0},
      {ValorCampo(1.5), "1.5", 2, 1.5},  // reals round half to even: 1.5 -> 2
      {ValorCampo(2.5), "2.5", 2, 2.5},  // and 2.5 -> 2
      {ValorCampo(43805.0), "43805", 43805, 43805.0},
      {ValorCampo(" 42 "), " 42 ", 42, 42.0},
      {ValorCampo("+8"), "+8", 8, 8.0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.valor.Texto(), c.texto);
    EXPECT_EQ(c.valor.InteiroLido(), c.inteiro);
    EXPECT_DOUBLE_EQ(c.valor.RealLido(), c.real);
  }
  EXPECT_EQ(ValorCampo().Texto(), "");
  EXPECT_DOUBLE_EQ(ValorCampo("10,25").RealLido(), 10.25);
  EXPECT_TRUE(ValorCampo().EhTexto());
  EXPECT_TRUE(ValorCampo(1).EhInteiro());
  EXPECT_TRUE(ValorCampo(1.0).EhReal());
  EXPECT_NE(ValorCampo(1), ValorCampo(1.0));  // the kind is part of the value
}

TEST(FieldValue, TextoQueNaoENumeroFalha) {
  EXPECT_THAT([] { ValorCampo("12a").InteiroLido(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'12a' não é um valor inteiro válido")));
  EXPECT_THAT([] { ValorCampo("").InteiroLido(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'' não é um valor inteiro válido")));
  EXPECT_THAT([] { ValorCampo("+-1").InteiroLido(); },
              ThrowsMessage<std::invalid_argument>(StrEq("'+-1' não é um valor inteiro válido")));
  EXPECT_THAT([] { ValorCampo("1,2,3").RealLido(); },
              ThrowsMessage<std::invalid_argument>(
                  StrEq("'1,2,3' não é um valor de ponto flutuante válido")));
}

// The reader rounds half to even, the writer half away from zero; each keeps its own.
TEST(ValorCampo, CadaLadoArredondaComoPrecisa) {
  struct Caso {
    double valor;
    std::int64_t leitor, escritor;
  };
  const Caso casos[] = {
      {2.5, 2, 3},
      {-2.5, -2, -3},
      {1.5, 2, 2},
      {0.5, 0, 1},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    EXPECT_EQ(ValorCampo(c.valor).InteiroLido(), c.leitor);
    EXPECT_EQ(ValorCampo(c.valor).ComoInteiro(), c.escritor);
  }
}

// A number read is quoted in the shorter of its plain and exponent forms ("1e+05" has five
// characters, "100000" six), a number written in its plain form.
TEST(ValorCampo, OLeitorCitaORealNaFormaMaisCurta) {
  struct Caso {
    double valor;
    const char* lido;
    const char* escrito;
  };
  const Caso casos[] = {
      {100000.0, "1e+05", "100000"},
      {0.0001, "1e-04", "0.0001"},
      {43805.0, "43805", "43805"},
      {1.25, "1.25", "1.25"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escrito);
    EXPECT_EQ(ValorCampo(c.valor).TextoLido(), c.lido);
    EXPECT_EQ(ValorCampo(c.valor).Texto(), c.escrito);
  }
  EXPECT_EQ(ValorCampo("1e+05").TextoLido(), "1e+05");  // a text stays as it is
}

// A text handed over as a temporary outlives it, in the value and in its copies.
TEST(ValorCampo, GuardaOTextoDadoComoTemporario) {
  const std::string esperado(40, 'x');  // past any short-string buffer
  ValorCampo copia;
  {
    ValorCampo v(std::string(40, 'x'));
    copia = v;
    EXPECT_EQ(v.Texto(), esperado);
  }
  EXPECT_EQ(copia.Texto(), esperado);
  EXPECT_EQ(copia, ValorCampo(esperado));
}

}  // namespace
}  // namespace jox
