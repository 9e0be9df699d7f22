// The mail tools' screens in the window, offscreen: the several-document mail screen opened from
// the main panel and sent to a local mail server, the single-document screen's picker and
// address field, the package panel's image for the accountant and the first boleto folder's
// picker.
#include "app/ui/PainelVEmail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>

#include "Telas.h"
#include "app/programa/Programa.h"
#include "app/ui/F_PLAU.h"
#include "appsupport/PortasGravadas.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using testing::ElementsAre;

class PainelCorreioTest : public testing::Test {
 protected:
  // The splash is hidden and the main panel shown directly, skipping the start sequence. Year and
  // month are set before DTHRVEPASTAS so that the folders are prepared for 2024 and 05, the
  // P2024_05 the tests write into.
  PainelCorreioTest() : programa(gravadas.portas(), pasta.path()), janela(programa) {
    AppState& e = programa.core.estado;
    e.setVisible(C::P_RUN, false);
    e.setText(C::E_ANONET, "2024");
    e.setText(C::E_MESNET, "05");
    programa.core.pastas.DTHRVEPASTAS();
    e.setVisible(C::P_NFE);
    janela.show();
  }
  template <class W = QWidget>
  W* achar(const char* nome) {
    // The lookup needs both the object name and the type W to match. A miss records a failure but
    // still returns null, so callers that dereference the result rely on the name being right.
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  AppState& estado() { return programa.core.estado; }
  // The operator's mail server on 127.0.0.1 with STARTTLS, its certificate trusted by email.jox.
  std::unique_ptr<test::SmtpTestServer> servidor() {
    // The certificate files go into the scratch folder, apart from the program's own folder.
    const test::TestServerCertificate cert = test::MakeTestServerCertificate(rascunho.path());
    test::SmtpTestServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    // The account has to equal E_ID and E_SENHA below, or the login would not match.
    o.accounts = {{"nfe@empresa.com.br", "senha"}};
    auto s = std::make_unique<test::SmtpTestServer>(o);
    estado().setText(C::E_HOST, "127.0.0.1");
    // The port is taken from the server object, so the server is created before the settings are
    // filled in.
    estado().setText(C::E_PORTA, std::to_string(s->Port()));
    estado().setText(C::E_ID, "nfe@empresa.com.br");
    estado().setText(C::E_SENHA, "senha");
    estado().setChecked(C::C_MAILAUT);
    test::WriteFile(pasta / "email.jox", "CAEMAIL|" + cert.caPem.string() + "\r\n");
    return s;
  }

  // Declaration order matters: programa is built from the folder and the recorded ports, and
  // janela from programa. Destruction runs in reverse, so the window goes before the program it
  // refers to.
  test::TempDir pasta;
  test::TempDir rascunho;
  test::PortasGravadas gravadas;
  Programa programa;
  F_PLAU janela;
};

TEST_F(PainelCorreioTest, SeveralDocumentsAreGatheredAndMailedFromTheScreen) {
  // The file name carries the RPS number padded to six digits; typing 7 in the screen must find
  // RPS000007.PDF.
  test::WriteFile(pasta / "NFSe" / "PDF" / "P2024_05" / "RPS000007.PDF", "%PDF-1.4 rps");
  // A leftover of an earlier sending. Opening the screen has to delete it, otherwise it could
  // travel with the new mail; the single attachment checked at the end confirms that it did not.
  test::WriteFile(estado().text(C::E_PATHEMAIL) + "/antigo.pdf", "%PDF-1.4 de outro envio");
  // The returned pointer owns the server, so it stays in scope until the messages have been read.
  const auto smtp = servidor();
  test::GravarTela(janela, "correio_painel_principal");

  ASSERT_EQ(achar<QPushButton>("Image58")->toolTip(),
            QString::fromUtf8("Enviar um email com varios xmls e pdfs"));
  QTest::mouseClick(achar<QPushButton>("Image58"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_VEMAIL")->isVisible());
  EXPECT_EQ(achar<QComboBox>("C_VANO")->currentText(), QStringLiteral("2024"));
  EXPECT_FALSE(fs::exists(estado().text(C::E_PATHEMAIL) + "/antigo.pdf"));
  for (const char* nome : {"C_ACHOUNFE", "C_ACHOUNFCE", "C_ACHOUNFSE", "C_ACHOUBOL"})
    EXPECT_FALSE(achar(nome)->isVisible()) << nome;

  // Entering the NFS-e field clears the NF-e's.
  achar<QSpinBox>("S_VNFE")->setValue(12);
  auto* rps = achar<QSpinBox>("S_VNFSE");
  rps->setFocus(Qt::MouseFocusReason);
  // Pending events are processed so that the effects of the focus change are in place before the
  // NF-e field is read.
  QApplication::processEvents();
  EXPECT_EQ(achar<QSpinBox>("S_VNFE")->value(), 0);
  // With the old value selected, the typed 7 replaces it instead of being added to its digits.
  rps->selectAll();
  QTest::keyClicks(rps, "7");
  QTest::mouseClick(achar<QPushButton>("Image61"), Qt::LeftButton);
  // Gathering document 7 moves the field on to 8, ready for the next number, while the mail text
  // still names 7.
  EXPECT_EQ(rps->value(), 8);
  EXPECT_EQ(achar<QPlainTextEdit>("M_VEMAIL")->toPlainText(),
            QString::fromUtf8("Referente a N.F.S.e. Nº: 7 segue o R.P.S.:\nRPS000007.PDF\n\n"));

  // Typed with capitals on purpose: the field must hold the address in lower case once the mail is
  // sent.
  QTest::keyClicks(achar<QLineEdit>("E_V2EMAIL"), "Tomador@Servico.com");
  QTest::mouseClick(achar<QPushButton>("Image60"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Processo concluído."));
  EXPECT_EQ(achar<QLineEdit>("E_V2EMAIL")->text(), QStringLiteral("tomador@servico.com"));
  for (const char* nome : {"C_V21", "C_V22", "C_V23", "C_V24", "C_V25"})
    EXPECT_TRUE(achar<QCheckBox>(nome)->isChecked()) << nome;
  EXPECT_TRUE(achar("Image60")->isVisible());
  // The message is read with no further event processing, so the sending has to be complete when
  // the click returns.
  ASSERT_EQ(smtp->Messages().size(), 1u);
  const test::InspectedMail m = test::InspectMail(smtp->Messages()[0].data, rascunho / "lido");
  EXPECT_EQ(m.subject, "Referente a N.F.S.e., segue em anexo os arquivos PDFs.");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "RPS000007.PDF");
  test::GravarTela(janela, "correio_varios_documentos");

  QTest::mouseClick(achar<QPushButton>("Image64"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_VEMAIL")->isVisible());
}

TEST_F(PainelCorreioTest, TheSingleDocumentScreenPicksFilesAndAsksForAnAddress) {
  estado().setVisible(C::P_EMAIL);
  estado().setText(C::M_EMAIL, "Segue em anexo, os arquivos xml e pdf");
  // The picker's answer is queued before the click, because the recorded dialogs stand in for the
  // operator's choice.
  gravadas.dialogs.listasDeArquivos.push_back({pasta / "boleto.pdf", pasta / "planilha.ods"});
  QTest::mouseClick(achar<QPushButton>("Image68"), Qt::LeftButton);
  // The count of attachments is shown with two digits, so two files give "02".
  EXPECT_EQ(achar<QLabel>("L_ANEXOS")->text(), QStringLiteral("02"));
  auto* lista = achar<QPlainTextEdit>("M_ANEXOS");
  EXPECT_EQ(lista->toPlainText(), QString::fromStdString((pasta / "boleto.pdf").string() + "\n" +
                                                         (pasta / "planilha.ods").string()));
  test::GravarTela(janela, "correio_um_documento");

  // No client address has been entered, so the click must end in the request for one.
  QTest::mouseClick(achar<QPushButton>("Image50"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Digite o email do Cliente!"));
  // A sending stopped midway leaves the image hidden; the address field's entry shows it.
  estado().setVisible(C::Image50, false);
  // As with the spin box above, the focus change is followed by event processing before its effect
  // is checked.
  achar("E_2EMAIL")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(achar("Image50")->isVisible());
}

TEST_F(PainelCorreioTest, ThePackagePanelMailsTheMonthOnlyWithMonthYearAndAddress) {
  QTest::mouseClick(achar<QPushButton>("Image51"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_PDF")->isVisible());
  auto* enviar = achar<QPushButton>("Image118");
  EXPECT_EQ(enviar->toolTip(), QString::fromUtf8("Enviar os Xml e PDF e-mail"));
  test::GravarTela(janela, "correio_pacote_contador");
  QTest::mouseClick(enviar, Qt::LeftButton);
  // One click gives all three messages in this order: a missing month does not stop the checks of
  // year and address.
  EXPECT_THAT(gravadas.dialogs.mensagens,
              ElementsAre("Defina o Mês", "Defina o Ano", "Digite o email do Contador!"));
  EXPECT_TRUE(enviar->isVisible());
}

TEST_F(PainelCorreioTest, TheFirstBoletoFolderHasItsPicker) {
  gravadas.dialogs.pastas.push_back(pasta / "Boletos");
  // click() triggers the button directly, so it works while the button's page is hidden, where a
  // simulated mouse press needs a visible widget.
  achar<QPushButton>("Button11")->click();  // on a page of the settings, not shown now
  // The stored folder gets a trailing slash that the picker's answer does not have.
  EXPECT_EQ(estado().text(C::E_PATHBOLBAN1), (pasta / "Boletos").string() + "/");
}

}  // namespace
}  // namespace jox
