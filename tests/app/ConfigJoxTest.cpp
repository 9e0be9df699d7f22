/*
 * Checks what the first-run panel does when its button is pressed, with and without a company
 * number. Each test opens the form through FormShow, fills the panel's controls, calls
 * Button1Click and then looks at config.jox and at what the test ports recorded: processes,
 * messages, focus and window. The expected file comes from PrimeiroArquivo as UTF-8 lines, which
 * Bytes turns into the exact bytes on disk.
 */
#include "app/ConfigJox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "appsupport/NucleoDeTeste.h"
#include "model/TextFile.h"

namespace jox {
namespace {

using C = Controle;
namespace fs = std::filesystem;

// The lines of the file with nothing set but what the first-run panel sets, built by hand from
// the file's table: its order, the controls' values when the window is created, never-set hidden
// edits as their own names, and no line for the radio groups with nothing checked (NAVEGADOR,
// DANFEINFADPROD, EMAILSSL).
std::vector<std::string> PrimeiroArquivo(const std::string& pasta) {
  // An empty masked CNPJ: blanks where the 14 digits go and the punctuation kept, 18 characters in
  // all. The three CNPJCONT lines expect it whole, so its spaces must not be trimmed.
  const std::string mascara = "  .   .   /    -  ";
  // The result is compared as one block of bytes, so order counts as much as content: a line
  // added, moved or given another default in the written file has to change here too. Only the
  // folder is a parameter; the CNPJ and state are fixed and must equal what the first test types.
  return {"CONEXÃO|0",
          "CNPJ|11.222.333/0001-81|SP",
          "RAZAO|",
          "EMPRESA|E_CONFIGNOME",
          "CONTATO|E_CONFIGCONTATO",
          "FONES|E_CONFIGFONES",
          "PATHTXT|" + pasta,
          "PATHPDF|",
          "PATHSXML|N",
          "PATHSPDF|N",
          "PATHCONSCAD|",
          "PATHBOLBAN1|",
          "PATHBOLBAN2|",
          "PATHBOLBAN3|",
          "PATHBOLBAN4|",
          "PATHBOLBAN5|",
          "GRVTXT|E_GRVTXT",
          "VERSAODLL|E_VERSAODLL",
          "HVERAO|E_HVERAODT|N",
          "SUPORTE|E_NOMESUPV|S|E_NOMESUP1|E_NOMESUPV2|E_NOMESUP2",
          "AVLEGAL|E_AVLCOD|0",
          "NSU|",
          "CNPJCONT1|" + mascara,
          "CNPJCONT2|" + mascara,
          "CNPJCONT3|" + mascara,
          "CAPICOM|N",
          "CERTNUM|",
          "CERTSENHA|E_CERTSENHA",
          "FORMADEEMISSAO|1",
          "AMBPROD|N",
          "SKYPESALA|E_SKYPESALA",
          "DANFEPREVIEW|N",
          "DANFECOPIAS|0",
          "DANFENOMEIMP|",
          "DANFELARGCOD|0",
          "DANFEDECIMAIS|2",
          "DANFEDETITEM|N",
          "DANFEFANTA|N",
          "DANFEFORMATO|R",
          "DANFEMOSTRAEAN|N",
          "DANFECORALTERNA|ClWhite",
          "DANFEDETZEBRADO|N",
          "DANFEFONTE|9",
          "DANFECPREVIEW|N",
          "DANFECFANTA|N",
          "DANFEC2LINHAS|N",
          "DANFECEAN|N",
          "DANFECNOMEIMP|",
          "DANFECCOPIAS|0",
          "DANFECLARGESQ|1",
          "DANFECLARGDIR|1",
          "DANFECLARGBOBINA|302",
          "DANFECLOGOLAT|N",
          "DANFECQRLAT|N",
          "DANFSEPREVIEW|N",
          "DANFSEEMAIL|N",
          "DANFSECOPIAS|0",
          "NFSEPREFADEFINIR|S",
          "NFSEPREFQUELMARINDA|N",
          "VTT|3",
          "1EMAILCONTABIL|",
          "2EMAILCONTABIL|",
          "3EMAILCONTABIL|",
          "4EMAILCONTABIL|",
          "EMAILHOST|",
          "EMAILAUT|N",
          "EMAILSENHA|",
          "EMAILPORTA|",
          "EMAILID|",
          "EMAILNOME|",
          "EMAILFONE|",
          "EMAILCONT|",
          "EMAILCONTPDF|N",
          "EMAILBKP|"};
}

// The file's bytes: Windows-1252 ("Ã" is the single byte C3) and every line ended by CR LF.
std::string Bytes(const std::vector<std::string>& linhas) {
  std::string r;
  for (const auto& l : linhas) {
    std::string b = l;
    // In UTF-8 "Ã" takes two bytes, so the prefix is cut by its byte length and replaced, leaving
    // "|0" after it. The O after \xC3 is no hexadecimal digit, so the escape ends there. The other
    // literals of the table are plain ASCII; a new one with an accent would need its own
    // conversion.
    if (b.rfind("CONEXÃO", 0) == 0) b = std::string("CONEX\xC3O") + b.substr(std::string("CONEXÃO").size());
    // The last line gets its CR LF as well, so a file that ends without one fails the comparison.
    r += b + "\r\n";
  }
  return r;
}

// Google Test builds a new fixture for each test, so each one starts with its own NucleoDeTeste
// and sees only the messages and processes it caused itself.
class ConfigJoxTest : public testing::Test {
 protected:
  fs::path arquivo() const { return n.trabalho() / "config.jox"; }
  void escrever(const std::string& utf8) { test::WriteFile(arquivo(), utf8); }
  AppState& estado() { return n.core.estado; }
  ConfigJox& config() { return n.core.config; }

