/*
 * Lays out the NFS-e printing and mail options, the choice of municipality and the settings of its
 * web service, each group in its own box. The inputs are made through Nomeado with their Controle;
 * the constructor leaves its AppCore parameter unnamed, connects no signal and sends nothing. The
 * address is free text here, with no validator on the box.
 */
#include "app/ui/AbaNfse.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaNfse::AbaNfse(AppCore&, QWidget* pai) : QWidget(pai) {
  auto* form = new QFormLayout(this);
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_PREVIEWNFSe, this, QString::fromUtf8("Visualizar antes de imprimir")));
  form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_EMAILNFSe, this, QString::fromUtf8("Enviar o XML e o PDF por email")));
  form->addRow(QString::fromUtf8("Cópias:"), Nomeado<QSpinBox>(Controle::S_NUMCOPIASNFSe, this));
  auto* prefeitura = new QGroupBox(QString::fromUtf8(" Prefeitura: "), this);
  // The two radio buttons have the group box as parent, so choosing one clears the other.
  auto* lp = new QVBoxLayout(prefeitura);
  lp->addWidget(Nomeado<QRadioButton>(Controle::R_NFSEPREFADEFINIR, prefeitura, QString::fromUtf8("A definir")));
  lp->addWidget(Nomeado<QRadioButton>(Controle::R_NFSEPREFQUELMARINDA, prefeitura, QString::fromUtf8("Quelmar Inda")));
  form->addRow(prefeitura);

  // The provider's service: nothing is sent while its address is empty.
  auto* servico = new QGroupBox(QString::fromUtf8(" Webservice da Prefeitura: "), this);
  auto* ls = new QFormLayout(servico);
  auto* host = Nomeado<QLineEdit>(Controle::E_NFSEHOST, servico);
  // The placeholder shows only while the box is empty and is never part of its text, so an
  // untouched address still reads as empty.
  host->setPlaceholderText(QString::fromUtf8("servidor[:porta]"));
  host->setToolTip(QString::fromUtf8("O envio usa https com o certificado do servidor verificado.\n"
                                     "Escreva http:// antes do endereço somente se a Prefeitura não aceitar https."));
  ls->addRow(QString::fromUtf8("Endereço:"), host);
  ls->addRow(QString::fromUtf8("Namespace do serviço:"), Nomeado<QLineEdit>(Controle::E_NFSENAMESPACE, servico));
  auto* conexao = Nomeado<QSpinBox>(Controle::S_NFSECONEXAO, servico);
  // The suffix is for display: a box that shows "30 s" has the value 30.
  conexao->setSuffix(QString::fromUtf8(" s"));
  ls->addRow(QString::fromUtf8("Tempo para conectar:"), conexao);
  auto* tempo = Nomeado<QSpinBox>(Controle::S_NFSETEMPO, servico);
  tempo->setSuffix(QString::fromUtf8(" s"));
  ls->addRow(QString::fromUtf8("Tempo total do envio:"), tempo);
  form->addRow(servico);
}

}  // namespace jox
