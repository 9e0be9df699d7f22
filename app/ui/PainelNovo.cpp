/*
 * Builds the first-run form: the company's number, its state and one button. The constructor only
 * lays out the fields and does not read or check them; the click goes to
 * core.config.Button1Click().
 */
#include "app/ui/PainelNovo.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/AppCore.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

// The 26 states and the Federal District, 27 codes in alphabetical order, which is also the order
// of the combo's indexes.
constexpr const char* kEstados[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                                    "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                                    "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

}  // namespace

PainelNovo::PainelNovo(AppCore& core, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(Controle::P_NOVO)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Primeira execução", this);
  QFont f = titulo->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 2);
  titulo->setFont(f);
  titulo->setWordWrap(true);
  layout->addWidget(titulo);
  auto* texto = Rotulo("Informe o C.N.P.J. (ou C.P.F.) e o estado da empresa.", this);
  texto->setWordWrap(true);
  layout->addWidget(texto);

  auto* form = new QFormLayout;
  form->setRowWrapPolicy(QFormLayout::WrapAllRows);
  auto* cnpj = Nomeado<QLineEdit>(Controle::E_NOVOCNPJ, this);
  // The placeholder is only a hint shown while the field is empty; it neither masks nor limits
  // what is typed, so a CPF can be entered too.
  cnpj->setPlaceholderText(QStringLiteral("99.999.999/9999-99"));
  form->addRow(QString::fromUtf8("C.N.P.J. / C.P.F.:"), cnpj);
  auto* uf = Nomeado<QComboBox>(Controle::C_NOVAUF, this);
  for (const char* e : kEstados) uf->addItem(QString::fromLatin1(e));
  // A combo box selects its first item as soon as one is added, so without this line AC would
  // stand as if the operator had chosen it.
  uf->setCurrentIndex(-1);
  form->addRow(QString::fromUtf8("Estado:"), uf);
  layout->addLayout(form);

  auto* botao = ComNome<QPushButton>("Button1", this, QString::fromUtf8(" Fechar e Re-iniciar !!!"));
  layout->addWidget(botao);
  layout->addStretch();
  connect(botao, &QPushButton::clicked, this, [&core] { core.config.Button1Click(); });
}

}  // namespace jox
