/*
 * Builds the update panel as one fixed column: enlarged headings, a two-column grid of captions
 * and progress bars, and a red closing notice. The constructor only lays out widgets and connects
 * no signal, so progress has to reach the bars from outside, through their controls.
 */
#include "app/ui/PainelAtualizacao.h"

#include <QGridLayout>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

// Grows the label's own font instead of setting a fixed size: with a 9 point font, an aumento of 8
// gives 17 points. The font must be sized in points, because pointSize() is -1 for one sized in
// pixels.
QLabel* Destaque(const char* texto, QWidget* pai, int aumento) {
  auto* l = Rotulo(texto, pai);
  QFont f = l->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + aumento);
  l->setFont(f);
  l->setAlignment(Qt::AlignCenter);
  return l;
}

}  // namespace

PainelAtualizacao::PainelAtualizacao(AppCore&, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_DOWNINS)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Destaque("Atualização", this, 8));
  layout->addWidget(Destaque("Automática", this, 8));
  layout->addWidget(Destaque("Aguarde ...", this, 2));
  layout->addSpacing(10);

  auto* grade = new QGridLayout;
  // Array order is row order on screen. An entry with an empty caption still takes a row of its
  // own.
  const std::pair<const char*, C> barras[] = {{"Download ...", C::P_ENTRADA},
                                              {"", C::G0},
                                              {"", C::G2},
                                              {"Extraindo a Biblioteca ...", C::G3},
                                              {"Atualizando a versão ...", C::G4},
                                              {"Finalizando ...", C::G5}};
  int linha = 0;
  for (const auto& [texto, barra] : barras) {
    grade->addWidget(Rotulo(texto, this), linha, 0);
    grade->addWidget(BarraProgresso(barra, this, 12), linha, 1);
    ++linha;
  }
  grade->setColumnStretch(1, 1);
  layout->addLayout(grade);
  layout->addSpacing(10);
  // The update ends without a key press, so the notice keeps only what the operator does next.
  auto* aviso = Destaque("Depois, execute\no aplicativo novamente.", this, 2);
  aviso->setStyleSheet(QStringLiteral("color: #c00000;"));
  layout->addWidget(aviso);
  layout->addStretch();
}

}  // namespace jox
