/*
 * Builds the panel for a failed delivery mail: a red title, the cause of this failure, whom it did
 * not reach, a fixed list of usual causes and two buttons. The constructor does all the work and
 * gives the Nomeado labels only their look and place, not their text. From then on the panel just
 * passes each button's click to the EmailEntrega it was given.
 */
#include "app/ui/PainelErroEmail.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/mail/EmailEntrega.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// Each entry becomes one label, in this order, so a cause is added or dropped by editing this list
// alone.
constexpr const char* kCausas[] = {
    "* Seu servidor de email se encontra inoperante no momento; ",
    "* Voce não esta conectado à internet;",
    "* Sua internet esta muito lenta;",
    "* O certificado do servidor de email não é confiável, ou é de outro servidor;",
    "* Seu antivirus não permitiu a conexão;",
    "* O firewall do windows não permitiu a conexão;",
    "* O programa que utiliza para operações bancárias não permitiu a conexão;",
    "* Aplicativo não esta corretamente configurado para o envio do email;",
    "* Etc ...",
};

}  // namespace

// entrega is not owned, and both click handlers keep a reference to it, so it must outlive the
// panel.
PainelErroEmail::PainelErroEmail(EmailEntrega& entrega, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_ERROEMAIL)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  // This stretch and the one after the buttons share the spare height, which keeps the block
  // vertically centred.
  layout->addStretch();
  auto* titulo = Nomeado<QLabel>(Controle::L_ERROEMAIL1, this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  titulo->setFont(f);
  titulo->setStyleSheet(QStringLiteral("color: #c00000;"));
  titulo->setAlignment(Qt::AlignCenter);
  layout->addWidget(titulo);
  layout->addSpacing(8);
  // The cause of this failure, with the mail library's own reason, above the usual causes.
  auto* causa = Nomeado<QLabel>(Controle::L_ERROEMAIL3, this);
  // Without wrapping, a long reason would widen the whole panel's minimum width.
  causa->setWordWrap(true);
  causa->setAlignment(Qt::AlignCenter);
  causa->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(causa);
  // Whom the document did not reach: the customer's failure takes the accountant's and the
  // backup's mails with it.
  auto* naoEnviados = Nomeado<QLabel>(Controle::L_ERROEMAIL4, this);
  naoEnviados->setWordWrap(true);
  naoEnviados->setAlignment(Qt::AlignCenter);
  naoEnviados->setTextInteractionFlags(Qt::TextSelectableByMouse);
  layout->addWidget(naoEnviados);
  layout->addSpacing(12);
  auto* motivos = Nomeado<QLabel>(Controle::L_ERROEMAIL2, this);
  QFont fm = motivos->font();
  fm.setBold(true);
  motivos->setFont(fm);
  layout->addWidget(motivos);
  // Inside this loop causa is the list's text and hides the label of the same name above.
  for (const char* causa : kCausas) layout->addWidget(Rotulo(causa, this));
  layout->addSpacing(16);
  auto* novamente = ComNome<QPushButton>("Button13", this,
                                         QString::fromUtf8("Desejo TENTAR NOVAMENTE o envio do arquivo .XML e .PDF"));
  auto* depois = ComNome<QPushButton>("Button14", this,
                                      QString::fromUtf8("Desejo enviar DEPOIS o arquivo .XML e .PDF"));
  layout->addWidget(novamente);
  layout->addWidget(depois);
  layout->addStretch();
  connect(novamente, &QPushButton::clicked, this, [&entrega] { entrega.Button13Click(); });
  connect(depois, &QPushButton::clicked, this, [&entrega] { entrega.Button14Click(); });
}

}  // namespace jox
