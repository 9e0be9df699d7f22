/*
 * Checks how settings travel between the text file config.jox and the window's state, in both
 * directions and down to the byte. A typical test puts a file in the work folder, lets FormShow
 * read it, looks at the controls and components, then has GrvConfig write it and compares the
 * result. Expected files are lists of UTF-8 lines in the writer's order; Bytes turns them into the
 * Windows-1252 form and JoinLinesCrLf into the UTF-8 one. That order matters when reading too,
 * since a later line can undo what an earlier one set. Dialogs, log, processes and window are
 * recorded in n.portas, where failures and fades are checked as data.
 */
#include "app/core/ConfigJox.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/core/CopiaConfigSemSegredos.h"
#include "model/TextFile.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;
namespace fs = std::filesystem;

// The lines of the file with nothing set but what the first-run panel sets, built by hand from
// the file's table: its order, the controls' values when the window is created, never-set hidden
// edits empty (their own names are no settings), and no line for the radio groups with nothing
// checked (NAVEGADOR, DANFEINFADPROD, EMAILSSL).
std::vector<std::string> PrimeiroArquivo(const std::string& pasta) {
  // An unfilled company number as the masked edit holds it: the punctuation stays and each of the
  // 14 digits is a blank, 18 characters in all. It is written as it stands, not as an empty field.
  const std::string mascara = "  .   .   /    -  ";
  // Two values differ from what a program that has read a file would write: VTT is 3 here but 1
  // after reading a file without that key, and DANFEINFADPROD is absent here but becomes 1 after
  // such a reading.
  return {"CONEXÃO|0",
          "CNPJ|11.222.333/0001-81|SP",
          "RAZAO|",
          "EMPRESA|",
          "CONTATO|",
          "FONES|",
          "PATHTXT|" + pasta,
          "ESPERATXT|1",
          "PATHPDF|",
          "PATHSXML|N",
          "PATHSPDF|N",
          "PATHCONSCAD|",
          "PATHBOLBAN1|",
          "PATHBOLBAN2|",
          "PATHBOLBAN3|",
          "PATHBOLBAN4|",
          "PATHBOLBAN5|",
          "GRVTXT|",
          "VERSAODLL|",
          "HVERAO||N",
          "SUPORTE||S|||",
          "AVLEGAL||0",
          "NSU|",
          "CNPJCONT1|" + mascara,
          "CNPJCONT2|" + mascara,
          "CNPJCONT3|" + mascara,
          "CAPICOM|N",
          "CERTNUM|",
          "CERTSENHA|",
          "FORMADEEMISSAO|1",
          "AMBPROD|N",
          "SKYPESALA|",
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
          "EMAILBKP|",
          "SITENFE|https://www.nfe.fazenda.gov.br/portal",
          "SITENFSE|www.quelmarinda.sp.gov.br",
          "NFSEHOST|",
          "NFSENAMESPACE|",
          "NFSECONEXAO|20",
          "NFSETEMPO|120",
          "IDCSCP|",
          "CSCP|",
          "IDCSCH|",
          "CSCH|"};
}

// The file's bytes: Windows-1252 (one byte per accented letter: "Ã" is C3, "ã" E3) and every
// line ended by CR LF.
std::string Bytes(const std::vector<std::string>& linhas) {
  // The line ends are added first, so the last line has one too. "CONEXÃO|1" is 10 bytes in UTF-8,
  // 9 after the replacement below and 11 with its CR LF.
  std::string r;
  for (const auto& l : linhas) r += l + "\r\n";
  // Letters outside these five pairs stay in UTF-8, so a fixture that uses another accented letter
  // needs its pair here. The first pair spells out its type because the element type of a braced
  // list cannot be deduced from bare braces.
  for (const auto& [utf8, cp1252] : {std::pair<std::string, std::string>{"Ã", "\xC3"}, {"ã", "\xE3"},
                                     {"é", "\xE9"}, {"á", "\xE1"}, {"ú", "\xFA"}})
    for (std::size_t i; (i = r.find(utf8)) != std::string::npos;) r.replace(i, utf8.size(), cp1252);
  return r;
}

// GoogleTest builds a new fixture object for each test, so each starts with its own core, ports
// and controls, and nothing one test sets reaches the next.
class ConfigJoxTest : public testing::Test {
 protected:
  // The file is looked for in the core's work folder, so a test has to create it there before
  // FormShow runs.
  fs::path arquivo() const { return n.trabalho() / "config.jox"; }
  void escrever(const std::string& utf8) { test::WriteFile(arquivo(), utf8); }
  // Returned by reference: setting a control here changes the state the program itself reads when
  // it writes the file.
  AppState& estado() { return n.core.estado; }
  ConfigJox& config() { return n.core.config; }

  test::NucleoDeTeste n;
};

TEST_F(ConfigJoxTest, FirstRunWritesTheFirstFileAndStartsTheProgramAgain) {
  // With no config.jox in the work folder FormShow returns false and shows the first-run panel in
  // place of the main one. The other tests assert true here, which means a file was found and
  // read.
  EXPECT_FALSE(n.core.inicializacao.FormShow());
  ASSERT_TRUE(estado().visible(C::P_NOVO));
  EXPECT_FALSE(estado().visible(C::P_RUN));
  EXPECT_THAT(n.portas.janela.focos, testing::ElementsAre(C::E_NOVOCNPJ));

  estado().setText(C::E_NOVOCNPJ, "11.222.333/0001-81");
  estado().setText(C::C_NOVAUF, "SP");
  // The button takes the number and the state from the two edits above, writes the first file,
  // starts the program again and closes this window.
  config().Button1Click();

  EXPECT_EQ(test::ReadFile(arquivo()), Bytes(PrimeiroArquivo(n.trabalho().string())));
  // Masking with perms::all keeps the nine read, write and execute bits and the special ones, so
  // equality means mode 0600: the file holds passwords and neither group nor others may read it.
  EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // A fatal assertion, because the next lines index element 0 and would run past the end of an
  // empty vector.
  ASSERT_EQ(n.portas.processos.iniciados.size(), 1u);
  EXPECT_EQ(n.portas.processos.iniciados[0].programa, n.portas.processos.executavel);
  // The new process must start in the same work folder, or it would not find the file just written
  // and would show the first-run panel again.
  EXPECT_EQ(n.portas.processos.iniciados[0].pasta, n.trabalho());
  EXPECT_TRUE(n.portas.janela.fechada);
  // The first file leaves homologation and normal emission in the component too.
  EXPECT_EQ(n.core.zelt.Configuracoes().WebServices().Ambiente, taHomologacao);
  EXPECT_EQ(n.core.zelt.Configuracoes().Geral().FormaEmissao(), teNormal);
}

