#include "app/ui/PainelSupJox.h"

#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/programa/Programa.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

QPushButton* Ferramenta(const char* nome, const char* texto, const char* dica, QWidget* pai) {
  auto* b = ComNome<QPushButton>(nome, pai, QString::fromUtf8(texto));
  b->setToolTip(QString::fromUtf8(dica));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

QRadioButton* Opcao(Controle c, const char* texto, QWidget* pai) {
  return Nomeado<QRadioButton>(c, pai, QString::fromUtf8(texto));
}

}  // namespace

PainelSupJox::PainelSupJox(Programa& programa, QWidget* pai) : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_SUPJOX)));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  FerramentasTxt& tools = programa.ferramentas;
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Ferramentas auxiliares, desenvolvidas pela Equipe JOX,", this);
  QFont fonte = titulo->font();
  fonte.setBold(true);
  titulo->setFont(fonte);
  layout->addWidget(titulo);

  // The amount spread over the items and the totals.
  auto* rateio = new QGroupBox(this);
  auto* r = new QGridLayout(rateio);
  auto* legenda = Nomeado<QLabel>(C::L_DISTR, rateio);
  legenda->setWordWrap(true);
  r->addWidget(legenda, 0, 0, 1, 3);
  r->addWidget(Rotulo("Digite o valor, com os centavos:", rateio), 1, 0);
  auto* valor = Nomeado<QLineEdit>(C::E_DISTRTOTAL, rateio);
  valor->setToolTip(QString::fromUtf8("Atenção: O valor aqui inserido não altera o valor dos impostos já calculados!"));
  valor->installEventFilter(this);
  valor_ = valor;
  r->addWidget(valor, 1, 1);
  auto* campo = new QGroupBox(QString::fromUtf8(" Defina o Campo: "), rateio);
  auto* campos = new QHBoxLayout(campo);
  campos->addWidget(Opcao(C::R_DISTRFRETE, "Frete", campo));
  campos->addWidget(Opcao(C::R_DISTRSEG, "Seguro", campo));
  campos->addWidget(Opcao(C::R_DISTRDESP, "Despesas", campo));
  campos->addWidget(Opcao(C::R_DISTRDESC, "Desconto", campo));
  r->addWidget(campo, 2, 0, 1, 2);
  auto* parcelas = new QGroupBox(QString::fromUtf8(" Nas parcelas: "), rateio);
  auto* opcoesParcelas = new QHBoxLayout(parcelas);
  opcoesParcelas->addWidget(Opcao(C::R_DISTRPARC, "Distribuir", parcelas));
  opcoesParcelas->addWidget(Opcao(C::R_DISTRNA1, "Lançar na 1ª", parcelas));
  r->addWidget(parcelas, 3, 0, 1, 2);
  auto* lancar = Nomeado<QPushButton>(C::B_LANCARDISCR, rateio);
  lancar->setFocusPolicy(Qt::NoFocus);
  r->addWidget(lancar, 1, 2, 3, 1);
  layout->addWidget(rateio);

  // The sum of one field, the unit prices, the bar codes, the audit and the preview.
  auto* outras = new QGridLayout;
  auto* soma = new QGroupBox(this);
  auto* s = new QHBoxLayout(soma);
  s->addWidget(Rotulo("Reg.:", soma));
  auto* registro = Nomeado<QLineEdit>(C::E_SOMAREG, soma);
  registro->setMaximumWidth(60);
  s->addWidget(registro);
  s->addWidget(Rotulo("Nº Seq:", soma));
  s->addWidget(Nomeado<QSpinBox>(C::S_SOMAREG, soma));
  s->addWidget(Rotulo("Total:", soma));
  auto* total = Nomeado<QLineEdit>(C::M_SOMAREG, soma);
  total->setReadOnly(true);
  s->addWidget(total);
  auto* somar = Ferramenta("Image102", "Somar um campo", "Soma o campo definido ao lado", soma);
  s->addWidget(somar);
  outras->addWidget(soma, 0, 0, 1, 3);
  auto* precos = Ferramenta("Image101", "Recalcular o Preço\nUnitário Comercial/Tributável",
                            "Divide o valor do Produto pela Quantidade Tributável\ne grava no Preço Unitário Tributável", this);
  outras->addWidget(precos, 1, 0);
  auto* gtin = new QGroupBox(this);
  auto* g = new QHBoxLayout(gtin);
  auto* validar = Ferramenta("Image98", "Validar", "Validar o dígito do código de barras dos produtos", gtin);
  g->addWidget(validar);
  g->addWidget(Rotulo("Procurar por código\nde barras inválidos", gtin));
  outras->addWidget(gtin, 1, 1);
  auto* auditar = Ferramenta("Image103", "Auditar o TXT", "Busca por campos inválidos", this);
  outras->addWidget(auditar, 1, 2);
  layout->addLayout(outras);
  layout->addWidget(Nomeado<QLabel>(C::L_CAMPO, this));

  // The preview, the way back to the editor and the closing of both.
  auto* fim = new QHBoxLayout;
  auto* previa = Ferramenta("Image99", "Pré-visualizar", "Pré visualizar o DANFE", this);
  fim->addWidget(previa);
  auto* voltar = Ferramenta("Image105", "Voltar", "Retornar à tela de correções no arquivo.txt", this);
  fim->addWidget(voltar);
  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* f = new QHBoxLayout(fechar);
  auto* fecharTudo = Ferramenta("Image100", "Fechar e gravar", "Fechar esta tela", fechar);
  f->addWidget(fecharTudo);
  fim->addWidget(fechar);
  fim->addStretch();
  layout->addLayout(fim);
  auto* apoio = Nomeado<QProgressBar>(C::G_APOIO, this);
  apoio->setTextVisible(false);
  apoio->setMaximumHeight(10);
  layout->addWidget(apoio);
  resize(600, 460);

  EditorTxt& editor = programa.editor;
  AuditorTxt& auditor = programa.auditor;
  connect(lancar, &QPushButton::clicked, this, [&tools] { tools.B_LANCARDISCRClick(); });
  connect(somar, &QPushButton::clicked, this, [&tools] { tools.Image102Click(); });
  connect(precos, &QPushButton::clicked, this, [&tools] { tools.Image101Click(); });
  connect(validar, &QPushButton::clicked, this, [&tools] { tools.Image98Click(); });
  connect(auditar, &QPushButton::clicked, this, [&auditor] { auditor.Image103Click(); });
  connect(previa, &QPushButton::clicked, this, [&editor] { editor.Image99Click(); });
  connect(voltar, &QPushButton::clicked, this, [&tools] { tools.Image105Click(); });
  connect(fecharTudo, &QPushButton::clicked, this, [&tools] { tools.Image100Click(); });

  auto* definicao = criarDefinicaoIcms();
  definicao->move(9, 92);
}

