/*
 * Lets the operator choose the product origin and a tax situation for an item, then insert the
 * record. The choices are radio buttons tied to controls, so they are kept in the shared state and
 * not in this class. The insert button passes no values: its click only calls the tools object.
 */
#include "app/ui/PainelDefCst.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

using C = Controle;

PainelDefCst::PainelDefCst(Programa& programa, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_DEFCST)));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Negrito(Nomeado<QLabel>(C::L_DEFCST1, this)));
  layout->addWidget(Rotulo("Você pode difinir agora qual o CST/CSOSN deve ser lançado para o Produto:", this));
  layout->addWidget(Nomeado<QLabel>(C::L_DEFCST2, this));
  auto* origem = new QGroupBox(QString::fromUtf8(" Origem do Produto: "), this);
  auto* origens = new QHBoxLayout(origem);
  // Radio buttons with the same parent exclude one another, so a single origin can be chosen. The
  // caption is the control's own codigo, which keeps the screen in step with the definition.
  for (Controle c : {C::R_DEF0, C::R_DEF1, C::R_DEF2, C::R_DEF3, C::R_DEF4, C::R_DEF5, C::R_DEF6,
                     C::R_DEF7, C::R_DEF8})
    origens->addWidget(Nomeado<QRadioButton>(c, origem, Qs(Definicao(c).codigo)));
  layout->addWidget(origem);
  layout->addWidget(Rotulo("Estão disponíveis aqui, as Tributações sem cálculos de Impostos:", this));

  // The regime's group is shown by the auditor: CST for the normal regime, CSOSN for Simples.
  auto* grupos = new QHBoxLayout;
  // Builds one group of tax situations, each captioned with the prefix and the control's codigo: a
  // codigo of 40 under "CST " reads "CST 40". The buttons are children of their group, so a choice
  // in one group does not clear the one in the other.
  const auto situacoes = [this, grupos](Controle grupo, const char* prefixo, std::initializer_list<Controle> botoes) {
    auto* g = Nomeado<QGroupBox>(grupo, this);
    auto* l = new QVBoxLayout(g);
    for (Controle c : botoes)
      l->addWidget(Nomeado<QRadioButton>(c, g, QString::fromLatin1(prefixo) + Qs(Definicao(c).codigo)));
    grupos->addWidget(g);
  };
  situacoes(C::G_CST, "CST ", {C::R_DEF50, C::R_DEF40, C::R_DEF41, C::R_DEF60, C::R_DEF90});
  situacoes(C::G_CSOSN, "CSOSN ", {C::R_DEF300, C::R_DEF102, C::R_DEF103, C::R_DEF400, C::R_DEF500, C::R_DEF900});
  auto* lancar = new QGroupBox(QString::fromUtf8(" Lancar ..."), this);
  auto* l = new QVBoxLayout(lancar);
  auto* incluir = BotaoFerramenta("Image106", "Incluir", lancar, " Incluir o Registro Selecionado");
  l->addWidget(incluir);
  grupos->addWidget(lancar, 0, Qt::AlignBottom);
  grupos->addStretch();
  layout->addLayout(grupos);
  // A starting size for a panel that lies over another one; a layout that held it would override
  // this.
  resize(560, 340);

  FerramentasTxt& tools = programa.ferramentas;
  // Captures the tools object by reference, so programa must outlive the panel.
  connect(incluir, &QPushButton::clicked, this, [&tools] { tools.Image106Click(); });
}

}  // namespace jox
