/*
 * Builds the search for sales by the customer's document and shows its result in a five-column
 * grid. The year, month, document and search button feed TelaPesquisaXml, which keeps the rows and
 * calls back when they change; mostrarGrade then redraws the grid from them. Leaving a document
 * box by the keyboard also reaches that class, through eventFilter. Below the grid, adicionarGrupo
 * places tool groups three to a row, starting with the two number groups made here.
 */
#include "app/ui/PainelPesqXml.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/stored/TelaPesquisaXml.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

QComboBox* Anos(Controle c, QWidget* pai) {
  auto* combo = Nomeado<QComboBox>(c, pai);
  combo->setEditable(true);
  for (int ano = 2016; ano <= 2020; ++ano) combo->addItem(QString::number(ano));
  // Undoes the automatic selection of the first item, so the year starts blank and has to be
  // chosen or typed.
  combo->setCurrentIndex(-1);
  return combo;
}

}  // namespace

PainelPesqXml::PainelPesqXml(TelaPesquisaXml& tela, QWidget* pai) : QFrame(pai), tela_(tela) {
  setObjectName(Qs(NomeControle(C::P_PESQXML)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);

  auto* localizar = Nomeado<QGroupBox>(C::GroupBox54, this);
  auto* l = new QVBoxLayout(localizar);
  auto* linhaAno = new QHBoxLayout;
  linhaAno->addWidget(Rotulo("No Ano:", localizar));
  auto* ano = Anos(C::C_ANOACHA, localizar);
  linhaAno->addWidget(ano);
  auto* mes = Nomeado<QComboBox>(C::C_MESACHA, localizar);
  // Unlike the year, the month is not reset to -1 and cannot be typed, so the box starts on "01".
  for (int m = 1; m <= 12; ++m) mes->addItem(QString::asprintf("%02d", m));
  linhaAno->addWidget(mes);
  linhaAno->addSpacing(16);
  linhaAno->addWidget(Rotulo("Pelo Nº do Doc.:", localizar));
  linhaAno->addWidget(Nomeado<QRadioButton>(C::R_PCNPJ, localizar));
  linhaAno->addWidget(Rotulo("C.N.P.J.:", localizar));
  auto* cnpj = Nomeado<QLineEdit>(C::M_PCNPJ, localizar);
  // The mask accepts digits alone and supplies the punctuation; the space after the semicolon is
  // the character shown for a blank. QLineEdit::text drops the blanks but keeps the punctuation,
  // so an untouched box reads as "../-" and not as an empty string. The C.P.F. box below works the
  // same way.
  cnpj->setInputMask(QStringLiteral("99.999.999/9999-99; "));
  cnpj->setMinimumWidth(130);
  linhaAno->addWidget(cnpj);
  linhaAno->addWidget(Nomeado<QRadioButton>(C::R_PCPF, localizar));
  linhaAno->addWidget(Rotulo("C.P.F.:", localizar));
  auto* cpf = Nomeado<QLineEdit>(C::M_PCPF, localizar);
  cpf->setInputMask(QStringLiteral("999.999.999-99; "));
  cpf->setMinimumWidth(105);
  linhaAno->addWidget(cpf);
  linhaAno->addStretch();
  l->addLayout(linhaAno);

  auto* linhaBusca = new QHBoxLayout;
  auto* buscar = Nomeado<QPushButton>(C::Button12, localizar,
                                      QString::fromUtf8("Desejo localizar as vendas pelo documento selecionado"));
  linhaBusca->addWidget(buscar);
  linhaBusca->addWidget(Rotulo("Nome do Cliente:", localizar));
  auto* nome = Nomeado<QLineEdit>(C::E_NOMEPESQ, localizar);
  nome->setReadOnly(true);
  linhaBusca->addWidget(nome, 1);
  l->addLayout(linhaBusca);

  grade_ = ComNome<QTableWidget>("GRIDPESQ", localizar, 0, 5);
  QStringList cabecalhos;
  for (std::string_view c : PesquisaPorDocumento::kCabecalhos) cabecalhos << Qs(c);
  grade_->setHorizontalHeaderLabels(cabecalhos);
  for (int i = 0; i < 5; ++i) grade_->setColumnWidth(i, PesquisaPorDocumento::kLarguras[static_cast<std::size_t>(i)]);
  // The columns keep their designed widths; a smaller face fits the dates and totals in them.
  QFont fonte = grade_->font();
  fonte.setPixelSize(11);
  grade_->setFont(fonte);
  grade_->horizontalHeader()->setFont(fonte);
  grade_->setTextElideMode(Qt::ElideNone);
  grade_->setWordWrap(false);
  // The vertical header sets the height of the rows even though it is hidden on the next line.
  grade_->verticalHeader()->setDefaultSectionSize(24);
  grade_->verticalHeader()->hide();
  grade_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  l->addWidget(grade_, 1);
  auto* progresso = Nomeado<QProgressBar>(C::G_PESQDOC, localizar);
  progresso->setTextVisible(false);
  progresso->setMaximumHeight(10);
  l->addWidget(progresso);

  // The finders' groups: the number boxes here, their buttons added by their tools.
  ferramentas_ = new QGridLayout;
  // The third column (the reprint's boxes and labels) takes the room the number groups leave.
  ferramentas_->setColumnStretch(2, 1);
  auto* nfe = new QGroupBox(QString::fromUtf8(" Nota Fiscal: "), localizar);
  // The number on its own row; the finders add their rows of images under it.
  auto* ln = new QVBoxLayout(nfe);
  auto* numeroNFe = Nomeado<QSpinBox>(C::S_ACHANFE, nfe);
  numeroNFe->setMinimumWidth(100);
  ln->addWidget(numeroNFe);
  auto* nfce = new QGroupBox(QString::fromUtf8(" Nota Fiscal Consumidor:  "), localizar);
  auto* lc = new QVBoxLayout(nfce);
  auto* numeroNFCe = Nomeado<QSpinBox>(C::S_ACHANFCE, nfce);
  numeroNFCe->setMinimumWidth(100);
  lc->addWidget(numeroNFCe);
  adicionarGrupo(nfe);
  adicionarGrupo(nfce);
  l->addLayout(ferramentas_);
  layout->addWidget(localizar, 1);

  auto* fechar = Nomeado<QGroupBox>(C::GroupBox55, this);
  auto* lf = new QHBoxLayout(fechar);
  auto* imagem = ComNome<QPushButton>("Image47", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(imagem);
  lf->addStretch();
  layout->addWidget(fechar);

  connect(buscar, &QPushButton::clicked, this, [this] { tela_.Button12Click(); });
  connect(imagem, &QPushButton::clicked, this, [this] { tela_.Image47Click(); });
  cnpj->installEventFilter(this);
  cpf->installEventFilter(this);
  // The callback covers later changes of the result; the direct call after it shows the rows that
  // tela_ already holds.
  tela_.aoMudarGrade([this] { mostrarGrade(); });
  mostrarGrade();
}

// Places groups from left to right, three to a row, by a running count: the first three get
// columns 0 to 2 of row 0, and the fourth, with grupos_ at 3, starts row 1. The order of the calls
// therefore decides the positions. ferramentas_ must exist before the first call.
void PainelPesqXml::adicionarGrupo(QWidget* grupo) {
  grupo->setParent(this);
  ferramentas_->addWidget(grupo, grupos_ / 3, grupos_ % 3);
  ++grupos_;
}

// Redraws the whole grid from the current result. Setting the row count first drops surplus rows,
// and an empty result leaves none. setItem takes ownership of the new item and deletes the one it
// replaces, so repeated redraws do not pile up items. A row of the result must hold at least five
// values.
void PainelPesqXml::mostrarGrade() {
  const auto& linhas = tela_.grade();
  grade_->setRowCount(static_cast<int>(linhas.size()));
  for (int r = 0; r < grade_->rowCount(); ++r)
    for (int c = 0; c < 5; ++c)
      grade_->setItem(r, c, new QTableWidgetItem(Qs(linhas[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)])));
}

// Tells the boxes apart by object name and treats a target that is not M_PCNPJ as the C.P.F. box,
// so the filter must be installed on these two alone. Pressing Tab in the C.N.P.J. box calls
// M_PCNPJExit, while a mouse click on another field does not. The event is passed on in either
// case.
bool PainelPesqXml::eventFilter(QObject* alvo, QEvent* e) {
  const bool cnpj = alvo->objectName() == Qs(NomeControle(C::M_PCNPJ));
  if (e->type() == QEvent::FocusIn) {
    if (cnpj)
      tela_.M_PCNPJEnter();
    else
      tela_.M_PCPFEnter();
  } else if (e->type() == QEvent::FocusOut &&
             static_cast<QFocusEvent*>(e)->reason() != Qt::MouseFocusReason) {
    // Leaving the box by the keyboard goes on to the search; a click elsewhere goes there.
    if (cnpj)
      tela_.M_PCNPJExit();
    else
      tela_.M_PCPFExit();
  }
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
