/*
 * Builds the panel that makes a month's package of XML and PDF files, entirely in the constructor.
 * From the top it stacks the month and year, the bar for deleting old files, two option groups and
 * the exit. The generate and exit buttons call straight into TelaPacoteMensal, while the other
 * fields and bars are just created under their Controle identifiers. The click handlers hold that
 * object by reference, so it must live as long as the panel.
 */
#include "app/ui/PainelPdf.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/stored/TelaPacoteMensal.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

PainelPdf::PainelPdf(TelaPacoteMensal& tela, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_PDF)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Gerar os arquivos .PDF e .XML do mês e ano selecionado:", this);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  layout->addWidget(titulo);
  layout->addWidget(
      Rotulo("( utilizar esta opção para gerar os arquivos a serem entregues ao escritório contábil )", this));

  auto* data = new QHBoxLayout;
  data->addWidget(Rotulo("Mês:", this));
  auto* mes = Nomeado<QComboBox>(C::C_MESPDF, this);
  mes->setEditable(true);
  // The months are written with two digits, so 3 becomes "03"; code that reads the box gets that
  // form unless the operator types another.
  for (int m = 1; m <= 12; ++m) mes->addItem(QString::asprintf("%02d", m));
  // Adding the first item to an empty combo box selects it, so without this the panel would open
  // on "01" as if a month had been chosen. An index of -1 leaves the box blank.
  mes->setCurrentIndex(-1);
  data->addWidget(mes);
  data->addWidget(Rotulo("Ano:", this));
  auto* ano = Nomeado<QComboBox>(C::C_ANOPDF, this);
  ano->setEditable(true);
  // The list offers 2016 to 2020; as the box is editable, another year can be typed.
  for (int a = 2016; a <= 2020; ++a) ano->addItem(QString::number(a));
  ano->setCurrentIndex(-1);
  data->addWidget(ano);
  data->addStretch();
  layout->addLayout(data);

  auto* exclusao = new QHBoxLayout;
  exclusao->addWidget(Rotulo("Excluindo os arquivos antigos", this));
  exclusao->addWidget(BarraProgresso(C::G_PDFDEL, this, 10), 1);
  layout->addLayout(exclusao);

  // The option's caption is longer than the panel: it wraps inside the group.
  auto* opcao1 = new QGroupBox(this);
  auto* l1 = new QVBoxLayout(opcao1);
  auto* legenda1 = Rotulo(" Opção 1) - Gerar os arquivos Xml(s) e Pdf(s) para que eu possa anexar no meu "
                          "aplicativo de e-mail, e enviar para o Escritório Contábil: ",
                          opcao1);
  legenda1->setWordWrap(true);
  l1->addWidget(legenda1);
  auto* gerar = Nomeado<QPushButton>(C::Button19, opcao1, QString::fromUtf8("Gerar os arquivos ..."));
  auto* linha1 = new QHBoxLayout;
  linha1->addWidget(gerar);
  linha1->addWidget(BarraProgresso(C::G_PDF, opcao1, 14), 1);
  l1->addLayout(linha1);
  l1->addWidget(Rotulo("Gerando os arquivos para o mês e ano selecionado em:", opcao1));
  l1->addWidget(Nomeado<QLabel>(C::E_PATHXMLPDF, opcao1));
  layout->addWidget(opcao1);

  auto* opcao2 = new QGroupBox(
      QString::fromUtf8(" Opção 2) - Gerar os arquivos Xml(s) e Pdf(s) e enviar o e-mail automaticamente "
                        "para o Escritório Contábil: "),
      this);
  // The group has no Controle identifier, so its object name is set by hand for lookups by name.
  opcao2->setObjectName(QStringLiteral("G_OPCAO2"));
  auto* l2 = new QHBoxLayout(opcao2);
  auto* enderecos = new QGridLayout;
  enderecos->addWidget(Rotulo("( Preencha abaixo até 4 e-mails do seu Escritório Contabil )", opcao2), 0, 0, 1, 2);
  const std::pair<Controle, const char*> contabil[] = {{C::E_1EMAILCONTABIL, "1º Email:"},
                                                       {C::E_2EMAILCONTABIL, "2º Email:"},
                                                       {C::E_3EMAILCONTABIL, "3º Email:"},
                                                       {C::E_4EMAILCONTABIL, "4º Email:"}};
  // Row 0 holds the instruction across both columns, so address i goes on row i + 1: the first on
  // row 1, the fourth on row 4.
  for (int i = 0; i < 4; ++i) {
    enderecos->addWidget(Rotulo(contabil[i].second, opcao2), i + 1, 0);
    enderecos->addWidget(Nomeado<QLineEdit>(contabil[i].first, opcao2), i + 1, 1);
  }
  l2->addLayout(enderecos, 1);
  // The archive is made and mailed by the mail tools, which wire this image.
  auto* enviar = Nomeado<QPushButton>(C::Image118, opcao2, QString::fromUtf8("Enviar"));
  enviar->setToolTip(QString::fromUtf8("Enviar os Xml e PDF e-mail"));
  l2->addWidget(enviar, 0, Qt::AlignVCenter);
  // The 50 gauges, five rows of ten.
  auto* grade = new QGridLayout;
  grade->setSpacing(2);
  for (int n = 0; n < GradeGEC::kGauges; ++n) {
    // The identifier is computed from GEC01, so the gauges' enumerators must stay consecutive and
    // in order; a value inserted among them would shift the gauges after it.
    auto* g = BarraProgresso(static_cast<Controle>(static_cast<int>(C::GEC01) + n), opcao2, 8);
    g->setFixedWidth(18);
    // Division gives the row and the remainder the column: gauge n = 23 lands on row 2, column 3.
    grade->addWidget(g, n / 10, n % 10);
  }
  l2->addLayout(grade);
  layout->addWidget(opcao2);

  auto* sair = new QGroupBox(QString::fromUtf8(" Sair: "), this);
  auto* ls = new QHBoxLayout(sair);
  auto* fechar = ComNome<QPushButton>("Image53", sair, QString::fromUtf8("Sair"));
  ls->addWidget(fechar);
  ls->addStretch();
  layout->addWidget(sair);
  layout->addStretch();

  // Passing this as the context ends the connection when the panel is destroyed.
  connect(gerar, &QPushButton::clicked, this, [&tela] { tela.Button19Click(); });
  connect(fechar, &QPushButton::clicked, this, [&tela] { tela.Image53Click(); });
}

}  // namespace jox
