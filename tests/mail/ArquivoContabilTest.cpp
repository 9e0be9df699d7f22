// The accountant's archive of a fixture month: the real DANFE writes the PDFs, libarchive packs
// them, bsdtar (and pdftotext on what it unpacks) judges the archive, and a real SMTP server
// takes the mail, read back by Python's mail parser.
#include "mail/ArquivoContabil.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/ArchiveWriterLibarchive.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "stored/ArquivosDePasta.h"
#include "stored/GradeGEC.h"
#include "support/NomesNaPasta.h"
#include "support/SimuladorConsultas.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::EndsWith;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::Not;

struct OuvinteContabil : IOuvinteArquivoContabil {
  explicit OuvinteContabil(TZeltNFe& zelt) : zelt_(zelt) {}
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  void processarMensagens() override {
    ++bombeamentos;
    if (aoBombear) aoBombear();
  }
  void progressoExclusao(int p, int) override { exclusao = p; }
  void progressoDocumentos(int, int) override {}
  void pastaPDF(const fs::path& p) override { pastas.push_back(p); }
  void vincularFormulario(int modelo, bool cancelada) override {
    vinculos.emplace_back(modelo, cancelada);
    danfe.SetPathPDF(pastas.back().string() + "/");
    danfe.MostraPreview = false;
    danfe.SetCancelada(cancelada);
    zelt_.SetDANFE(&danfe);
  }
  void documentoConcluido() override { danfe.SetCancelada(false); }
  void chaveAtual(std::string_view c) override { chaves.emplace_back(c); }
  void abrirPasta(const fs::path& p) override { abertas.push_back(p); }
  void emCurso(bool) override {}
  void botaoEnviar(bool v) override { botao.push_back(v); }
  void enderecos(const std::array<std::string, 4>& e) override { escritos = e; }
  void relatorio(const std::vector<std::string>& l) override { relatorios.push_back(l); }
  void log(std::string_view l) override { logs.emplace_back(l); }

  TZeltNFeDANFeRL danfe;
  std::vector<std::string> mensagens;
  int bombeamentos = 0;
  // What the window does as it handles its messages.
  std::function<void()> aoBombear;
  int exclusao = -1;
  std::vector<fs::path> pastas;
  std::vector<std::pair<int, bool>> vinculos;
  std::vector<std::string> chaves;
  std::vector<fs::path> abertas;
  std::vector<bool> botao;
  std::array<std::string, 4> escritos;
  std::vector<std::vector<std::string>> relatorios;
  std::vector<std::string> logs;

 private:
  TZeltNFe& zelt_;
};

// The real writer, and how the window heard from its read-back check: the messages it handled
// at each entry checked.
struct CompactadorObservado : IArchiveWriter {
  explicit CompactadorObservado(const OuvinteContabil& o) : ouvinte(o) {}
  void Write7z(const fs::path& pacote, const std::vector<fs::path>& arquivos,
               const std::function<void(std::size_t)>& progresso,
               const std::function<void()>& conferindo) override {
    // A disk that takes no file above `limite` bytes while the archive is written.
    std::optional<test::FileSizeLimit> cheio;
    if (limite) cheio.emplace(*limite);
    real.Write7z(pacote, arquivos, progresso, [&] {
      const int antes = ouvinte.bombeamentos;
      if (conferindo) conferindo();
      bombeadasNaConferencia.push_back(ouvinte.bombeamentos - antes);
    });
  }

  const OuvinteContabil& ouvinte;
  ArchiveWriterLibarchive real;
  std::vector<int> bombeadasNaConferencia;
  std::optional<rlim_t> limite;
};

class ArquivoContabilTest : public testing::Test {
 protected:
  ArquivoContabilTest() {
    // A working folder whose path holds blanks.
    trabalho = dir / "Meus Documentos" / "jox plau";
    fs::create_directories(trabalho / "DOCMES");
    fs::create_directories(trabalho / "Email");
    ctx.pacote.pastaTrabalho = trabalho;
    ctx.pacote.mes = "03";
    ctx.pacote.ano = "2019";
    ctx.pacote.pastaEmail = trabalho / "Email";
    ctx.conta = correio.conta();
    ctx.nomeEmpresa = "EMPRESA TESTE LTDA";
    ctx.assinaturaFone = "(11) 5555-0000";
    ctx.emailsContador = {"Fiscal@Contabil.com.br, Dp@Contabil.com.br", "DONO@CONTABIL.COM.BR", "",
                          ""};
  }

