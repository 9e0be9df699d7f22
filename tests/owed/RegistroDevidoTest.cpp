#include "owed/RegistroDevido.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace jox::test {
namespace {

using testing::ElementsAre;
using testing::Pair;

RegistroDevido Registro(std::initializer_list<std::pair<std::string, std::string>> valores) {
  RegistroDevido r;
  for (const auto& [n, v] : valores) r.acrescentar(n, v);
  return r;
}

// The text as written by hand: the control bytes and "%" coded, every other byte as it is (a
// Latin-1 byte, a "|" inside a value), one line per value, a name that repeats kept twice.
TEST(RegistroDevido, TheTextCodesOnlyControlBytesAndThePercent) {
  const RegistroDevido r = Registro({{"CHAVE", "35"},
                                     {"DOCUMENTO", std::string("/a/b\nc%d\xE9|e\r\t\0f", 15)},
                                     {"EMAIL", "0"},
                                     {"EMAIL", "2"},
                                     {"VAZIO", ""}});
  EXPECT_EQ(TextoDoRegistro(r),
            "DEVIDO|1\r\nCHAVE|35\r\nDOCUMENTO|/a/b%0Ac%25d\xE9|e%0D%09%00f\r\nEMAIL|0\r\n"
            "EMAIL|2\r\nVAZIO|\r\n");
  EXPECT_EQ(LinhaDoRegistro("RESPOSTA", "a\x7F%"), "RESPOSTA|a%7F%25\r\n");
}

TEST(RegistroDevido, EveryByteReadsBackAsWritten) {
  std::string todos;
  for (int b = 0; b < 256; ++b) todos += static_cast<char>(b);
  const RegistroDevido r = Registro({{"VALOR", todos}, {"OUTRO", "|%%|"}});
  std::string motivo;
  const auto lido = LerRegistro(TextoDoRegistro(r), motivo);
  ASSERT_TRUE(lido) << motivo;
  EXPECT_EQ(lido->forma, FormaRegistro::Atual);
  EXPECT_EQ(lido->registro, r);
  EXPECT_EQ(lido->inteiras, TextoDoRegistro(r).size());
  EXPECT_EQ(lido->registro.valor("OUTRO"), "|%%|");
  EXPECT_EQ(lido->registro.valor("FALTA"), "");
  EXPECT_FALSE(lido->registro.tem("FALTA"));
}

// The earlier forms, each as its writer wrote it: the emission's coded marks, the events' marks
// with their texts in Base64 ("T2zDoQ==" is "Olá"; "PHg+" is "<x>"), and plain lines (the first
// marks and the offline queue) taken byte for byte, a Latin-1 byte and a "|" in the value kept.
TEST(RegistroDevido, TheEarlierFormsAreStillRead) {
  struct Caso {
    std::string texto;
    FormaRegistro forma;
    std::vector<std::pair<std::string, std::string>> valores;
  };
  const Caso casos[] = {
      {"FORMATO|2\r\nCHAVE|35\r\nDOCUMENTO|/a%0Ab%25\r\n",
       FormaRegistro::Marca,
       {{"CHAVE", "35"}, {"DOCUMENTO", "/a\nb%"}}},
      {"MARCAEVENTO|1\r\nTIPO|CANCELAMENTO\r\nPEDIDO|PHg+\r\nJUSTIFICATIVA|T2zDoQ==\r\nFIM|\r\n"
       "RESPOSTA|PHg+\r\nEMAIL|1\r\n",
       FormaRegistro::Evento,
       {{"TIPO", "CANCELAMENTO"},
        {"PEDIDO", "<x>"},
        {"JUSTIFICATIVA", "Ol\xC3\xA1"},
        {"FIM", ""},
        {"RESPOSTA", "<x>"},
        {"EMAIL", "1"}}},
      {"CHAVE|35\r\nARQUIVADO|/trabalho/Emiss\xE3o/x%41\r\nREJEICAO|539|Duplicidade | x\r\n",
       FormaRegistro::Simples,
       {{"CHAVE", "35"},
        {"ARQUIVADO", "/trabalho/Emiss\xE3o/x%41"},
        {"REJEICAO", "539|Duplicidade | x"}}},
      // LF alone; a line without a name is passed over, as its reader did.
      {"CHAVE|35\nsem barra\nPASSO|T_TX",
       FormaRegistro::Simples,
       {{"CHAVE", "35"}, {"PASSO", "T_TX"}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string motivo;
    const auto lido = LerRegistro(c.texto, motivo);
    ASSERT_TRUE(lido) << motivo;
    EXPECT_EQ(lido->forma, c.forma);
    EXPECT_EQ(lido->registro.valores, c.valores);
  }
}

// A record that takes lines at its end may end in one a crash cut short: it is not there, and
// the whole lines' length says where the next one goes.
TEST(RegistroDevido, ALineCutShortAtTheEndIsNotRead) {
  for (const std::string inicio : {"DEVIDO|1\r\nCHAVE|35\r\n", "MARCAEVENTO|1\r\nTIPO|EPEC\r\n"}) {
    SCOPED_TRACE(inicio);
    std::string motivo;
    const auto lido = LerRegistro(inicio + "EMAIL|1\r", motivo);
    ASSERT_TRUE(lido) << motivo;
    EXPECT_EQ(lido->inteiras, inicio.size());
    EXPECT_EQ(lido->registro.valores.size(), 1u);
    EXPECT_FALSE(lido->registro.tem("EMAIL"));
  }
}

TEST(RegistroDevido, ATextNoWriterGivesIsNoRecord) {
  struct Caso {
    std::string texto;
    std::string motivo;
  };
  const Caso casos[] = {
      {"DEVIDO|1\r\nDOCUMENTO|/a%4\r\n", "o valor DOCUMENTO do registro não pôde ser lido"},
      {"DEVIDO|1\r\nDOCUMENTO|/a%G1\r\n", "o valor DOCUMENTO do registro não pôde ser lido"},
      {"FORMATO|2\r\nDOCUMENTO|%\r\n", "o valor DOCUMENTO do registro não pôde ser lido"},
      {"DEVIDO|1\r\nsem barra\r\n", "o conteúdo não é o de um registro do aplicativo"},
      {"DEVIDO|1\r\nchave|35\r\n", "o conteúdo não é o de um registro do aplicativo"},
      {"MARCAEVENTO|1\r\nPEDIDO|não é base64!\r\n", "o valor PEDIDO do registro não pôde ser lido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string motivo;
    EXPECT_FALSE(LerRegistro(c.texto, motivo));
    EXPECT_EQ(motivo, c.motivo);
  }
}

// A first line that names a form of records at a version no writer of this program gives (a
// later program's, an edit's) is no record: never read as the plain lines of the first form,
// whose values it would seem to hold.
TEST(RegistroDevido, AFormOfAnUnknownVersionIsNoRecord) {
  struct Caso {
    std::string texto;
    std::string motivo;
  };
  const Caso casos[] = {
      {"DEVIDO|9\r\nCHAVE|35\r\nPASSO|T_TX\r\n",
       "o registro é de uma versão desconhecida do aplicativo (DEVIDO|9)"},
      {"DEVIDO|10\nCHAVE|35\n",
       "o registro é de uma versão desconhecida do aplicativo (DEVIDO|10)"},
      {"DEVIDO|\r\nCHAVE|35\r\n",
       "o registro é de uma versão desconhecida do aplicativo (DEVIDO|)"},
      {"FORMATO|3\r\nCHAVE|35\r\n",
       "o registro é de uma versão desconhecida do aplicativo (FORMATO|3)"},
      {"MARCAEVENTO|2\r\nTIPO|EPEC\r\n",
       "o registro é de uma versão desconhecida do aplicativo (MARCAEVENTO|2)"},
      // Only a line's first bytes are named, and no control byte among them.
      {"DEVIDO|2" + std::string(100, '7') + "\x01\r\nCHAVE|35\r\n",
       "o registro é de uma versão desconhecida do aplicativo"},
      // The present form's first line cut short: no line ends it.
      {"DEVIDO|1", "o conteúdo não é o de um registro do aplicativo"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    std::string motivo;
    EXPECT_FALSE(LerRegistro(c.texto, motivo));
    EXPECT_EQ(motivo, c.motivo);
  }
}

TEST(RegistroDevido, ValuesOfANameThatRepeatsComeInOrder) {
  const RegistroDevido r = Registro({{"EMAIL", "2"}, {"PROVA", "S"}, {"EMAIL", "0"}});
  EXPECT_THAT(r.todos("EMAIL"), ElementsAre("2", "0"));
  EXPECT_EQ(r.valor("EMAIL"), "2");
  EXPECT_THAT(r.valores, ElementsAre(Pair("EMAIL", "2"), Pair("PROVA", "S"), Pair("EMAIL", "0")));
}

}  // namespace
}  // namespace jox::test