TEST_F(ConfigJoxTest, AFailedRestartIsToldAfterTheFileIsWritten) {
  n.core.inicializacao.FormShow();
  estado().setText(C::E_NOVOCNPJ, "11.222.333/0001-81");
  // Makes the recorded process launcher report a failure. The file has to be on disk already at
  // that point, so that the operator can start the program by hand and find it configured.
  n.portas.processos.falhar = true;
  config().Button1Click();
  EXPECT_TRUE(fs::exists(arquivo()));
  EXPECT_THAT(n.portas.dialogs.mensagens,
              testing::ElementsAre("Não foi possível iniciar o aplicativo novamente. Inicie-o outra vez."));
  EXPECT_EQ(n.portas.log.linhas.size(), 1u);
  // The window closes even though no successor started; the message asks the operator to start the
  // program again.
  EXPECT_TRUE(n.portas.janela.fechada);
}

TEST_F(ConfigJoxTest, FirstRunWithoutACompanyNumberWritesNothing) {
  n.core.inicializacao.FormShow();
  // Only the state is filled in. Without the company number the button writes no file and starts
  // no process, but still tells the operator once and closes.
  estado().setText(C::C_NOVAUF, "SP");
  config().Button1Click();
  EXPECT_FALSE(fs::exists(arquivo()));
  EXPECT_TRUE(n.portas.processos.iniciados.empty());
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  EXPECT_TRUE(n.portas.janela.fechada);
}

// A file with a value other than the default on every line, in the writer's order and form, so
// that reading and writing it again gives it back byte for byte.
std::vector<std::string> ArquivoCompleto() {
  // The four secret values contain the word "segredo", which the test of the blanked copy searches
  // for; no other value may contain it. The order is part of the fixture: DANFEFORMATO stands
  // before DANFEMOSTRAEAN and EMAILAUT before EMAILSSL, because in the opposite order the second
  // line would clear the first one's effect.
  return {"CONEXÃO|1",
          "CNPJ|11.222.333/0001-81|MG",
          "RAZAO|Loja & Cia Ltda",
          "EMPRESA|Loja e Cia",
          "CONTATO|João",
          "FONES|(31) 3333-4444",
          "PATHTXT|/srv/erp/txt/",
          "ESPERATXT|4",
          "PATHPDF|/srv/copias/",
          "PATHSXML|S",
          "PATHSPDF|S",
          "PATHCONSCAD|/srv/erp/cons/",
          "PATHBOLBAN1|/srv/b1/",
          "PATHBOLBAN2|/srv/b2/",
          "PATHBOLBAN3|/srv/b3/",
          "PATHBOLBAN4|/srv/b4/",
          "PATHBOLBAN5|/srv/b5/",
          "GRVTXT|",
          "VERSAODLL|3.1.7",
          "HVERAO|03/11/2018|N",
          "SUPORTE|1.2|N|sup1.exe|2.0|sup2.exe",
          "AVLEGAL|AV12|3",
          "NSU|000000000001234",
          "CNPJCONT1|11.222.333/0001-81",
          "CNPJCONT2|  .   .   /    -  ",
          "CNPJCONT3|  .   .   /    -  ",
          "CAPICOM|N",
          "CERTNUM|1A2B3C4D5E6F7081",
          "CERTSENHA|segredo-do-certificado",
          "FORMADEEMISSAO|7",
          "AMBPROD|S",
          "NAVEGADOR|GC",
          "SKYPESALA|sala-jox",
          "DANFEPREVIEW|S",
          "DANFECOPIAS|2",
          "DANFENOMEIMP|HP LaserJet",
          "DANFELARGCOD|60",
          "DANFEDECIMAIS|4",
          "DANFEINFADPROD|3",
          "DANFEDETITEM|S",
          "DANFEFANTA|S",
          "DANFEFORMATO|P",
          "DANFEMOSTRAEAN|S",
          "DANFECORALTERNA|clSilver",
          "DANFEDETZEBRADO|S",
          "DANFEFONTE|8",
          "DANFECPREVIEW|S",
          "DANFECFANTA|S",
          "DANFEC2LINHAS|S",
          "DANFECEAN|S",
          "DANFECNOMEIMP|Bematech",
          "DANFECCOPIAS|1",
          "DANFECLARGESQ|3",
          "DANFECLARGDIR|4",
          "DANFECLARGBOBINA|280",
          "DANFECLOGOLAT|S",
          "DANFECQRLAT|S",
          "DANFSEPREVIEW|S",
          "DANFSEEMAIL|S",
          "DANFSECOPIAS|1",
          "NFSEPREFADEFINIR|N",
          "NFSEPREFQUELMARINDA|S",
          "VTT|7",
          "1EMAILCONTABIL|c1@contab.com.br",
          "2EMAILCONTABIL|c2@contab.com.br",
          "3EMAILCONTABIL|c3@contab.com.br",
          "4EMAILCONTABIL|c4@contab.com.br",
          "EMAILHOST|smtp.loja.com.br",
          "EMAILAUT|S",
          "EMAILSENHA|segredo-do-email",
          "EMAILPORTA|587",
          "EMAILSSL|1",
          "EMAILID|nfe@loja.com.br",
          "EMAILNOME|Loja e Cia",
          "EMAILFONE|(31) 3333-4444",
          "EMAILCONT|contador@contab.com.br",
          "EMAILCONTPDF|S",
          "EMAILBKP|copia@loja.com.br",
          "SITENFE|https://portal.nfe.exemplo.br",
          "SITENFSE|nfse.exemplo.sp.gov.br",
          "NFSEHOST|https://nfse.prestador.exemplo:8443",
          "NFSENAMESPACE|http://nfse.prestador.exemplo/WSNFEQuelma",
          "NFSECONEXAO|15",
          "NFSETEMPO|90",
          "IDCSCP|000003",
          "CSCP|segredo-csc-producao",
          "IDCSCH|000004",
          "CSCH|segredo-csc-homologacao"};
}

