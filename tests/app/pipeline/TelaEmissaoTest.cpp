#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/ui/F_PLAU.h"
#include "app/ui/ScreenCaptureQt.h"
#include "support/SmtpTestServer.h"
#include "support/TestSupport.h"
#include "tests/fixtures/app/EmissaoFixture.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// The chain on the main window as the operator sees it, over the real chain and simulator; the
// pictures are written for a person to look at.
class TelaEmissao : public EmissaoFixture {
 protected:
  TelaEmissao() {
    janela = std::make_unique<F_PLAU>(*programa);
    janela->show();
    QCoreApplication::sendPostedEvents();
  }
  ~TelaEmissao() override { janela.reset(); }

  template <class W>
  W* Achar(std::string_view nome) {
    return janela->findChild<W*>(QString::fromUtf8(nome.data(), int(nome.size())));
  }
  // The window as drawn now; the chain's timers are left alone (no event loop runs).
  fs::path Gravar(const std::string& nome) {
    const fs::path pasta = JOX_TELAS_DIR;
    fs::create_directories(pasta);
    const fs::path arquivo = pasta / (nome + ".png");
    QCoreApplication::sendPostedEvents();
    janela->grab().save(QString::fromStdString(arquivo.string()), "PNG");
    return arquivo;
  }
  QString Legenda() { return Achar<QGroupBox>(NomeControle(C::G_STATUS))->title(); }
  int Largura(Controle c) { return Achar<QFrame>(NomeControle(c))->width(); }

  std::unique_ptr<F_PLAU> janela;
};

TEST_F(TelaEmissao, TheMainPanelFollowsTheChainFromTheStartToTheEnd) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  Soltar("nfe_5itens.txt", "0000124.txt");
  QTest::mouseClick(Achar<QPushButton>(NomeControle(C::B_AUT)), Qt::LeftButton);
  EXPECT_EQ(Achar<QGroupBox>(NomeControle(C::G_AUT))->title(), QString::fromUtf8(" Parar a emissão "));

  Rodar([&] { return estado().width(C::OK_VALIDOU) == 20; });
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Legenda(), QString::fromUtf8(" Status da NFE: Validando ... "));
  EXPECT_EQ(Largura(C::OK_ASS), 40);
  EXPECT_EQ(Largura(C::OK_XML), 40);
  EXPECT_EQ(Largura(C::OK_VALIDOU), 20);
  EXPECT_FALSE(Achar<QWidget>(NomeControle(C::P_PROCNFE))->isVisible());
  EXPECT_GT(fs::file_size(Gravar("emissao_meio")), 1000u);

  Rodar([&] { return estado().text(C::G_STATUS) == " Status da NFE: Processo Completo !!! "; });
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Legenda(), QString::fromUtf8(" Status da NFE: Processo Completo !!! "));
  for (Controle c : {C::OK_ASS, C::OK_XML, C::OK_VALIDOU, C::OK_TXRX, C::OK_TX, C::OK_DANFE,
                     C::OK_EMAIL})
    EXPECT_EQ(Largura(c), 40) << NomeControle(c);
  EXPECT_TRUE(Achar<QWidget>("I_EMITE")->isVisible());
  EXPECT_GT(fs::file_size(Gravar("emissao_completa")), 1000u);
}

TEST_F(TelaEmissao, OnTheEventLoopAFileIsTakenWhenItsWriterClosesItAndRunsToItsEnd) {
  estado().setValue(C::S_NUMCOPIAS, 1);
  // A watch folder set before it was made: watched from the poller's start.
  const fs::path pasta = trabalho() / "erp";
  estado().setText(C::E_PATHTXT, pasta.string());
  fs::create_directories(pasta);
  // No settle time: the close itself makes the file whole.
  estado().setValue(C::S_ESPERATXT, 0);
  QTest::mouseClick(Achar<QPushButton>(NomeControle(C::B_AUT)), Qt::LeftButton);
  ASSERT_TRUE(estado().timerOn(T::T_1A1));
  // The poller's own look kept away: only the folder's notification can start the document.
  estado().setValue(C::P_AUT, -1000000);
  const std::string inteiro = ReadFile(TestDataDir() / "txt" / "nfe_5itens.txt");
  const fs::path arquivo = pasta / "0000124.txt";
  std::FILE* escritor = std::fopen(arquivo.c_str(), "wb");
  ASSERT_NE(escritor, nullptr);
  std::fwrite(inteiro.data(), 1, inteiro.size() / 2, escritor);
  std::fflush(escritor);
  QTest::qWait(200);
  EXPECT_FALSE(programa->emissao.cadeia.ocupada());
  std::fwrite(inteiro.data() + inteiro.size() / 2, 1, inteiro.size() - inteiro.size() / 2,
              escritor);
  std::fclose(escritor);
  // The steps follow one another on the window's own timers, the loop running freely.
  QEventLoop laco;
  const int ouvinte = estado().listen([&](Controle c, Prop p) {
    if (c == C::G_STATUS && p == Prop::Text &&
        estado().text(C::G_STATUS) == " Status da NFE: Processo Completo !!! ")
      laco.quit();
  });
  QTimer::singleShot(20000, &laco, &QEventLoop::quit);
  laco.exec();
  estado().forget(ouvinte);
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Processo Completo !!! ");
  EXPECT_EQ(ReadFile(Pasta("TXT/P2024_05") / "0000124.txt"), inteiro);
  EXPECT_TRUE(Arquivos(pasta).empty());
  // Once: its PDF and its one copy.
  ASSERT_EQ(formularios.impressoes.size(), 2u);
  EXPECT_EQ(formularios.impressoes[0].operacao, "PDF");
  EXPECT_EQ(formularios.impressoes[1].operacao, "Imprimir");
  EXPECT_TRUE(estado().timerOn(T::T_1A1));
}

