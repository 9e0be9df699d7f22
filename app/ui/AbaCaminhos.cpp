/*
 * Builds two forms under one tab widget: folders the operator may type or pick, and folders that
 * are only displayed. Two local tables drive the loops that make the folder rows, so a new folder
 * needs a table entry with its Controle. Finishing an edit of a folder calls
 * core.configuracao.aoSairDaPasta and its button calls escolherPasta, both with that folder's
 * Controle. The lambdas hold core by reference, so core must outlive the signals of this tab.
 */
#include "app/ui/AbaCaminhos.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

AbaCaminhos::AbaCaminhos(AppCore& core, QWidget* pai) : QWidget(pai) {
  auto* layout = new QVBoxLayout(this);
  auto* abas = new QTabWidget(this);
  layout->addWidget(abas);

  auto* configuraveis = new QWidget(abas);
  auto* form = new QFormLayout(configuraveis);
  struct Pasta {
    Controle edit;
    const char* botao;  // the "..." button, when the folder has one
    const char* rotulo;
  };
  // Rows appear in this order, and the loop hangs extra rows under two of them: the waiting time
  // follows E_PATHTXT, and the XML and PDF check boxes follow E_PATHPDF. Moving an entry moves its
  // extras with it.
  const Pasta pastas[] = {
      {Controle::E_PATHTXT, "Button3", "Pasta dos arquivos TXT:"},
      {Controle::E_PATHPDF, "Button20", "Pasta das cópias (PDF e XML):"},
      {Controle::E_PATHCONSCAD, "Button6", "Pasta das consultas do ERP:"},
      {Controle::E_PATHBOLBAN1, "Button11", "Pasta dos boletos 1:"},
      {Controle::E_PATHBOLBAN2, "Button23", "Pasta dos boletos 2:"},
      {Controle::E_PATHBOLBAN3, "Button24", "Pasta dos boletos 3:"},
      {Controle::E_PATHBOLBAN4, "Button25", "Pasta dos boletos 4:"},
      {Controle::E_PATHBOLBAN5, "Button26", "Pasta dos boletos 5:"}};
  for (const Pasta& p : pastas) {
    auto* linha = new QHBoxLayout;
    auto* e = Nomeado<QLineEdit>(p.edit, configuraveis);
    linha->addWidget(e);
    // editingFinished comes on Enter or when the box loses the focus, not at each letter. The
    // Controle is copied into the lambda because the local table that p refers to is gone once the
    // constructor returns.
    connect(e, &QLineEdit::editingFinished, this, [&core, c = p.edit] { core.configuracao.aoSairDaPasta(c); });
    // A null botao leaves the row with its edit alone; the eight entries above all name a button.
    if (p.botao) {
      auto* b = ComNome<QPushButton>(p.botao, configuraveis, QStringLiteral("..."));
      b->setMaximumWidth(32);
      linha->addWidget(b);
      connect(b, &QPushButton::clicked, this, [&core, c = p.edit] { core.configuracao.escolherPasta(c); });
    }
    form->addRow(QString::fromUtf8(p.rotulo), linha);
    if (p.edit == Controle::E_PATHTXT) {
      auto* espera = Nomeado<QSpinBox>(Controle::S_ESPERATXT, configuraveis);
      espera->setSuffix(QString::fromUtf8(" s"));
      espera->setToolTip(QString::fromUtf8(
          "Um TXT gravado na pasta é lido só depois de ficar este tempo fechado e sem mudar.\n"
          "Um arquivo movido (renomeado) para dentro da pasta é lido na hora.\n"
          "0: lido assim que o ERP o fecha."));
      form->addRow(QString::fromUtf8("Espera pelo TXT completo:"), espera);
    }
    if (p.edit == Controle::E_PATHPDF) {
      form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_SXML, configuraveis,
                                                 QString::fromUtf8("Copiar o XML para a pasta das cópias")));
      form->addRow(QString(), Nomeado<QCheckBox>(Controle::C_SPDF, configuraveis,
                                                 QString::fromUtf8("Copiar o PDF para a pasta das cópias")));
    }
  }
  abas->addTab(configuraveis, QString::fromUtf8("Configuráveis"));

  auto* fixos = new QWidget(abas);
  auto* formFixos = new QFormLayout(fixos);
  const std::pair<Controle, const char*> arvore[] = {
      {Controle::E_PATHGERAXML, "Documento em emissão:"}, {Controle::E_PATHNFE, "N.F.e. autorizadas:"},
      {Controle::E_GRVTXT, "TXT emitidos:"},              {Controle::E_PATHEVENTO, "Eventos:"},
      {Controle::E_PATHINU, "Inutilizações:"},            {Controle::E_PATHDOWN, "Downloads:"},
      {Controle::E_PATHSALVAR, "Envios e retornos:"},     {Controle::E_PATHSCHEMAS, "Schemas:"},
      {Controle::E_PATHEMAIL, "Email:"},                  {Controle::E_PATHCAMPDF, "Cópias do mês:"}};
  for (const auto& [c, rotulo] : arvore) {
    auto* e = Nomeado<QLineEdit>(c, fixos);
    // Read-only rather than disabled, so the operator can still select and copy the path. No
    // signal is connected, as there is no edit to act on.
    e->setReadOnly(true);
    formFixos->addRow(QString::fromUtf8(rotulo), e);
  }
  abas->addTab(fixos, QString::fromUtf8("Nfe/Nfce Fixos"));
}

}  // namespace jox