TEST_F(ConfigJoxTest, ReadingAndWritingAFullFileGivesItBackByteForByte) {
  const std::string bytes = Bytes(ArquivoCompleto());
  test::WriteFile(arquivo(), bytes);
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  EXPECT_TRUE(estado().visible(C::P_RUN));
  // texto() builds the file's text from the settings in memory, in UTF-8, so it is compared with
  // the decoded file and not with its Windows-1252 bytes.
  EXPECT_EQ(config().texto(), ReadTextFile(arquivo()).text);
  ASSERT_TRUE(config().GrvConfig());
  EXPECT_EQ(test::ReadFile(arquivo()), bytes);

  // A second program reading what the first wrote writes the same bytes again.
  test::NucleoDeTeste outro;
  // The copy has to be in the second core's folder before its FormShow, which otherwise would take
  // the first-run path.
  fs::copy_file(arquivo(), outro.trabalho() / "config.jox");
  ASSERT_TRUE(outro.core.inicializacao.FormShow());
  ASSERT_TRUE(outro.core.config.GrvConfig());
  EXPECT_EQ(test::ReadFile(outro.trabalho() / "config.jox"), bytes);
}

TEST_F(ConfigJoxTest, ReadingGivesTheSettingsTheirEffects) {
  test::WriteFile(arquivo(), Bytes(ArquivoCompleto()));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  const auto& conf = n.core.zelt.Configuracoes();
  // One CNPJ line feeds several controls; this one gets the number without its punctuation, 14
  // digits out of 18 characters.
  EXPECT_EQ(estado().text(C::E_CPFCNPJ), "11222333000181");
  // The EMPRESA value goes to two edits, so a change to the reader has to keep both in step.
  EXPECT_EQ(estado().text(C::E_NETNOME), "Loja e Cia");
  EXPECT_EQ(estado().text(C::E_CONFIGNOME), "Loja e Cia");
  // "&" is kept: the main panel is not shown while the file is read.
  EXPECT_EQ(estado().text(C::E_NETRAZAO), "Loja & Cia Ltda");
  EXPECT_EQ(estado().text(C::E_CONFIGCONTATO), "João");
  EXPECT_TRUE(estado().checked(C::R_SVCAN));
  // The const comes from the reference declared above, not from the component, which belongs to
  // the non-const core; the cast only gives these accessors back.
  EXPECT_EQ(const_cast<TConfiguracoesNFe&>(conf).Geral().FormaEmissao(), teSVCAN);
  EXPECT_EQ(estado().text(C::L_TPEMISSAO), "Tipo de Emissão: SVCAN.");
  EXPECT_EQ(estado().color(C::L_TPEMISSAO), kCorVermelha);
  EXPECT_EQ(const_cast<TConfiguracoesNFe&>(conf).WebServices().Ambiente, taProducao);
  EXPECT_EQ(estado().text(C::L_AMBIENTE), "Ambiente de: Produção.");
  // The production pair of NFC-e security codes, read after the environment, reaches the
  // component, with the QR code of version 2.
  EXPECT_EQ(const_cast<TConfiguracoesNFe&>(conf).Geral().IdCSC(), "000003");
  EXPECT_EQ(const_cast<TConfiguracoesNFe&>(conf).Geral().CSC(), "segredo-csc-producao");
  EXPECT_EQ(const_cast<TConfiguracoesNFe&>(conf).Geral().VersaoQRCode, veqr200);
  // DANFEINFADPROD|3 selects infNenhum, while a file without the key gives infSeparadamente, as a
  // case further down shows.
  EXPECT_EQ(n.core.danfe.ExibeInforAdicProduto, infNenhum);
  EXPECT_TRUE(estado().checked(C::R_DANFEPAISAGEM));
  EXPECT_TRUE(estado().checked(C::C_DANFEEAN));
  // The colour name in the file becomes a number. The three channels of this one are equal, so the
  // check says nothing about the order of red and blue.
  EXPECT_EQ(estado().color(C::QUADROCORALTERNA), 0xC0C0C0u);
  EXPECT_EQ(estado().value(C::S_DANFEDECIMAIS), 4);
  EXPECT_EQ(estado().value(C::S_AVLQTD), 3);
  EXPECT_EQ(estado().value(C::S_ESPERATXT), 4);
  EXPECT_FALSE(estado().checked(C::C_SUPADM));
  EXPECT_TRUE(estado().checked(C::R_NFSEPREFQUELMARINDA));
  EXPECT_FALSE(estado().checked(C::R_NFSEPREFADEFINIR));
  EXPECT_TRUE(estado().checked(C::R_SSL1));
  EXPECT_TRUE(estado().checked(C::C_MAILAUT));
  EXPECT_EQ(n.core.run.VelocidadeTransicao, 7);
  // Reading sets the fade step to three times the configured speed: VTT|7 gives 7 * 3 = 21. After
  // a write the control holds the speed itself, so this value is valid only until GrvConfig runs.
  EXPECT_EQ(estado().value(C::S_VTT), 21);
  EXPECT_EQ(estado().text(C::L_TXTCAMINHO), "/srv/erp/txt/");
  EXPECT_EQ(estado().text(C::E_HVERAO), "N");
  EXPECT_EQ(estado().text(C::E_HVERAODT), "03/11/2018");
}

TEST_F(ConfigJoxTest, TheCopyThatMayLeaveTheMachineHasThePasswordsBlank) {
  test::WriteFile(arquivo(), Bytes(ArquivoCompleto()));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  auto esperado = ArquivoCompleto();
  for (auto& l : esperado) {
    // rfind with position 0 is a prefix test. It is anchored because "IDCSCP|000003" contains
    // "CSCP|" further in and has to keep its value.
    if (l.rfind("CERTSENHA|", 0) == 0) l = "CERTSENHA|";
    if (l.rfind("EMAILSENHA|", 0) == 0) l = "EMAILSENHA|";
    // The NFC-e security codes are secrets; their identifiers are not.
    if (l.rfind("CSCP|", 0) == 0) l = "CSCP|";
    if (l.rfind("CSCH|", 0) == 0) l = "CSCH|";
  }
  EXPECT_EQ(config().textoSemSegredos(), JoinLinesCrLf(esperado));
  EXPECT_EQ(config().textoSemSegredos().find("segredo"), std::string::npos);
  // Blanking affects the copy alone. The full text still carries the passwords, since GrvConfig
  // would otherwise erase them from the file.
  EXPECT_NE(config().texto().find("segredo-do-email"), std::string::npos);
}

// One reading case: the lines put on disk, and a check that runs after the file was read and
// written back. The check therefore sees the controls as the write left them, and in escrito the
// rewritten file decoded to UTF-8.
struct CasoLeitura {
  const char* nome;
  std::vector<std::string> linhas;
  std::function<void(const AppCore&, const std::string& escrito)> verificar;
};

