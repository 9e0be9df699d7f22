/*
 * Lays out the receipt's printing options and the security codes in a single form, from top to
 * bottom. Each input is made through Nomeado with its Controle, and that Controle is its only tie
 * to the rest of the program here: the constructor leaves its AppCore parameter unnamed, connects
 * no signal and sets no value. The codes come from a small table whose last column says whether
 * the text is masked.
 */
#include "app/ui/AbaDanfce.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QSpinBox>
#include <tuple>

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
  // The company's NFC-e security codes (CSC) for the QR code, one pair per environment; the codes
  // are secrets and never show on the screen (nor on its screenshots).
  const std::tuple<Controle, const char*, bool> csc[] = {
      {Controle::E_IDCSCP, "Identificador do CSC (produção):", false},
      {Controle::E_CSCP, "CSC (produção):", true},
      {Controle::E_IDCSCH, "Identificador do CSC (homologação):", false},
      {Controle::E_CSCH, "CSC (homologação):", true}};
  // Each environment gives two rows, the identifier and then its code. With segredo false, as for
  // E_IDCSCP, the text stays readable; with true, as for E_CSCP, it is masked.
  for (const auto& [controle, legenda, segredo] : csc) {
    auto* edit = Nomeado<QLineEdit>(controle, this);
    // Password mode changes only what is drawn and blocks copying from the box; text() still
    // returns the real code.
    if (segredo) edit->setEchoMode(QLineEdit::Password);
    form->addRow(QString::fromUtf8(legenda), edit);
  }
}

}  // namespace jox