QWidget* PainelSupJox::criarDefinicaoIcms() {
  auto* painel = Nomeado<QFrame>(C::P_DEFCST, this);
  painel->setFrameShape(QFrame::Panel);
  painel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(painel);
  auto* aviso = Nomeado<QLabel>(C::L_DEFCST1, painel);
  QFont fonte = aviso->font();
  fonte.setBold(true);
  aviso->setFont(fonte);
  layout->addWidget(aviso);
  layout->addWidget(Rotulo("Você pode difinir agora qual o CST/CSOSN deve ser lançado para o Produto:", painel));
  layout->addWidget(Nomeado<QLabel>(C::L_DEFCST2, painel));
  auto* origem = new QGroupBox(QString::fromUtf8(" Origem do Produto: "), painel);
  auto* origens = new QHBoxLayout(origem);
  for (Controle c : {C::R_DEF0, C::R_DEF1, C::R_DEF2, C::R_DEF3, C::R_DEF4, C::R_DEF5, C::R_DEF6,
                     C::R_DEF7, C::R_DEF8})
    origens->addWidget(Nomeado<QRadioButton>(c, origem, Qs(Definicao(c).codigo)));
  layout->addWidget(origem);
  layout->addWidget(Rotulo("Estão disponíveis aqui, as Tributações sem cálculos de Impostos:", painel));
  auto* grupos = new QHBoxLayout;
  auto* cst = Nomeado<QGroupBox>(C::G_CST, painel);
  auto* csts = new QVBoxLayout(cst);
  for (Controle c : {C::R_DEF50, C::R_DEF40, C::R_DEF41, C::R_DEF60, C::R_DEF90})
    csts->addWidget(Nomeado<QRadioButton>(c, cst, QStringLiteral("CST ") + Qs(Definicao(c).codigo)));
  grupos->addWidget(cst);
  auto* csosn = Nomeado<QGroupBox>(C::G_CSOSN, painel);
  auto* csosns = new QVBoxLayout(csosn);
  for (Controle c : {C::R_DEF300, C::R_DEF102, C::R_DEF103, C::R_DEF400, C::R_DEF500, C::R_DEF900})
    csosns->addWidget(Nomeado<QRadioButton>(c, csosn, QStringLiteral("CSOSN ") + Qs(Definicao(c).codigo)));
  grupos->addWidget(csosn);
  auto* lancar = new QGroupBox(QString::fromUtf8(" Lancar ..."), painel);
  auto* l = new QVBoxLayout(lancar);
  auto* incluir = Ferramenta("Image106", "Incluir", " Incluir o Registro Selecionado", lancar);
  l->addWidget(incluir);
  grupos->addWidget(lancar, 0, Qt::AlignBottom);
  grupos->addStretch();
  layout->addLayout(grupos);
  painel->resize(560, 340);
  FerramentasTxt& tools = programa_.ferramentas;
  connect(incluir, &QPushButton::clicked, this, [&tools] { tools.Image106Click(); });
  return painel;
}

bool PainelSupJox::eventFilter(QObject* alvo, QEvent* e) {
  // Entering the amount's box warns about the taxes; not when the focus only comes back from
  // that warning.
  if (alvo == valor_ && e->type() == QEvent::FocusIn) {
    const auto motivo = static_cast<QFocusEvent*>(e)->reason();
    if (motivo == Qt::MouseFocusReason || motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason ||
        motivo == Qt::ShortcutFocusReason)
      programa_.ferramentas.E_DISTRTOTALEnter();
  }
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
