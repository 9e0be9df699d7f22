#include "app/ui/PainelPartida.h"

#include <QGridLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

PainelPartida::PainelPartida(AppCore&, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_RUN)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);

  auto* titulo = Rotulo("joxPlau", this);
  QFont f = titulo->font();
  f.setPointSize(f.pointSize() + 8);
  f.setBold(true);
  titulo->setFont(f);
  titulo->setAlignment(Qt::AlignCenter);
  layout->addWidget(titulo);
  auto* sub = Rotulo("N.F.e. / N.F.C.e. / N.F.S.e.", this);
  sub->setAlignment(Qt::AlignCenter);
  layout->addWidget(sub);

  auto* run = Nomeado<QPushButton>(Controle::B_RUN, this, QString::fromUtf8("Iniciar"));
  run->setToolTip(QString::fromUtf8("Iniciar o aplicativo de N.F.e."));
  run->setMinimumHeight(48);
  layout->addWidget(run);

  auto* farois = new QHBoxLayout;
  for (Controle c : {Controle::FAROL1, Controle::FAROL2}) {
    auto* farol = Nomeado<QLabel>(c, this, QString::fromUtf8("●"));
    farol->setStyleSheet(QStringLiteral("color: #e0a000; font-size: 18px;"));
    farois->addWidget(farol);
  }
  farois->addStretch();
  layout->addLayout(farois);

  auto* net = new QHBoxLayout;
  auto* barra = Nomeado<QProgressBar>(Controle::P_NET, this);
  barra->setTextVisible(false);
  barra->setMaximumHeight(14);
  net->addWidget(barra);
  auto* x = Nomeado<QLabel>(Controle::X_NET, this, QStringLiteral("X"));
  x->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  net->addWidget(x);
  layout->addLayout(net);

  auto* grade = new QGridLayout;
  const std::pair<Controle, const char*> lampadas[] = {
      {Controle::OK_NET, "Internet"},
      {Controle::OK_CADEADO, "Conexão segura"},
      {Controle::OK_CON, "Boletim"},
      {Controle::OK_VAL, "Painel principal"}};
  int linha = 0;
  for (const auto& [c, texto] : lampadas) {
    grade->addWidget(Rotulo(texto, this), linha, 0);
    grade->addWidget(Lampada(c, this), linha, 1, Qt::AlignLeft);
    ++linha;
  }
  grade->setColumnMinimumWidth(1, 40);
  layout->addLayout(grade);
  layout->addStretch();
}

}  // namespace jox
