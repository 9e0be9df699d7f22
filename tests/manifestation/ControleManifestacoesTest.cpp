// The month's control file of the manifestation list: its format on disk, what survives a
// round trip and what is made safe when written.
#include "manifestation/ControleManifestacoes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"
#include "tests/manifestation/ManifestacaoFixture.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::GrupoControle;

const std::string kChave1 = test::ChaveDeTeste(123);
const std::string kChave2 = test::ChaveDeTeste(77);

// The table must survive load, save and load again. Comparing bytes as well as fields catches a
// change of encoding, line ending or number text that a field comparison alone could miss.
TEST(ControleManifestacoes, ASavedFileLoadsToTheSameTableAndTheSameBytes) {
  test::TempDir dir;
  // Written by hand as the file holds it: "&" in a name, accents in Windows-1252, a recorded
  // slot 1 and a free slot 2 of the second NF-e, blanks around a field.
  const std::string slot1 =
      "3|10/05/2024 14:30:15||135|Evento registrado e vinculado a NF-e|10/05/2024 "
      "14:30:20|Ciencia da Operacao registrado|135240000001234|";
  // The name is split before "CAR" because C and A are hexadecimal digits: in one literal they
  // would be read as part of the \xDA escape.
  std::string texto = GrupoControle(kChave1, "12345678000195", "09/05/2024 15:20:00",
                                    "JOS\xC9 & FILHOS A\xC7\xDA"
                                    "CAR",
                                    "000000123", "1500,5", "143240000012345");
  texto +=
      kChave2 + "|1|12345678000195|10/05/2024|  COMERCIAL SILVA LTDA  |77|12||" + slot1 + "\r\n";
  for (const char* n : {"2", "3", "4"}) texto += kChave2 + "|" + n + "|||||||||||||||\r\n";
  test::WriteFile(dir.path() / "CONTROLE.TXT", texto);

  ControleManifestacoes c;
  c.carregar(dir.path() / "CONTROLE.TXT");
  ASSERT_EQ(c.contagemLinhas(), 8);
  EXPECT_EQ(c.contagemNFe(), 2);
  EXPECT_EQ(c.linha(1)[4], "JOSÉ & FILHOS AÇÚCAR");
  EXPECT_EQ(c.linha(1)[5], "000000123");
  EXPECT_EQ(c.linha(5)[4], "COMERCIAL SILVA LTDA");
  EXPECT_EQ(c.linha(5)[8], "3");
  EXPECT_EQ(c.linha(5)[15], "135240000001234");
  EXPECT_EQ(c.linha(6)[1], "2");
  EXPECT_TRUE(c.linha(9)[0].empty());
  EXPECT_TRUE(c.contemChave(kChave2));
  EXPECT_FALSE(c.contemChave(test::ChaveDeTeste(5)));

  c.gravar(dir.path() / "NOVO.TXT");
  // The 24 replaced characters are the 20 of the name plus two blanks on each side.
  std::string esperado = texto;
  // Only the blanks around the name are dropped.
  esperado.replace(esperado.find("  COMERCIAL SILVA LTDA  "), 24, "COMERCIAL SILVA LTDA");
  EXPECT_EQ(test::ReadFile(dir.path() / "NOVO.TXT"), esperado);

  ControleManifestacoes de_novo;
  de_novo.carregar(dir.path() / "NOVO.TXT");
  EXPECT_EQ(de_novo.linhas(), c.linhas());
}

TEST(ControleManifestacoes, SeparatorsAndLineBreaksInAFieldBecomeBlanks) {
  test::TempDir dir;
  ControleManifestacoes c;
  // The seven values fill field 0 and fields 2 to 7. The slot number in field 1 is supplied by the
  // list, which also creates the lines of slots 2 to 4 with only key and slot.
  c.acrescentar({kChave1, "12345678000195", "09/05/2024", "A|B", "123", "5,5", ""});
  RegistroManifestacao e;
  e.tipo = "2";
  e.dataHora = "10/05/2024 14:30:15";
  // Each forbidden character becomes one blank: "\r\n" leaves two, and " | " leaves three.
  e.justificativa = "Mercadoria extraviada\r\nno transporte | devolvida";
  e.cStat = "135";
  // Slot 2 is filled while slot 1 stays free, so the record must land on the second line and leave
  // the first without slot fields.
  c.registrar(1, 2, e);
  c.gravar(dir.path() / "CONTROLE.TXT");

  const std::string gravado = test::ReadFile(dir.path() / "CONTROLE.TXT");
  EXPECT_EQ(gravado, kChave1 + "|1|12345678000195|09/05/2024|A B|123|5,5||||||||||\r\n" + kChave1 +
                         "|2|||||||2|10/05/2024 14:30:15|Mercadoria extraviada  no transporte   "
                         "devolvida|135|||||\r\n" +
                         kChave1 + "|3|||||||||||||||\r\n" + kChave1 + "|4|||||||||||||||\r\n");
  ControleManifestacoes lida;
  lida.carregar(dir.path() / "CONTROLE.TXT");
  ASSERT_EQ(lida.contagemLinhas(), 4);
  EXPECT_EQ(ControleManifestacoes::Registro(lida.linha(2)).justificativa,
            "Mercadoria extraviada  no transporte   devolvida");
  // The cStat still being in field 11 shows that the "|" typed in the justification did not shift
  // the fields after it.
  EXPECT_EQ(lida.linha(2)[11], "135");
}

