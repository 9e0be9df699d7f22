// The mail tools' screens in the window, offscreen, driven through their widgets against a local
// mail server: the single-document mail screen with its picker, the several-document mail screen
// opened from the main panel, the package panel's image that mails the month to the accountant
// and the boleto folders' fields. The window's real printed forms write the PDFs, and the
// working folder's path holds a blank.
#include "app/ui/PainelVEmail.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>

#include <algorithm>

#include "app/core/FormulariosImpressos.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "model/DateTime.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "reports/engine/ReportFonts.h"
#include "support/MailInspector.h"
#include "support/NomesNaPasta.h"
#include "support/RecordingPrintSink.h"
#include "support/SimuladorConsultas.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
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
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;

// Recipient of every document that arquivar() files. The boleto test starts its file names with
// these same digits, which is what ties a boleto to this customer.
constexpr char kCnpjCliente[] = "45997418000153";

// Creates the folder and hands its path back, so that the constructor's initializer list can have
// the working folder on disk before Programa is built on it.
fs::path Criada(const fs::path& pasta) {
  fs::create_directories(pasta);
  return pasta;
}

class PainelCorreioTest : public testing::Test {
 protected:
  // The window port, the program and the window need one another: the ports want janelaQt,
  // Programa wants the ports and F_PLAU wants Programa. The knot is cut by building janelaQt from
  // janelaPtr while it is still null; the body points it at the window as its first step, before
  // anything there may move the focus.
  PainelCorreioTest()
      : trabalho(Criada(pasta / "jox plau")),
        janelaQt(janelaPtr),
        programa(portas(), trabalho),
        janela(programa) {
    janelaPtr = &janela;
    AppState& e = programa.core.estado;
    e.setVisible(C::P_RUN, false);
    e.setText(C::E_ANONET, "2024");
    e.setText(C::E_MESNET, "05");
    programa.core.pastas.DTHRVEPASTAS();
    e.setVisible(C::P_NFE);
    janela.show();
    // The show event starts the program in its start-up frame; these tests are past it.
    programa.core.aparencia.redimensionar(AparenciaJanela::kPrincipalLargura,
                                          AparenciaJanela::kPrincipalAltura);
    e.setVisible(C::P_RUN, false);
    e.setVisible(C::P_NFE);
    // Qt gives keyboard focus to widgets of the active window. Without this call, the focus checks
    // and the handlers that run on entering a field would not work offscreen.
    QApplication::setActiveWindow(&janela);
  }
  // Searches the whole window, or just the children of dentro when it is given, as the package
  // panel's tests do with P_PDF. A missing widget fails the test but does not stop it, and null is
  // returned.
  template <class W = QWidget>
  W* achar(const char* nome, QWidget* dentro = nullptr) {
    auto* w = (dentro ? dentro : static_cast<QWidget*>(&janela))
                  ->findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  // The mouse events are delivered synchronously, so the button's handler has returned when
  // clicar() does, and the tests can check messages and received mail on the next line.
  void clicar(const char* nome) { QTest::mouseClick(achar<QPushButton>(nome), Qt::LeftButton); }
  // The operator clears a line and types.
  void digitar(QLineEdit* campo, const char* texto) {
    // Focus comes first so that the field's entry handler runs as it would for a user. Real key
    // events follow because setText() on a QLineEdit does not emit textEdited, which typing does.
    campo->setFocus(Qt::MouseFocusReason);
    campo->selectAll();
    QTest::keyClick(campo, Qt::Key_Backspace);
    QTest::keyClicks(campo, QString::fromUtf8(texto));
  }
  AppState& estado() { return programa.core.estado; }
  fs::path pastaEmail() { return estado().text(C::E_PATHEMAIL); }
  // The operator's mail server on 127.0.0.1 with STARTTLS, its certificate trusted by email.jox.
  std::unique_ptr<test::SmtpTestServer> servidor() {
    // The certificate is written to the scratch folder, apart from the program's working folder.
    // Its CA file is what email.jox names further down.
    const test::TestServerCertificate cert = test::MakeTestServerCertificate(rascunho.path());
    test::SmtpTestServer::Options o;
    o.certPem = cert.certPem;
    o.keyPem = cert.keyPem;
    // The server's one account has to equal E_ID and E_SENHA below, or the login is refused.
    o.accounts = {{"nfe@empresa.com.br", "senha"}};
    auto s = std::make_unique<test::SmtpTestServer>(o);
    estado().setText(C::E_HOST, "127.0.0.1");
    estado().setText(C::E_PORTA, std::to_string(s->Port()));
    estado().setText(C::E_ID, "nfe@empresa.com.br");
    estado().setText(C::E_SENHA, "senha");
    estado().setText(C::E_EMAILNOME, "Faturamento");
    estado().setChecked(C::C_MAILAUT);
    // The CAEMAIL line points the program at the test CA. The server's certificate is not signed
    // by a public authority, so the STARTTLS step needs this to verify it.
    test::WriteFile(trabalho / "email.jox", "CAEMAIL|" + cert.caPem.string() + "\r\n");
    return s;
  }
  // A server that refuses every connection takes the port.
  std::unique_ptr<test::SmtpTestServer> servidorQueRecusa() {
    test::SmtpTestServer::Options o;
    o.mode = test::SmtpTestServer::Mode::Refuse;
    auto s = std::make_unique<test::SmtpTestServer>(o);
    estado().setText(C::E_PORTA, std::to_string(s->Port()));
    return s;
  }
  // Each mail is unpacked into a numbered folder of its own, lido1, lido2 and so on, so the
  // attachments saved from one mail cannot be mistaken for those of another.
  test::InspectedMail ler(const test::SmtpReceived& recebida) {
    return test::InspectMail(recebida.data, rascunho / ("lido" + std::to_string(++lidos)));
  }
  // Keeps the order the attachments have in the mail, which lets a test check the order as well as
  // the names.
  static std::vector<std::string> anexos(const test::InspectedMail& m) {
    std::vector<std::string> nomes;
    for (const auto& a : m.attachments) nomes.push_back(a.fileName);
    return nomes;
  }
  // A document filed in its month folder as the program files it.
  std::string arquivar(int modelo, int nNF, TDateTime emissao) {
    test::DocumentoArmazenado d;
    d.modelo = modelo;
    d.nNF = nNF;
    d.destCNPJCPF = kCnpjCliente;
    d.dEmi = emissao;
    // The month folder comes from the issue date: 10 May 2024 gives P2024_05, and 5 March 2019
    // gives P2019_03. The month is padded to two digits.
    DateParts p = DecodeDateTime(emissao);
    std::string chave;
    test::ArquivarDocumento(
        trabalho / "NFE" / ("P" + std::to_string(p.year) + "_" + IntToZeroPadded(p.month, 2)), d,
        &chave);
    return chave;
  }
  // NF-e 123 located as the finders leave it: the component holds it, its XML and DANFE are in
  // the mail folder.
  std::string localizar(int modelo) {
    // The date has to fall in May 2024, because the next line looks for the XML in P2024_05.
    const std::string chave = arquivar(modelo, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0));
    const fs::path xml = trabalho / "NFE" / "P2024_05" / (chave + "-nfe.xml");
    // Emptied before loading, so the component holds this one document and the mail screen cannot
    // pick up an earlier one.
    programa.core.zelt.NotasFiscais().Clear();
    programa.core.zelt.NotasFiscais().LoadFromFile(xml);
    fs::copy_file(xml, pastaEmail() / xml.filename());
    test::WriteFile(pastaEmail() / (chave + "-nfe.pdf"), "%PDF-1.4 danfe");
    // Hiding the question mark is the last part of the located state; while it shows, the program
    // asks for a document to be located first.
    estado().setVisible(C::L_INTERROG, false);
    return chave;
  }
  // Runs inside the initializer list, before programa exists. It may therefore use just the
  // members declared above programa: gravadas, janelaQt and formularios.
  Portas portas() {
    Portas p = gravadas.portas(janelaQt);
    p.formularios = &formularios;
    return p;
  }

