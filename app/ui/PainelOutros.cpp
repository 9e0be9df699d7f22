/*
 * Builds the screen for events on a document (cancellation, contingency, correction letter, number
 * voiding and EPEC reconciliation) and, in AbridoresEventos, the buttons that open those
 * operations from elsewhere in the window. Clicks go to programa.eventos, except the one that goes
 * to core.configuracao. The reason text is the one piece of data handled here: each edit is
 * written to the application state, which may alter it, and the cursor is then put back. Both
 * widgets keep references to the Programa, which must outlive them.
 */
#include "app/ui/PainelOutros.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QVBoxLayout>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

// A mode's picture: a coloured badge with the operation's word.
QLabel* Emblema(Controle c, QWidget* pai, const char* texto, const char* cor) {
  // cor is put into the style sheet in place of %1, so it must be a colour that style sheets
  // understand, such as #2f6fb0. The size is fixed to keep the badges equal in the row, so a
  // longer caption needs its own line break, as the correction letter's has.
  auto* f = Nomeado<QLabel>(c, pai, QString::fromUtf8(texto));
  f->setAlignment(Qt::AlignCenter);
  f->setFixedSize(118, 40);
  f->setStyleSheet(QStringLiteral("QLabel { background: %1; color: white; font-weight: bold; border-radius: 6px; }")
                       .arg(QLatin1String(cor)));
  return f;
}

