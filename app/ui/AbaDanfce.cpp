#include "app/ui/AbaDanfce.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaDanfce::AbaDanfce(AppCore&, QWidget* pai) : QWidget(pai) {
  auto* form = new QFormLayout(this);
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_PREVIEWC, this, QString::fromUtf8("Visualizar antes de imprimir")));
  form->addRow(QString::fromUtf8("Cópias:"), Nomeado<QSpinBox>(Controle::S_NUMCOPIASC, this));
  form->addRow(QString::fromUtf8("Impressora:"), Nomeado<QLineEdit>(Controle::E_NOMEIMPCONS, this));
  form->addRow(QString::fromUtf8("Margem esquerda:"), Nomeado<QSpinBox>(Controle::S_DANFECLARGESQ, this));
  form->addRow(QString::fromUtf8("Margem direita:"), Nomeado<QSpinBox>(Controle::S_DANFECLARGDIR, this));
  form->addRow(QString::fromUtf8("Largura da bobina:"), Nomeado<QSpinBox>(Controle::S_DANFECLARGBOBINA, this));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_DANFECFANTA, this, QString::fromUtf8("Nome fantasia")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_DANFEC2LINHAS, this, QString::fromUtf8("Itens em duas linhas")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_DANFECEAN, this, QString::fromUtf8("Código EAN")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_DANFECLOGOLAT, this, QString::fromUtf8("Logotipo ao lado")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_DANFECQRLAT, this, QString::fromUtf8("QR Code ao lado")));
}

}  // namespace jox
