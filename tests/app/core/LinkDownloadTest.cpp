/*
 * Checks how a download link becomes an address and a file name. CortarLink splits the value and
 * shapes the name by its kind, NomeCompactado derives the package's name from a file name, and
 * RecusaNomeArquivo gives the reason a name is refused, or nothing when it is accepted.
 */
#include "app/core/LinkDownload.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

TEST(LinkDownloadTest, CutAtTheLastSlashThenTheNameOfEachKind) {
  struct Caso {
    const char* valor;
    TipoLink tipo;
    std::optional<std::string> endereco;
    std::string nome;
  };
  // The last "/" cuts even inside a query, as the first row shows. SeteZip lowers the case and
  // drops the extension, with a "_" before it: "Pacote_.PDF" gives "pacote". Schemas drops that
  // "_" but keeps the inner one and ".pdf"; Programa and Biblioteca just lower the case; Manual
  // and Suporte keep the name as written.
  const Caso casos[] = {
      {"https://arq.exemplo/d?id=A1/Pacote_.PDF", TipoLink::SeteZip, "https://arq.exemplo/d?id=A1",
       "pacote"},
      {"https://arq.exemplo/7z.PDF", TipoLink::SeteZip, "https://arq.exemplo", "7z"},
      {"https://arq.exemplo/d/a.pdf.pdf", TipoLink::SeteZip, "https://arq.exemplo/d", "a"},
      {"https://arq.exemplo/d/JoxPlau400.PDF", TipoLink::Programa, "https://arq.exemplo/d",
       "joxplau400.pdf"},
      {"https://arq.exemplo/d/Libs_.PDF", TipoLink::Biblioteca, "https://arq.exemplo/d",
       "libs_.pdf"},
      {"https://arq.exemplo/d/Manual_V4.PDF", TipoLink::Manual, "https://arq.exemplo/d",
       "Manual_V4.PDF"},
      {"https://arq.exemplo/d/Schemas_PL009_.PDF", TipoLink::Schemas, "https://arq.exemplo/d",
       "schemas_pl009.pdf"},
      {"https://arq.exemplo/Ferramenta.pdf", TipoLink::Suporte, "https://arq.exemplo",
       "Ferramenta.pdf"},
      // A blank support value empties the name and leaves the address as it was.
      {"   ", TipoLink::Suporte, std::nullopt, ""},
      // No "/": an empty address and the whole value as the name.
      {"Manual.pdf", TipoLink::Manual, "", "Manual.pdf"},
      {"", TipoLink::Programa, "", ""},
      // A trailing "/" gives an empty name.
      {"https://arq.exemplo/d/", TipoLink::Manual, "https://arq.exemplo/d", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.valor);
    const LinkDownload l = CortarLink(c.valor, c.tipo);
    // The address is optional, and absent differs from empty: a blank support value gives no
    // address, a value without "/" gives an empty one.
    EXPECT_EQ(l.endereco, c.endereco);
    EXPECT_EQ(l.nome, c.nome);
  }
}

TEST(LinkDownloadTest, TheNameKeepsItsFirstHundredCharacters) {
  // The limit counts characters, not bytes: 98 letters plus "çã" make 100 characters but 102 bytes
  // in UTF-8. A cut at 100 bytes would lose the "ã".
  const std::string nome = std::string(98, 'a') + "çãõ.pdf";
  const LinkDownload l = CortarLink("https://h/" + nome, TipoLink::Manual);
  EXPECT_EQ(l.nome, std::string(98, 'a') + "çã");
}

TEST(LinkDownloadTest, PackagesAreUnpackedUnderTheirUpperCaseNameWith7zForPdf) {
  // PDF becomes 7Z wherever it stands in the name, not just in the extension: "pdfx.pdf" gives
  // "7ZX.7Z".
  EXPECT_EQ(NomeCompactado("abc.pdf"), "ABC.7Z");
  EXPECT_EQ(NomeCompactado("pdfx.pdf"), "7ZX.7Z");
  EXPECT_EQ(NomeCompactado("pacote.pdf"), "PACOTE.7Z");
  EXPECT_EQ(NomeCompactado("ferramenta.zip"), "FERRAMENTA.ZIP");
}

TEST(LinkDownloadTest, ANameIsOnePathComponentOrRefused) {
  struct Caso {
    std::string nome;
    const char* motivo;  // empty: accepted
  };
  // Shell characters, blanks and inner dots are accepted, for the rule is about one path
  // component. The leading dot is tested before the separators, so "..\x" is told as a dot. The
  // explicit length 3 keeps the zero byte, where a plain literal would end at "a".
  const Caso casos[] = {
      {"manual.pdf", ""},
      {"a;b.pdf", ""},
      {"$(rm -rf ~).pdf", ""},
      {"nome com espaço.pdf", ""},
      {"x..pdf", ""},
      {std::string(100, 'n'), ""},
      {"", "está vazio."},
      {"..", "começa com \".\"."},
      {".", "começa com \".\"."},
      {".x", "começa com \".\"."},
      {"a\\b.pdf", "não pode conter \"/\" nem \"\\\"."},
      {"..\\x", "começa com \".\"."},
      {"a/b.pdf", "não pode conter \"/\" nem \"\\\"."},
      {std::string("a\0b", 3), "contém um caractere de controle."},
      {"a\tb", "contém um caractere de controle."},
      {"a\x1b[2Jb", "contém um caractere de controle."},
      {std::string(101, 'n'), "tem mais de 100 caracteres."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const auto recusa = RecusaNomeArquivo(c.nome);
    if (*c.motivo == '\0') {
      EXPECT_FALSE(recusa) << *recusa;
    } else {
      ASSERT_TRUE(recusa);
      // The message opens with the refused name, so just its end is compared with the reason.
      EXPECT_EQ(recusa->substr(recusa->size() - std::string(c.motivo).size()), c.motivo);
    }
  }
  // The control character is shown as "?", so the message itself carries none.
  EXPECT_EQ(
      RecusaNomeArquivo("a\x01.pdf"),
      "O nome de arquivo \"a?.pdf\" do boletim foi recusado: contém um caractere de controle.");
}

}  // namespace
}  // namespace jox