QLabel* Centrado(Controle c, QWidget* pai) {
  auto* l = Nomeado<QLabel>(c, pai);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

// Lays out the event group, the reconciliation group and the closing group from top to bottom,
// then connects the buttons. Nothing is hidden or chosen by mode in this constructor.
PainelOutros::PainelOutros(Programa& programa, QWidget* pai) : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_OUTROS)));
  setFrameShape(QFrame::StyledPanel);
  TelaEventos& tela = programa.eventos;
  auto* layout = new QVBoxLayout(this);

  auto* grupo = Nomeado<QGroupBox>(C::G_CC, this);
  auto* g = new QVBoxLayout(grupo);
  g->addWidget(Centrado(C::L_CCCAB1, grupo));
  g->addWidget(Centrado(C::L_CCCAB2, grupo));

  auto* meio = new QHBoxLayout;
  // These two badges are kept in variables because they also act as buttons; the other two are
  // only pictures. Creation order does not matter for the display, since the row follows the order
  // of the addWidget calls.
  auto* corr = Emblema(C::I_CCCORR, grupo, "Carta de\nCorreção", "#2f6fb0");
  auto* inu = Emblema(C::I_CCINU, grupo, "Inutilização", "#7a5195");
  meio->addWidget(Emblema(C::I_CCCANC, grupo, "Cancelamento", "#c0392b"));
  meio->addWidget(Emblema(C::I_CCCONT, grupo, "Contingência", "#d68910"));
  meio->addWidget(inu);
  meio->addWidget(corr);
  corr->setCursor(Qt::PointingHandCursor);
  inu->setCursor(Qt::PointingHandCursor);
  // A QLabel has no clicked signal, so the panel watches these two badges' events and
  // eventFilter() turns a mouse release into the call.
  corr->installEventFilter(this);
  inu->installEventFilter(this);

  auto* ninu = Nomeado<QGroupBox>(C::G_NINU, grupo, QString::fromUtf8(" Informações da N.F.: "));
  auto* ln = new QHBoxLayout(ninu);
  ln->addWidget(Rotulo("Série:", ninu));
  ln->addWidget(Nomeado<QSpinBox>(C::S_SERIEINU, ninu));
  ln->addWidget(Rotulo("Ano:", ninu));
  ln->addWidget(Nomeado<QSpinBox>(C::S_AINU, ninu));
  // The two radio buttons share ninu as parent, which makes them exclude each other; moving one to
  // another parent would break that.
  ln->addWidget(Nomeado<QRadioButton>(C::R_55INU, ninu, QString::fromUtf8("N.F.e.")));
  ln->addWidget(Nomeado<QRadioButton>(C::R_65INU, ninu, QString::fromUtf8("N.F.C.e.")));
  ln->addWidget(Rotulo("Número:", ninu));
  auto* numero = Nomeado<QSpinBox>(C::S_NINU, ninu);
  numero->setMinimumWidth(110);
  ln->addWidget(numero);
  meio->addWidget(ninu, 1);

  auto* ncorr = Nomeado<QGroupBox>(C::G_NCORR, grupo, QString::fromUtf8(" Sequência da Carta de Correção: "));
  auto* lc = new QVBoxLayout(ncorr);
  auto* linhaSeq = new QHBoxLayout;
  linhaSeq->addWidget(Rotulo("Esta é a", ncorr));
  linhaSeq->addWidget(Nomeado<QSpinBox>(C::S_NCORR, ncorr));
  linhaSeq->addWidget(Rotulo("ª Carta de Correção que envio", ncorr));
  linhaSeq->addStretch();
  lc->addLayout(linhaSeq);
  lc->addWidget(Rotulo("à Nota Fiscal Eletrônica selecionada.", ncorr));
  meio->addWidget(ncorr, 1);
  g->addLayout(meio);

  g->addWidget(Nomeado<QLabel>(C::L_CCMOTIVO, grupo));
  // Kept as a member because motivoEditado() reads and corrects it after each edit.
  motivo_ = Nomeado<QPlainTextEdit>(C::M_MOTIVO, grupo);
  motivo_->setFixedHeight(64);
  g->addWidget(motivo_);
  auto* baixo = new QHBoxLayout;
  baixo->addWidget(Nomeado<QLabel>(C::L_CANRESTAM, grupo));
  baixo->addStretch();
  auto* preparar = Nomeado<QPushButton>(C::B_PREPCAN, grupo, QStringLiteral(">>>"));
  preparar->setFixedWidth(48);
  baixo->addWidget(preparar);
  auto* confirmar = Nomeado<QPushButton>(C::B_CC, grupo);
  confirmar->setMinimumWidth(330);
  baixo->addWidget(confirmar);
  g->addLayout(baixo);
  layout->addWidget(grupo);

  auto* conc = Nomeado<QGroupBox>(C::G_conc, this, QString::fromUtf8(" Conciliação: "));
  auto* lconc = new QVBoxLayout(conc);
  auto* titulo = Rotulo("Envio de informações para conciliação.", conc);
  QFont ft = titulo->font();
  ft.setBold(true);
  titulo->setFont(ft);
  lconc->addWidget(titulo);
  // One label per line, so the line breaks are those written here and do not follow the panel's
  // width.
  for (const char* linha : {"O envio das informações de conciliação, deve ser utilizada para a N.F.E.",
                            "que foi transmitida anteriormente com o tipo de contingência EPEC,  enviando",
                            "agora todas as informações complementares para o servidor do SEFAZ.",
                            "A envio de conciliação deve ocorrer em um prazo máximo de 7 dias da",
                            "data de emissão da nota em contingência EPEC."})
    lconc->addWidget(Rotulo(linha, conc));
  auto* linhaConc = new QHBoxLayout;
  auto* liberar = ComNome<QPushButton>("Button2", conc, QStringLiteral(">>>"));
  liberar->setFixedWidth(48);
  linhaConc->addWidget(liberar);
  auto* conciliar = Nomeado<QPushButton>(C::B_CONC, conc,
                                         QString::fromUtf8("Sim, tenho certeza que desejo enviar a conciliação !"));
  linhaConc->addWidget(conciliar);
  linhaConc->addStretch();
  lconc->addLayout(linhaConc);
  layout->addWidget(conc);
  layout->addStretch();

  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* lf = new QHBoxLayout(fechar);
  auto* imagem = ComNome<QPushButton>("Image27", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(imagem);
  lf->addStretch();
  layout->addWidget(fechar);

  connect(preparar, &QPushButton::clicked, this, [&tela] { tela.B_PREPCANClick(); });
  connect(confirmar, &QPushButton::clicked, this, [&tela] { tela.B_CCClick(); });
  connect(conciliar, &QPushButton::clicked, this, [&tela] { tela.B_CONCClick(); });
  // Unlike the other buttons, this one goes to core.configuracao and not to the event handlers.
  connect(liberar, &QPushButton::clicked, this, [&programa] { programa.core.configuracao.Button2Click(); });
  connect(imagem, &QPushButton::clicked, this, [&tela] { tela.Image27Click(); });
  connect(motivo_, &QPlainTextEdit::textChanged, this, [this] { motivoEditado(); });
}

