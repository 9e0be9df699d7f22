/*
 * Lays out one form with the serial number and PIN boxes, two buttons and four labels, and hands
 * the work to core.certificado. Finishing an edit in either box runs the same check, while the
 * buttons start the import or the search. The labels are only created here with their Controle;
 * this class never fills them.
 */
#include "app/ui/AbaCertificado.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaCertificado::AbaCertificado(AppCore& core, QWidget* pai) : QWidget(pai) {
  auto* form = new QFormLayout(this);
  auto* numero = Nomeado<QLineEdit>(Controle::E_CERTNUM, this);
  form->addRow(QString::fromUtf8("Número de série:"), numero);
  auto* senha = Nomeado<QLineEdit>(Controle::E_CERTSENHA, this);
  // The PIN never shows on the screen (nor on its screenshots).
  senha->setEchoMode(QLineEdit::Password);
  form->addRow(QString::fromUtf8("Senha (PIN):"), senha);
  auto* pesquisa = ComNome<QPushButton>("BitBtn5", this, QString::fromUtf8("Pesquisar"));
  pesquisa->setToolTip(QString::fromUtf8("Inicia ou continua a pesquisa do nome"));
  form->addRow(QString(), pesquisa);
  auto* importar = ComNome<QPushButton>("B_IMPORTACERT", this, QString::fromUtf8("Importar certificado A1 (.pfx) ..."));
  form->addRow(QString(), importar);
  form->addRow(QString::fromUtf8("Vencimento:"), Nomeado<QLabel>(Controle::L_CERTVENC, this));
  form->addRow(QString::fromUtf8("Empresa:"), Nomeado<QLabel>(Controle::L_CERTEMPRESA, this));
  form->addRow(QString::fromUtf8("C.N.P.J. / C.P.F.:"), Nomeado<QLabel>(Controle::L_CERTCNPJ, this));
  form->addRow(QString::fromUtf8("Certificadora:"), Nomeado<QLabel>(Controle::L_CERTCERTIFICADORA, this));

  // isVisible() is read when the signal arrives, not when the lambda is made, so the handler
  // learns whether the tab is on the screen at that moment. Each of the two connections keeps its
  // own copy of this local lambda.
  const auto verificar = [this, &core] { core.certificado.aoMexerNoCertificado(isVisible()); };
  connect(numero, &QLineEdit::editingFinished, this, verificar);
  connect(senha, &QLineEdit::editingFinished, this, verificar);
  connect(importar, &QPushButton::clicked, this, [&core] { core.certificado.importarCertificado(); });
  connect(pesquisa, &QPushButton::clicked, this, [this, &core] { core.certificado.BitBtn5Click(isVisible()); });
}

}  // namespace jox
