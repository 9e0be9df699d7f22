/*
 * Drives the update of the program and its library from end to end against a local HTTPS server,
 * with real archives, downloads and files in temporary folders. Each test sets the announced
 * versions, date and links as control texts, calls VERIFICAVERSAO, and where an installation is
 * expected ticks the update timer by hand until it stops. The files of the installed version
 * change only in concluir, so tests look at the program's folder after that call. The outcome is
 * read from the recorded dialogs, the window's closed flag, the timers, the server's request
 * counts and the output of the installed script.
 */
#include "app/updates/AtualizacaoPrograma.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/updates/InstalacaoVersao.h"
#include "app/updates/ProcedimentoDownload.h"
#include "model/TextFile.h"
#include "platform/ArchiveReaderLibarchive.h"
#include "platform/HttpGetCurl.h"
#include "support/ArchiveBuilder.h"
#include "support/MakerServer.h"
#include "support/TestServerCertificate.h"
#include "support/app/NucleoDeTeste.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::ComStatus;
using test::kNovoDownload;
using test::Nomes;
using C = Controle;
using T = Temporizador;
using test::ArchiveEntry;
using test::ArchiveFormat;
using test::MakerResponse;
using test::MakerServer;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Shown at the fifth failed try in place of the numbered text. A failing library package ends with
// this same text, although it speaks of the Emissor. The \r characters separate its lines.
const char kFinalPrograma[] =
    "5 tentativas de download do Emissor falharam ...\r"
    "Verifique sua conexão com a internet, e tente novamente.\r"
    "Solicite suporte à Equipe JOX se necessário !!!";

// The members are declared in order of dependence: bin_ is built from certs_, and atualizacao_
// holds on to downloads_ and instalacao_, so it comes after them and is destroyed before them.
class AtualizacaoProgramaTest : public ::testing::Test {
 protected:
  // Leaves an installed version equal to the announced one, with the release date equal to the
  // current date. A test then changes only the texts that should make something new.
  AtualizacaoProgramaTest() {
    // The server needs the certificate and key files at construction, so they are made first.
    cert_ = test::MakeTestServerCertificate(certs_.path());
    servidor_ = std::make_unique<MakerServer>(MakerServer::Options{cert_.certPem, cert_.keyPem});
    fs::create_directories(bin_);
    test::WriteFile(bin_ / "joxplau", test::kScriptVelho);
    // rodar() executes this file, so it needs the execute permission that writing a text file does
    // not give.
    fs::permissions(bin_ / "joxplau", fs::perms::owner_all);
    test::WriteFile(bin_ / "libjox.so", "biblioteca 1.0");
    // The test authority's certificate goes to the downloads, which lets servidor_ be verified; a
    // server with a certificate from elsewhere still fails.
    downloads_ = std::make_unique<ProcedimentoDownload>(
        n_.core.ctx, RedeDownload{http_, cert_.caPem.string(), test::kEsperaFolgada});
    instalacao_ = std::make_unique<InstalacaoVersao>(leitor_, bin_ / "joxplau", n_.trabalho());
    // The lambda reads boletimHttps_ when it is called, so a test can change the flag after this
    // object has been built.
    atualizacao_ = std::make_unique<AtualizacaoPrograma>(n_.core.ctx, n_.core.aparencia,
                                                         n_.core.config, *downloads_, *instalacao_,
                                                         [this] { return boletimHttps_; });
    auto& e = estado();
    e.setText(C::E_NETCODE, "11222333000181");
    e.setText(C::L_VERSAO, "4.00.utc");
    e.setText(C::E_VERSAODLL, "1.0");
    e.setText(C::E_NETVERSAO, "4.00.utc");
    e.setText(C::E_NETVERSAODLL, "1.0");
    e.setText(C::E_NETDTVERSAO, "11/12/2026");
    // This is the day the release date is compared with: 12/12/2026 is still to come, while
    // 11/12/2026 and 10/12/2026 are due.
    n_.core.run.DataRede = "11/12/2026";
    e.setText(C::E_LINKPLAU, servidor_->Url("/d/plau"));
    // The package names end in .pdf although the contents are zip and 7z archives. semPacotes()
    // finds leftovers by that ending, and the refusal messages quote the name.
    e.setText(C::E_NOMEPLAU, "joxplau401.pdf");
    e.setText(C::E_LINKDLL, servidor_->Url("/d/dll"));
    e.setText(C::E_NOMEDLL, "libs11.pdf");
  }

