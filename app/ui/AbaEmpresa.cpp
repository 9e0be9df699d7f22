#include "app/ui/AbaEmpresa.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <memory>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaEmpresa::AbaEmpresa(AppCore& core, QWidget* pai) : QWidget(pai) {
  auto* form = new QFormLayout(this);
  auto* codigo = Nomeado<QLineEdit>(Controle::E_NETCODE, this);
  codigo->setReadOnly(true);
  form->addRow(QString::fromUtf8("C.N.P.J. / C.P.F.:"), codigo);
  auto* uf = Nomeado<QLineEdit>(Controle::E_NETUF, this);
  uf->setReadOnly(true);
  uf->setMaximumWidth(60);
  form->addRow(QString::fromUtf8("Estado:"), uf);
  form->addRow(QString::fromUtf8("Razão social:"), Nomeado<QLineEdit>(Controle::E_NETRAZAO, this));
  // How the company signs its reports to the maker's support.
  form->addRow(QString::fromUtf8("Nome da empresa:"), Nomeado<QLineEdit>(Controle::E_CONFIGNOME, this));
  form->addRow(QString::fromUtf8("Contato(s):"), Nomeado<QLineEdit>(Controle::E_CONFIGCONTATO, this));
  form->addRow(QString::fromUtf8("Fone(s):"), Nomeado<QLineEdit>(Controle::E_CONFIGFONES, this));
  // How far the distribution of DF-e has read the company's documents.
  auto* nsu = Nomeado<QLineEdit>(Controle::E_NSU, this);
  nsu->setMaximumWidth(200);
  form->addRow(QString::fromUtf8("Último NSU:"), nsu);

  // The message box takes the focus away, which would end the edit once more while it is shown.
  auto verificando = std::make_shared<bool>(false);
  const std::pair<Controle, const char*> contatos[] = {{Controle::E_CNPJCONT1, "C.N.P.J. contato 1:"},
                                                       {Controle::E_CNPJCONT2, "C.N.P.J. contato 2:"},
                                                       {Controle::E_CNPJCONT3, "C.N.P.J. contato 3:"}};
  for (const auto& [c, texto] : contatos) {
    auto* e = Nomeado<QLineEdit>(c, this);
    e->setMaximumWidth(200);
    form->addRow(QString::fromUtf8(texto), e);
    connect(e, &QLineEdit::editingFinished, this, [&core, c = c, verificando] {
      if (*verificando) return;
      *verificando = true;
      core.configuracao.aoSairDoCnpjContato(c);
      *verificando = false;
    });
  }

  // A click converts the network time to the new offset at once (its handler).
  auto* verao = new QGroupBox(QString::fromUtf8("Horário de verão"), this);
  auto* lv = new QHBoxLayout(verao);
  lv->addWidget(Nomeado<QRadioButton>(Controle::R_HVERAOSIM, verao, QString::fromUtf8("Sim")));
  lv->addWidget(Nomeado<QRadioButton>(Controle::R_HVERAONAO, verao, QString::fromUtf8("Não")));
  lv->addStretch();
  form->addRow(verao);
}

}  // namespace jox