  test::TempDir pasta;
  // Holds the certificates and the unpacked mails, apart from pasta, whose content the tests list
  // and compare.
  test::TempDir rascunho;
  int lidos = 0;
  test::PortasGravadas gravadas;
  test::RecordingPrintSink impressora;
  FormulariosImpressos formularios{impressora, std::make_shared<ReportFonts>()};
  fs::path trabalho;
  // The focus moves in the real window.
  QWidget* janelaPtr = nullptr;
  JanelaQt janelaQt;
  Programa programa;
  F_PLAU janela;
};

TEST_F(PainelCorreioTest, SeveralDocumentsAreGatheredAndMailedFromTheScreen) {
  // The number 7 is padded to six digits in the file's name, and the month folder agrees with the
  // year and month set by the fixture.
  test::WriteFile(trabalho / "NFSe" / "PDF" / "P2024_05" / "RPS000007.PDF", "%PDF-1.4 rps");
  // A leftover from an earlier mailing. Opening the screen must delete it, or it would travel with
  // the next mail.
  test::WriteFile(estado().text(C::E_PATHEMAIL) + "/antigo.pdf", "%PDF-1.4 de outro envio");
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
  // Lets pending events run, so the field's entry handler has cleared the NF-e number from 12 to 0
  // before it is read.
  QApplication::processEvents();
  EXPECT_EQ(achar<QSpinBox>("S_VNFE")->value(), 0);
  // With the old value selected, the typed 7 replaces it and is not added to its digits.
  rps->selectAll();
  QTest::keyClicks(rps, "7");
  QTest::mouseClick(achar<QPushButton>("Image61"), Qt::LeftButton);
  // Gathering number 7 moves the field on to 8, ready for the next document, while the text below
  // still speaks of 7.
  EXPECT_EQ(rps->value(), 8);
  EXPECT_EQ(achar<QPlainTextEdit>("M_VEMAIL")->toPlainText(),
            QString::fromUtf8("Referente a N.F.S.e. Nº: 7 segue o R.P.S.:\nRPS000007.PDF\n\n"));

  QTest::keyClicks(achar<QLineEdit>("E_V2EMAIL"), "Tomador@Servico.com");
  QTest::mouseClick(achar<QPushButton>("Image60"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Processo concluído."));
  EXPECT_EQ(achar<QLineEdit>("E_V2EMAIL")->text(), QStringLiteral("tomador@servico.com"));
  for (const char* nome : {"C_V21", "C_V22", "C_V23", "C_V24", "C_V25"})
    EXPECT_TRUE(achar<QCheckBox>(nome)->isChecked()) << nome;
  EXPECT_TRUE(achar("Image60")->isVisible());
  ASSERT_EQ(smtp->Messages().size(), 1u);
  const test::InspectedMail m = test::InspectMail(smtp->Messages()[0].data, rascunho / "lido");
  EXPECT_EQ(m.subject, "Referente a N.F.S.e., segue em anexo os arquivos PDFs.");
  // One attachment: antigo.pdf was removed when the screen opened and did not come back.
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "RPS000007.PDF");
  test::GravarTela(janela, "correio_varios_documentos");

  QTest::mouseClick(achar<QPushButton>("Image64"), Qt::LeftButton);
  EXPECT_FALSE(achar("P_VEMAIL")->isVisible());
}

TEST_F(PainelCorreioTest, TheSingleDocumentScreenPicksFilesAndAsksForAnAddress) {
  estado().setVisible(C::P_EMAIL);
  estado().setText(C::M_EMAIL, "Segue em anexo, os arquivos xml e pdf");
  // Queues the file dialog's answer, so it must be there before the click that opens the dialog.
  // The two files do not exist on disk; picking them just lists their paths, one to a line.
  gravadas.dialogs.listasDeArquivos.push_back({pasta / "boleto.pdf", pasta / "planilha.ods"});
  QTest::mouseClick(achar<QPushButton>("Image68"), Qt::LeftButton);
  EXPECT_EQ(achar<QLabel>("L_ANEXOS")->text(), QStringLiteral("02"));
  auto* lista = achar<QPlainTextEdit>("M_ANEXOS");
  EXPECT_EQ(lista->toPlainText(), QString::fromStdString((pasta / "boleto.pdf").string() + "\n" +
                                                         (pasta / "planilha.ods").string()));
  test::GravarTela(janela, "correio_um_documento");

  // No address has been typed, so the click ends in the message. No mail server is running in this
  // test.
  QTest::mouseClick(achar<QPushButton>("Image50"), Qt::LeftButton);
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Digite o email do Cliente!"));
  // A sending stopped midway leaves the image hidden; the address field's entry shows it.
  estado().setVisible(C::Image50, false);
  achar("E_2EMAIL")->setFocus(Qt::MouseFocusReason);
  QApplication::processEvents();
  EXPECT_TRUE(achar("Image50")->isVisible());
}

// The located NF-e 123 mailed from P_EMAIL: twelve picked files fill the list, kept at its top
// with the focus on it; two picked files then travel with the document's own, while a short name
// and another document's file of the mail folder stay home.
TEST_F(PainelCorreioTest, TheSingleDocumentScreenMailsTheLocatedDocumentWithThePickedFiles) {
  const std::string chave = localizar(55);
  // Two decoys in the mail folder: a name without an access key, and one with the right form but
  // another document's key. Neither may appear among the attachments.
  test::WriteFile(pastaEmail() / "nota.pdf", "%PDF-1.4 curto");
  test::WriteFile(pastaEmail() / "35240511222333000181550010000099991000099990-nfe.pdf",
                  "%PDF-1.4 de outro cliente");
  const auto smtp = servidor();
  estado().setVisible(C::P_EMAIL);
  achar<QPlainTextEdit>("M_EMAIL")->setPlainText(QString::fromUtf8("Segue a nota 123."));

  // These twelve are never written to disk. They fill the list and are replaced by the second pick
  // before anything is sent.
  std::vector<fs::path> doze;
  for (int i = 1; i <= 12; ++i) doze.push_back(pasta / ("anexo" + std::to_string(i) + ".pdf"));
  gravadas.dialogs.listasDeArquivos.push_back(doze);
  clicar("Image68");
  EXPECT_EQ(achar<QLabel>("L_ANEXOS")->text(), QStringLiteral("12"));
  auto* lista = achar<QPlainTextEdit>("M_ANEXOS");
  EXPECT_EQ(QApplication::focusWidget(), lista);
  QApplication::processEvents();
  // Guards the next check: if all the lines fitted, the scroll value would be 0 in any case and
  // would prove nothing about the list staying at its top.
  ASSERT_GT(lista->verticalScrollBar()->maximum(), 0) << "twelve lines fit in the list";
  EXPECT_EQ(lista->verticalScrollBar()->value(), 0);
  // The point just inside the upper left corner falls on block 0, so the first picked file is the
  // line really drawn there.
  EXPECT_EQ(lista->cursorForPosition(QPoint(2, 2)).blockNumber(), 0);
  test::GravarTela(*achar("P_EMAIL"), "P_EMAIL_doze_anexos");

  // This time the files are written, since their content has to travel in the mail.
  test::WriteFile(pasta / "boleto.pdf", "%PDF-1.4 boleto");
  test::WriteFile(pasta / "planilha.ods", "PK planilha");
  gravadas.dialogs.listasDeArquivos.push_back({pasta / "boleto.pdf", pasta / "planilha.ods"});
  clicar("Image68");
  // "02" and not "14": a new pick replaces the former list.
  EXPECT_EQ(achar<QLabel>("L_ANEXOS")->text(), QStringLiteral("02"));

  auto* enderecos = achar<QLineEdit>("E_2EMAIL");
  digitar(enderecos, "Compras@Loja.COM.br");
  clicar("Image50");
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Processo concluído."));
  EXPECT_EQ(enderecos->text(), QStringLiteral("compras@loja.com.br"));
  // The five boxes tick off the steps of a sending, and all of them checked means it ran to its
  // end. Compare the refused server's test, where C_25 stays unchecked.
  for (const char* nome : {"C_21", "C_22", "C_23", "C_24", "C_25"})
    EXPECT_TRUE(achar<QCheckBox>(nome)->isChecked()) << nome;
  EXPECT_TRUE(achar("Image50")->isVisible());
  EXPECT_TRUE(achar("P_EMAIL")->isVisible());
  test::GravarTela(*achar("P_EMAIL"), "P_EMAIL_enviado");
  ASSERT_EQ(smtp->Messages().size(), 1u);
  EXPECT_THAT(smtp->Messages()[0].rcptTo, ElementsAre("compras@loja.com.br"));
  test::InspectedMail m = ler(smtp->Messages()[0]);
  EXPECT_EQ(m.subject, "Envio do XML e PDF ref. N.F.e. Nº: 123.");
  EXPECT_THAT(m.to, ElementsAre("compras@loja.com.br"));
  EXPECT_EQ(m.body, "Segue a nota 123.\n");
  // The document's own PDF and XML come first, then the picked files in the order they were
  // picked. The two decoys are absent.
  EXPECT_THAT(anexos(m),
              ElementsAre(chave + "-nfe.pdf", chave + "-nfe.xml", "boleto.pdf", "planilha.ods"));

  // Two addresses by ";" are two blind copies and no plain recipient.
  digitar(enderecos, "A@X.COM;b@y.com");
  clicar("Image50");
  ASSERT_EQ(smtp->Messages().size(), 2u);
  // Both addresses are in the SMTP envelope, which decides the delivery. The headers read below
  // name neither of them and carry no Bcc line, so one recipient does not see the other.
  EXPECT_THAT(smtp->Messages()[1].rcptTo, ElementsAre("a@x.com", "b@y.com"));
  m = ler(smtp->Messages()[1]);
  EXPECT_THAT(m.to, IsEmpty());
  EXPECT_THAT(m.cc, IsEmpty());
  EXPECT_THAT(m.headerNames, Not(testing::Contains("Bcc")));
}

TEST_F(PainelCorreioTest, TheSingleDocumentScreenNamesAnNFCeAndTellsARefusedServer) {
  // Model 65 instead of 55 with the same number; the subject changes from "N.F.e." to "N.F.C.e.".
  localizar(65);
  const auto smtp = servidor();
  estado().setVisible(C::P_EMAIL);
  digitar(achar<QLineEdit>("E_2EMAIL"), "cliente@loja.com.br");
  clicar("Image50");
  ASSERT_EQ(smtp->Messages().size(), 1u);
  EXPECT_EQ(ler(smtp->Messages()[0]).subject, "Envio do XML e PDF ref. N.F.C.e. Nº: 123.");

  // The first server keeps running on its own port. Its count, still 1 at the end, shows that the
  // second sending did not reach it.
  const auto recusa = servidorQueRecusa();
  clicar("Image50");
  // The first entry belongs to the successful sending and the other two to the refused one. The
  // closing message follows the connection error too, so it is the unchecked C_25 that tells the
  // two apart.
  EXPECT_THAT(
      gravadas.dialogs.mensagens,
      ElementsAre("Processo concluído.",
                  testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                      "possível conectar ao servidor de email 127.0.0.1:"),
                  "Processo concluído."));
  EXPECT_TRUE(achar<QCheckBox>("C_21")->isChecked());
  EXPECT_FALSE(achar<QCheckBox>("C_25")->isChecked());
  EXPECT_TRUE(achar("Image50")->isVisible());
  EXPECT_EQ(smtp->Messages().size(), 1u);
}