  // n documents of March 2019; the cancellation of the fifth lies in April's event folder.
  std::vector<std::string> Mes(int n) {
    std::vector<std::string> chaves;
    for (int i = 1; i <= n; ++i) {
      test::DocumentoArmazenado d;
      d.nNF = 100 + i;
      d.dEmi = EncodeDateTime(2019, 3, i, 9, 0, 0);
      std::string chave;
      test::ArquivarDocumento(trabalho / "NFE" / "P2019_03", d, &chave);
      test::WriteFile(trabalho / "NFE" / "P2019_03" / (chave + "-prot.xml"), "<protNFe/>");
      chaves.push_back(chave);
    }
    if (n >= 5) {
      fs::create_directories(trabalho / "Evento" / "P2019_04");
      test::WriteFile(
          trabalho / "Evento" / "P2019_04" / ("110111" + chaves[4] + "01-procEventoNFe.xml"),
          test::ProcEventoNFe(chaves[4], "110111", test::kProtocoloCancelamento));
    }
    return chaves;
  }

  test::TempDir dir;
  fs::path trabalho;
  test::CorreioDeTeste correio{dir.path()};
  TZeltNFe zelt;
  OuvinteContabil ouvinte{zelt};
  std::vector<std::pair<int, int>> gauges;
  GradeGEC gec{[this](int n, int v) { gauges.emplace_back(n, v); }, [] {}};
  CompactadorObservado compactador{ouvinte};
  ArquivoContabil arquivo{zelt, compactador, correio.cliente, gec, ouvinte};
  ContextoArquivoContabil ctx;
};