// Adds the case parameter to the ordinary fixture, so the table-driven tests use the same core,
// ports and helpers.
class ConfigJoxCasos : public ConfigJoxTest, public testing::WithParamInterface<CasoLeitura> {};

// Returns the whole line with its key and without CR LF, or an empty text if the key has no line.
// "EMPRESA|" therefore means present but empty, and "" means not written at all.
std::string Linha(const std::string& texto, const std::string& chave) {
  // The leading CR LF ties the key to the start of a line: looking for CSCP does not stop at
  // "IDCSCP|". The first line has nothing before it and is tested apart.
  const auto i = texto.find("\r\n" + chave + "|");
  if (i == std::string::npos) return texto.rfind(chave + "|", 0) == 0 ? texto.substr(0, texto.find("\r\n")) : "";
  // Skips the two bytes of the CR LF that was found. On a last line without an ending the second
  // find gives npos, and the resulting huge count makes substr take the rest.
  const auto inicio = i + 2;
  return texto.substr(inicio, texto.find("\r\n", inicio) - inicio);
}

// A file an older program wrote holds the names of the edits it never set: they read as empty,
// and no control's name is written again, neither to the file nor to the copy that travels with
// the support mail.
TEST_F(ConfigJoxTest, AControlsOwnNameIsNeverWrittenAndReadsBackAsEmpty) {
  test::WriteFile(arquivo(),
                  Bytes({"CONEXÃO|1", "CNPJ|11.222.333/0001-81|SP", "EMPRESA|E_CONFIGNOME",
                         "CONTATO|E_CONFIGCONTATO", "HVERAO|E_HVERAODT|N",
                         "SUPORTE|E_NOMESUPV|N|E_NOMESUP1|E_NOMESUPV2|E_NOMESUP2",
                         "CERTSENHA|E_CERTSENHA", "SKYPESALA|E_SKYPESALA"}));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  // EMPRESA fills both E_CONFIGNOME and E_NETNOME, so both must come out empty although the file
  // holds the name of just one.
  for (C c : {C::E_CONFIGNOME, C::E_NETNOME, C::E_CONFIGCONTATO, C::E_HVERAODT, C::E_NOMESUP1,
              C::E_CERTSENHA, C::E_SKYPESALA}) {
    SCOPED_TRACE(std::string(NomeControle(c)));
    EXPECT_EQ(estado().text(c), "");
  }
  ASSERT_TRUE(config().GrvConfig());
  const std::string escrito = ReadTextFile(arquivo()).text;
  // The key stays in the file with an empty value; only the control's name disappears.
  EXPECT_EQ(Linha(escrito, "EMPRESA"), "EMPRESA|");
  EXPECT_EQ(Linha(escrito, "HVERAO"), "HVERAO||N");
  EXPECT_EQ(Linha(escrito, "SUPORTE"), "SUPORTE||N|||");
  EXPECT_EQ(Linha(escrito, "CERTSENHA"), "CERTSENHA|");
  EXPECT_EQ(Linha(escrito, "SKYPESALA"), "SKYPESALA|");
  // Not one field of either text is the name of a control.
  for (const std::string& texto : {escrito, config().textoSemSegredos()}) {
    for (const std::string& linha : SplitTextLines(texto)) {
      std::size_t inicio = 0;
      while (true) {
        const std::size_t fim = linha.find('|', inicio);
        // At the last field fim is npos and the count still reaches past the end, so substr takes
        // the rest. For "RAZAO|" the second round starts at 6, the length of the line, which is
        // valid and gives an empty field.
        const std::string campo = linha.substr(inicio, fim - inicio);
        EXPECT_FALSE(ControlePorNome(campo).has_value()) << linha;
        if (fim == std::string::npos) break;
        inicio = fim + 1;
      }
    }
  }
}

TEST_P(ConfigJoxCasos, EdgeOfTheFile) {
  const auto& caso = GetParam();
  test::WriteFile(arquivo(), Bytes(caso.linhas));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  // GrvConfig refuses to write without an acceptable company number, and few of the cases bring
  // one. It is set after the reading, so it does not disturb what the case's own lines did.
  estado().setText(C::E_NETCODE, "11.222.333/0001-81");
  ASSERT_TRUE(config().GrvConfig());
  caso.verificar(n.core, ReadTextFile(arquivo()).text);
}