  AppState& estado() { return n_.core.estado; }
  const std::vector<std::string>& mensagens() const { return n_.portas.dialogs.mensagens; }
  // Runs the installed script and gives its output, which tells the old program from the new one
  // by behaviour and not just by file content.
  std::string rodar() const {
    return test::RunOrFail(test::ShellQuote((bin_ / "joxplau").string()));
  }

  // A program package of about `bytes` bytes holding `programa` as its program file.
  void pacotePrograma(std::size_t bytes, const std::string& programa = "joxplau") {
    // The padding cannot be compressed, so the zip stays at least about as large as asked and is
    // not turned down for its size. Mode 0755 lets the new script run once it is installed.
    test::WriteArchive(certs_ / "plau.pdf", ArchiveFormat::Zip,
                       {{programa, test::kScriptNovo, ArchiveEntry::Kind::File, 0755},
                        {"dados/recursos.bin", test::BytesIncompressiveis(bytes)}});
    servidor_->Serve("/d/plau", test::ReadFile(certs_ / "plau.pdf"));
  }
  void pacoteBiblioteca(std::size_t bytes) {
    // libjox.so replaces an installed file, while libextra.so is new to the folder and carries the
    // bulk, so an installation has to show both a replacement and an addition.
    test::WriteArchive(
        certs_ / "dll.pdf", ArchiveFormat::SevenZip,
        {{"libjox.so", "biblioteca 1.1"}, {"libextra.so", test::BytesIncompressiveis(bytes)}});
    servidor_->Serve("/d/dll", test::ReadFile(certs_ / "dll.pdf"));
  }
  // The update timer's ticks until it stops.
  int rodarAtualizacao() {
    int ticks = 0;
    // The limit of 500 ends the loop if the timer is never switched off; the tests that compare
    // the count expect 11 or 101, so they would then fail instead of hanging.
    while (estado().timerOn(T::T_JOXINS) && ticks < 500) {
      atualizacao_->T_JOXINSTimer();
      ++ticks;
    }
    return ticks;
  }
  // The working folder holds nothing the update fetched.
  void semPacotes() {
    // The check is by part of the name, so a partly written file that keeps .pdf within a longer
    // name is caught too.
    for (const auto& nome : Nomes(n_.trabalho())) EXPECT_THAT(nome, Not(HasSubstr(".pdf"))) << nome;
  }

  test::NucleoDeTeste n_;
  test::TempDir certs_;
  test::TestServerCertificate cert_;
  std::unique_ptr<MakerServer> servidor_;
  HttpGetCurl http_;
  ArchiveReaderLibarchive leitor_;
  fs::path bin_ = certs_ / "opt/joxplau";
  std::unique_ptr<ProcedimentoDownload> downloads_;
  std::unique_ptr<InstalacaoVersao> instalacao_;
  std::unique_ptr<AtualizacaoPrograma> atualizacao_;
  bool boletimHttps_ = true;
};

// What the versions and the release date lead to, with no package fetched when nothing is new.
TEST_F(AtualizacaoProgramaTest, TheVersionsAndTheReleaseDateDecideWhatIsNew) {
  struct Caso {
    const char* versao;
    const char* dll;
    const char* lancamento;
    bool novo;
  };
  // Something is new when either text differs from the installed one and the date has arrived. The
  // second row differs in both versions but is dated a day after DataRede, so it waits; the last
  // but one differs only in the library and is due that same day.
  const Caso casos[] = {
      {"4.00.utc", "1.0", "11/12/2026", false},
      {"4.01.utc", "1.1", "12/12/2026", false},  // released tomorrow: not yet
      {"3.99", "1.0", "11/12/2026", true},       // any other text is new, an older one too
      {"4.00.UTC", "1.0", "10/12/2026", true},   // case counts
      {"4.00.utc", "1.1", "11/12/2026", true},   // released today
      // Versions the bulletin did not announce (their edits hold their own names).
      {"E_NETVERSAO", "E_NETVERSAODLL", "11/12/2026", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.versao) + " " + c.dll + " " + c.lancamento);
    estado().setText(C::E_NETVERSAO, c.versao);
    estado().setText(C::E_NETVERSAODLL, c.dll);
    estado().setText(C::E_NETDTVERSAO, c.lancamento);
    estado().setTimerOn(T::T_CON, false);
    estado().setTimerOn(T::T_JOXINS, false);
    // With 404 for both packages, a row that is new can go through its tries without a real
    // archive.
    servidor_->Serve("/d/plau", ComStatus(404));
    servidor_->Serve("/d/dll", ComStatus(404));
    // The server keeps counting across the rows, so a row that fetches nothing is shown by an
    // unchanged total.
    const auto antes = servidor_->Requests().size();
    atualizacao_->VERIFICAVERSAO();
    // T_CON carries the start-up on, so it is switched on only when there is nothing to update.
    EXPECT_EQ(estado().timerOn(T::T_CON), !c.novo);
    if (!c.novo) {
      EXPECT_EQ(servidor_->Requests().size(), antes);
      EXPECT_TRUE(estado().visible(C::P_RUN));
      EXPECT_FALSE(estado().visible(C::P_DOWNINS));
    } else {
      EXPECT_TRUE(estado().visible(C::P_DOWNINS));
    }
    // Five failed tries close the window and a new version swaps the panels, so both are put back
    // before the next row.
    n_.portas.janela.fechada = false;
    estado().setVisible(C::P_RUN, true);
    estado().setVisible(C::P_DOWNINS, false);
  }
  EXPECT_EQ(servidor_->Count("/d/plau"), 10);  // "3.99" and "4.00.UTC", five tries each
}