// Runs at each change of the reason, whether typed or set by code. It copies the text to the
// state, then compares the widget with what was typed to see whether the state changed it.
void PainelOutros::motivoEditado() {
  AppState& estado = programa_.core.estado;
  const std::string texto = Us(motivo_->toPlainText());
  // Ends the loop between widget and state: when the state rewrites the widget, textChanged calls
  // this method again, and that nested call stops here if the state already holds the text.
  if (texto == estado.text(C::M_MOTIVO)) return;
  // Read before setText(), because replacing the widget's whole text would lose the position.
  const int cursor = motivo_->textCursor().position();
  estado.setText(C::M_MOTIVO, texto);
  // The state may have replaced the text (a line break became a blank, a paste was cut): the
  // cursor stays where the operator was typing.
  if (Us(motivo_->toPlainText()) != texto) {
    QTextCursor c = motivo_->textCursor();
    // The text may now be shorter than the old position, and a QTextCursor refuses a position past
    // the end. With the cursor at 50 and the text cut to 40 characters, the minimum gives 40, the
    // end of the text. textCursor() returned a copy, so the move shows only after setTextCursor().
    c.setPosition(std::min(cursor, static_cast<int>(motivo_->toPlainText().size())));
    motivo_->setTextCursor(c);
  }
}

// Tells the badges apart by object name, so those names must stay equal to NomeControle()'s. The
// event is then passed on to the base class and not consumed, so the label still receives it.
bool PainelOutros::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::MouseButtonRelease) {
    TelaEventos& tela = programa_.eventos;
    if (alvo->objectName() == Qs(NomeControle(C::I_CCCORR))) tela.Image35Click();
    if (alvo->objectName() == Qs(NomeControle(C::I_CCINU))) tela.Image29Click();
  }
  return QFrame::eventFilter(alvo, e);
}

// Adds its buttons to the window's existing group for reopening XML when there is one, so it must
// be built after that group to share it. Buttons placed there belong to that group and not to this
// widget, though their connections end with this widget.
AbridoresEventos::AbridoresEventos(Programa& programa, QWidget& janela, QWidget* pai) : QWidget(pai) {
  auto* fora = new QHBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  QGroupBox* reabrir = nullptr;
  // The group is found by its exact title, surrounding spaces included: changing the title in one
  // place only would leave two separate groups. If several match, the last one found is used.
  for (QGroupBox* g : janela.findChildren<QGroupBox*>())
    if (g->title() == QString::fromUtf8(" Re abrir XML: ")) reabrir = g;
  if (!reabrir) {
    reabrir = new QGroupBox(QString::fromUtf8(" Re abrir XML: "), this);
    // Built with the group as parent, the layout installs itself there; the botao lambda relies on
    // reabrir->layout() not being null, and so must a group found in the window.
    new QHBoxLayout(reabrir);
    fora->addWidget(reabrir);
  }
  // Small pictures, as the search's own, so that the group keeps to its row; the hint names each.
  const auto botao = [reabrir](const char* nome, QStyle::StandardPixmap figura, const char* dica) {
    auto* b = ComNome<QPushButton>(nome, reabrir, QString());
    b->setIcon(b->style()->standardIcon(figura));
    b->setToolTip(QString::fromUtf8(dica));
    // The button has an icon and no text, so screen readers need the hint as its name.
    b->setAccessibleName(b->toolTip());
    reabrir->layout()->addWidget(b);
    return b;
  };
  auto* cancelar = botao("Image26", QStyle::SP_DialogCancelButton, "Cancelar uma nota");
  auto* cancelar2 = botao("Image28", QStyle::SP_BrowserStop, "Cancelar uma nota");
  auto* conciliar = botao("Image24", QStyle::SP_BrowserReload, "Conciliação");
  auto* corrigir = botao("Image35", QStyle::SP_FileDialogDetailedView, "Carta de Correção");
  // The group has grown since it took its place among the tools.
  reabrir->updateGeometry();

  auto* inut = new QGroupBox(QString::fromUtf8(" Inut. Nº:  "), this);
  auto* li = new QHBoxLayout(inut);
  auto* inutilizar = ComNome<QPushButton>("Image29", inut, QString::fromUtf8("Inutilizar"));
  inutilizar->setToolTip(QString::fromUtf8("Inutilizar um Nº"));
  li->addWidget(inutilizar);
  fora->addWidget(inut);

  // The correction and voiding buttons call the same handlers as the two clickable badges, so a
  // change to either handler affects both ways in.
  TelaEventos& tela = programa.eventos;
  connect(cancelar, &QPushButton::clicked, this, [&tela] { tela.Image26Click(); });
  connect(cancelar2, &QPushButton::clicked, this, [&tela] { tela.Image28Click(); });
  connect(conciliar, &QPushButton::clicked, this, [&tela] { tela.Image24Click(); });
  connect(corrigir, &QPushButton::clicked, this, [&tela] { tela.Image35Click(); });
  connect(inutilizar, &QPushButton::clicked, this, [&tela] { tela.Image29Click(); });
}

}  // namespace jox