TEST_F(ArquivoContabilTest, TwelveDocumentsOfMarchGoToTheAccountantInOneArchive) {
  const std::vector<std::string> chaves = Mes(12);
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 12);

  const fs::path docmes = trabalho / "DOCMES";
  const fs::path pacote = docmes / "NfeXmlMes.7z";
  ASSERT_TRUE(fs::exists(pacote));
  // Every XML and PDF of DOCMES is in the archive, the cancellation's XML included.
  std::vector<std::string> esperados;
  for (const std::string& nome : test::NomesEmOrdem(docmes))
    if (jox::EndsWith(LowerCase(nome), ".xml") || jox::EndsWith(LowerCase(nome), ".pdf"))
      esperados.push_back(nome);
  EXPECT_EQ(esperados.size(), 25u);
  std::string lista;
  ASSERT_EQ(test::RunCommand("bsdtar -tf " + test::ShellQuote(pacote.string()), &lista), 0)
      << lista;
  std::vector<std::string> listados = SplitTextLines(lista);
  std::sort(listados.begin(), listados.end());
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(listados, esperados);
  // The window handled its messages once at each of the 25 entries read back.
  EXPECT_EQ(compactador.bombeadasNaConferencia, std::vector<int>(25, 1));
  // The cancelled document's DANFE, as the accountant unpacks it.
  fs::create_directories(dir / "contador");
  test::RunOrFail("cd " + test::ShellQuote((dir / "contador").string()) + " && bsdtar -xf " +
                  test::ShellQuote(pacote.string()));
  std::string texto;
  test::RunCommand("pdftotext -layout " +
                       test::ShellQuote((dir / "contador" / (chaves[4] + "-nfe.pdf")).string()) +
                       " -",
                   &texto);
  EXPECT_THAT(texto, HasSubstr("NF-e CANCELADA"));
  test::RunCommand("pdftotext -layout " +
                       test::ShellQuote((dir / "contador" / (chaves[3] + "-nfe.pdf")).string()) +
                       " -",
                   &texto);
  EXPECT_THAT(texto, Not(HasSubstr("CANCELADA")));

  // One mail, three To addresses in lower case, the archive attached as written.
  ASSERT_EQ(correio.servidor->Messages().size(), 1u);
  EXPECT_THAT(correio.servidor->Messages()[0].rcptTo,
              ElementsAre("fiscal@contabil.com.br", "dp@contabil.com.br", "dono@contabil.com.br"));
  const test::InspectedMail m = correio.unica(dir / "lido");
  EXPECT_EQ(m.defects, 0);
  EXPECT_THAT(m.to,
              ElementsAre("fiscal@contabil.com.br", "dp@contabil.com.br", "dono@contabil.com.br"));
  EXPECT_EQ(m.subject,
            "EMPRESA TESTE LTDA, envio de 12 arquivo(s) Xml(s) e seu(s) respectivo(s) Pdf(s), "
            "referente à(s) NFe(s) do mês de Março/2019.");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "NfeXmlMes.7z");
  EXPECT_EQ(test::ReadFile(m.attachments[0].savedAs), test::ReadFile(pacote));
  EXPECT_THAT(m.body, testing::StartsWith(
                          "A Empresa: EMPRESA TESTE LTDA,\nestá encaminhando neste e-mail, 12 "
                          "arquivo(s)"));
  EXPECT_THAT(m.body, EndsWith("Empresa Teste\nnfe@empresa.com.br\n(11) 5555-0000\n\n\n\n"));
  EXPECT_EQ(ouvinte.escritos,
            (std::array<std::string, 4>{"fiscal@contabil.com.br, dp@contabil.com.br",
                                        "dono@contabil.com.br", "", ""}));
  EXPECT_THAT(
      ouvinte.mensagens,
      ElementsAre(
          "O E-mail contendo 12 arquivo(s) Xml(s) e seu(s)\rrespectivo(s) Pdf(s), referente à(s) "
          "NFe(s) e seu(s)\reventos do mês de Março/2019, foi enviado.\rVerifique o e-mail de "
          "retorno "
          "por parte do\rEscritório Contábil, acusando seu recebimento!"));
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
  EXPECT_EQ(ouvinte.chaves.front(), "");
  EXPECT_EQ(ouvinte.chaves.back(), chaves.back());
  EXPECT_THAT(ouvinte.pastas, ElementsAre(docmes, trabalho / "Email"));
  // The grid is empty again at the end.
  for (int n = 1; n <= GradeGEC::kGauges; ++n) EXPECT_EQ(gec.posicao(n), 0);
  EXPECT_EQ(gec.IndiceGEC, 0);
  EXPECT_TRUE(ouvinte.abertas.empty());
}

// Each document fills three gauges of the grid; each file packed one more.
TEST_F(ArquivoContabilTest, TheGridFollowsTheWork) {
  Mes(2);
  arquivo.enviarAoContador(ctx);
  int maximo = 0;
  std::vector<int> cheios;
  for (const auto& [n, v] : gauges) {
    maximo = std::max(maximo, n);
    if (v == GradeGEC::kMaximo) cheios.push_back(n);
  }
  // Six gauges for the two documents, four for their XML and PDF files in the archive.
  EXPECT_THAT(cheios, ElementsAre(1, 2, 3, 4, 5, 6, 7, 8, 9, 10));
  EXPECT_EQ(maximo, GradeGEC::kGauges);  // the resets touch every gauge
}

TEST_F(ArquivoContabilTest, OnlyTheThirdAddressIsTheOnlyRecipient) {
  Mes(1);
  ctx.emailsContador = {" ", "", "  Contador@Escritorio.com.br ", ""};
  arquivo.enviarAoContador(ctx);
  ASSERT_EQ(correio.servidor->Messages().size(), 1u);
  EXPECT_THAT(correio.servidor->Messages()[0].rcptTo, ElementsAre("contador@escritorio.com.br"));
  EXPECT_THAT(correio.unica(dir / "lido").to, ElementsAre("contador@escritorio.com.br"));
}