// The order of the lines inside a case is often the point of it, because each line acts on the
// state the earlier ones left. Accented letters have to be among those Bytes translates.
const CasoLeitura kCasos[] = {
    {"VttAboveTwentyIsTwenty", {"VTT|30"},
     [](const AppCore& c, const std::string& escrito) {
       // The speed is held to 1 to 20: 30 becomes 20 here and 0 becomes 1 in the next case, and
       // the corrected number is what goes back into the file.
       EXPECT_EQ(c.run.VelocidadeTransicao, 20);
       EXPECT_EQ(Linha(escrito, "VTT"), "VTT|20");
       // After a write the fade step is the configured value itself.
       EXPECT_EQ(c.estado.value(C::S_VTT), 20);
     }},
    {"VttBelowOneIsOne", {"VTT|0"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_EQ(c.run.VelocidadeTransicao, 1);
       EXPECT_EQ(Linha(escrito, "VTT"), "VTT|1");
     }},
    {"VttNotANumberIsOne", {"VTT|rápido"},
     [](const AppCore& c, const std::string&) { EXPECT_EQ(c.run.VelocidadeTransicao, 1); }},
    {"NoVttIsOne", {"RAZAO|X"},
     [](const AppCore& c, const std::string& escrito) {
       // A missing line is treated like an unreadable one and gives 1, not the 3 a program has
       // before it reads any file.
       EXPECT_EQ(c.run.VelocidadeTransicao, 1);
       EXPECT_EQ(Linha(escrito, "VTT"), "VTT|1");
     }},
    {"ARepeatedKeyTakesItsLastLine", {"RAZAO|Primeira", "NSU|5", "RAZAO|Segunda"},
     [](const AppCore& c, const std::string&) {
       // The repeated lines need not be neighbours: each assignment replaces the one before, so
       // the last one stands.
       EXPECT_EQ(c.estado.text(C::E_NETRAZAO), "Segunda");
     }},
    {"UnknownKeysAndOtherCaseAreIgnored", {"XYZ|1", "razao|minúscula", "RAZAOSOCIAL|X", ""},
     [](const AppCore& c, const std::string& escrito) {
       // Keys are compared whole and with their case: neither "razao" nor "RAZAOSOCIAL" may fill
       // this edit. Unknown lines are dropped on the next full write, not carried over.
       EXPECT_EQ(c.estado.text(C::E_NETRAZAO), "");
       EXPECT_EQ(escrito.find("XYZ"), std::string::npos);
     }},
    {"EmissionTypeNotANumberIsNormal", {"FORMADEEMISSAO|3", "FORMADEEMISSAO|EPEC"},
     [](const AppCore& c, const std::string& escrito) {
       // The valid 3 before it shows that a text which is no number resets the type to normal and
       // is not merely skipped.
       EXPECT_TRUE(c.estado.checked(C::R_NORMAL));
       EXPECT_EQ(Linha(escrito, "FORMADEEMISSAO"), "FORMADEEMISSAO|1");
     }},
    {"EmissionTypeSixChangesNothing", {"FORMADEEMISSAO|3", "FORMADEEMISSAO|6"},
     [](const AppCore& c, const std::string& escrito) {
       // Unlike a text, the number 6 is skipped: the 3 read just before stays in force and is
       // written back.
       EXPECT_TRUE(c.estado.checked(C::R_EPEC));
       EXPECT_EQ(Linha(escrito, "FORMADEEMISSAO"), "FORMADEEMISSAO|3");
     }},
    {"BlankEmissionTypeChecksNothing", {"FORMADEEMISSAO|"},
     [](const AppCore& c, const std::string& escrito) {
       // An empty value is a third outcome, neither normal nor unchanged: the whole group ends up
       // unchecked, and the writer then leaves the line out.
       EXPECT_FALSE(c.estado.checkedInGroup(C::R_NORMAL).has_value());
       EXPECT_EQ(Linha(escrito, "FORMADEEMISSAO"), "");
     }},
    {"BlankStateKeepsSaoPaulo", {"CNPJ|11.222.333/0001-81| "},
     [](const AppCore& c, const std::string& escrito) {
       // A blank state field does not overwrite the value the control already has, while the
       // number on the same line is still taken.
       EXPECT_EQ(c.estado.text(C::E_NETUF), "SP");
       EXPECT_EQ(c.estado.text(C::E_CPFCNPJ), "11222333000181");
       EXPECT_EQ(Linha(escrito, "CNPJ"), "CNPJ|11.222.333/0001-81|SP");
       EXPECT_FALSE(c.estado.visible(C::G_SERVIDOR));
     }},
    {"PortraitAfterTheEanBoxClearsIt", {"DANFEFORMATO|P", "DANFEMOSTRAEAN|S", "DANFEFORMATO|R"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_TRUE(c.estado.checked(C::R_DANFERETRATO));
       // Going back to portrait clears the EAN box even though the file had checked it one line
       // earlier, so the reader has to apply the lines strictly in order.
       EXPECT_FALSE(c.estado.checked(C::C_DANFEEAN));
       EXPECT_EQ(Linha(escrito, "DANFEMOSTRAEAN"), "DANFEMOSTRAEAN|N");
     }},
    {"TheWritersOrderKeepsTheEanBox", {"DANFEFORMATO|R", "DANFEMOSTRAEAN|S"},
     [](const AppCore& c, const std::string&) { EXPECT_TRUE(c.estado.checked(C::C_DANFEEAN)); }},
    {"ATlsButtonChecksTheAuthenticationBox", {"EMAILAUT|N", "EMAILSSL|1"},
     [](const AppCore& c, const std::string& escrito) {
       // Checking a TLS button also checks the authentication box, so the later EMAILSSL line
       // overrides the N read before it.
       EXPECT_TRUE(c.estado.checked(C::C_MAILAUT));
       EXPECT_TRUE(c.estado.checked(C::R_SSL1));
       EXPECT_EQ(Linha(escrito, "EMAILAUT"), "EMAILAUT|S");
     }},
    {"ClearingTheAuthenticationBoxClearsTheTlsButtons", {"EMAILSSL|23", "EMAILAUT|N"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_FALSE(c.estado.checked(C::C_MAILAUT));
       // The opposite order: unchecking the box clears the TLS group, and a group with nothing
       // checked has no line in the written file.
       EXPECT_FALSE(c.estado.checkedInGroup(C::R_SSL1).has_value());
       EXPECT_EQ(Linha(escrito, "EMAILSSL"), "");
     }},
    {"TheMarkerIsASeparator", {"RAZAO|Loja<jox>Filial", "CONTATO|Ana<JOX>Bia"},
     [](const AppCore& c, const std::string&) {
       // In lower case the marker splits the line just as "|" does, giving the fields RAZAO, Loja
       // and Filial, of which the edit takes the first value. In upper case it is ordinary text
       // and is kept.
       EXPECT_EQ(c.estado.text(C::E_NETRAZAO), "Loja");
       EXPECT_EQ(c.estado.text(C::E_CONFIGCONTATO), "Ana<JOX>Bia");
     }},
    {"AdditionalProductInformationDefaultsToASeparateLine", {"RAZAO|X"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_TRUE(c.estado.checked(C::R_DANFEINFADPRODSEP));
       EXPECT_EQ(c.danfe.ExibeInforAdicProduto, infSeparadamente);
       EXPECT_EQ(Linha(escrito, "DANFEINFADPROD"), "DANFEINFADPROD|1");
     }},
    {"SpinValuesOutsideTheirRangeOrNotNumbers", {"DANFECOPIAS|muitas", "DANFEDECIMAIS|9"},
     [](const AppCore& c, const std::string&) {
       // The text leaves the control at its former 0, while the 9 is a number and is brought down
       // to the control's maximum, 4.
       EXPECT_EQ(c.estado.value(C::S_NUMCOPIAS), 0);
       EXPECT_EQ(c.estado.value(C::S_DANFEDECIMAIS), 4);
     }},
    {"ACodeWidthWiderThanTheFormCanDrawIsItsWidest", {"DANFELARGCOD|300"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_EQ(c.estado.value(C::S_DANFELARGCOD), 189);
       EXPECT_EQ(Linha(escrito, "DANFELARGCOD"), "DANFELARGCOD|189");
     }},
    {"ACodeWidthNarrowerThanTheFormCanDrawIsItsNarrowest", {"DANFELARGCOD|1"},
     [](const AppCore& c, const std::string& escrito) {
       EXPECT_EQ(c.estado.value(C::S_DANFELARGCOD), 47);
       EXPECT_EQ(Linha(escrito, "DANFELARGCOD"), "DANFELARGCOD|47");
     }},
    {"ACodeWidthOfZeroIsTheFormsOwn", {"DANFELARGCOD|60", "DANFELARGCOD|0"},
     [](const AppCore& c, const std::string& escrito) {
       // Zero is exempt from the range: 1 is raised to 47, but 0 stays 0. The 60 before it shows
       // that the zero is really taken and not skipped.
       EXPECT_EQ(c.estado.value(C::S_DANFELARGCOD), 0);
       EXPECT_EQ(Linha(escrito, "DANFELARGCOD"), "DANFELARGCOD|0");
     }},
    {"HomologationWhenNotS", {"AMBPROD|s"},
     [](const AppCore& c, const std::string&) {
       // Only a capital S selects production; a lower-case one leaves the program in homologation.
       EXPECT_TRUE(c.estado.checked(C::R_AMBHOMO));
       EXPECT_EQ(c.estado.text(C::L_AMBIENTE), "Ambiente de: Homologação.");
       EXPECT_EQ(c.estado.color(C::L_AMBIENTE), kCorVermelha);
     }},
    {"TheMakersOwnCompanyMayChooseTheTestServers", {"CNPJ|12.345.678/0001-95|SC"},
     [](const AppCore& c, const std::string&) {
       // This number makes the server group visible; with the number of the blank-state case above
       // it stays hidden.
       EXPECT_TRUE(c.estado.visible(C::G_SERVIDOR));
       EXPECT_TRUE(c.estado.checked(C::R_PRIMARIOT2));
       EXPECT_EQ(c.estado.text(C::E_NETUF), "SC");
     }},
};