// NF-e 123 of May with its correction letter and the customer's boleto, beside an NFC-e 123 of
// the same month and boletos that are not its own: one mail with the NF-e's files, its events
// and its boleto; the user's month folder gets the copies; the number field moves on.
TEST_F(PainelCorreioTest, SeveralDocumentsScreenMailsAnNFeWithItsEventsBoletoAndCopies) {
  // Same number, month and customer as the NF-e, so number and month alone cannot separate the
  // two; the model and the access key do.
  const std::string nfce = arquivar(65, 123, EncodeDateTime(2024, 5, 2, 9, 0, 0));
  const std::string nfe = arquivar(55, 123, EncodeDateTime(2024, 5, 10, 10, 30, 0));
  const fs::path eventos = trabalho / "Evento" / "P2024_05";
  // Both documents get an event, and the key in the file name shows whose it is. Just the NF-e's
  // pair may reach the mail folder.
  for (const std::string& chave : {nfe, nfce}) {
    test::WriteFile(eventos / ("110110" + chave + "01-procEventoNFe.xml"),
                    test::ProcEventoNFe(chave, "110110", "135240000000201"));
    test::WriteFile(eventos / ("110110" + chave + "01-procEventoNFe.pdf"), "%PDF-1.4 cce");
  }
  const fs::path banco = pasta / "Boletos Banco";
  // A boleto belongs to the document when its name is the customer's CNPJ, then NF and the number.
  // The first name fits: 45997418000153, NF, 123, 0001. The second has a zero before 123, and the
  // third begins with another CNPJ.
  for (const char* nome : {"45997418000153NF1230001.PDF", "45997418000153NF01230002.PDF",
                           "11222333000181NF1230003.PDF"})
    test::WriteFile(banco / "15" / nome, "%PDF-1.4 boleto");
  // The folder given is the parent; the boletos lie one level down, in "15", so the search has to
  // enter subfolders.
  estado().setText(C::E_PATHBOLBAN1, banco.string() + "/");
  const fs::path copias = pasta / "Cópias";
  // The copy folder and its two boxes are set before the gathering, since the copies are checked
  // right after Image61 and before any mail is sent.
  estado().setText(C::E_PATHPDF, copias.string() + "/");
  estado().setChecked(C::C_SXML);
  estado().setChecked(C::C_SPDF);
  estado().setText(C::E_SITENFE, "https://www.nfe.fazenda.gov.br/portal");
  const auto smtp = servidor();

  clicar("Image58");
  ASSERT_TRUE(achar("P_VEMAIL")->isVisible());
  // A check box reacts to clicks on its indicator and label, not across its full width. The click
  // is aimed 6 pixels from the left edge because the middle of a wide box may hit nothing; the
  // assertion after it confirms the tick.
  QTest::mouseClick(achar<QCheckBox>("C_COMBOL"), Qt::LeftButton, {},
                    QPoint(6, achar<QCheckBox>("C_COMBOL")->height() / 2));
  ASSERT_TRUE(estado().checked(C::C_COMBOL));
  auto* numero = achar<QSpinBox>("S_VNFE");
  numero->setFocus(Qt::MouseFocusReason);
  numero->selectAll();
  QTest::keyClicks(numero, "123");
  clicar("Image61");

  EXPECT_THAT(gravadas.dialogs.mensagens, IsEmpty());
  EXPECT_EQ(numero->value(), 124);
  EXPECT_EQ(achar<QProgressBar>("G_VEMAIL")->value(), achar<QProgressBar>("G_VEMAIL")->maximum());
  const std::string eventoXml = "110110" + nfe + "01-procEventoNFe.xml";
  const std::string eventoPdf = "110110" + nfe + "01-procEventoNFe.pdf";
  // The copied boleto has lost the CNPJ at its front: 45997418000153NF1230001.PDF arrives as
  // NF1230001.PDF. The NFC-e's files and the other two boletos are not there.
  EXPECT_THAT(test::NomesNaPasta(pastaEmail()), UnorderedElementsAre(nfe + "-nfe.xml", nfe + "-nfe.pdf",
                                                        eventoXml, eventoPdf, "NF1230001.PDF"));
  // The text names the XML, the PDF and the boleto. The two event files are attached without being
  // listed here.
  EXPECT_EQ(achar<QPlainTextEdit>("M_VEMAIL")->toPlainText().toStdString(),
            "Referente a N.F.e. Nº: 123 seguem os arquivos:\n" + nfe + "-nfe.xml\n" + nfe +
                "-nfe.pdf\nBoleto: NF1230001.PDF\n\n");
  const fs::path mes = copias / "P2024_05";
  EXPECT_EQ(test::ReadFile(mes / "NFE_000123.xml"),
            test::ReadFile(pastaEmail() / (nfe + "-nfe.xml")));
  EXPECT_EQ(test::ReadFile(mes / "NFE_000123.pdf"),
            test::ReadFile(pastaEmail() / (nfe + "-nfe.pdf")));
  // The comparison above would also pass with two empty files, so this makes sure that a real PDF
  // was copied.
  EXPECT_THAT(test::ReadFile(mes / "NFE_000123.pdf"), testing::StartsWith("%PDF"));

  digitar(achar<QLineEdit>("E_V2EMAIL"), "Compras@Loja.com.br");
  clicar("Image60");
  EXPECT_THAT(gravadas.dialogs.mensagens, ElementsAre("Processo concluído."));
  for (const char* nome : {"C_V21", "C_V22", "C_V23", "C_V24", "C_V25"})
    EXPECT_TRUE(achar<QCheckBox>(nome)->isChecked()) << nome;
  test::GravarTela(*achar("P_VEMAIL"), "P_VEMAIL_enviado");
  ASSERT_EQ(smtp->Messages().size(), 1u);
  const test::InspectedMail m = ler(smtp->Messages()[0]);
  EXPECT_EQ(m.subject,
            "Referente a N.F.e., segue em anexo os arquivos XMLs, PDFs e boletos bancários.");
  EXPECT_THAT(m.to, ElementsAre("compras@loja.com.br"));
  EXPECT_THAT(anexos(m), UnorderedElementsAre(nfe + "-nfe.xml", nfe + "-nfe.pdf", eventoXml,
                                              eventoPdf, "NF1230001.PDF"));
  // Just the beginning is compared, because the sending appends further paragraphs, among them the
  // one with the address from E_SITENFE checked below.
  EXPECT_THAT(m.body, testing::StartsWith("Referente a N.F.e. Nº: 123 seguem os arquivos:\n"));
  // The paragraphs appended stay on the screen.
  EXPECT_THAT(achar<QPlainTextEdit>("M_VEMAIL")->toPlainText().toStdString(),
              HasSubstr("no site: https://www.nfe.fazenda.gov.br/portal, opção \"Consultar NF-e "
                        "Completa\"."));
}

