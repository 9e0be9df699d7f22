#include "model/ValorCampo.h"

#include "model/Decimal.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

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

// The model's decimals are written from their integer digits; each must read as its own text
// written with as many decimals does (rounded half away from zero on the digits).
TEST(ValorCampo, DecimalDoModeloEscritoComoOSeuTexto) {
  struct Caso {
    ValorCampo valor;
    int casas;
    char separador;
    bool suprimir;
    const char* texto;
  };
  const Caso casos[] = {
      {Decimal<4>::FromRaw(26750), 2, '.', false, "2.68"},
      {Decimal<4>::FromRaw(26749), 2, '.', false, "2.67"},
      {Decimal<4>::FromRaw(99995), 2, '.', false, "10.00"},
      {Decimal<2>::FromRaw(-5), 0, '.', false, "0"},
      {Decimal<2>::FromRaw(-50), 0, '.', false, "-1"},
      {Decimal<2>::FromRaw(-49), 0, '.', false, "0"},
      {Decimal<2>::FromRaw(1234), 4, '.', false, "12.3400"},
      {Decimal<2>::FromRaw(1200), 2, '.', true, "12"},
      {Decimal<2>::FromRaw(1201), 2, '.', true, "12.01"},
      {Decimal<10>::FromRaw(1), 2, '.', false, "0.00"},
      {Decimal<2>::FromRaw(7), 2, ',', false, "0,07"},
      {Decimal<2>::FromRaw(9223372036854775807), 2, '.', false, "92233720368547758.07"},
      {Decimal<2>::FromRaw(9223372036854775807), 1, '.', false, "92233720368547758.1"},
      {Decimal<2>::FromRaw(-9223372036854775807), 0, '.', false, "-92233720368547758"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string out;
    c.valor.AppendDecimal(out, c.casas, c.separador, c.suprimir);
    EXPECT_EQ(out, c.texto);
  }

  // Every value one digit away from a few: the same as the text of its digits.
  std::vector<std::int64_t> brutos;
  for (const std::string base :
       {"0", "5", "26750", "99995", "1000000", "123456789", "9223372036854775807"}) {
    brutos.push_back(std::stoll(base));
    for (std::size_t i = 0; i < base.size(); ++i) {
      for (char d = '0'; d <= '9'; ++d) {
        std::string outro = base;
        outro[i] = d;
        if (outro.size() < 19 || outro <= "9223372036854775807")
          brutos.push_back(std::stoll(outro));
      }
    }
  }
  const auto comoTexto = [](std::int64_t bruto, int escala) {
    std::string digitos = std::to_string(bruto);
    const bool negativo = digitos.front() == '-';
    if (negativo) digitos.erase(0, 1);
    if (digitos.size() <= static_cast<std::size_t>(escala))
      digitos.insert(0, static_cast<std::size_t>(escala) + 1 - digitos.size(), '0');
    if (escala > 0) digitos.insert(digitos.size() - static_cast<std::size_t>(escala), ".");
    return (negativo ? "-" : "") + digitos;
  };
  const auto conferir = [&](const ValorCampo& valor, std::int64_t bruto, int escala) {
    const std::string digitos = comoTexto(bruto, escala);
    const ValorCampo texto = ValorCampo::DecimalExato(digitos);
    for (int casas = 0; casas <= 12; ++casas) {
      for (const bool suprimir : {false, true}) {
        SCOPED_TRACE(digitos + " " + std::to_string(casas));
        std::string doValor, doTexto;
        EXPECT_EQ(valor.AppendDecimal(doValor, casas, ',', suprimir),
                  texto.AppendDecimal(doTexto, casas, ',', suprimir));
        EXPECT_EQ(doValor, doTexto);
      }
    }
  };
  for (const std::int64_t bruto : brutos) {
    for (const std::int64_t b : {bruto, -bruto}) {
      conferir(Decimal<0>::FromRaw(b), b, 0);
      conferir(Decimal<2>::FromRaw(b), b, 2);
      conferir(Decimal<4>::FromRaw(b), b, 4);
      conferir(Decimal<10>::FromRaw(b), b, 10);
    }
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