// The case's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, ConfigJoxCasos, testing::ValuesIn(kCasos),
                         [](const auto& info) { return std::string(info.param.nome); });

// An edited file: every value of every line the writer writes, in turn, holds a hostile text.
// Reading never stops; a spin edit takes a number within its range (a number beyond it is its
// nearest end, as the control's own arrows give) and keeps its value for anything else, a number
// beyond an int included; the fade speed not a number is the slowest.
TEST_F(ConfigJoxTest, AHostileValueInAnyFieldNeitherStopsTheReadingNorReachesASpinEdit) {
  // Beside the plain numbers there are an empty text, numbers too long for an int, digits followed
  // by letters, bytes that are not valid UTF-8 and a very long value.
  const std::string hostis[] = {
      "",        "-1",  "9999999999999999999",          "1e9",
      " 12",     "12x", std::string("\xFF\xFE\xC3", 3), std::string(70000, '7'),
      "1<jox>2", "12"};
  // The numbers among them, as the line splitter hands them over: its fields trimmed, and
  // "<jox>" a separator.
  const auto NumeroDoArquivo = [](const std::string& hostil) -> std::optional<int> {
    if (hostil == "-1") return -1;
    if (hostil == "12" || hostil == " 12") return 12;
    if (hostil == "1<jox>2") return 1;
    // "12x" and "1e9" begin with digits but do not count as numbers, so a reader that stops at the
    // first odd character and keeps the 12 or the 1 would fail here.
    return std::nullopt;
  };
  // The lines come from the writer itself, so a key added there is tried here without a change to
  // this test.
  for (const std::string& linha : config().linhas()) {
    const std::string chave = linha.substr(0, linha.find('|'));
    // There is one bar before each value, so the bars give the number of values: "SUPORTE||S|||"
    // has five, each of them tried in turn.
    const std::size_t campos =
        static_cast<std::size_t>(std::count(linha.begin(), linha.end(), '|'));
    for (std::size_t campo = 1; campo <= campos; ++campo)
      for (const std::string& hostil : hostis) {
        // The field number counts the key as field 1. The value is cut to 24 characters, so that a
        // failure does not print all 70000 digits.
        SCOPED_TRACE(chave + " f" + std::to_string(campo + 1) + " = \"" + hostil.substr(0, 24) +
                     "\"");
        // Rebuilds the line with the other values empty: the hostile "12" in the second value of
        // HVERAO gives "HVERAO||12".
        std::string texto = chave;
        for (std::size_t k = 1; k <= campos; ++k)
          texto += "|" + std::string(k == campo ? hostil : "");
        EXPECT_NO_THROW(config().lerTexto(texto));
      }
  }
  struct Spin {
    const char* chave;
    Controle controle;
    std::size_t campo;  // its field after the key
  };
  // DANFELARGCOD has no row: it accepts 0 as well as 47 to 189, which a plain clamp does not
  // describe, and kCasos covers it. A new spin edit with an ordinary range belongs here.
  const Spin spins[] = {{"ESPERATXT", C::S_ESPERATXT, 1},
                        {"AVLEGAL", C::S_AVLQTD, 2},
                        {"DANFECOPIAS", C::S_NUMCOPIAS, 1},
                        {"DANFEDECIMAIS", C::S_DANFEDECIMAIS, 1},
                        {"DANFEFONTE", C::S_DANFEFONTE, 1},
                        {"DANFECCOPIAS", C::S_NUMCOPIASC, 1},
                        {"DANFECLARGESQ", C::S_DANFECLARGESQ, 1},
                        {"DANFECLARGDIR", C::S_DANFECLARGDIR, 1},
                        {"DANFECLARGBOBINA", C::S_DANFECLARGBOBINA, 1},
                        {"DANFSECOPIAS", C::S_NUMCOPIASNFSe, 1},
                        {"NFSECONEXAO", C::S_NFSECONEXAO, 1},
                        {"NFSETEMPO", C::S_NFSETEMPO, 1}};
  for (const Spin& s : spins)
    for (const std::string& hostil : hostis) {
      SCOPED_TRACE(std::string(s.chave) + " = \"" + hostil.substr(0, 24) + "\"");
      // The limits come from the control's own definition, so the expected value follows when a
      // range is changed there.
      const DefinicaoControle& d = Definicao(s.controle);
      // Taken afresh for each text, because the control keeps what the previous hostile value left
      // in it and "unchanged" is measured from there.
      const int antes = estado().value(s.controle);
      // AVLEGAL carries a text before its number, so its line becomes "AVLEGAL|X|12"; the other
      // keys have the number right after the key.
      config().lerTexto(std::string(s.chave) + (s.campo == 2 ? "|X|" : "|") + hostil);
      const auto numero = NumeroDoArquivo(hostil);
      EXPECT_EQ(estado().value(s.controle),
                numero ? std::clamp(*numero, d.minimo, d.maximo) : antes);
    }
  for (const std::string& hostil : hostis) {
    SCOPED_TRACE("VTT = \"" + hostil.substr(0, 24) + "\"");
    config().lerTexto("VTT|" + hostil);
    // The speed does not keep its former value as the spin edits do: "12x" gives 1, -1 is raised
    // to 1 and "1<jox>2" gives 1 as its first field.
    EXPECT_EQ(n.core.run.VelocidadeTransicao,
              std::clamp(NumeroDoArquivo(hostil).value_or(1), 1, 20));
  }
}