TEST_F(PainelCorreioTest, ThePackagePanelMailsTheMonthOnlyWithMonthYearAndAddress) {
  QTest::mouseClick(achar<QPushButton>("Image51"), Qt::LeftButton);
  ASSERT_TRUE(achar("P_PDF")->isVisible());
  auto* enviar = achar<QPushButton>("Image118");
  EXPECT_EQ(enviar->toolTip(), QString::fromUtf8("Enviar os Xml e PDF e-mail"));
  test::GravarTela(janela, "correio_pacote_contador");
  QTest::mouseClick(enviar, Qt::LeftButton);
  // One click reports all three gaps, in this order: the check does not stop at the first missing
  // field.
  EXPECT_THAT(gravadas.dialogs.mensagens,
              ElementsAre("Defina o Mês", "Defina o Ano", "Digite o email do Contador!"));
  EXPECT_TRUE(enviar->isVisible());
}

// The month of March 2019 mailed to the accountant from the package panel: the archive holds
// every XML and PDF of DOCMES (bsdtar), the cancelled DANFE says so (pdftotext), the three
// addresses typed in capitals are sent and left in lower case, and the grid is empty again.
TEST_F(PainelCorreioTest, ThePackagePanelMailsTheMonthsArchiveToTheAccountant) {
  std::vector<std::string> chaves;
  // Gives numbers 201 and 202, issued on 1 and 2 March 2019.
  for (int dia = 1; dia <= 2; ++dia)
    chaves.push_back(arquivar(55, 200 + dia, EncodeDateTime(2019, 3, dia, 9, 0, 0)));
  // The cancellation of number 202 is filed under April, a month after the document. The March
  // package must still include it and mark the DANFE as cancelled.
  test::WriteFile(
      trabalho / "Evento" / "P2019_04" / ("110111" + chaves[1] + "01-procEventoNFe.xml"),
      test::ProcEventoNFe(chaves[1], "110111", test::kProtocoloCancelamento));
  estado().setText(C::E_NETNOME, "Comercial Exemplo");
  const auto smtp = servidor();

  clicar("Image51");
  QWidget* painel = achar("P_PDF");
  ASSERT_TRUE(painel->isVisible());
  // The list counts from zero, so index 2 is "03", March.
  achar<QComboBox>("C_MESPDF", painel)->setCurrentIndex(2);
  auto* ano = achar<QComboBox>("C_ANOPDF", painel);
  ano->setFocus(Qt::MouseFocusReason);
  // The year is typed into the box's own line edit. The two assertions below make sure both
  // choices have reached the program's state before the sending reads them.
  QTest::keyClicks(ano->lineEdit(), "2019");
  ASSERT_EQ(estado().text(C::C_MESPDF), "03");
  ASSERT_EQ(estado().text(C::C_ANOPDF), "2019");
  auto* primeiro = achar<QLineEdit>("E_1EMAILCONTABIL", painel);
  auto* segundo = achar<QLineEdit>("E_2EMAILCONTABIL", painel);
  // Two addresses in one field, separated by a comma and a blank; the third goes in the second
  // field. All must leave in lower case.
  digitar(primeiro, "Fiscal@Contabil.com.br, Dp@Contabil.com.br");
  digitar(segundo, "DONO@CONTABIL.COM.BR");
  clicar("Image118");

  const fs::path docmes = trabalho / "DOCMES";
  const fs::path arquivo = docmes / "NfeXmlMes.7z";
  ASSERT_TRUE(fs::exists(arquivo));
  std::vector<std::string> esperados;
  // DOCMES also holds the archive itself, which cannot be part of its own content, so the list is
  // cut down to XML and PDF files.
  for (const std::string& nome : test::NomesNaPasta(docmes))
    if (nome.ends_with(".xml") || nome.ends_with(".pdf")) esperados.push_back(nome);
  EXPECT_EQ(esperados.size(), 5u);  // two documents, their DANFEs and the cancellation
  std::vector<std::string> listados =
      SplitTextLines(test::RunOrFail("bsdtar -tf " + test::ShellQuote(arquivo.string())));
  // The folder and the archive need not list their entries in the same order, so both lists are
  // sorted before they are compared.
  std::sort(listados.begin(), listados.end());
  std::sort(esperados.begin(), esperados.end());
  EXPECT_EQ(listados, esperados);
  // The final "-" makes pdftotext write to standard output, where the words can be searched. The
  // other document's DANFE is read the same way to show that the mark is not put on every page of
  // the month.
  EXPECT_THAT(
      test::RunOrFail("pdftotext " +
                      test::ShellQuote((docmes / (chaves[1] + "-nfe.pdf")).string()) + " -"),
      HasSubstr("NF-e CANCELADA"));
  EXPECT_THAT(
      test::RunOrFail("pdftotext " +
                      test::ShellQuote((docmes / (chaves[0] + "-nfe.pdf")).string()) + " -"),
      Not(HasSubstr("CANCELADA")));

  ASSERT_EQ(smtp->Messages().size(), 1u);
  // The order follows the fields: the two addresses of the first one as typed, then the second
  // field's.
  EXPECT_THAT(smtp->Messages()[0].rcptTo,
              ElementsAre("fiscal@contabil.com.br", "dp@contabil.com.br", "dono@contabil.com.br"));
  const test::InspectedMail m = ler(smtp->Messages()[0]);
  EXPECT_THAT(m.to,
              ElementsAre("fiscal@contabil.com.br", "dp@contabil.com.br", "dono@contabil.com.br"));
  EXPECT_THAT(m.subject, testing::EndsWith("referente à(s) NFe(s) do mês de Março/2019."));
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "NfeXmlMes.7z");
  // Compares content, not just the name: the attachment is the very archive left in DOCMES.
  EXPECT_EQ(test::ReadFile(m.attachments[0].savedAs), test::ReadFile(arquivo));
  EXPECT_EQ(primeiro->text(), QStringLiteral("fiscal@contabil.com.br, dp@contabil.com.br"));
  EXPECT_EQ(segundo->text(), QStringLiteral("dono@contabil.com.br"));
  ASSERT_EQ(gravadas.dialogs.mensagens.size(), 1u);
  // Two documents are reported although the archive holds three XML files; the cancellation event
  // is not counted.
  EXPECT_THAT(gravadas.dialogs.mensagens[0],
              testing::StartsWith("O E-mail contendo 2 arquivo(s) Xml(s)"));
  EXPECT_TRUE(achar("Image118")->isVisible());
  // The grid's bars are named GEC01 to GEC50, the number padded to two digits. Each must be back
  // at zero after the sending.
  for (int n = 1; n <= 50; ++n) {
    const std::string nome = "GEC" + IntToZeroPadded(n, 2);
    EXPECT_EQ(achar<QProgressBar>(nome.c_str(), painel)->value(), 0) << nome;
  }
  test::GravarTela(*painel, "P_PDF_contador");
}

