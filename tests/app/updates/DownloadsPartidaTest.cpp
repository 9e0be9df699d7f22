#include "app/updates/DownloadsPartida.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/updates/ProcedimentoDownload.h"
#include "platform/HttpGetCurl.h"
#include "support/MakerServer.h"
#include "support/TestSockets.h"
#include "support/app/NucleoDeTeste.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::ComStatus;
using test::Nomes;
using test::NomesNoTrabalho;
using C = Controle;
using T = Temporizador;
using test::MakerResponse;
using test::MakerServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class DownloadsPartidaTest : public ::testing::Test {
 protected:
  DownloadsPartidaTest()
      : downloads_(n_.core.ctx, RedeDownload{http_, "", test::kEsperaFolgada}),
        passo_(n_.core.ctx, downloads_) {
    auto& e = n_.core.estado;
    e.setText(C::E_CONEXAO, "1");
    e.setText(C::E_NETDTVERSAO, "01/12/2026");
    n_.core.run.DataRede = "11/12/2026";
    e.setText(C::E_LINKMANUAL, s_.Url("/manual"));
    e.setText(C::E_NOMEMANUAL, "Manual_V4.PDF");
    e.setText(C::E_NOMESUPV, "TV14");
    e.setChecked(C::C_SUPADM, false);
    n_.core.run.VersaoSuporte1 = "TV15";
    n_.core.run.VersaoSuporte2 = "VNC2";
    s_.ServeFile("/manual", 5000);
  }

  // The step's ticks until it hands over or stops; the lamp widens first.
  int rodar() {
    n_.core.estado.setWidth(C::OK_CON, 0);
    n_.core.estado.setTimerOn(T::T_CON, true);
    int ticks = 0;
    while (n_.core.estado.timerOn(T::T_CON) && ticks < 100) {
      passo_.T_CONTimer();
      ++ticks;
    }
    return ticks;
  }
  bool seguiu() const { return n_.core.estado.timerOn(T::T_VAL); }

  test::NucleoDeTeste n_;
  MakerServer s_;
  HttpGetCurl http_;
  ProcedimentoDownload downloads_;
  DownloadsPartida passo_;
};

TEST_F(DownloadsPartidaTest, TheManualIsFetchedBesideTheOtherPdfsThenTheMainPanelOpens) {
  test::WriteFile(n_.trabalho() / "Manual_V3.PDF", "antigo");
  test::WriteFile(n_.trabalho() / "relatorio.pdf", "do operador");
  // The lamp: 1, then 20, and on to 29 before the step acts.
  EXPECT_EQ(rodar(), 11);
  EXPECT_EQ(n_.core.estado.width(C::OK_CON), 29);
  EXPECT_TRUE(seguiu());
  EXPECT_EQ(test::ReadFile(n_.trabalho() / "Manual_V4.PDF"), MakerServer::FileContent(5000));
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()),
              ElementsAre("Manual_V3.PDF", "Manual_V4.PDF", "relatorio.pdf"));
  // The support tools are not this system's: nothing about them changes.
  EXPECT_EQ(n_.core.estado.text(C::E_NOMESUPV), "TV14");
  EXPECT_FALSE(n_.core.estado.checked(C::C_SUPADM));
  EXPECT_EQ(s_.Requests().size(), 1u);
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
}

TEST_F(DownloadsPartidaTest, NoManualIsAskedForWhenNotDueOrAlreadyThere) {
  struct Caso {
    const char* conexao;
    const char* lancamento;
    bool presente;
  };
  const Caso casos[] = {
      {"0", "01/12/2026", false},  // the first start after the first run
      {"1", "12/12/2026", false},  // released tomorrow
      {"2", "01/12/2026", true},   // there, even empty
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.conexao);
    n_.core.estado.setText(C::E_CONEXAO, c.conexao);
    n_.core.estado.setText(C::E_NETDTVERSAO, c.lancamento);
    if (c.presente) test::WriteFile(n_.trabalho() / "Manual_V4.PDF", "");
    rodar();
    EXPECT_TRUE(seguiu());
    EXPECT_TRUE(s_.Requests().empty());
    EXPECT_EQ(fs::exists(n_.trabalho() / "Manual_V4.PDF"), c.presente);
    if (c.presente) {
      EXPECT_EQ(fs::file_size(n_.trabalho() / "Manual_V4.PDF"), 0u);
    }
  }
}