TEST_F(ConfigJoxTest, AFileWithAByteOrderMarkOrInUtf8IsReadToo) {
  // The literal is split after the byte order mark because a hexadecimal escape takes every hex
  // digit that follows, and the C of CONEXÃO would become part of it.
  test::WriteFile(arquivo(), "\xEF\xBB\xBF" "CONEXÃO|2\r\nCONTATO|José\r\n");
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  EXPECT_EQ(estado().text(C::E_CONEXAO), "2");
  EXPECT_EQ(estado().text(C::E_CONFIGCONTATO), "José");
}

TEST_F(ConfigJoxTest, ARefusedWriteKeepsThePreviousFileAndIsTold) {
  // "ABC" is no company number. Reading accepts it and FormShow still succeeds; only the write
  // refuses it.
  const std::string anterior = Bytes({"CNPJ|ABC|SP", "RAZAO|Antiga"});
  test::WriteFile(arquivo(), anterior);
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  estado().setText(C::E_NETRAZAO, "Nova");
  EXPECT_FALSE(config().GrvConfig());
  EXPECT_EQ(test::ReadFile(arquivo()), anterior);
  ASSERT_EQ(n.portas.log.linhas.size(), 1u);
  ASSERT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  // The log gets the same text the operator saw, so the two can be matched later.
  EXPECT_EQ(n.portas.dialogs.mensagens[0], n.portas.log.linhas[0]);
  EXPECT_NE(n.portas.dialogs.mensagens[0].find("não foram gravadas"), std::string::npos);
  // Blanks before the number do not matter.
  estado().setText(C::E_NETCODE, "  11.222.333/0001-81");
  // The refusal lost nothing: the name changed before it is still in the control and reaches the
  // file with this write.
  EXPECT_TRUE(config().GrvConfig());
  EXPECT_NE(test::ReadFile(arquivo()).find("RAZAO|Nova\r\n"), std::string::npos);
}

TEST_F(ConfigJoxTest, AWriteThatFailsKeepsThePreviousFileAndIsTold) {
  test::WriteFile(arquivo(), Bytes({"CNPJ|11.222.333/0001-81|SP"}));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  // A folder where the file should be: the rename cannot replace it.
  estado().setText(C::E_CAMINHOEXE, (n.trabalho() / "sub").string());
  // This creates sub as well, so the folder the writer is pointed at exists and only the directory
  // under the file's own name stands in the way.
  fs::create_directories(n.trabalho() / "sub" / "config.jox");
  EXPECT_FALSE(config().GrvConfig());
  EXPECT_TRUE(fs::is_directory(n.trabalho() / "sub" / "config.jox"));
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  EXPECT_EQ(n.portas.log.linhas.size(), 1u);
  // No temporary file is left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(n.trabalho() / "sub"), fs::directory_iterator()), 1);
}