TEST_F(AtualizacaoProgramaTest, AProgramPackageOneByteShortFiveTimesClosesTheWindowLeavingNoFile) {
  // 2867199 is 2800 × 1024 less one. The transfer itself completes, so the size alone makes each
  // try fail.
  servidor_->ServeFile("/d/plau", 2867199);
  estado().setText(C::E_NETVERSAO, "4.01.utc");
  atualizacao_->VERIFICAVERSAO();
  EXPECT_EQ(servidor_->Count("/d/plau"), 5);
  ASSERT_EQ(mensagens().size(), 5u);
  EXPECT_EQ(mensagens()[0],
            std::string("1ª tentativa de download do Emissor falhou !!!") + kNovoDownload);
  EXPECT_EQ(mensagens()[3],
            std::string("4ª tentativa de download do Emissor falhou !!!") + kNovoDownload);
  EXPECT_EQ(mensagens()[4], kFinalPrograma);
  EXPECT_TRUE(n_.portas.janela.fechada);
  EXPECT_FALSE(estado().timerOn(T::T_JOXINS));
  EXPECT_FALSE(estado().timerOn(T::T_CON));
  semPacotes();
  // The installed script still gives its old output, so the failed tries did not touch it.
  EXPECT_EQ(rodar(), "versao velha\n");
}

TEST_F(AtualizacaoProgramaTest, OnlyTheLibraryIsFetchedInstalledAndRecorded) {
  pacoteBiblioteca(2100000);
  estado().setText(C::E_NETVERSAODLL, "1.1");
  atualizacao_->VERIFICAVERSAO();
  EXPECT_EQ(servidor_->Count("/d/plau"), 0);
  // With no program to fetch the count starts at 90: ten ticks bring it to 100 and one more
  // installs, hence 11 below. When the program is fetched it starts at 0 and takes 101.
  EXPECT_EQ(estado().value(C::G0), 90);
  EXPECT_EQ(estado().value(C::P_ENTRADA), 4000000);
  EXPECT_TRUE(estado().timerOn(T::T_JOXINS));
  EXPECT_TRUE(estado().visible(C::P_DOWNINS));
  EXPECT_FALSE(estado().visible(C::P_RUN));
  EXPECT_TRUE(n_.portas.janela.semIcones);
  EXPECT_EQ(rodarAtualizacao(), 11);  // G0 from 90 to 100, then the installation
  EXPECT_TRUE(n_.portas.janela.fechada);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(servidor_->Count("/d/dll"), 1);
  semPacotes();
  // Until the window has closed the running version is untouched.
  EXPECT_EQ(test::ReadFile(bin_ / "libjox.so"), "biblioteca 1.0");
  // The new library version is recorded only by concluir, together with the files, so config.jox
  // never announces a version that is not yet in place.
  EXPECT_FALSE(fs::exists(n_.trabalho() / "config.jox"));
  atualizacao_->concluir();
  EXPECT_EQ(test::ReadFile(bin_ / "libjox.so"), "biblioteca 1.1");
  EXPECT_EQ(fs::file_size(bin_ / "libextra.so"), 2100000u);
  EXPECT_EQ(rodar(), "versao velha\n");
  EXPECT_THAT(ReadTextFile(n_.trabalho() / "config.jox").text, HasSubstr("\r\nVERSAODLL|1.1\r\n"));
  // The folder that holds the program's folder contains nothing else, so the installation left no
  // working copy beside it.
  EXPECT_THAT(Nomes(certs_ / "opt"), ElementsAre("joxplau"));
}

