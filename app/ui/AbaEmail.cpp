/*
 * Lays out two forms side by side: the sending account on the left and the destination addresses
 * on the right. The inputs are made through Nomeado with their Controle; the constructor leaves
 * its AppCore parameter unnamed and connects no signal. The right-hand form is kept in destinos_,
 * because adicionar appends further groups to it after construction.
 */
#include "app/ui/AbaEmail.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaEmail::AbaEmail(AppCore&, QWidget* pai) : QWidget(pai) {
  auto* layout = new QHBoxLayout(this);
  auto* conta = new QFormLayout;
  layout->addLayout(conta);
  conta->addRow(QString::fromUtf8("Servidor SMTP:"), Nomeado<QLineEdit>(Controle::E_HOST, this));
  conta->addRow(QString::fromUtf8("Porta:"), Nomeado<QLineEdit>(Controle::E_PORTA, this));
  conta->addRow(QString::fromUtf8("Usuário (email):"), Nomeado<QLineEdit>(Controle::E_ID, this));
  auto* senha = Nomeado<QLineEdit>(Controle::E_SENHA, this);
  // The password never shows on the screen (nor on its screenshots).
  senha->setEchoMode(QLineEdit::Password);
  conta->addRow(QString::fromUtf8("Senha:"), senha);
  conta->addRow(QString::fromUtf8("Nome do remetente:"), Nomeado<QLineEdit>(Controle::E_EMAILNOME, this));
  conta->addRow(QString::fromUtf8("Fone do remetente:"), Nomeado<QLineEdit>(Controle::E_EMAILFONE, this));
  conta->addRow(QString(), Nomeado<QCheckBox>(Controle::C_MAILAUT, this, QString::fromUtf8("O servidor exige TLS e autenticação")));
  // The four radio buttons are children of this box, which makes them exclude one another, so at
  // most one protocol is chosen.
  auto* tls = new QGroupBox(QString::fromUtf8(" Segurança: "), this);
  auto* lt = new QHBoxLayout(tls);
  lt->addWidget(Nomeado<QRadioButton>(Controle::R_SSL1, tls, QStringLiteral("TLS 1")));
  lt->addWidget(Nomeado<QRadioButton>(Controle::R_SSL2, tls, QStringLiteral("SSL 2")));
  lt->addWidget(Nomeado<QRadioButton>(Controle::R_SSL3, tls, QStringLiteral("SSL 3")));
  lt->addWidget(Nomeado<QRadioButton>(Controle::R_SSL23, tls, QStringLiteral("SSL 2/3")));
  // A row added without a label spans both columns of the form.
  conta->addRow(tls);

  auto* destinos = new QFormLayout;
  // Not an owning pointer: the form belongs to the tab's layout and lives as long as the tab does.
  destinos_ = destinos;
  layout->addLayout(destinos);
  destinos->addRow(QString::fromUtf8("Contador (todos):"), Nomeado<QLineEdit>(Controle::E_EMAILCONT, this));
  destinos->addRow(QString(), Nomeado<QCheckBox>(Controle::C_CONTPDF, this, QString::fromUtf8("Enviar também o PDF ao contador")));
  destinos->addRow(QString::fromUtf8("Cópia de segurança:"), Nomeado<QLineEdit>(Controle::E_EMAILBKP, this));
  const std::pair<Controle, const char*> contabil[] = {{Controle::E_1EMAILCONTABIL, "Contabilidade 1:"},
                                                       {Controle::E_2EMAILCONTABIL, "Contabilidade 2:"},
                                                       {Controle::E_3EMAILCONTABIL, "Contabilidade 3:"},
                                                       {Controle::E_4EMAILCONTABIL, "Contabilidade 4:"}};
  for (const auto& [c, texto] : contabil) destinos->addRow(QString::fromUtf8(texto), Nomeado<QLineEdit>(c, this));
  // Where the customer of a mail with several documents can check them.
  destinos->addRow(QString::fromUtf8("Portal da N.F.e.:"), Nomeado<QLineEdit>(Controle::E_SITENFE, this));
  destinos->addRow(QString::fromUtf8("Site da N.F.S.e.:"), Nomeado<QLineEdit>(Controle::E_SITENFSE, this));
}

void AbaEmail::adicionar(QWidget* grupo) {
  // The tab becomes the owner of grupo and deletes it along with its other children, so the caller
  // must not delete it afterwards through its own pointer. grupo must not be null, since it is
  // used at once.
  grupo->setParent(this);
  // Each call adds one row across the whole form, below the site addresses and any group added
  // before.
  destinos_->addRow(grupo);
}

}  // namespace jox