// An empty month makes no archive and no mail; a refused server shows its message and no success.
TEST_F(PainelCorreioTest, ThePackagePanelSendsNothingForAnEmptyMonthOrARefusedServer) {
  // The one document is from March. The first round asks for February and finds nothing; the
  // second asks for March and finds it.
  arquivar(55, 301, EncodeDateTime(2019, 3, 5, 9, 0, 0));
  const auto smtp = servidor();
  clicar("Image51");
  QWidget* painel = achar("P_PDF");
  // Index 1 is February.
  achar<QComboBox>("C_MESPDF", painel)->setCurrentIndex(1);
  estado().setText(C::C_ANOPDF, "2019");
  digitar(achar<QLineEdit>("E_3EMAILCONTABIL", painel), "contador@escritorio.com.br");
  clicar("Image118");
  EXPECT_FALSE(fs::exists(trabalho / "DOCMES" / "NfeXmlMes.7z"));
  // The server counts connections, not just messages, so this proves the program did not even
  // reach out to it.
  EXPECT_EQ(smtp->Connections(), 0);
  EXPECT_THAT(gravadas.dialogs.mensagens, IsEmpty());
  EXPECT_TRUE(achar("Image118")->isVisible());

  achar<QComboBox>("C_MESPDF", painel)->setCurrentIndex(2);
  // Started after the working server, so its port is the one left in E_PORTA for the second click.
  const auto recusa = servidorQueRecusa();
  clicar("Image118");
  // The archive is built before the connection is tried, so it is there even though the mail
  // failed.
  EXPECT_TRUE(fs::exists(trabalho / "DOCMES" / "NfeXmlMes.7z"));
  EXPECT_THAT(
      gravadas.dialogs.mensagens,
      ElementsAre(testing::StartsWith("A conexão com o servidor de email falhou !!!\rNão foi "
                                      "possível conectar ao servidor de email 127.0.0.1:")));
  EXPECT_TRUE(achar("Image118")->isVisible());
}

TEST_F(PainelCorreioTest, TheBoletoFoldersHaveTheirPickerAndEndWithTheSeparator) {
  // The answer for the folder dialog is queued before the click that opens it. It comes without a
  // final separator, and the field must end up with one.
  gravadas.dialogs.pastas.push_back(pasta / "Boletos");
  achar<QPushButton>("Button11")->click();  // on a page of the settings, not shown now
  EXPECT_EQ(estado().text(C::E_PATHBOLBAN1), (pasta / "Boletos").string() + "/");
  // Leaving a field typed without its final separator adds it.
  auto* quinta = achar<QLineEdit>("E_PATHBOLBAN5");
  QTest::keyClicks(quinta, "/srv/boletos");
  // Return ends the editing, as leaving the field would. The separator has to show up in both the
  // program's state and the visible text, which are checked one after the other.
  QTest::keyClick(quinta, Qt::Key_Return);
  EXPECT_EQ(estado().text(C::E_PATHBOLBAN5), "/srv/boletos/");
  EXPECT_EQ(quinta->text(), QStringLiteral("/srv/boletos/"));
}

}  // namespace
}  // namespace jox