TEST_F(AtualizacaoProgramaTest, OnlyTheProgramIsInstalledAndConfigJoxIsNotWritten) {
  pacotePrograma(2900000);
  estado().setText(C::E_NETVERSAO, "4.01.utc");
  atualizacao_->VERIFICAVERSAO();
  EXPECT_EQ(servidor_->Count("/d/plau"), 1);
  EXPECT_EQ(estado().value(C::G0), 0);
  EXPECT_EQ(n_.core.run.AtualizacaoPronta, 1);
  EXPECT_EQ(rodarAtualizacao(), 101);
  EXPECT_EQ(servidor_->Count("/d/dll"), 0);
  EXPECT_EQ(estado().value(C::G2), 4000000);
  EXPECT_TRUE(n_.portas.janela.fechada);
  atualizacao_->concluir();
  // The script's new output also shows that the execute permission came through the installation.
  EXPECT_EQ(rodar(), "versao nova\n");
  EXPECT_EQ(test::ReadFile(bin_ / "libjox.so"), "biblioteca 1.0");
  EXPECT_FALSE(fs::exists(n_.trabalho() / "config.jox"));
  semPacotes();
}

// Whatever cannot be trusted to be the maker's package for this program is refused: nothing
// changes, nothing fetched stays, and the start-up goes on with the manual step.
TEST_F(AtualizacaoProgramaTest, AnUpdateThatCannotBeTrustedIsRefusedAndTheStartUpGoesOn) {
  // Built without a certificate, this server speaks plain http. It offers a good package, so only
  // the way it is delivered can be the reason for refusing it.
  MakerServer http;
  pacotePrograma(2900000);
  http.Serve("/d/plau", test::ReadFile(certs_ / "plau.pdf"));
  // A server whose certificate signs itself: nobody here trusts it.
  test::RunOrFail("cd " + test::ShellQuote(certs_.path()) +
                  " && openssl req -x509 -newkey rsa:2048 -nodes -subj /CN=127.0.0.1 -days 2"
                  " -addext subjectAltName=IP:127.0.0.1 -keyout alheio.key -out alheio.pem 2>&1");
  MakerServer estranho(MakerServer::Options{certs_ / "alheio.pem", certs_ / "alheio.key"});
  estranho.Serve("/d/plau", test::ReadFile(certs_ / "plau.pdf"));
  // The link itself is https, but the answer sends the client on to the plain server, so checking
  // only the first address would not be enough.
  MakerResponse paraHttp = ComStatus(302);
  paraHttp.headers = {{"Location", http.Url("/d/plau")}};
  servidor_->Serve("/desvio", paraHttp);
  // The padding keeps this package and the next above the size that is turned down, so they are
  // refused for their entries: one lacks joxplau at its root, the other reaches out of the folder.
  test::WriteArchive(certs_ / "windows.pdf", ArchiveFormat::Zip,
                     {{"JOXPLAU.EXE", "MZ"}, {"pad.bin", test::BytesIncompressiveis(2900000)}});
  servidor_->Serve("/d/windows", test::ReadFile(certs_ / "windows.pdf"));
  test::WriteArchive(
      certs_ / "fuga.pdf", ArchiveFormat::Zip,
      {{"joxplau", test::kScriptNovo}, {"pad.bin", test::BytesIncompressiveis(2900000)}, {"../x", "fora"}});
  servidor_->Serve("/d/fuga", test::ReadFile(certs_ / "fuga.pdf"));

  struct Caso {
    std::string endereco;
    bool boletimHttps;
    std::string mensagem;
  };
  const Caso casos[] = {
      {http.Url("/d/plau"), true,
       "A atualização foi recusada: o pacote joxplau401.pdf não vem de um endereço https"},
      {servidor_->Url("/desvio"), true,
       "A atualização foi recusada: o servidor do pacote joxplau401.pdf não pôde ser verificado"},
      {estranho.Url("/d/plau"), true,
       "A atualização foi recusada: o servidor do pacote joxplau401.pdf não pôde ser verificado"},
      {servidor_->Url("/d/windows"), true,
       "O pacote joxplau401.pdf foi recusado: não traz o programa \"joxplau\" na sua raiz."},
      {servidor_->Url("/d/fuga"), true,
       "O pacote joxplau401.pdf foi recusado: a entrada \"../x\" sai da pasta do pacote"},
      {servidor_->Url("/d/plau"), false,
       "A atualização foi recusada: o boletim que a anunciou não veio de um servidor https "
       "verificado."},
  };
  // Each row undoes what the one before left behind: the dialogs, the closed flag, T_CON and the
  // count in G0.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.endereco);
    n_.portas.dialogs.mensagens.clear();
    n_.portas.janela.fechada = false;
    estado().setTimerOn(T::T_CON, false);
    estado().setValue(C::G0, 0);
    estado().setText(C::E_NETVERSAO, "4.01.utc");
    estado().setText(C::E_LINKPLAU, c.endereco);
    boletimHttps_ = c.boletimHttps;
    atualizacao_->VERIFICAVERSAO();
    // If the refusal has already come in VERIFICAVERSAO the timer is off and this runs no tick;
    // otherwise it carries on to the refusal.
    rodarAtualizacao();
    ASSERT_EQ(mensagens().size(), 1u);
    // Only the start is compared, as the message goes on after the reason.
    EXPECT_THAT(mensagens()[0], ::testing::StartsWith(c.mensagem));
    EXPECT_TRUE(estado().timerOn(T::T_CON));
    EXPECT_FALSE(estado().timerOn(T::T_JOXINS));
    EXPECT_TRUE(estado().visible(C::P_RUN));
    EXPECT_FALSE(estado().visible(C::P_DOWNINS));
    EXPECT_FALSE(n_.portas.janela.fechada);
    // concluir must do nothing after a refusal, so it is called before looking at the installed
    // files.
    atualizacao_->concluir();
    EXPECT_EQ(rodar(), "versao velha\n");
    EXPECT_THAT(Nomes(bin_), ElementsAre("joxplau", "libjox.so"));
    EXPECT_THAT(Nomes(certs_ / "opt"), ElementsAre("joxplau"));
    // Seen from the program's folder, opt/joxplau, the entry ../x would be opt/x.
    EXPECT_FALSE(fs::exists(certs_ / "opt/x"));
    semPacotes();
  }
  // Neither the direct link nor the redirect reached the plain server. The count below is zero as
  // well, because an unverified bulletin stops the update before its good package is requested.
  EXPECT_EQ(http.Count("/d/plau"), 0);
  EXPECT_EQ(servidor_->Count("/d/plau"), 0);
  EXPECT_EQ(estranho.Count("/d/plau"), 0);  // the handshake failed before any request
}