// The summer-time line alone goes into the file on disk: the other lines stay as they are there
// (a setting changed in the window since is left to the next full write), every line of the key
// takes the new values, and a file without one gets it at its end.
TEST_F(ConfigJoxTest, TheSummerTimeLineAloneIsWrittenIntoTheFileOnDisk) {
  struct Caso {
    const char* nome;
    std::vector<std::string> antes;
    std::vector<std::string> depois;
  };
  const Caso casos[] = {
      {"in its place",
       {"CONEXÃO|1", "RAZAO|Antiga", "HVERAO|16/02/2019|N", "VTT|4"},
       {"CONEXÃO|1", "RAZAO|Antiga", "HVERAO|18/10/2026|S", "VTT|4"}},
      {"every line of the key",
       {"HVERAO|16/02/2019|N", "CONTATO|José", "HVERAO|01/01/2018|N"},
       {"HVERAO|18/10/2026|S", "CONTATO|José", "HVERAO|18/10/2026|S"}},
      {"at the end", {"CNPJ|11.222.333/0001-81|SP"}, {"CNPJ|11.222.333/0001-81|SP", "HVERAO|18/10/2026|S"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    test::WriteFile(arquivo(), Bytes(c.antes));
    // Changes a setting in memory that the partial write must leave alone: the expected files
    // still say "RAZAO|Antiga" or have no RAZAO line at all.
    estado().setText(C::E_NETRAZAO, "Nova");
    estado().setText(C::E_HVERAODT, "18/10/2026");
    estado().setText(C::E_HVERAO, "S");
    // The file is taken from disk and not from the settings, so this works here without a FormShow
    // before it.
    EXPECT_TRUE(config().gravarHorarioVerao());
    EXPECT_EQ(test::ReadFile(arquivo()), Bytes(c.depois));
    // The partial write must leave the file as private as the full one does, since the passwords
    // are in it too.
    EXPECT_EQ(fs::status(arquivo()).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
  }
  EXPECT_TRUE(n.portas.log.linhas.empty());

  // With no file there is nothing to write into: the setting waits for the next full write.
  fs::remove(arquivo());
  EXPECT_FALSE(config().gravarHorarioVerao());
  EXPECT_FALSE(fs::exists(arquivo()));
  // The failure goes to the log alone. A refused full write also shows a dialog, but here none may
  // appear.
  ASSERT_EQ(n.portas.log.linhas.size(), 1u);
  EXPECT_NE(n.portas.log.linhas[0].find("horário de verão"), std::string::npos);
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
}

// Replaces the whole line, key included, wherever the key occurs; if the key has no line, the list
// stays as it was. The bar in the prefix keeps a longer key with the same beginning from matching.
void Trocar(std::vector<std::string>& linhas, const std::string& chave, const std::string& linha) {
  for (auto& l : linhas)
    if (l.rfind(chave + "|", 0) == 0) l = linha;
}

// The full file with values Windows-1252 cannot hold (a letter outside it, a check mark, a
// character outside the BMP) beside some it holds ("€", "ã").
std::vector<std::string> ArquivoForaDoWindows1252() {
  const std::string trocas[] = {"RAZAO|Łódź & Cia Ltda", "CONTATO|João 😀", "CERTSENHA|Pinł-✓",
                                "EMAILSENHA|ęmail€✓", "CSCH|segredo-csc-ħomologação"};
  auto linhas = ArquivoCompleto();
  // The key is cut from the replacement itself, "RAZAO" from "RAZAO|Łódź & Cia Ltda", and must
  // already be in the full file, because Trocar adds no lines.
  for (const std::string& linha : trocas) Trocar(linhas, linha.substr(0, linha.find('|')), linha);
  return linhas;
}

// A second program reads the file on disk: every value as it was written, the file readable by
// its owner only.
void LidoDeNovo(const fs::path& arquivo, const std::vector<std::string>& linhas) {
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  test::NucleoDeTeste outro;
  fs::copy_file(arquivo, outro.trabalho() / "config.jox");
  // A fatal failure here ends this helper and not the test that called it; the caller goes on with
  // its next statement.
  ASSERT_TRUE(outro.core.inicializacao.FormShow());
  // The summer-time buttons follow the file's flag once the start has the network time.
  auto& estado = outro.core.estado;
  estado.setChecked(estado.text(C::E_HVERAO) == "S" ? C::R_HVERAOSIM : C::R_HVERAONAO);
  EXPECT_EQ(outro.core.config.texto(), JoinLinesCrLf(linhas));
}

// A file read as UTF-8 stays UTF-8 through each rewrite, the summer-time line and the full save:
// every value reads back as the operator typed it, none turned into "?".
TEST_F(ConfigJoxTest, AFileReadAsUtf8KeepsEveryValueThroughEachRewrite) {
  // Holds the expected file throughout the test; each change made to the program's state is
  // repeated on it before the next comparison.
  auto linhas = ArquivoForaDoWindows1252();
  // Written without a byte order mark, so the reader has to recognise UTF-8 from the content.
  test::WriteFile(arquivo(), JoinLinesCrLf(linhas));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  EXPECT_EQ(estado().text(C::E_CERTSENHA), "Pinł-✓");

  estado().setText(C::E_HVERAODT, "18/10/2026");
  estado().setText(C::E_HVERAO, "S");
  ASSERT_TRUE(config().gravarHorarioVerao());
  Trocar(linhas, "HVERAO", "HVERAO|18/10/2026|S");
  // The line written alone must not bring the file back to Windows-1252, where the letters of
  // RAZAO and the passwords would be lost.
  EXPECT_EQ(test::ReadFile(arquivo()), JoinLinesCrLf(linhas));
  LidoDeNovo(arquivo(), linhas);

  // The partial write above ran with only the edits set. The button is checked too before the full
  // save, which must produce the same S.
  estado().setChecked(C::R_HVERAOSIM);
  ASSERT_TRUE(config().GrvConfig());
  EXPECT_EQ(test::ReadFile(arquivo()), JoinLinesCrLf(linhas));
  LidoDeNovo(arquivo(), linhas);

  // The copy that may leave the machine holds the other values as they are, the secrets blank.
  CopiaConfigSemSegredos copia(config());
  const fs::path enviada = copia.gravar();
  ASSERT_FALSE(enviada.empty());
  // These are the four values textoSemSegredos blanks; identifiers such as IDCSCP stay in the
  // copy.
  for (const char* chave : {"CERTSENHA", "EMAILSENHA", "CSCP", "CSCH"})
    Trocar(linhas, chave, std::string(chave) + "|");
  EXPECT_EQ(test::ReadFile(enviada), JoinLinesCrLf(linhas));
  EXPECT_TRUE(n.portas.log.linhas.empty());
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
}

// A value Windows-1252 cannot hold, typed into a file of that code page: from that save on the
// file is UTF-8, every other value kept, and the log names the setting, never its value. Once
// UTF-8 it stays so.
TEST_F(ConfigJoxTest, AValueWindows1252CannotHoldTurnsTheFileToUtf8) {
  test::WriteFile(arquivo(), Bytes(ArquivoCompleto()));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  estado().setText(C::E_CERTSENHA, "Pinł-✓");
  estado().setText(C::E_SENHA, "ęmail✓");
  ASSERT_TRUE(config().GrvConfig());
  auto linhas = ArquivoCompleto();
  Trocar(linhas, "CERTSENHA", "CERTSENHA|Pinł-✓");
  Trocar(linhas, "EMAILSENHA", "EMAILSENHA|ęmail✓");
  // The change of encoding covers the whole file: the accents in CONEXÃO and João, single bytes
  // until now, are written as two bytes each.
  EXPECT_EQ(test::ReadFile(arquivo()), JoinLinesCrLf(linhas));
  LidoDeNovo(arquivo(), linhas);
  // The keys appear in the order of the file, separated by commas. The exact comparison also
  // proves that no password gets into the log.
  EXPECT_THAT(n.portas.log.linhas,
              testing::ElementsAre("O arquivo " + arquivo().string() +
                                   " passa a ser gravado em UTF-8, pois o Windows-1252 não "
                                   "representa caracteres de CERTSENHA, EMAILSENHA."));
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());

  // Empties the log so that the last check concerns the second save alone: the change to UTF-8 is
  // reported once, not at each write.
  n.portas.log.linhas.clear();
  estado().setText(C::E_CERTSENHA, "segredo-do-certificado");
  estado().setText(C::E_SENHA, "segredo-do-email");
  ASSERT_TRUE(config().GrvConfig());
  // The restored values would fit Windows-1252 again, yet the file stays UTF-8, so its encoding
  // does not swing back and forth with its content.
  EXPECT_EQ(test::ReadFile(arquivo()), JoinLinesCrLf(ArquivoCompleto()));
  EXPECT_TRUE(n.portas.log.linhas.empty());
}

TEST_F(ConfigJoxTest, TheWriterFadesOutUnlessTheClosingPanelIsShown) {
  test::WriteFile(arquivo(), Bytes({"CNPJ|11.222.333/0001-81|SP", "VTT|20"}));
  ASSERT_TRUE(n.core.inicializacao.FormShow());
  // Drops whatever the start recorded, so that only the steps of the write are compared.
  n.portas.janela.alphas.clear();
  ASSERT_TRUE(config().GrvConfig());
  // 255 down by the step 60 while the rest stays above 3.
  EXPECT_THAT(n.portas.janela.alphas, testing::ElementsAre(195, 135, 75, 15));
  // The first fade left the window at 15, from where no further step would be recorded anyway.
  // Back at 255, an empty list can only mean that the closing panel prevented the fade.
  n.portas.janela.alphaAtual = 255;
  n.portas.janela.alphas.clear();
  estado().setVisible(C::P_OBRIGADO);
  ASSERT_TRUE(config().GrvConfig());
  EXPECT_TRUE(n.portas.janela.alphas.empty());
}

}  // namespace
}  // namespace jox