TEST_F(TelaEmissao, AFailureShowsItsMessagesAndItsPictureInTheViewer) {
  auto linhas = SplitTextLines(ReadTextFile(TestDataDir() / "txt" / "nfe_5itens.txt").text);
  for (auto& l : linhas)
    if (l.rfind("I|0001|SEM GTIN|", 0) == 0) l.replace(7, 8, "7891000100100");
  SoltarLinhas(linhas, "0000124.txt");
  // The real capture: offscreen there is no screen to read, so it is the program's own window.
  QWidget* principal = janela.get();
  ScreenCaptureQt capturaReal(principal);
  QTest::mouseClick(Achar<QPushButton>("I_EMITE"), Qt::LeftButton);
  RodarCadeia();
  QCoreApplication::sendPostedEvents();

  auto* erros = Achar<QPlainTextEdit>(NomeControle(C::M_ERROS));
  EXPECT_TRUE(erros->isVisible());
  EXPECT_TRUE(erros->toPlainText().startsWith(QString::fromUtf8(
      "Verifique os erros e alertas encontrados na VALIDAÇÃO, Duplo Click para fechar esta tela.")));
  EXPECT_TRUE(Achar<QLabel>(NomeControle(C::L_XVALIDA))->isVisible());
  EXPECT_TRUE(Achar<QLabel>(NomeControle(C::CIRCULOCAPTURA))->isVisible());
  EXPECT_GT(fs::file_size(Gravar("emissao_alertas")), 1000u);

  // The picture a failure saves, and the viewer opened on it from the mark.
  const fs::path bmp = Pasta("CAPTURA") / "10as143015.bmp";
  ASSERT_TRUE(capturaReal.capturar(bmp));
  const QImage imagem(QString::fromStdString(bmp.string()), "BMP");
  EXPECT_EQ(imagem.size(), janela->size());
  QTest::mouseClick(Achar<QLabel>(NomeControle(C::CIRCULOCAPTURA)), Qt::LeftButton);
  EXPECT_TRUE(estado().visible(C::P_CAPTURA));
  EXPECT_EQ(estado().text(C::I_captura), bmp.string());
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Achar<QWidget>(NomeControle(C::I_captura))->size(), janela->size());
  EXPECT_GT(fs::file_size(Gravar("emissao_capturas")), 1000u);
  QTest::mouseClick(Achar<QPushButton>("Image122"), Qt::LeftButton);
  EXPECT_FALSE(estado().visible(C::P_CAPTURA));

  // A double click closes the message panel.
  QTest::mouseDClick(erros->viewport(), Qt::LeftButton);
  EXPECT_FALSE(estado().visible(C::M_ERROS));
  EXPECT_EQ(estado().text(C::G_STATUS), " Status da NFE: Aguardando ... ");
}

