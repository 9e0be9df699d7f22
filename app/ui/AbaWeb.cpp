/*
 * Lays out three boxes from top to bottom: the environment, the browser and the address of the
 * private room. The inputs are made through Nomeado with their Controle; the constructor leaves
 * its AppCore parameter unnamed and connects no signal, so no choice is acted on here.
 */
#include "app/ui/AbaWeb.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaWeb::AbaWeb(AppCore&, QWidget* pai) : QWidget(pai) {
  auto* layout = new QVBoxLayout(this);
  auto* ambiente = new QGroupBox(QString::fromUtf8(" Ambiente: "), this);
  auto* la = new QVBoxLayout(ambiente);
  la->addWidget(Nomeado<QRadioButton>(Controle::R_AMBPROD, ambiente, QString::fromUtf8("Produção")));
  la->addWidget(Nomeado<QRadioButton>(Controle::R_AMBHOMO, ambiente, QString::fromUtf8("Homologação")));
  layout->addWidget(ambiente);
  auto* navegador = new QGroupBox(QString::fromUtf8(" Navegador: "), this);
  // The browser buttons have their own parent, apart from the environment's. Both choices
  // therefore stand at once: checking "Google Chrome" clears "Mozilla Firefox" but leaves
  // "Homologação" checked.
  auto* ln = new QVBoxLayout(navegador);
  ln->addWidget(Nomeado<QRadioButton>(Controle::R_SKYPEIE, navegador, QString::fromUtf8("Internet Explorer")));
  ln->addWidget(Nomeado<QRadioButton>(Controle::R_SKYPEGC, navegador, QString::fromUtf8("Google Chrome")));
  ln->addWidget(Nomeado<QRadioButton>(Controle::R_SKYPEMF, navegador, QString::fromUtf8("Mozilla Firefox")));
  layout->addWidget(navegador);
  // The address the support panel's private chat opens in the browser chosen above.
  auto* sala = new QGroupBox(QString::fromUtf8(" Sala privativa: "), this);
  auto* ls = new QFormLayout(sala);
  ls->addRow(QString::fromUtf8("Endereço:"), Nomeado<QLineEdit>(Controle::E_SKYPESALA, sala));
  layout->addWidget(sala);
  layout->addStretch();
}

}  // namespace jox
