#include "app/ui/AbaNfse.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaNfse::AbaNfse(AppCore&, QWidget* pai) : QWidget(pai) {
  auto* form = new QFormLayout(this);
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_PREVIEWNFSe, this, QString::fromUtf8("Visualizar antes de imprimir")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_EMAILNFSe, this, QString::fromUtf8("Enviar o XML e o PDF por email")));
  form->addRow(QString::fromUtf8("Cópias:"), Nomeado<QSpinBox>(Controle::S_NUMCOPIASNFSe, this));
  auto* prefeitura = new QGroupBox(QString::fromUtf8(" Prefeitura: "), this);
  auto* lp = new QVBoxLayout(prefeitura);
  lp->addWidget(Nomeado<QRadioButton>(Controle::R_NFSEPREFADEFINIR, prefeitura, QString::fromUtf8("A definir")));
  lp->addWidget(Nomeado<QRadioButton>(Controle::R_NFSEPREFQUELMARINDA, prefeitura, QString::fromUtf8("Quelmar Inda")));
  form->addRow(prefeitura);
}

}  // namespace jox
