/*
 * Builds the support screen in two bands: the message to the team with its attachment and status
 * marks above, and the remote tools, chat, closing button and contact data below. Four buttons
 * call CanalSuporte, which does the sending, attaching, chatting and closing. The contact group is
 * shown or hidden once, from the texts the state holds at construction.
 */
#include "app/ui/PainelSuporte.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/AppState.h"
#include "app/support/CanalSuporte.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// Takes UTF-8 text, since the literals of this screen hold accented letters.
QGroupBox* Grupo(const char* titulo, QWidget* pai) {
  return new QGroupBox(QString::fromUtf8(titulo), pai);
}

// Sets the object name from a literal instead of a Controle value; the tooltip is compulsory, so
// every button made here explains itself.
QPushButton* Botao(const char* nome, const char* texto, const char* dica, QWidget* pai) {
  auto* b = ComNome<QPushButton>(nome, pai, QString::fromUtf8(texto));
  b->setToolTip(QString::fromUtf8(dica));
  return b;
}

}  // namespace

// The state is read while the panel is being built and is not kept, whereas canal is captured by
// the click handlers and must outlive the panel.
PainelSuporte::PainelSuporte(CanalSuporte& canal, const AppState& estado, QWidget* pai)
    : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_SUPORTE)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Entrar em contato ou solicitar suporte à Equipe JOX", this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  titulo->setFont(f);
  layout->addWidget(titulo);

  // The request: the operator writes at the top of the memo; the clip marks the waiting files.
  auto* email = Grupo(" Desejo enviar um Email para a Equipe JOX: ", this);
  auto* le = new QVBoxLayout(email);
  // The memo has the only stretch in its group, and the group the only stretch in the panel, so
  // extra window height goes to the text being written.
  le->addWidget(Nomeado<QPlainTextEdit>(Controle::M_SUPORTE, email), 1);
  auto* acoes = new QGridLayout;
  auto* enviar = Nomeado<QPushButton>(Controle::Image73, email, QString::fromUtf8("Enviar o email"));
  enviar->setToolTip(QString::fromUtf8("Enviar o Email para a Equipe JOX"));
  auto* figura = Nomeado<QLabel>(Controle::Image82, email, QString::fromUtf8("✉"));
  QFont ff = figura->font();
  ff.setPointSize(ff.pointSize() + 8);
  figura->setFont(ff);
  auto* aguarde = Nomeado<QLabel>(Controle::L_SUPEMAIL, email);
  auto* clipe = Botao("Image74", "Anexar o TXT", "Anexar o 1º arquivo TXT ao Email", email);
  acoes->addWidget(clipe, 0, 0);
  acoes->addWidget(Lampada(Controle::OK_SUPANEXO, email), 0, 1, Qt::AlignLeft);
  acoes->addWidget(enviar, 1, 0);
  acoes->addWidget(Lampada(Controle::OK_SUPEMAIL, email), 1, 1, Qt::AlignLeft);
  // The picture spans both rows in column 2, beside the attach row and the send row with their
  // lamps.
  acoes->addWidget(figura, 0, 2, 2, 1);
  acoes->addWidget(aguarde, 1, 3);
  // Column 1 keeps at least 44 pixels whatever the lamps need, so the picture and the waiting text
  // do not shift sideways. Column 3 takes the spare width and holds the buttons to the left.
  acoes->setColumnMinimumWidth(1, 44);
  acoes->setColumnStretch(3, 1);
  le->addLayout(acoes);
  layout->addWidget(email, 1);

  auto* linha = new QHBoxLayout;
  auto* aplicativos = Nomeado<QGroupBox>(Controle::G_APLICATIVOS, this,
                                         QString::fromUtf8(" Solicitar suporte remoto autorizado à Equipe JOX: "));
  auto* la = new QGridLayout(aplicativos);
  // Shown as the operator knows them, never enabled, and wired to nothing.
  auto* ferramenta1 = Nomeado<QPushButton>(Controle::Image76, aplicativos, QString::fromUtf8("Team Viewer"));
  ferramenta1->setToolTip(QString::fromUtf8("Executar o Team Viewer QuickSupport"));
  auto* ferramenta2 = Nomeado<QPushButton>(Controle::Image111, aplicativos, QString::fromUtf8("ShowMyPc"));
  ferramenta2->setToolTip(QString::fromUtf8("Executar o ShowMyPc"));
  la->addWidget(ferramenta1, 0, 0);
  la->addWidget(ferramenta2, 0, 1);
  la->addWidget(Nomeado<QCheckBox>(Controle::C_SUPADM, aplicativos,
                                   QString::fromUtf8("Executar como Administrador. ")),
                1, 0, 1, 2);
  auto* indisponivel = Rotulo("O suporte remoto não está disponível nesta versão: as ferramentas "
                              "de acesso remoto são programas do Windows.",
                              aplicativos);
  // Wrapping lets this long sentence fold inside the group; on a single line it would force the
  // whole lower band wider.
  indisponivel->setWordWrap(true);
  indisponivel->setStyleSheet(QStringLiteral("color: #a00000;"));
  la->addWidget(indisponivel, 2, 0, 1, 2);
  linha->addWidget(aplicativos, 2);

  auto* coluna = new QVBoxLayout;
  auto* sala = Grupo(" Sala privativa ", this);
  auto* ls = new QHBoxLayout(sala);
  auto* papo = Botao("Image86", "Bate papo", "Iniciar um bate papo RESERVADO com a Equipe JOX !!!", sala);
  ls->addWidget(papo);
  coluna->addWidget(sala);
  auto* fechar = Grupo(" Fechar esta tela: ", this);
  auto* lf = new QHBoxLayout(fechar);
  auto* sair = ComNome<QPushButton>("Image78", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(sair);
  coluna->addWidget(fechar);
  // The band shares its width 2 to 1 to 2 among the remote tools, this column and the contact
  // group. When the contact group is hidden it takes no room, and the first two divide the width 2
  // to 1.
  linha->addLayout(coluna, 1);

  // The maker's phones and chat name, when the build gives them.
  auto* equipe = Grupo(" Equipe JOX: ", this);
  auto* lq = new QGridLayout(equipe);
  lq->addWidget(Rotulo("Fone(s):", equipe), 0, 0);
  lq->addWidget(Nomeado<QLabel>(Controle::E_FONESJOX, equipe), 0, 1);
  lq->addWidget(Rotulo("Bate papo:", equipe), 1, 0);
  lq->addWidget(Nomeado<QLabel>(Controle::E_CHATJOX, equipe), 1, 1);
  lq->setColumnStretch(1, 1);
  linha->addWidget(equipe, 2);
  // One of the two texts is enough to show the group; with both empty it is hidden. Texts that
  // arrive in the state later do not bring it back, so they have to be set before the panel is
  // created.
  equipe->setVisible(!estado.text(Controle::E_FONESJOX).empty() || !estado.text(Controle::E_CHATJOX).empty());
  layout->addLayout(linha);

  // The handlers belong to canal and take no arguments; the panel is the context object, so the
  // connections end with it.
  connect(enviar, &QPushButton::clicked, this, [&canal] { canal.Image73Click(); });
  connect(clipe, &QPushButton::clicked, this, [&canal] { canal.Image74Click(); });
  connect(papo, &QPushButton::clicked, this, [&canal] { canal.Image86Click(); });
  connect(sair, &QPushButton::clicked, this, [&canal] { canal.Image78Click(); });
}

}  // namespace jox