  test::NucleoDeTeste n;
};

// Follows the whole successful path: the panel is offered, the file is written, the program is
// started again and the window closes.
TEST_F(ConfigJoxTest, FirstRunWritesTheFirstFileAndStartsTheProgramAgain) {
  // With no config.jox yet, FormShow answers false and shows P_NOVO in place of P_RUN. The check
  // on P_NOVO is an ASSERT, as the rest of the test makes no sense without that panel.
  EXPECT_FALSE(n.core.inicializacao.FormShow());
  ASSERT_TRUE(estado().visible(C::P_NOVO));
  EXPECT_FALSE(estado().visible(C::P_RUN));
  // ElementsAre wants exactly this one focus change, so an extra one would fail too.
  EXPECT_THAT(n.portas.janela.focos, testing::ElementsAre(C::E_NOVOCNPJ));

  estado().setText(C::E_NOVOCNPJ, "11.222.333/0001-81");
  estado().setText(C::C_NOVAUF, "SP");
  config().Button1Click();

  EXPECT_EQ(test::ReadFile(arquivo()), Bytes(PrimeiroArquivo(n.trabalho().string())));
  // The mask drops the bits outside the permission set. What remains must be exactly 0600: read or
  // write access for the group or others fails the test, as does a missing owner bit.
  EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // An ASSERT because the next lines read element 0, which does not exist in an empty list.
  ASSERT_EQ(n.portas.processos.iniciados.size(), 1u);
  // The restart must use the same executable, with the working folder as its directory.
  EXPECT_EQ(n.portas.processos.iniciados[0].programa, n.portas.processos.executavel);
  EXPECT_EQ(n.portas.processos.iniciados[0].pasta, n.trabalho());
  EXPECT_TRUE(n.portas.janela.fechada);
  // The first file leaves homologation and normal emission in the component too.
  EXPECT_EQ(n.core.zelt.Configuracoes().WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(n.core.zelt.Configuracoes().Geral().FormaEmissao(), teNormal);
}

// Only the state is filled in and E_NOVOCNPJ is left as it was. No file may appear and no process
// may start, yet the window still closes after one message.
TEST_F(ConfigJoxTest, FirstRunWithoutACompanyNumberWritesNothing) {
  n.core.inicializacao.FormShow();
  estado().setText(C::C_NOVAUF, "SP");
  config().Button1Click();
  EXPECT_FALSE(fs::exists(arquivo()));
  EXPECT_TRUE(n.portas.processos.iniciados.empty());
  // Only the number of messages is checked, so their wording can change without breaking this
  // test.
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  EXPECT_TRUE(n.portas.janela.fechada);
}

}  // namespace
}  // namespace jox