TEST_F(ArquivoContabilTest, MissingValuesAreAllToldAndNothingIsDone) {
  Mes(1);
  ctx.pacote.mes = "";
  ctx.emailsContador = {"", " ", "", ""};
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 0);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre("Defina o Mês", "Digite o email do Contador!"));
  EXPECT_THAT(ouvinte.botao, IsEmpty());
  EXPECT_THAT(test::NomesEmOrdem(trabalho / "DOCMES"), IsEmpty());
}

TEST_F(ArquivoContabilTest, AnEmptyMonthMakesNoArchiveAndNoMail) {
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 0);
  EXPECT_FALSE(fs::exists(trabalho / "DOCMES" / "NfeXmlMes.7z"));
  EXPECT_EQ(correio.servidor->Connections(), 0);
  EXPECT_THAT(ouvinte.mensagens, IsEmpty());
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
}

TEST_F(ArquivoContabilTest, ARefusedConnectionShowsItsMessageAndNoSuccess) {
  Mes(1);
  test::TempDir outra;
  test::CorreioDeTeste recusa(outra.path(), test::SmtpTestServer::Mode::Refuse);
  ctx.conta = recusa.conta();
  ArquivoContabil comRecusa{zelt, compactador, recusa.cliente, gec, ouvinte};
  comRecusa.enviarAoContador(ctx);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(testing::StartsWith(
                                     "A conexão com o servidor de email falhou !!!\rNão foi "
                                     "possível conectar ao servidor de email 127.0.0.1:")));
  EXPECT_THAT(ouvinte.logs,
              testing::Contains(HasSubstr("Não foi possível conectar ao servidor de email")));
  EXPECT_EQ(ouvinte.chaves.back(), "E");
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
  // The archive stays for the operator to send by hand.
  EXPECT_TRUE(fs::exists(trabalho / "DOCMES" / "NfeXmlMes.7z"));
}

TEST_F(ArquivoContabilTest, AnArchiveThatCannotBeWrittenIsToldAndNothingIsMailed) {
  Mes(1);
  // A folder where the archive should be: emptying DOCMES leaves folders.
  fs::create_directories(trabalho / "DOCMES" / "NfeXmlMes.7z");
  arquivo.enviarAoContador(ctx);
  ASSERT_EQ(ouvinte.mensagens.size(), 1u);
  EXPECT_THAT(ouvinte.mensagens[0],
              testing::StartsWith("O arquivo compactado do mês não pôde ser gerado, e o "
                                  "e-mail não foi enviado.\r"));
  EXPECT_EQ(correio.servidor->Connections(), 0);
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
}

TEST_F(ArquivoContabilTest, FilesThatAreNoDocumentStayOutOfTheArchiveAndAreNamed) {
  const std::vector<std::string> chaves = Mes(2);
  const fs::path mes = trabalho / "NFE" / "P2019_03";
  // A backup copy of another company's document and an empty document file.
  test::DocumentoArmazenado outra;
  outra.nNF = 999;
  std::string chaveOutra;
  const fs::path copia = test::ArquivarDocumento(dir / "outra", outra, &chaveOutra);
  fs::copy_file(copia, mes / (chaveOutra + "-nfe.xml.bak"));
  const std::string vazio = "35190311222333000181550010000009981000009981-nfe.xml";
  test::WriteFile(mes / vazio, "");

  EXPECT_EQ(arquivo.enviarAoContador(ctx), 2);

  std::string lista;
  ASSERT_EQ(test::RunCommand(
                "bsdtar -tf " + test::ShellQuote((trabalho / "DOCMES" / "NfeXmlMes.7z").string()),
                &lista),
            0)
      << lista;
  EXPECT_THAT(SplitTextLines(lista),
              testing::UnorderedElementsAre(chaves[0] + "-nfe.xml", chaves[0] + "-nfe.pdf",
                                            chaves[1] + "-nfe.xml", chaves[1] + "-nfe.pdf"));
  ASSERT_EQ(ouvinte.relatorios.size(), 1u);
  EXPECT_THAT(ouvinte.relatorios[0],
              ElementsAre("Arquivo ignorado: " + vazio + ": o arquivo está vazio"));
  const test::InspectedMail m = correio.unica(dir / "lido");
  EXPECT_THAT(m.subject, HasSubstr(", envio de 2 arquivo(s) Xml(s)"));
  // The closing message counts what was passed over, as option 1's does.
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre(EndsWith("acusando seu recebimento!\r1 arquivo(s) ignorado(s): veja o "
                                   "quadro de mensagens.")));
}