TEST(ControleManifestacoes, AMissingFileIsAnEmptyListAndAShortOneIsCompleted) {
  test::TempDir dir;
  ControleManifestacoes c;
  // The list is filled first, so the zero below proves that loading a missing file clears what was
  // there.
  c.acrescentar({kChave1, "1", "2", "3", "4", "5", "6"});
  c.carregar(dir.path() / "CONTROLE.TXT");
  EXPECT_EQ(c.contagemLinhas(), 0);
  EXPECT_EQ(c.texto(), "");

  // Cut after the second slot: the NF-e keeps its four envios, the missing ones free.
  const std::string texto = GrupoControle(kChave1, "12345678000195", "09/05/2024", "X", "1", "2");
  // The cut falls where the third line starts, leaving whole lines for slots 1 and 2 only.
  test::WriteFile(dir.path() / "CONTROLE.TXT", texto.substr(0, texto.find(kChave1 + "|3|")));
  c.carregar(dir.path() / "CONTROLE.TXT");
  ASSERT_EQ(c.contagemLinhas(), 4);
  EXPECT_EQ(c.texto(), texto);
  // A line with a slot number outside 1 to 4 keeps no slot fields.
  test::WriteFile(dir.path() / "CONTROLE.TXT", kChave1 + "|9|a|b|c|d|e|f|3|x|y|135|m|d|e|p|\r\n");
  c.carregar(dir.path() / "CONTROLE.TXT");
  EXPECT_EQ(c.linha(1)[2], "a");
  // The line held "3" and "135" in fields 8 and 11. Both are dropped, while the NF-e's own fields,
  // such as "a" above, are kept.
  EXPECT_EQ(c.linha(1)[8], "");
  EXPECT_EQ(c.linha(1)[11], "");
}

TEST(ControleManifestacoes, ValueCompletionAndTheShortestValue) {
  // Decimals are not added to every whole number: "12" becomes "12,00" but "1234" stays as it is,
  // and an empty text becomes ",00".
  const std::pair<const char*, const char*> completados[] = {
      {"5,5", "5,50"},        {"12", "12,00"},       {"", ",00"},
      {"1234", "1234"},       {"1234,5", "1234,50"}, {"0", "0,00"},
      {"1500,50", "1500,50"}, {"1500,5", "1500,50"}};
  for (const auto& [valor, esperado] : completados) {
    SCOPED_TRACE(valor);
    EXPECT_EQ(ControleManifestacoes::CompletarValor(valor), esperado);
  }
  // The shortest form drops trailing zeros, and the comma too when nothing follows it, but keeps
  // up to four decimals. It is how the distribution writes values to the file: 1500.50 is stored
  // as "1500,5", which completion turns back into "1500,50".
  const std::pair<const char*, const char*> curtos[] = {{"1500.50", "1500,5"},
                                                        {"1500", "1500"},
                                                        {"0.25", "0,25"},
                                                        {"0", "0"},
                                                        {"1234.5678", "1234,5678"}};
  for (const auto& [valor, esperado] : curtos) {
    SCOPED_TRACE(valor);
    EXPECT_EQ(ControleManifestacoes::ValorCurto(Decimal4::Parse(valor)), esperado);
  }
}

TEST(ControleManifestacoes, KindsByCodeAndCaption) {
  // This check stops the test before the lines below dereference a null pointer.
  ASSERT_NE(TipoPorCodigo("3"), nullptr);
  EXPECT_EQ(TipoPorCodigo("3")->legenda,
            "Ciência ( Reconheço a N.F.E., aguardando o XML completo. )");
  EXPECT_EQ(TipoPorCodigo("3")->codigoEvento, "210210");
  EXPECT_EQ(TipoPorLegenda("Confirmação ( finaliza a manifestação )")->codigoEvento, "210200");
  EXPECT_EQ(TipoPorLegenda("Desconhecimento ( não reconhece a N.F.E. )")->codigoEvento, "210220");
  EXPECT_EQ(TipoPorCodigo("2")->codigoEvento, "210240");
  EXPECT_EQ(TipoPorCodigo("5"), nullptr);
  // A free slot holds an empty kind, so an empty code or caption must give null and not match some
  // kind.
  EXPECT_EQ(TipoPorCodigo(""), nullptr);
  EXPECT_EQ(TipoPorLegenda(""), nullptr);
}

}  // namespace
}  // namespace jox
