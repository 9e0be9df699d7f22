// The stored-document tools in the window, offscreen: the main panel's group for the located
// document opening the mail screen with its body, the "?" and the links, the month viewer with
// real DANFE PDFs in its view, and the proof finders beside the search screen's number boxes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <memory>

#include "app/core/FormulariosImpressos.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "component/TZeltNFe.h"
#include "support/RecordingPrintSink.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/fixtures/app/Telas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Each test clicks in the real window and then reads either the widgets or the program's AppState,
// while the recorded ports keep the messages, focus moves, window sizes and opened addresses that
// would otherwise reach the desktop. The constructor leaves the main panel showing with May 2024
// typed in, and every test starts from that state.
class PainelArmazenadosTest : public testing::Test {
 protected:
  PainelArmazenadosTest() : programa(gravadas.portas(), pasta.path()), janela(programa) {
    // gravadas.portas() goes straight into the Programa constructor, so the printed forms are
    // plugged into the core afterwards, before the window is shown and before a test can ask for a
    // PDF.
    programa.core.portas.formularios = &formularios;
    estado().setVisible(C::P_RUN, false);
    // Year and month go in ahead of DTHRVEPASTAS(). They match the P2024_05 folder that Arquivar()
    // writes to, and the month viewer is expected to offer the same pair in its boxes.
    estado().setText(C::E_ANONET, "2024");
    estado().setText(C::E_MESNET, "05");
    programa.core.pastas.DTHRVEPASTAS();
    estado().setVisible(C::P_NFE);
    janela.show();
  }
  // The lookup needs both the object name and the type W to match. ADD_FAILURE() marks the test as
  // failed without ending it, so a null pointer still comes back to the caller.
  template <class W = QWidget>
  W* achar(const char* nome) {
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  AppState& estado() { return programa.core.estado; }
  // Files an NF-e in the May 2024 folder and returns the path that LoadFromFile() can open. The
  // access key is written to chave when the caller passes a string for it.
  fs::path Arquivar(int nNF, std::string* chave = nullptr) {
    test::DocumentoArmazenado d;
    d.nNF = nNF;
    return test::ArquivarComProtocolo(pasta / "NFE" / "P2024_05", d, chave);
  }

  // The order of these members matters: formularios is built from impressora, programa from the
  // ports and the folder, and janela from programa. They are destroyed in reverse, so the window
  // goes before the program it shows.
  test::TempDir pasta;
  test::PortasGravadas gravadas;
  test::RecordingPrintSink impressora;
  FormulariosImpressos formularios{impressora, std::make_shared<ReportFonts>()};
  Programa programa;
  F_PLAU janela;
};

TEST_F(PainelArmazenadosTest, TheMailImageOpensTheMailScreenForTheLocatedDocumentOnly) {
  test::GravarTela(janela, "P_NFE_ferramentas_documento");
  const std::pair<const char*, const char*> dicas[] = {{"Image48", "Enviar um email com xml e pdf"},
                                                       {"I_REIMP", "Re-imprimir o DANFE"},
                                                       {"Image45", "Visualize os DANFEs do mês e ano"},
                                                       {"Imag_preview", "Pré visualiza o próximo DANFE"}};
  for (const auto& [nome, dica] : dicas) {
    auto* b = achar<QPushButton>(nome);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible()) << nome;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(dica)) << nome;
  }

  // Nothing located yet.
  estado().setVisible(C::L_INTERROG);
  // A visible L_INTERROG stands for "no document located". The click must then end in the message
  // and leave the mail screen closed.
  QTest::mouseClick(achar<QPushButton>("Image48"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Localize antes o arquivo XML"));
  EXPECT_FALSE(achar("P_EMAIL")->isVisible());

  // The document as the finder leaves it: loaded, its files staged beside an older mail's.
  std::string chave;
  const fs::path arquivo = Arquivar(123, &chave);
  programa.core.zelt.NotasFiscais().LoadFromFile(arquivo, false);
  const fs::path email = estado().text(C::E_PATHEMAIL);
  // An event file's name is the event type 110110, the document's access key and the sequence 01.
  // The other name has the same event type but a different key, so it must stay out of the body
  // although it lies in the same folder.
  const std::string carta = "110110" + chave + "01-procEventoNFe.pdf";
  const std::string outra = "11011035240511222333000181550010000099991000099991-procEventoNFe.pdf";
  for (const std::string& nome : {chave + "-nfe.xml", chave + "-nfe.pdf", carta, outra})
    test::WriteFile(email / nome, "%PDF-1.4");
  estado().setVisible(C::L_INTERROG, false);
  QTest::mouseClick(achar<QPushButton>("Image48"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_EMAIL")->isVisible());
  EXPECT_TRUE(achar("Image50")->isVisible());
  // The counter stays at "00" although four files wait in the mail folder: it counts the files the
  // user picks, not the staged ones.
  EXPECT_EQ(achar<QLabel>("L_ANEXOS")->text(), QStringLiteral("00"));
  // The window port is a recording one in this fixture, so the focus is read from its list and not
  // from QApplication::focusWidget().
  EXPECT_EQ(gravadas.janela.focos.back(), C::E_2EMAIL);
  const QString corpo = achar<QPlainTextEdit>("M_EMAIL")->toPlainText();
  EXPECT_TRUE(corpo.startsWith(QString::fromUtf8("Segue em anexo, os arquivos xml e pdf referente a N.F.e.")));
  EXPECT_THAT(corpo.toStdString(), HasSubstr("Nota Fiscal: 123\n"));
  EXPECT_THAT(corpo.toStdString(), HasSubstr(carta));
  EXPECT_THAT(corpo.toStdString(), Not(HasSubstr(outra)));
  test::GravarTela(janela, "P_EMAIL_reenvio");
  QTest::mouseClick(achar<QPushButton>("Image49"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_EMAIL")->isVisible());
  // Still the single message from the first click: opening the screen for a located document and
  // closing it again adds none.
  EXPECT_EQ(gravadas.dialogs.mensagens.size(), 1u);
}

TEST_F(PainelArmazenadosTest, TheQuestionMarkOpensTheSearchAndTheLinksTurnBlueAndOpenTheirPages) {
  estado().setVisible(C::L_INTERROG);
  QTest::mouseClick(achar<QLabel>("L_INTERROG"), Qt::LeftButton);
  EXPECT_TRUE(achar("P_PESQXML")->isVisible());
  estado().setVisible(C::P_PESQXML, false);

  auto* sintegra = achar<QLabel>("L_SINTEGRA");
  ASSERT_NE(sintegra, nullptr);
  EXPECT_EQ(sintegra->cursor().shape(), Qt::PointingHandCursor);
  // No real pointer moves in an offscreen window, so the hover events are made by hand.
  // sendEvent() delivers them at once, and the colour can be read on the next line.
  QEvent entrar(QEvent::Enter);
  QApplication::sendEvent(sintegra, &entrar);
  EXPECT_EQ(sintegra->palette().color(QPalette::WindowText), QColor(Qt::blue));
  QEvent sair(QEvent::Leave);
  QApplication::sendEvent(sintegra, &sair);
  EXPECT_EQ(sintegra->palette().color(QPalette::WindowText), QColor(Qt::black));

  estado().setText(C::E_SEFAZDISP1, "https://www.nfe.fazenda.gov.br/portal/disponibilidade.aspx");
  estado().setText(C::E_SEFAZDISP2, "http://sefaz.example/disponibilidade");
  // One click opens both status pages, in the order of their two fields. The port records the
  // addresses, so no browser starts.
  QTest::mouseClick(achar<QLabel>("L_CONSDISP"), Qt::LeftButton);
  EXPECT_THAT(gravadas.enderecos.enderecos, ElementsAre("https://www.nfe.fazenda.gov.br/portal/disponibilidade.aspx",
                                                        "http://sefaz.example/disponibilidade"));
}

TEST_F(PainelArmazenadosTest, TheMonthViewerShowsTheMonthsDanfesOneAtATime) {
  // Three documents give the viewer its "de 03" and leave one between the first and the last.
  for (int n : {7, 8, 9}) Arquivar(n);
  QTest::mouseClick(achar<QPushButton>("Image45"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_VEPDFS")->isVisible());
  // The window grows to the viewer's size (here the recording port; the screen as it would).
  EXPECT_EQ(std::make_pair(gravadas.janela.largura, gravadas.janela.altura), std::make_pair(815, 730));
  // The recording port notes the size without applying it, so the test resizes the window itself
  // before taking screenshots.
  janela.setFixedSize(gravadas.janela.largura, gravadas.janela.altura);
  EXPECT_EQ(achar<QComboBox>("C_VEMES")->currentText(), QStringLiteral("05"));
  EXPECT_EQ(achar<QComboBox>("C_VEANO")->currentText(), QStringLiteral("2024"));
  for (const char* nome : {"WebBrowser2", "B_VEPDF1", "B_VEPDF2", "B_VEPDF3", "B_VEPDF4", "L_VE"})
    EXPECT_FALSE(achar(nome)->isVisible()) << nome;
  test::GravarTela(janela, "P_VEPDFS_inicio");

  QTest::mouseClick(achar<QPushButton>("BitBtn14"), Qt::LeftButton);
  ASSERT_TRUE(estado().timerOn(Temporizador::T_VEPDF));
  // The button merely arms the timer. Calling its handler directly runs the step now, without
  // waiting for the interval to pass in an event loop.
  programa.visualizadorMensal.T_VEPDFTimer();
  EXPECT_EQ(achar<QLabel>("L_VE")->text(), QStringLiteral("01 de 03"));
  auto* vista = achar<QPdfView>("WebBrowser2");
  ASSERT_TRUE(vista->isVisible());
  ASSERT_NE(vista->document(), nullptr);
  EXPECT_EQ(vista->document()->status(), QPdfDocument::Status::Ready);
  EXPECT_EQ(vista->document()->pageCount(), 1);
  EXPECT_TRUE(achar("BitBtn14")->isEnabled());
  // The view draws its pages in the background.
  QTest::qWait(300);
  test::GravarTela(janela, "P_VEPDFS_danfe");

  // B_VEPDF4 jumps from 01 to 03, past the second document. B_VEPDF3 then has nowhere to go and
  // answers with "Fim do Arquivo".
  QTest::mouseClick(achar<QPushButton>("B_VEPDF4"), Qt::LeftButton);
  EXPECT_EQ(achar<QLabel>("L_VE")->text(), QStringLiteral("03 de 03"));
  QTest::mouseClick(achar<QPushButton>("B_VEPDF3"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Fim do Arquivo"));
  QTest::mouseClick(achar<QPushButton>("Image69"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_VEPDFS")->isVisible());
}

TEST_F(PainelArmazenadosTest, TheProofFindersStandBesideTheNumberBoxes) {
  const std::string chave = "35240511222333000181550010000001231000001232";
  // The event lies in the March folder while its key carries 2405, May 2024. The search gets just
  // the year 2024 and the number 123, so it cannot lean on the key's month to find the folder.
  const fs::path eventos = pasta / "Evento" / "P2024_03";
  const std::string nome = "110110" + chave + "01-procEventoNFe";
  test::WriteFile(eventos / (nome + ".xml"), test::ProcEventoNFe(chave, "110110", "135240000000555"));
  test::WriteFile(eventos / (nome + ".pdf"), "%PDF-1.4");
  estado().setVisible(C::P_PESQXML);
  const std::pair<const char*, const char*> dicas[] = {
      {"Image96", "Consultar a Carta de Correção"},
      {"Image97", "Consultar o Cancelamento"},
      {"Image7", "Consultar a Inutilização do Nº da N.F.e."},
      {"Image109", "Consultar o Cancelamento"},
      {"Image8", "Consultar a Inutilização do Nº da N.F.C.e."}};
  for (const auto& [imagem, dica] : dicas) {
    auto* b = achar<QPushButton>(imagem);
    ASSERT_NE(b, nullptr);
    EXPECT_TRUE(b->isVisible()) << imagem;
    EXPECT_EQ(b->toolTip(), QString::fromUtf8(dica)) << imagem;
  }
  achar<QComboBox>("C_ANOACHA")->setCurrentText(QStringLiteral("2024"));
  // The number matches the nine digits 000000123 inside the key, which follow the model 55 and the
  // series 001.
  achar<QSpinBox>("S_ACHANFE")->setValue(123);
  test::GravarTela(janela, "pesquisa_comprovantes");
  QTest::mouseClick(achar<QPushButton>("Image96"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, testing::IsEmpty());
  EXPECT_TRUE(estado().visible(C::P_AVBOL));
  // The finder matches an XML and a PDF of the same name; the PDF is the one handed to the viewer.
  EXPECT_EQ(estado().text(C::WebBrowser5), (eventos / (nome + ".pdf")).string());
  ASSERT_TRUE(achar("P_AVBOL")->isVisible());
  QTest::mouseClick(achar<QPushButton>("B_PASTAVEE"), Qt::LeftButton);
  // The folder button opens VEEvento under the working folder, not the Evento month folder where
  // the proof was found.
  EXPECT_THAT(gravadas.enderecos.arquivos, ElementsAre(pasta / "VEEvento"));
}

}  // namespace
}  // namespace jox