// Links and folders planted in the month's folders never reach the accountant: a linked document
// or event file pointing out of the tree is neither packed nor counted, and every entry passed
// over is named in the report.
TEST_F(ArquivoContabilTest, LinksAndFoldersInTheMonthsFoldersStayOutOfTheArchiveAndAreNamed) {
  const std::vector<std::string> chaves = Mes(2);
  const fs::path mes = trabalho / "NFE" / "P2019_03";
  const fs::path eventos = trabalho / "Evento" / "P2019_03";
  fs::create_directories(eventos);
  // Out of the tree: a secret text and another company's whole document.
  const fs::path segredo = dir / "fora" / "segredo.txt";
  test::WriteFile(segredo, "SENHA-DO-BANCO-123");
  test::DocumentoArmazenado outra;
  outra.nNF = 999;
  outra.dEmi = EncodeDateTime(2019, 3, 20, 9, 0, 0);
  std::string chaveOutra;
  const fs::path documentoFora = test::ArquivarDocumento(dir / "fora", outra, &chaveOutra);
  fs::create_symlink(documentoFora, mes / (chaveOutra + "-nfe.xml"));
  const std::string pastaDocumento = "35190311222333000181550010000009971000009977-nfe.xml";
  fs::create_directories(mes / pastaDocumento);
  const std::string eventoLigado = "110110" + chaves[0] + "01-procEventoNFe.xml";
  fs::create_symlink(segredo, eventos / eventoLigado);
  const std::string eventoPasta = "110110" + chaves[0] + "02-procEventoNFe.pdf";
  fs::create_directories(eventos / eventoPasta);
  // A link to a folder under a PDF's name, which the emptying of the package leaves.
  fs::create_directories(dir / "fora" / "pasta");
  fs::create_directory_symlink(dir / "fora" / "pasta", trabalho / "DOCMES" / "antigo.pdf");

  EXPECT_EQ(arquivo.enviarAoContador(ctx), 2);

  const fs::path pacote = trabalho / "DOCMES" / "NfeXmlMes.7z";
  std::string lista;
  ASSERT_EQ(test::RunCommand("bsdtar -tf " + test::ShellQuote(pacote.string()), &lista), 0)
      << lista;
  EXPECT_THAT(SplitTextLines(lista),
              testing::UnorderedElementsAre(chaves[0] + "-nfe.xml", chaves[0] + "-nfe.pdf",
                                            chaves[1] + "-nfe.xml", chaves[1] + "-nfe.pdf"));
  std::string conteudo;
  ASSERT_EQ(test::RunCommand("bsdtar -xOf " + test::ShellQuote(pacote.string()), &conteudo), 0);
  EXPECT_THAT(conteudo, Not(HasSubstr("SENHA-DO-BANCO-123")));
  EXPECT_THAT(ouvinte.relatorios.back(),
              testing::UnorderedElementsAre(
                  "Arquivo ignorado: " + chaveOutra + "-nfe.xml: é um link simbólico",
                  "Arquivo ignorado: " + pastaDocumento + ": é uma pasta",
                  "Arquivo ignorado: Evento/P2019_03/" + eventoLigado + ": é um link simbólico",
                  "Arquivo ignorado: Evento/P2019_03/" + eventoPasta + ": é uma pasta",
                  "Arquivo ignorado: DOCMES/antigo.pdf: é um link simbólico"));
  EXPECT_EQ(test::ReadFile(segredo), "SENHA-DO-BANCO-123");
  const test::InspectedMail m = correio.unica(dir / "lido");
  EXPECT_THAT(m.subject, HasSubstr(", envio de 2 arquivo(s) Xml(s)"));
}

