/*
 * Lays out the start-up frame once, in the constructor, as two layers. The lower layer is a column
 * of title, internet probe, lamps, bulletin group and download bar, held by a normal layout. The
 * upper one, the splash with the start button, is a child of the frame but belongs to no layout,
 * so resizeEvent has to size it. The widgets are created under their Controle identifiers and get
 * no live values or click handlers here.
 */
#include "app/ui/PainelPartida.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// The size is relative to the font the label already has: a 9 point font with aumento 6 gives 15
// points. The font must be sized in points, because QFont::pointSize returns -1 for one sized in
// pixels.
QLabel* Titulo(QWidget* pai, int aumento) {
  auto* titulo = Rotulo("joxPlau", pai);
  QFont f = titulo->font();
  f.setPointSize(f.pointSize() + aumento);
  f.setBold(true);
  titulo->setFont(f);
  titulo->setAlignment(Qt::AlignCenter);
  return titulo;
}

// A round lamp of the bulletin's fetch: its fill is the state's colour.
QFrame* Farol(Controle c, QWidget* pai) {
  auto* f = Nomeado<QFrame>(c, pai);
  f->setFixedSize(16, 16);
  f->setFrameShape(QFrame::Box);
  // The radius is half the fixed 16 pixel side, which turns the square's outline into a circle; a
  // new size needs a new radius.
  f->setStyleSheet(QStringLiteral("border-radius: 8px;"));
  return f;
}

}  // namespace

PainelPartida::PainelPartida(AppCore&, QWidget* pai) : QFrame(pai) {
  setObjectName(QStringLiteral("QUADROPARTIDA"));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* topo = new QHBoxLayout;
  topo->addWidget(Titulo(this, 6));
  auto* versao = Nomeado<QLabel>(Controle::L_JOXV2, this);
  versao->setAlignment(Qt::AlignRight | Qt::AlignBottom);
  topo->addWidget(versao);
  layout->addLayout(topo);

  // The internet probe: its bar, the failure mark, the connection's lamps.
  auto* net = new QHBoxLayout;
  net->addWidget(Rotulo("Internet:", this));
  net->addWidget(BarraProgresso(Controle::P_NET, this, 14), 1);
  auto* x = Nomeado<QLabel>(Controle::X_NET, this, QStringLiteral("X"));
  x->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  net->addWidget(x);
  layout->addLayout(net);
  // The probe's wait for a network that comes up after the program.
  auto* espera = Nomeado<QLabel>(Controle::L_NET, this);
  espera->setWordWrap(true);
  espera->setStyleSheet(QStringLiteral("color: #a00000;"));
  layout->addWidget(espera);

  auto* grade = new QGridLayout;
  const std::pair<Controle, const char*> lampadas[] = {
      {Controle::OK_NET, "Conexão com a Internet"},
      {Controle::OK_CADEADO, "Conexão segura"},
      {Controle::OK_CON, "Manual e ferramentas"},
      {Controle::OK_VAL, "Painel principal"}};
  int linha = 0;
  for (const auto& [c, texto] : lampadas) {
    grade->addWidget(Rotulo(texto, this), linha, 0);
    grade->addWidget(Lampada(c, this), linha, 1, Qt::AlignLeft);
    ++linha;
  }
  grade->setColumnMinimumWidth(1, 40);
  // Column 2 holds nothing and takes the spare width, so the lamps stay close to their captions
  // when the frame is widened.
  grade->setColumnStretch(2, 1);
  layout->addLayout(grade);

  // The bulletin: its lamps while it loads, then the reading step and the waits of its checks.
  auto* conexao = Nomeado<QGroupBox>(Controle::GroupBox5, this);
  auto* boletim = new QGridLayout(conexao);
  auto* farois = new QHBoxLayout;
  farois->addWidget(Rotulo("Boletim:", conexao));
  farois->addWidget(Farol(Controle::FAROL1, conexao));
  farois->addWidget(Farol(Controle::FAROL2, conexao));
  farois->addStretch();
  boletim->addLayout(farois, 0, 0, 1, 2);
  boletim->addWidget(Rotulo("Leitura", conexao), 1, 0);
  boletim->addWidget(BarraProgresso(Controle::P_CON, conexao, 10), 1, 1);
  const Controle esperas[] = {Controle::P_DOWN2, Controle::P_DOWN3, Controle::P_DOWN4,
                              Controle::P_DOWN5};
  // Rows 0 and 1 are taken by the lamps and the reading bar, so i + 2 serves both as grid row and
  // as attempt number: i = 0 puts "Tentativa 2" with P_DOWN2 on row 2, i = 3 puts "Tentativa 5"
  // with P_DOWN5 on row 5.
  for (int i = 0; i < 4; ++i) {
    boletim->addWidget(new QLabel(QStringLiteral("Tentativa %1").arg(i + 2), conexao), i + 2, 0);
    boletim->addWidget(BarraProgresso(esperas[i], conexao, 10), i + 2, 1);
  }
  layout->addWidget(conexao);
  auto* download = new QHBoxLayout;
  download->addWidget(Rotulo("Download:", this));
  download->addWidget(BarraProgresso(Controle::P_VAL, this, 10), 1);
  layout->addLayout(download);
  layout->addStretch();

  // Over it all until the start: the splash with the start button.
  run_ = Nomeado<QFrame>(Controle::P_RUN, this);
  run_->setFrameShape(QFrame::StyledPanel);
  // Without a filled background the bars and lamps underneath would show through the splash.
  run_->setAutoFillBackground(true);
  auto* splash = new QVBoxLayout(run_);
  splash->addStretch();
  splash->addWidget(Titulo(run_, 8));
  auto* sub = Rotulo("N.F.e. / N.F.C.e. / N.F.S.e.", run_);
  sub->setAlignment(Qt::AlignCenter);
  splash->addWidget(sub);
  auto* versaoRun = Nomeado<QLabel>(Controle::L_VERSAO, run_);
  versaoRun->setAlignment(Qt::AlignCenter);
  splash->addWidget(versaoRun);
  splash->addSpacing(24);
  auto* run = Nomeado<QPushButton>(Controle::B_RUN, run_, QString::fromUtf8("Iniciar"));
  run->setToolTip(QString::fromUtf8("Iniciar o aplicativo de N.F.e."));
  run->setMinimumHeight(48);
  splash->addWidget(run);
  splash->addSpacing(12);
  // The support panel before the start too (wired by the window).
  auto* suporte = ComNome<QPushButton>("Image6", run_, QString::fromUtf8("Suporte"));
  suporte->setToolTip(QString::fromUtf8("Entrar em contato ou solicitar suporte à Equipe JOX"));
  splash->addWidget(suporte);
  splash->addStretch();
}

// Sizes the splash by hand, since no layout does it, to the frame's whole inner rectangle, and
// raises it above its siblings. Neither call shows a hidden widget, so a resize after the start
// does not bring the splash back. The constructor has to set run_ before the first resize arrives.
void PainelPartida::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  run_->setGeometry(rect());
  run_->raise();
}

}  // namespace jox
