/*
 * Drives the program's main window as an operator would and stands in for the two national
 * services behind it. The constructor writes the simulator's addresses into servicos.ini before
 * the window exists, and Mostrar then brings the program to a fixed clock with its timers off. A
 * test prepares a control file or the services' answers, then clicks, types and reads through
 * widgets looked up by object name. Input arrives as widget events, so the window's own handlers
 * do the work; clicks and typed text also process pending events before returning.
 */
#include "tests/app/manifestation/JanelaManifestacao.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <regex>

#include "model/TextFile.h"
#include "support/Modulo11DeTeste.h"

namespace jox::test {

namespace fs = std::filesystem;

JanelaManifestacao::JanelaManifestacao() {
  EventoAN({});
  // The national environment's sections with the manifestation's reception and the distribution.
  const std::string linhas = "RecepcaoEvento_4.00=" + sim.Url(kEventoAN) +
                             "\r\nNFeDistribuicaoDFe_1.01=" + sim.Url(kDistribuicao) + "\r\n";
  const fs::path ini = trabalho() / "servicos.ini";
  // $1 puts the matched section header back and the two entries follow it. The pattern needs CR LF
  // after the header; without a match regex_replace returns the text unchanged and neither address
  // reaches the file.
  WriteFile(ini, std::regex_replace(ReadFile(ini), std::regex("(\\[NFe_AN_P\\]\r\n)"), "$1" + linhas));
  UsarFormulariosReais();
  Mostrar();
}

void JanelaManifestacao::Mostrar() {
  janela = std::make_unique<F_PLAU>(*programa);
  janela->show();
  // The window's first show starts the program: its clock, start-up panels and timers go back
  // to the installation's, as after a start, and no timer runs under the test.
  RunState& r = run();
  r.DataRede = "10/05/2024";
  r.HoraRede = "14:30:15";
  AppState& e = estado();
  // Done after show(), which starts the program. The cast relies on the enumerators running from 0
  // in step with the table.
  for (std::size_t i = 0; i < TabelaTemporizadores().size(); ++i) e.setTimerOn(static_cast<Temporizador>(i), false);
  e.setVisible(Controle::P_RUN, false);
  e.setVisible(Controle::P_NOVO, false);
  e.setVisible(Controle::P_NFE);
  portas.dialogs.mensagens.clear();
  QApplication::processEvents();
}

// The window goes first, while the base fixture still holds the program it was built over, and
// events left by its closing are then processed.
JanelaManifestacao::~JanelaManifestacao() {
  janela.reset();
  QApplication::processEvents();
}

// A name that matches no widget gives false without a failure, unlike Achar. isVisible() also
// needs every parent to be shown, so a widget on a hidden panel counts as hidden.
bool JanelaManifestacao::Visivel(const char* nome) {
  auto* w = janela->findChild<QWidget*>(QString::fromLatin1(nome));
  return w && w->isVisible();
}

// The assertions leave this method alone, not the calling test, which goes on after a failed
// click.
void JanelaManifestacao::Clicar(const char* nome) {
  auto* b = Achar<QAbstractButton>(nome);
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->isVisible()) << nome << " is hidden";
  ASSERT_TRUE(b->isEnabled()) << nome << " is disabled";
  b->click();
  QApplication::processEvents();
}

// Old text is selected and deleted by key, so the widget sees the same edits as from a keyboard;
// an empty text just clears it. No focus event is sent: a test that needs the enter or exit
// handler calls Entrar and Sair around this.
void JanelaManifestacao::Digitar(const char* nome, const QString& texto) {
  QWidget* w = Achar(nome);
  ASSERT_TRUE(w);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->selectAll();
    QTest::keyClick(e, Qt::Key_Delete);
    QTest::keyClicks(e, texto);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    m->selectAll();
    QTest::keyClick(m, Qt::Key_Delete);
    // A line break as the operator's Enter.
    const QStringList linhas = texto.split(QLatin1Char('\n'));
    // Enter goes between pieces, not after the last: "a\nb" types a, Enter, b.
    for (int i = 0; i < linhas.size(); ++i) {
      if (i > 0) QTest::keyClick(m, Qt::Key_Return);
      QTest::keyClicks(m, linhas[i]);
    }
  } else {
    ADD_FAILURE() << nome << " takes no text";
  }
  QApplication::processEvents();
}

// sendEvent runs the handlers before it returns, which is why the event can live on the stack. The
// application's real focus widget does not change.
void JanelaManifestacao::Entrar(const char* nome) {
  QWidget* w = Achar(nome);
  ASSERT_TRUE(w);
  QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(w, &e);
}

