/*
 * Checks the numeric code of at most eight digits derived from a CNPJ, a document number and a
 * model, and the 44-digit access key that carries such a code. Expected codes are fixed literals,
 * so any change in the rounds or in how large products wrap shows up here. JOXRANDOM reaches the
 * same code through a record that it reads and updates. MontarChave is compared with
 * BuildAccessKey, while Gerar also reports to a clipboard and a message sink, both played by one
 * recording object.
 */
#include "txt/CodigoNumerico.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "model/DateTime.h"
#include "model/DocumentUtils.h"
#include "txt/EImportacaoTxt.h"
#include "txt/FerramentaChave.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The code is the tail of the final value: 316652011074 ends in 52011074. The punctuated CNPJ must
// give the same result, so dots, slash and hyphen cannot take part in the arithmetic.
TEST(CodigoNumerico, WorkedExample) {
  // Fourteen zeros, number 1, model 55: 316652011074 after eight rounds.
  EXPECT_EQ(GerarCodigoNumerico("00000000000000", 1, 55), "52011074");
  EXPECT_EQ(GerarCodigoNumerico("00.000.000/0000-00", 1, 55), "52011074");
}

TEST(CodigoNumerico, SameInputsSameCodeAndOnlyTheCnpjRootCounts) {
  // Worked through the same rounds by an independent script.
  EXPECT_EQ(GerarCodigoNumerico("11.222.333/0001-81", 123, 65), "50980916");
  // Shares only the first eight digits, 11222333, with the CNPJ above; the branch and check digits
  // must not reach the result.
  EXPECT_EQ(GerarCodigoNumerico("11222333999999", 123, 65), "50980916");  // another branch
  EXPECT_EQ(GerarCodigoNumerico("11222333000181", 124, 65), "92707760");
  EXPECT_EQ(GerarCodigoNumerico("11222333000181", 123, 55), "79539092");
  EXPECT_EQ(GerarCodigoNumerico("11222333000181", 12, 55),
            GerarCodigoNumerico("11222333000181", 12, 55));
}

TEST(CodigoNumerico, WrappedAndNegativeNumbersAsAnIndependentScriptGivesThem) {
  // The accumulator turns negative (its sign among the digits printed) or passes twelve digits
  // before the rounds stop; each code worked through the same rounds by an independent script.
  struct Caso {
    const char* cnpj;
    std::int32_t numero;
    std::int32_t modelo;
    const char* codigo;
  };
  // -2147483647 - 1 spells the lowest 32-bit value, because the literal 2147483648 does not fit an
  // int before the minus is applied. In the last row zero stays zero, and the code is a bare "0",
  // not padded to eight digits.
  for (const Caso& c : {Caso{"00000000000000", 33038210, 65, "11349084"},
                        Caso{"00000000000000", 999999999, 65, "09809900"},
                        Caso{"00000000000000", 2147483647, 65, "69656812"},
                        Caso{"99999999999999", 2147483647, 65, "60305424"},
                        Caso{"99999999999999", -2147483647 - 1, 55, "11166836"},
                        Caso{"11222333000181", 2147483647, 55, "92869077"},
                        Caso{"11222333000181", -7, 55, "24212662"},
                        Caso{"00000000000000", 0, 65, "0"}}) {
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(GerarCodigoNumerico(c.cnpj, c.numero, c.modelo), c.codigo);
  }
}

TEST(CodigoNumerico, JoxrandomTakesModelZeroAs55) {
  for (int modelo : {0, -3}) {
    VariaveisImportacao v;
    v.NumeroParaCodigo = 1;
    v.ModeloParaCodigo = modelo;
    // A stale code shows that the call overwrites the field; the model is written back too, so the
    // record ends up with the 55 that was used.
    v.CodigoNumerico = "antigo";
    JOXRANDOM(v, "00.000.000/0000-00");
    EXPECT_EQ(v.ModeloParaCodigo, 55);
    EXPECT_EQ(v.CodigoNumerico, "52011074");
  }
}

TEST(CodigoNumerico, ShortCnpjFailsAsAConversion) {
  // The message quotes the piece that was refused, not the whole CNPJ: '33' is the end of the
  // seven digits given.
  EXPECT_THAT([] { GerarCodigoNumerico("1122233", 1, 55); },
              ThrowsMessage<EImportacaoTxt>(StrEq("'33' não é um valor inteiro válido")));
  EXPECT_THAT([] { GerarCodigoNumerico("", 1, 55); },
              ThrowsMessage<EImportacaoTxt>(StrEq("'' não é um valor inteiro válido")));
  // A space is not dropped the way punctuation is, so it stays inside the three-character piece
  // '11 '.
  EXPECT_THAT([] { GerarCodigoNumerico("11 222333000181", 1, 55); },
              ThrowsMessage<EImportacaoTxt>(StrEq("'11 ' não é um valor inteiro válido")));
}

