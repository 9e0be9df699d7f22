/*
 * Shows the registry answer about a recipient as a grid of captions and boxes, with a separate
 * frame for a person's CPF. Each box is tied to a control, so the values come from the shared
 * state and are not set here. The two buttons pass their clicks to the program's recipient query,
 * one to write the answer and one to close the panel.
 */
#include "app/ui/PainelConsCad.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

// Boxes are left editable, and through LigacaoEstado an edit goes back into the control's state,
// not just onto the screen.
QLineEdit* Caixa(Controle c, QWidget* pai) {
  auto* e = Nomeado<QLineEdit>(c, pai);
  e->setReadOnly(false);
  return e;
}

}  // namespace

PainelConsCad::PainelConsCad(Programa& programa, QWidget* pai) : QFrame(pai) {
  setObjectName(Qs(NomeControle(C::P_CONSCAD)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Consulta o cadastro do Destinátario da N.F.e/N.F.C.e. pelo C.N.P.J./C.P.F. ,\nna base de dados da SEFAZ", this);
  QFont fonte = titulo->font();
  fonte.setBold(true);
  titulo->setFont(fonte);
  layout->addWidget(titulo);

  auto* grade = new QGridLayout;
  // Array order is row order: cStat is row 0 and CEP is row 16. The CPF frame below is placed by a
  // fixed row number, so adding or moving an entry above the C.N.P.J. row shifts the fields away
  // from it.
  const std::pair<Controle, const char*> campos[] = {
      {C::E_CONSCADCSTAT, "cStat:"},   {C::E_CONSCADMOTIVO, "Motivo:"},     {C::E_CONSCADNOME, "Nome:"},
      {C::E_CONSCADCNPJ, "C.N.P.J.:"}, {C::E_CONSCADIE, "I.E.:"},           {C::E_CONSCADCNAE, "CNAE:"},
      {C::E_CONSCADREGIME, "Regime:"}, {C::E_CONSCADDTINI, "Dt Início:"},   {C::E_CONSCADDTFIM, "Dt Baixa:"},
      {C::E_CONSCADEND, "Endereço:"},  {C::E_CONSCADNUM, "Nº:"},            {C::E_CONSCADCOMPL, "Complemento:"},
      {C::E_CONSCADBAIRRO, "Bairro:"}, {C::E_CONSCADCODMUN, "Cód/Município:"}, {C::E_CONSCADMUN, "Município:"},
      {C::E_CONSCADUF, "UF:"},         {C::E_CONSCADCEP, "CEP:"}};
  int linha = 0;
  for (const auto& [c, legenda] : campos) {
    grade->addWidget(Rotulo(legenda, this), linha, 0, Qt::AlignRight);
    grade->addWidget(Caixa(c, this), linha, 1);
    ++linha;
  }
  // A person's registry: the CPF beside the rest.
  auto* fisica = Nomeado<QFrame>(C::P_CONSCADFISICA, this);
  auto* f = new QVBoxLayout(fisica);
  f->addWidget(Rotulo("Cadastro de Pessoa Física", fisica));
  auto* cpf = new QHBoxLayout;
  cpf->addWidget(Rotulo("C.P.F.:", fisica));
  cpf->addWidget(Caixa(C::E_CONSCADCPF, fisica));
  f->addLayout(cpf);
  // Row 3, column 2, three rows high: the frame stands beside C.N.P.J., I.E. and CNAE, which are
  // rows 3 to 5.
  grade->addWidget(fisica, 3, 2, 3, 1, Qt::AlignTop);
  // Spare width goes to the boxes; the captions and the CPF frame keep their natural width.
  grade->setColumnStretch(1, 1);
  layout->addLayout(grade);

  auto* botoes = new QHBoxLayout;
  auto* gravar = Nomeado<QPushButton>(C::B_GRAVACONSCAD, this,
                                      QString::fromUtf8("Gravar as informações da consulta na NFe/NFCe"));
  auto* fechar = ComNome<QPushButton>("Image117", this, QString::fromUtf8("Fechar"));
  botoes->addWidget(gravar);
  botoes->addStretch();
  botoes->addWidget(fechar);
  layout->addLayout(botoes);
  layout->addStretch();

  // The clicks hold a reference to this member of programa, so programa must outlive the panel.
  ConsultaDestinatario& consulta = programa.consultaDestinatario;
  connect(gravar, &QPushButton::clicked, this, [&consulta] { consulta.B_GRAVACONSCADClick(); });
  connect(fechar, &QPushButton::clicked, this, [&consulta] { consulta.Image117Click(); });
}

}  // namespace jox