void JanelaManifestacao::Sair(const char* nome) {
  QWidget* w = Achar(nome);
  ASSERT_TRUE(w);
  QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &e);
}

// Both combos must be editable, since the typing goes to their line edits. An empty string leaves
// the combo blank.
void JanelaManifestacao::Mes(const QString& mes, const QString& ano) {
  for (const auto& [nome, texto] : {std::pair{"C_MANIFMES", mes}, std::pair{"C_MANIFANO", ano}}) {
    auto* c = Achar<QComboBox>(nome);
    ASSERT_TRUE(c);
    c->lineEdit()->selectAll();
    QTest::keyClick(c->lineEdit(), Qt::Key_Delete);
    QTest::keyClicks(c->lineEdit(), texto);
  }
  QApplication::processEvents();
}

// The first matching widget type decides the text. A missing widget passes through every cast as
// null and ends in the failure below, with an empty result.
QString JanelaManifestacao::Texto(const char* nome) {
  QWidget* w = Achar(nome);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* m = qobject_cast<QPlainTextEdit*>(w)) return m->toPlainText();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  ADD_FAILURE() << nome << " shows no text";
  return {};
}

void JanelaManifestacao::EscreverControle(const std::vector<NFeLista>& nfes, const std::string& mes) {
  std::string texto;
  for (const NFeLista& n : nfes) {
    texto += n.chave + "|1|" + n.cnpj + "|" + n.emissao + "|" + n.nome + "|" + n.numero + "|" + n.valor + "|" +
             n.protocolo + "|||||||||\r\n";
    for (const char* slot : {"2", "3", "4"}) texto += n.chave + "|" + slot + "|||||||||||||||\r\n";
  }
  fs::create_directories(Downloads(mes));
  WriteFile(Controle(mes), texto);
}

std::string JanelaManifestacao::Chave(int numero, const std::string& cnpj) {
  std::string n = std::to_string(numero);
  // Pads the number to nine digits, 101 becoming 000000101. It must not have more than nine, as
  // the unsigned subtraction would wrap.
  n.insert(0, 9 - n.size(), '0');
  // 43 digits: 4 + 2 + 14 + 2 + 3 + 9 + 1 + 8. The check digit computed over them makes 44. The
  // CNPJ therefore starts at offset 6 and the number at offset 25.
  const std::string corpo = "3524" + std::string("05") + cnpj + "55" + "001" + n + "1" + "00001234";
  return corpo + Modulo11DeTeste(corpo);
}

// The issuer's CNPJ is cut from the key, so the two cannot disagree. Just the name is escaped; the
// other values must already be valid XML text, and vNF uses a decimal point.
SimDocumentoDistribuicao JanelaManifestacao::Resumo(const std::string& nsu, const std::string& chave,
                                                    const std::string& nome, const std::string& vNF,
                                                    const std::string& nProt) {
  return {nsu, "resNFe_v1.01.xsd",
          "<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>" + chave +
              "</chNFe><CNPJ>" + chave.substr(6, 14) + "</CNPJ><xNome>" + EscaparXml(nome) +
              "</xNome><IE>111222333444</IE><dhEmi>2024-05-09T15:20:00-03:00</dhEmi><tpNF>1</tpNF><vNF>" + vNF +
              "</vNF><digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><dhRecbto>2024-05-09T15:21:10-03:00</dhRecbto>"
              "<nProt>" +
              nProt + "</nProt><cSitNFe>1</cSitNFe></resNFe>"};
}

// 138 gets the "found" reason; any other code gets the "none found" one, whatever it means.
void JanelaManifestacao::Distribuicao(int cStat, const std::string& ultNSU,
                                       const std::vector<SimDocumentoDistribuicao>& docs) {
  sim.AddService(kDistribuicao, kAcaoDistribuicao,
                 DistribuicaoDFe(sim, RetDistDFeInt(cStat,
                                                    cStat == 138 ? "Documento(s) localizado(s)"
                                                                 : "Nenhum documento localizado",
                                                    ultNSU, ultNSU, docs)));
}

// The constructor calls this with an empty list, under which the tests see events registered with
// cStat 135.
void JanelaManifestacao::EventoAN(std::vector<SimRespostaEvento> respostas) {
  sim.AddSefazService(kEventoAN, RecepcaoEvento4(std::move(respostas)));
}

// The month's control file must be written before this if the list is to hold anything.
void JanelaManifestacao::AbrirLista() {
  Clicar("Image40");
  Mes(QStringLiteral("05"), QStringLiteral("2024"));
  Clicar("B_CONTMANIF");
}

}  // namespace jox::test