TEST(CodigoNumerico, EveryNumberGetsEightDigitsWithoutHanging) {
  // Number 0 of an all-zero root never grows; large numbers wrap the product negative.
  for (std::int32_t numero : {0, 33038210, 999999999, 2147483647}) {
    SCOPED_TRACE(numero);
    const std::string codigo = GerarCodigoNumerico("00000000000000", numero, 65);
    // An upper bound and not an exact length, because number 0 gives the single digit "0".
    EXPECT_LE(codigo.size(), 8u);
    EXPECT_EQ(codigo.find_first_not_of("0123456789"), std::string::npos);
    EXPECT_EQ(codigo, GerarCodigoNumerico("00000000000000", numero, 65));
  }
  std::set<std::string> codigos;
  for (std::int32_t numero = 1; numero <= 200; ++numero)
    codigos.insert(GerarCodigoNumerico("11222333000181", numero, 55));
  // A set drops duplicates, so 200 entries mean that no two numbers from 1 to 200 collide for this
  // root and model.
  EXPECT_EQ(codigos.size(), 200u);
}

// Stands in for both the clipboard and the message display, keeping what each receives in call
// order. The views are copied into owned strings, so the records stay valid after the caller's
// text is gone.
class Gravador : public IAreaTransferencia, public IMensagensTxt {
 public:
  void copiarTexto(std::string_view texto) override { copiado.emplace_back(texto); }
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }
  std::vector<std::string> copiado;
  std::vector<std::string> mensagens;
};

TEST(FerramentaChave, CompanyWithCpf) {
  EXPECT_EQ(FerramentaChave::SerieProposta("12345678909"), 920);
  EXPECT_EQ(FerramentaChave::SerieProposta("11222333000181"), 1);

  CamposChave campos;
  campos.mes = 3;
  campos.ano = 24;
  campos.serie = 920;
  campos.numero = 12;
  campos.tipo = 1;
  // The third argument is the issuer written into the key, the fourth the CNPJ that seeds the
  // code: with a CPF as issuer the code is still 38136442, as for this CNPJ in the next test.
  const std::string chave =
      FerramentaChave::MontarChave(35, campos, "12345678909", "11.222.333/0001-81", 55);
  // The key the document model builds for the same document, with the code worked out by hand.
  EXPECT_EQ(chave,
            BuildAccessKey(35, EncodeDate(2024, 3, 15), "12345678909", 920, 12, 1, 38136442, 55));
  // Two digits of state and four of year and month come first, so the issuer starts at offset 6;
  // an 11-digit CPF gets three leading zeros to fill its 14 places.
  EXPECT_EQ(chave.substr(6, 14), "00012345678909");
  // Offset 25 is 6 + 14 for the issuer, + 2 for the model, + 3 for the series.
  EXPECT_EQ(chave.substr(25, 9), "000000012");
}

TEST(FerramentaChave, TheTwoButtonsDifferInModelAndCode) {
  // Designated initializers must follow the declaration order of CamposChave, so reordering its
  // fields breaks this line.
  CamposChave campos{.mes = 11, .ano = 24, .tipo = 1, .serie = 1, .numero = 12};
  const std::string nfe =
      FerramentaChave::MontarChave(35, campos, "11222333000181", "11222333000181", 55);
  const std::string nfce =
      FerramentaChave::MontarChave(35, campos, "11222333000181", "11222333000181", 65);
  EXPECT_EQ(nfe,
            BuildAccessKey(35, EncodeDate(2024, 11, 1), "11222333000181", 1, 12, 1, 38136442, 55));
  EXPECT_EQ(nfce,
            BuildAccessKey(35, EncodeDate(2024, 11, 1), "11222333000181", 1, 12, 1, 99525281, 65));
  // Number 0 gives an empty key instead of an exception, so callers have to test for it.
  campos.numero = 0;
  EXPECT_EQ(FerramentaChave::MontarChave(35, campos, "11222333000181", "11222333000181", 55), "");
}

TEST(FerramentaChave, ClipboardAndMessageOnlyWhileTheSettingsPanelIsShown) {
  CamposChave campos{.mes = 3, .ano = 24, .tipo = 1, .serie = 1, .numero = 12};
  Gravador g;
  FerramentaChave ferramenta(g, g);
  const std::string oculto =
      ferramenta.Gerar(35, campos, "11222333000181", "11222333000181", 55, false);
  EXPECT_EQ(oculto.size(), 44u);
  // These checks must precede the second call, since g accumulates records across both.
  EXPECT_TRUE(g.copiado.empty());
  EXPECT_TRUE(g.mensagens.empty());

  const std::string visivel =
      ferramenta.Gerar(35, campos, "11222333000181", "11222333000181", 55, true);
  EXPECT_EQ(visivel, oculto);
  // Comparing whole vectors also proves that the key was copied exactly once.
  EXPECT_EQ(g.copiado, std::vector<std::string>{visivel});
  EXPECT_EQ(g.mensagens,
            std::vector<std::string>{"A chave já está na memória do teclado [ Ctrl ] + [ C ]."});
}

// The digit is 11 minus the remainder, here 11 - 9 = 2. Remainders 0 and 1 would give 11 and 10,
// which do not fit one digit, hence the 0.
TEST(FerramentaChave, CheckDigitByHand) {
  // 43 ones: weights 2..9 repeat; sum = 2+3+...+9 five times (220) + 2+3+4 = 229; 229 % 11 = 9.
  EXPECT_EQ(FerramentaChave::DigitoVerificador(std::string(43, '1')), 2);
  // Remainders 0 and 1 give 0.
  EXPECT_EQ(FerramentaChave::DigitoVerificador(std::string(43, '0')), 0);
}

}  // namespace
}  // namespace jox