TEST_F(AtualizacaoProgramaTest, AProgramsFolderHoldingTheWorkingFolderRefusesBeforeAnyDownload) {
  // The program file is placed directly in the working folder, so both folders are the same one,
  // which also counts as the working folder lying inside the program's.
  InstalacaoVersao dentro(leitor_, n_.trabalho() / "joxplau", n_.trabalho());
  AtualizacaoPrograma a(n_.core.ctx, n_.core.aparencia, n_.core.config, *downloads_, dentro,
                        [] { return true; });
  estado().setText(C::E_NETVERSAO, "4.01.utc");
  a.VERIFICAVERSAO();
  ASSERT_EQ(mensagens().size(), 1u);
  EXPECT_THAT(mensagens()[0], HasSubstr("fica dentro da pasta do programa"));
  EXPECT_TRUE(estado().timerOn(T::T_CON));
  // The refusal comes before the first request, so no package is fetched only to be thrown away.
  EXPECT_TRUE(servidor_->Requests().empty());
}

TEST_F(AtualizacaoProgramaTest, ALibraryPackageFailingFiveTimesClosesWithTheEmissorsFinalMessage) {
  // The program package is good and only the library fails, which shows that the two are installed
  // together or not at all.
  pacotePrograma(2900000);
  // 2047999 is 2000 × 1024 less one, too small for a library package, while the library test
  // passes with 2100000 bytes of padding.
  servidor_->ServeFile("/d/dll", 2047999);
  estado().setText(C::E_NETVERSAO, "4.01.utc");
  estado().setText(C::E_NETVERSAODLL, "1.1");
  atualizacao_->VERIFICAVERSAO();
  rodarAtualizacao();
  EXPECT_EQ(servidor_->Count("/d/dll"), 5);
  EXPECT_THAT(
      mensagens(),
      ElementsAre(
          std::string("1ª tentativa de download das Bibliotecas falhou !!!") + kNovoDownload,
          std::string("2ª tentativa de download das Bibliotecas falhou !!!") + kNovoDownload,
          std::string("3ª tentativa de download das Bibliotecas falhou !!!") + kNovoDownload,
          std::string("4ª tentativa de download das Bibliotecas falhou !!!") + kNovoDownload,
          kFinalPrograma));
  EXPECT_TRUE(n_.portas.janela.fechada);
  semPacotes();
  // The program had been fetched in full, yet concluir leaves the old one running because the
  // update was given up.
  atualizacao_->concluir();
  EXPECT_EQ(rodar(), "versao velha\n");
  EXPECT_FALSE(fs::exists(n_.trabalho() / "config.jox"));
}

