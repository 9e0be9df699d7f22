/*
 * Lays out the DANFE's printing options in two columns: a form on the left with printer, sizes,
 * logo and colour, and on the right the page format, the product's additional information and the
 * item options. The inputs are made through Nomeado with their Controle, and no value is read or
 * set here. Two actions reach core.configuracao: finishing the edit of the code column's width,
 * and pressing the colour button.
 */
#include "app/ui/AbaDanfe.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <memory>
#include <utility>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaDanfe::AbaDanfe(AppCore& core, QWidget* pai) : QWidget(pai) {
  auto* layout = new QHBoxLayout(this);
  auto* esquerda = new QFormLayout;
  layout->addLayout(esquerda);
  esquerda->addRow(QString(), Nomeado<QCheckBox>(Controle::C_PREVIEW, this, QString::fromUtf8("Visualizar antes de imprimir")));
  esquerda->addRow(QString::fromUtf8("Cópias:"), Nomeado<QSpinBox>(Controle::S_NUMCOPIAS, this));
  esquerda->addRow(QString::fromUtf8("Impressora:"), Nomeado<QLineEdit>(Controle::E_NOMEIMP, this));
  // The code column's width is taken when its box is left, never digit by digit ("1" on the
  // way to "120" is no width the forms draw); one they cannot draw is refused there.
  auto* largura = Nomeado<QSpinBox>(Controle::S_DANFELARGCOD, this);
  // Without tracking, typing 120 gives one valueChanged with 120 instead of 1, 12 and 120. The
  // arrows still report each step at once.
  largura->setKeyboardTracking(false);
  esquerda->addRow(QString::fromUtf8("Largura do código:"), largura);
  // The message box takes the focus away, which would end the edit once more while it is shown.
  auto verificando = std::make_shared<bool>(false);
  // The flag is shared because the lambda outlives the constructor, so a reference to a local
  // would dangle. It also lets the lambda change the flag without being mutable.
  connect(largura, &QSpinBox::editingFinished, this, [&core, verificando] {
    // A second editingFinished that arrives while the handler below is still running ends here.
    // The flag drops once the handler returns, so the next edit is checked again.
    if (*verificando) return;
    *verificando = true;
    core.configuracao.aoSairDaLarguraCodigo();
    *verificando = false;
  });
  esquerda->addRow(QString::fromUtf8("Casas decimais:"), Nomeado<QSpinBox>(Controle::S_DANFEDECIMAIS, this));
  esquerda->addRow(QString::fromUtf8("Tamanho da fonte:"), Nomeado<QSpinBox>(Controle::S_DANFEFONTE, this));
  // The logo's box and its indent, in pixels; 0 keeps the form's own.
  auto* logo = new QHBoxLayout;
  const std::pair<Controle, const char*> medidas[] = {
      {Controle::S_DANFELARG, "( Largura )"}, {Controle::S_DANFEALT, "( Altura )"}, {Controle::S_DANFERECUO, "( Recuo )"}};
  // Each measure becomes a small column, the spin box above its centred legend, and the three
  // columns stand side by side in one row of the form.
  for (const auto& [c, legenda] : medidas) {
    auto* coluna = new QVBoxLayout;
    coluna->addWidget(Nomeado<QSpinBox>(c, this));
    coluna->addWidget(Rotulo(legenda, this), 0, Qt::AlignHCenter);
    logo->addLayout(coluna);
  }
  esquerda->addRow(QString::fromUtf8("Logo p/ DANFE:"), logo);
  auto* cor = new QHBoxLayout;
  cor->addWidget(Nomeado<QLineEdit>(Controle::E_CORALTERNA, this));
  // A small framed sample beside the colour's text. Only its size and border are set here, not its
  // colour.
  auto* amostra = Nomeado<QFrame>(Controle::QUADROCORALTERNA, this);
  amostra->setFixedSize(24, 20);
  amostra->setFrameShape(QFrame::Box);
  cor->addWidget(amostra);
  auto* escolher = ComNome<QPushButton>("Image107", this, QStringLiteral("..."));
  escolher->setMaximumWidth(32);
  cor->addWidget(escolher);
  esquerda->addRow(QString::fromUtf8("Cor das linhas alternadas:"), cor);
  connect(escolher, &QPushButton::clicked, this, [&core] { core.configuracao.Image107Click(); });

  auto* direita = new QVBoxLayout;
  layout->addLayout(direita);
  // Radio buttons with the same parent exclude one another. The buttons are therefore children of
  // their group box and not of the tab: otherwise choosing "Paisagem" would clear the choice made
  // under the product's additional information.
  auto* formato = new QGroupBox(QString::fromUtf8(" Formato: "), this);
  auto* lf = new QVBoxLayout(formato);
  lf->addWidget(Nomeado<QRadioButton>(Controle::R_DANFERETRATO, formato, QString::fromUtf8("Retrato")));
  lf->addWidget(Nomeado<QRadioButton>(Controle::R_DANFEPAISAGEM, formato, QString::fromUtf8("Paisagem")));
  direita->addWidget(formato);
  auto* inf = new QGroupBox(QString::fromUtf8(" Informações adicionais do produto: "), this);
  auto* li = new QVBoxLayout(inf);
  li->addWidget(Nomeado<QRadioButton>(Controle::R_DANFEINFADPRODSEP, inf, QString::fromUtf8("Em linha separada")));
  li->addWidget(Nomeado<QRadioButton>(Controle::R_DANFEINFADPRODPROD, inf, QString::fromUtf8("Após a descrição")));
  li->addWidget(Nomeado<QRadioButton>(Controle::R_DANFEINFADPRODNAO, inf, QString::fromUtf8("Não mostrar")));
  direita->addWidget(inf);
  direita->addWidget(Nomeado<QCheckBox>(Controle::C_DANFEDETITEM, this, QString::fromUtf8("Cada detalhe do item em sua linha")));
  direita->addWidget(Nomeado<QCheckBox>(Controle::C_DANFEFANTA, this, QString::fromUtf8("Nome fantasia no lugar da razão social")));
  direita->addWidget(Nomeado<QCheckBox>(Controle::C_DANFEEAN, this, QString::fromUtf8("Mostrar o código EAN")));
  direita->addWidget(Nomeado<QCheckBox>(Controle::C_DANFEDETZEBRADO, this, QString::fromUtf8("Alternar a cor das linhas dos itens")));
  direita->addStretch();
}

}  // namespace jox
