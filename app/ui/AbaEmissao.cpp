/*
 * Offers the seven emission types as radio buttons and, below them, a button for the EPEC
 * conciliation. The choice of a type is not handled here; the buttons only carry their Controle.
 * The ">>>" button calls core.configuracao.Button2Click, so core must outlive the signals of this
 * tab.
 */
#include "app/ui/AbaEmissao.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaEmissao::AbaEmissao(AppCore& core, QWidget* pai) : QWidget(pai) {
  auto* layout = new QVBoxLayout(this);
  auto* tipo = new QGroupBox(QString::fromUtf8(" Tipo de Emissão: "), this);
  auto* lt = new QVBoxLayout(tipo);
  const std::pair<Controle, const char*> tipos[] = {
      {Controle::R_NORMAL, "Normal"},   {Controle::R_CONTINGENCIA, "Contingência"},
      {Controle::R_EPEC, "EPEC"},       {Controle::R_FSDA, "FSDA"},
      {Controle::R_OFFLINE, "OffLine"}, {Controle::R_SVCAN, "SVC-AN"},
      {Controle::R_SVCRS, "SVC-RS"}};
  // All seven share the parent tipo, so Qt keeps them exclusive: checking "EPEC" unchecks
  // "Normal". The table's order is the order on the screen.
  for (const auto& [c, texto] : tipos) lt->addWidget(Nomeado<QRadioButton>(c, tipo, QString::fromUtf8(texto)));
  layout->addWidget(tipo);
  auto* conciliacao = new QHBoxLayout;
  conciliacao->addWidget(Rotulo("Liberar a conciliação da EPEC:", this));
  auto* liberar = ComNome<QPushButton>("Button2", this, QStringLiteral(">>>"));
  liberar->setMaximumWidth(48);
  conciliacao->addWidget(liberar);
  conciliacao->addStretch();
  layout->addLayout(conciliacao);
  layout->addStretch();
  connect(liberar, &QPushButton::clicked, this, [&core] { core.configuracao.Button2Click(); });
}

}  // namespace jox