// The start-up cannot go on without knowing whether the version is due: it says why, in words of
// the bulletin (never a control's name), and ends.
TEST_F(AtualizacaoProgramaTest, AReleaseDateThatIsNoDateEndsTheStartUpWithItsText) {
  struct Caso {
    const char* data;
    const char* mensagem;
  };
  // The announced versions still equal the installed ones here, so the date is checked even when
  // there is nothing new. A missing date gets a fixed sentence, whereas 31/02/2026, a day that
  // does not exist, is quoted back.
  const Caso casos[] = {
      {"E_NETDTVERSAO", "O boletim do fabricante não informa a data de lançamento da versão."},
      {"", "O boletim do fabricante não informa a data de lançamento da versão."},
      {"31/02/2026", "\"31/02/2026\" não é uma data válida."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.data);
    n_.portas.dialogs.mensagens.clear();
    n_.portas.janela.fechada = false;
    // Switched on first, so that finding it off afterwards proves that the ending start-up stopped
    // it.
    estado().setTimerOn(T::T_FAROL, true);
    estado().setText(C::E_NETDTVERSAO, c.data);
    atualizacao_->VERIFICAVERSAO();
    EXPECT_THAT(mensagens(), ElementsAre(c.mensagem));
    EXPECT_TRUE(n_.portas.janela.fechada);
    EXPECT_FALSE(estado().timerOn(T::T_CON));
    EXPECT_FALSE(estado().timerOn(T::T_JOXINS));
    EXPECT_FALSE(estado().timerOn(T::T_FAROL));
  }
}

// A program package whose transfer is cut halfway, at every try: each try is announced with the
// library's text, the fifth with the final message, and the program ends leaving no file; the
// running version stays.
TEST_F(AtualizacaoProgramaTest, AProgramPackageCutHalfwayFiveTimesEndsWithTheFinalMessage) {
  MakerResponse cortada;
  // The full body would be large enough to be accepted, so the failure comes from the cut
  // connection.
  cortada.body = test::BytesIncompressiveis(2900000);
  cortada.dropMidBody = true;
  servidor_->Serve("/d/plau", cortada);
  estado().setText(C::E_NETVERSAO, "4.01.utc");
  atualizacao_->VERIFICAVERSAO();
  EXPECT_EQ(servidor_->Count("/d/plau"), 5);
  ASSERT_EQ(mensagens().size(), 5u);
  // Message n is at index n - 1, so tries 1 to 4 are entries 0 to 3. The fifth, at index 4, is
  // compared after the loop because it carries neither a cause nor a number.
  for (int n = 1; n <= 4; ++n) {
    SCOPED_TRACE(n);
    EXPECT_THAT(
        mensagens()[static_cast<std::size_t>(n - 1)],
        ::testing::AllOf(
            ::testing::StartsWith("Falha ao baixar joxplau401.pdf: "),
            ::testing::EndsWith("\r" + std::to_string(n) +
                                "ª tentativa de download do Emissor falhou !!!" + kNovoDownload)));
  }
  EXPECT_EQ(mensagens()[4], kFinalPrograma);
  EXPECT_TRUE(n_.portas.janela.fechada);
  EXPECT_FALSE(estado().timerOn(T::T_JOXINS));
  semPacotes();
  EXPECT_EQ(rodar(), "versao velha\n");
}

}  // namespace
}  // namespace jox