// A bulletin without the manual's line names no manual: nothing is asked for.
TEST_F(DownloadsPartidaTest, ABulletinWithoutAManualAsksForNone) {
  n_.core.estado.setText(C::E_LINKMANUAL, "E_LINKMANUAL");
  n_.core.estado.setText(C::E_NOMEMANUAL, "E_NOMEMANUAL");
  rodar();
  EXPECT_TRUE(seguiu());
  EXPECT_TRUE(s_.Requests().empty());
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), IsEmpty());
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
}

TEST_F(DownloadsPartidaTest, AMissingManualLeavesNoFileAndIsAskedForAgainAtTheNextStart) {
  s_.Serve("/manual", ComStatus(404));
  rodar();
  EXPECT_TRUE(seguiu());
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), IsEmpty());
  rodar();
  EXPECT_EQ(s_.Count("/manual"), 2);
  EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
}

// The manual's one try: a transfer cut short, or a server that takes no connection, is told
// with the library's text after what failed, and the start-up goes on to the main panel.
TEST_F(DownloadsPartidaTest, AFailedTransferLeavesNoFileIsToldAndTheStartUpGoesOn) {
  MakerResponse cortada;
  cortada.body = MakerServer::FileContent(400000);
  cortada.dropMidBody = true;
  s_.Serve("/manual", cortada);
  rodar();
  EXPECT_TRUE(seguiu());
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), IsEmpty());
  ASSERT_EQ(n_.portas.dialogs.mensagens.size(), 1u);
  EXPECT_THAT(n_.portas.dialogs.mensagens[0],
              ::testing::StartsWith("Falha ao baixar Manual_V4.PDF: "));

  n_.portas.dialogs.mensagens.clear();
  n_.core.estado.setTimerOn(T::T_VAL, false);
  n_.core.estado.setText(C::E_LINKMANUAL,
                         "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()));
  rodar();
  EXPECT_TRUE(seguiu());
  ASSERT_EQ(n_.portas.dialogs.mensagens.size(), 1u);
  EXPECT_THAT(n_.portas.dialogs.mensagens[0],
              ::testing::StartsWith("Falha ao baixar Manual_V4.PDF: "));
}

// A name from the bulletin stays one file of the working folder: refused when it could be more,
// written as it is otherwise, and never handed to a shell.
TEST_F(DownloadsPartidaTest, BulletinNamesAreOneFileOfTheWorkingFolder) {
  struct Caso {
    std::string nome;
    bool aceito;
    bool recusado = !aceito;  // told as refused
  };
  const Caso casos[] = {
      {"..", false},
      {".x", false},
      {"..\\config.jox", false},
      {"a\\b.pdf", false},
      {"a\x07.pdf", false},
      // No name: the bulletin names no manual, and none is asked for.
      {"", false, false},
      {"a;rm -rf ~.pdf", true},
      {"$(reboot).pdf", true},
      {"manual novo.pdf", true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n_.portas.dialogs.mensagens.clear();
    n_.core.estado.setText(C::E_NOMEMANUAL, c.nome);
    const auto antes = s_.Count("/manual");
    rodar();
    EXPECT_TRUE(seguiu());
    EXPECT_EQ(s_.Count("/manual") - antes, c.aceito ? 1 : 0);
    if (c.aceito) {
      EXPECT_EQ(test::ReadFile(n_.trabalho() / c.nome), MakerServer::FileContent(5000));
      EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
    } else if (!c.recusado) {
      EXPECT_THAT(n_.portas.dialogs.mensagens, IsEmpty());
    } else {
      ASSERT_EQ(n_.portas.dialogs.mensagens.size(), 1u);
      EXPECT_THAT(n_.portas.dialogs.mensagens[0], ::testing::HasSubstr("do boletim foi recusado"));
    }
  }
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()),
              ElementsAre("$(reboot).pdf", "a;rm -rf ~.pdf", "manual novo.pdf"));
  EXPECT_TRUE(n_.portas.processos.iniciados.empty());
}

}  // namespace
}  // namespace jox
