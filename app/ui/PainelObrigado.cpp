/*
 * Builds a static closing panel: a bold title over three centred labels, held in the middle by a
 * stretch above and below. It connects no signals and leaves its AppCore parameter unused.
 */
#include "app/ui/PainelObrigado.h"

#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

PainelObrigado::PainelObrigado(AppCore&, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_OBRIGADO)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Obrigado por utilizar o joxPlau.", this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 4);
  titulo->setFont(f);
  titulo->setAlignment(Qt::AlignCenter);
  layout->addStretch();
  layout->addWidget(titulo);
  for (Controle c : {Controle::L_OBR1, Controle::L_OBR2, Controle::L_OBR3}) {
    // The labels start without text here; their Controle names identify them.
    auto* l = Nomeado<QLabel>(c, this);
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
  }
  layout->addStretch();
}

}  // namespace jox