// A failed send as the operator sees it: the transmission's lamp red, the status line saying so,
// the failure's text on the message panel.
TEST_F(TelaEmissao, AFailedSendTurnsItsLampRed) {
  SimTurno http500;
  http500.httpStatus = 500;
  sim.ScriptService("/ws/NFeAutorizacao4.asmx", http500);
  Soltar("nfe_5itens.txt", "0000124.txt");
  QTest::mouseClick(Achar<QPushButton>("I_EMITE"), Qt::LeftButton);
  RodarCadeia();
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(Legenda(), QString::fromUtf8(" Status da NFE: Falha na Transmissão / Recebimento !!! "));
  auto* lampada = Achar<QFrame>(NomeControle(C::OK_VALIDOU));
  EXPECT_EQ(lampada->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_NE(Achar<QFrame>(NomeControle(C::OK_XML))->palette().color(QPalette::Window), QColor(Qt::red));
  EXPECT_TRUE(Achar<QPlainTextEdit>(NomeControle(C::M_ERROS))->toPlainText().contains("Erro HTTP: 500"));
  EXPECT_GT(fs::file_size(Gravar("emissao_falha_transmissao")), 1000u);
}

TEST_F(TelaEmissao, ThePreRunAndTheMessageToTheIssuerOnTheMainPanel) {
  SoltarLinhas({"x"}, "0000124.txt");
  programa->core.zelt.NotasFiscais().Add().NFe().Ide.nNF = 124;
  programa->emissao.preExecucao.iniciar();
  estado().setColor(C::M_ERROS, 0xD6F4FE);
  estado().setText(C::M_ERROS, " \nMensagem da SEFAZ, para o Emitente da N.F.e./N.F.C.e.:\n"
                               "     - Código: 1\n     - Mensagem: Regularize o cadastro");
  estado().setVisible(C::M_ERROS);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(Achar<QWidget>(NomeControle(C::P_HOMO))->isVisible());
  EXPECT_EQ(Achar<QLabel>(NomeControle(C::L_2REJ))->text(),
            QString::fromUtf8("Nota nº: 000124, teve duas tentativas de emissão rejeitadas."));
  EXPECT_THAT(Achar<QPlainTextEdit>(NomeControle(C::M_ERROS))->styleSheet().toStdString(),
              testing::HasSubstr("d6f4fe"));
  EXPECT_GT(fs::file_size(Gravar("emissao_homologacao")), 1000u);
  estado().setColor(C::M_ERROS, kCorPadrao);
  EXPECT_TRUE(Achar<QPlainTextEdit>(NomeControle(C::M_ERROS))->styleSheet().isEmpty());
}

// A day unattended on the main window: the mail server refusing and no printer in the morning,
// the program started again at noon with both back, one more file in the afternoon. No box and no
// mail error panel ever shows; the notices under the watch folder tell each failure, automatic
// mode stays on, and the start finishes the morning's prints and mails. The pictures of each
// moment are written for a person to look at.
TEST_F(TelaEmissao, ADayUnattendedShowsItsFailuresAsNoticesAndNoBox) {
  SmtpTestServer::Options o;
  o.certPem = servidor_.certPem;
  o.keyPem = servidor_.keyPem;
  o.accounts = {{"emissor@empresa.com.br", "segredo"}};
  SmtpTestServer smtp(o);
  o.mode = SmtpTestServer::Mode::Refuse;
  SmtpTestServer recusa(o);
  WriteFile(trabalho() / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
  const auto configurar = [&](const SmtpTestServer& servidor) {
    UsarFormulariosReais();
    estado().setValue(C::S_NUMCOPIAS, 1);
    estado().setText(C::E_HOST, "127.0.0.1");
    estado().setText(C::E_PORTA, std::to_string(servidor.Port()));
    estado().setText(C::E_ID, "emissor@empresa.com.br");
    estado().setText(C::E_SENHA, "segredo");
    estado().setChecked(C::C_MAILAUT);
    estado().setText(C::E_EMAILCONT, "contador@contabil.com.br");
  };
  configurar(recusa);
  impressora.falha = "Nenhuma impressora instalada.";
  SoltarNumero(124);
  SoltarNumero(125);
  QTest::mouseClick(Achar<QPushButton>(NomeControle(C::B_AUT)), Qt::LeftButton);
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_FALSE(Achar<QWidget>(NomeControle(C::P_ERROEMAIL))->isVisible());
  EXPECT_EQ(Achar<QGroupBox>(NomeControle(C::G_AUT))->title(),
            QString::fromUtf8(" Parar a emissão "));
  const QString avisos = Achar<QLabel>(NomeControle(C::L_ENTRADA))->text();
  EXPECT_TRUE(avisos.contains(QString::fromUtf8("O email da N.F.e. nº 125 não foi enviado")));
  EXPECT_TRUE(Achar<QWidget>("I_EMITE")->isVisible());
  EXPECT_GT(fs::file_size(Gravar("dia_manha")), 1000u);
  EXPECT_EQ(Arquivos(Pasta("Pendentes")).size(), 2u);

  // Noon: the program started again, the printer and the mail server back.
  janela.reset();
  Reiniciar();
  configurar(smtp);
  impressora.falha.clear();
  impressora.jobs.clear();
  janela = std::make_unique<F_PLAU>(*programa);
  janela->show();
  programa->emissao.aoAbrirPainel();
  RodarCadeia();
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(impressora.jobs.size(), 2u);
  EXPECT_EQ(smtp.Messages().size(), 4u);
  EXPECT_TRUE(Arquivos(Pasta("Pendentes")).empty());
  EXPECT_EQ(Legenda(), QString::fromUtf8(" Status da NFE: Processo Completo !!! "));
  EXPECT_GT(fs::file_size(Gravar("dia_partida")), 1000u);

  // The afternoon's file.
  QTest::mouseClick(Achar<QPushButton>(NomeControle(C::B_AUT)), Qt::LeftButton);
  SoltarNumero(126);
  Rodar([&] { return Arquivos(entrada()).empty() && !programa->emissao.cadeia.ocupada(); });
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(mensagens().empty());
  EXPECT_EQ(impressora.jobs.size(), 3u);
  EXPECT_EQ(smtp.Messages().size(), 6u);
  EXPECT_EQ(Achar<QGroupBox>(NomeControle(C::G_AUT))->title(),
            QString::fromUtf8(" Parar a emissão "));
  EXPECT_GT(fs::file_size(Gravar("dia_tarde")), 1000u);
}

}  // namespace
}  // namespace jox::test