// The archive of a month larger than the disk takes: the operator reads the system's own cause,
// not the library's, and nothing is mailed.
TEST_F(ArquivoContabilTest, AnArchiveTooLargeForTheDiskGivesTheSystemsCause) {
  Mes(2);
  compactador.limite = 1024;
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 0);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("O arquivo compactado do mês não pôde ser gerado, e o e-mail não foi "
                          "enviado.\rNão foi possível gravar o arquivo compactado " +
                          (trabalho / "DOCMES" / "NfeXmlMes.7z").string() + ": " +
                          std::strerror(EFBIG) + "."));
  EXPECT_FALSE(fs::exists(trabalho / "DOCMES" / "NfeXmlMes.7z"));
  EXPECT_EQ(correio.servidor->Connections(), 0);
}

// A folder in the package folder under the name of a document's event file (the emptying leaves
// folders): the event cannot go into the archive, so nothing is mailed, and the operator reads
// which file it was.
TEST_F(ArquivoContabilTest, AnEventThatCannotReachThePackageStopsTheMailNamed) {
  const std::vector<std::string> chaves = Mes(5);
  const std::string evento = "110111" + chaves[4] + "01-procEventoNFe.xml";
  const fs::path docmes = trabalho / "DOCMES";
  fs::create_directories(docmes / evento);
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 0);
  EXPECT_THAT(ouvinte.mensagens,
              ElementsAre("O pacote do mês não foi concluído, e o e-mail não foi enviado.\rOs "
                          "eventos de " +
                          chaves[4] + "-nfe.xml não foram copiados para o pacote:\rO arquivo "
                                      "Evento/P2019_04/" +
                          evento + " não foi copiado para " + docmes.string() +
                          ":\rJá existe em " + docmes.string() + " um outro " + evento +
                          ", que não é um arquivo comum."));
  EXPECT_EQ(correio.servidor->Connections(), 0);
  EXPECT_FALSE(fs::exists(docmes / "NfeXmlMes.7z"));
}

// The accountant's mail to a slow server: while the server has not answered the message, the
// window handles its messages again and again, the grid moving; the mail goes once the server
// answers.
TEST_F(ArquivoContabilTest, TheWindowAnswersWhileASlowServerTakesTheMail) {
  Mes(2);
  correio.servidor->HoldData(std::chrono::seconds(20));
  int duranteEspera = 0;
  std::size_t gaugesAntes = 0;
  ouvinte.aoBombear = [&] {
    if (!correio.servidor->Holding()) return;
    if (duranteEspera++ == 0) gaugesAntes = gauges.size();
    // The server answers once the window has had several turns while it waited.
    if (duranteEspera == 5) correio.servidor->ReleaseData();
  };
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 2);
  EXPECT_GE(duranteEspera, 5);
  EXPECT_GT(gauges.size(), gaugesAntes);
  ASSERT_EQ(correio.servidor->Messages().size(), 1u);
  EXPECT_THAT(ouvinte.mensagens, ElementsAre(testing::StartsWith("O E-mail contendo 2 arquivo(s)")));
}

TEST_F(ArquivoContabilTest, APackageThatCannotBeGatheredIsToldAndNothingIsMailed) {
  Mes(1);
  fs::remove_all(trabalho / "DOCMES");
  test::WriteFile(trabalho / "DOCMES", "arquivo");
  EXPECT_EQ(arquivo.enviarAoContador(ctx), 0);
  EXPECT_THAT(
      ouvinte.mensagens,
      ElementsAre("O pacote do mês não foi concluído, e o e-mail não foi enviado.\rA pasta " +
                  (trabalho / "DOCMES").string() + " não pôde ser criada."));
  EXPECT_EQ(correio.servidor->Connections(), 0);
  EXPECT_THAT(ouvinte.botao, ElementsAre(false, true));
}

TEST(ArquivoContabil, MonthTexts) {
  EXPECT_EQ(ArquivoContabil::TextoDoMes(3, 2019), "Março/2019");
  EXPECT_EQ(ArquivoContabil::TextoDoMes(1, 2020), "Janeiro/2020");
  EXPECT_EQ(ArquivoContabil::TextoDoMes(12, 2018), "Dezembro/2018");
}

}  // namespace
}  // namespace jox
