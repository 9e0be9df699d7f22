/*
 * Lays out the auxiliary tools and sends each click to the object that does the work: the audit to
 * AuditorTxt, the preview to EditorTxt and the rest to FerramentasTxt. The handlers take no
 * arguments, so the panel passes on no value it shows. The event filter watches the amount's box
 * alone and calls its warning when the operator enters it. The progress bar is created here but
 * moved by PainelReescrever.
 */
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

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelDefCst.h"

namespace jox {

namespace {

using C = Controle;

// Qt makes radio buttons exclusive among those with the same parent, so pai decides which options
// compete with one another.
QRadioButton* Opcao(Controle c, const char* texto, QWidget* pai) {
  return Nomeado<QRadioButton>(c, pai, QString::fromUtf8(texto));
}

}  // namespace

// Children are created bottom to top in stacking order, which is why the PainelDefCst comes last:
// it has to lie over the tools.
PainelSupJox::PainelSupJox(Programa& programa, QWidget* pai) : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_SUPJOX)));
  setFrameShape(QFrame::Panel);
  setAutoFillBackground(true);
  FerramentasTxt& tools = programa.ferramentas;
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Negrito(Rotulo("Ferramentas auxiliares, desenvolvidas pela Equipe JOX,", this)));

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
  // Kept so that the event filter can tell this box by its pointer. The filter is already
  // installed, but no focus event arrives while the constructor is still running.
  valor_ = valor;
  r->addWidget(valor, 1, 1);
  // The four fields share this group and the two instalment options have their own, so the
  // operator makes two independent choices. Putting all six under one parent would let a single
  // one be checked.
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
  // The button takes no focus when clicked, so the focus stays in the amount's box and the
  // operator can go on typing.
  lancar->setFocusPolicy(Qt::NoFocus);
  // Spans rows 1 to 3 in the third column, beside the amount, the field choice and the instalment
  // choice.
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
  // The total is a result and not an entry, so typing into it is blocked while its text can still
  // be selected and copied.
  total->setReadOnly(true);
  s->addWidget(total);
  auto* somar = BotaoFerramenta("Image102", "Somar um campo", soma, "Soma o campo definido ao lado");
  s->addWidget(somar);
  outras->addWidget(soma, 0, 0, 1, 3);
  auto* precos = BotaoFerramenta("Image101", "Recalcular o Preço\nUnitário Comercial/Tributável", this,
                                 "Divide o valor do Produto pela Quantidade Tributável\ne grava no Preço Unitário Tributável");
  outras->addWidget(precos, 1, 0);
  auto* gtin = new QGroupBox(this);
  auto* g = new QHBoxLayout(gtin);
  auto* validar = BotaoFerramenta("Image98", "Validar", gtin, "Validar o dígito do código de barras dos produtos");
  g->addWidget(validar);
  g->addWidget(Rotulo("Procurar por código\nde barras inválidos", gtin));
  outras->addWidget(gtin, 1, 1);
  auto* auditar = BotaoFerramenta("Image103", "Auditar o TXT", this, "Busca por campos inválidos");
  outras->addWidget(auditar, 1, 2);
  layout->addLayout(outras);
  layout->addWidget(Nomeado<QLabel>(C::L_CAMPO, this));

  // The preview, the way back to the editor and the closing of both.
  auto* fim = new QHBoxLayout;
  auto* previa = BotaoFerramenta("Image99", "Pré-visualizar", this, "Pré visualizar o DANFE");
  fim->addWidget(previa);
  auto* voltar = BotaoFerramenta("Image105", "Voltar", this, "Retornar à tela de correções no arquivo.txt");
  fim->addWidget(voltar);
  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* f = new QHBoxLayout(fechar);
  auto* fecharTudo = BotaoFerramenta("Image100", "Fechar e gravar", fechar, "Fechar esta tela");
  f->addWidget(fecharTudo);
  fim->addWidget(fechar);
  fim->addStretch();
  layout->addLayout(fim);
  // PainelReescrever looks this bar up by its object name right after building the panel and sets
  // its range and value. It must therefore be created in the constructor and keep the name of
  // G_APOIO.
  auto* apoio = Nomeado<QProgressBar>(C::G_APOIO, this);
  apoio->setTextVisible(false);
  apoio->setMaximumHeight(10);
  layout->addWidget(apoio);
  // Nothing lays this panel out from outside; the editor only moves it to its place, so the size
  // is set here.
  resize(600, 460);

  EditorTxt& editor = programa.editor;
  AuditorTxt& auditor = programa.auditor;
  // Each lambda refers to an object owned elsewhere, which must live at least as long as the
  // panel.
  connect(lancar, &QPushButton::clicked, this, [&tools] { tools.B_LANCARDISCRClick(); });
  connect(somar, &QPushButton::clicked, this, [&tools] { tools.Image102Click(); });
  connect(precos, &QPushButton::clicked, this, [&tools] { tools.Image101Click(); });
  connect(validar, &QPushButton::clicked, this, [&tools] { tools.Image98Click(); });
  connect(auditar, &QPushButton::clicked, this, [&auditor] { auditor.Image103Click(); });
  connect(previa, &QPushButton::clicked, this, [&editor] { editor.Image99Click(); });
  connect(voltar, &QPushButton::clicked, this, [&tools] { tools.Image105Click(); });
  connect(fecharTudo, &QPushButton::clicked, this, [&tools] { tools.Image100Click(); });

  // The pointer is not stored because the panel is its parent and deletes it. It is placed by
  // fixed coordinates, so a change in the rows above may call for new ones.
  auto* definicao = new PainelDefCst(programa, this);
  definicao->move(9, 92);
}

// Reacts to focus that the operator moves by mouse, Tab, Shift+Tab or shortcut. When a message
// window closes, the focus returns with the active-window reason; warning on that too would open
// the message again each time it was dismissed.
bool PainelSupJox::eventFilter(QObject* alvo, QEvent* e) {
  // Entering the amount's box warns about the taxes; not when the focus only comes back from
  // that warning.
  if (alvo == valor_ && e->type() == QEvent::FocusIn) {
    // The cast is valid because an event of type FocusIn is a QFocusEvent.
    const auto motivo = static_cast<QFocusEvent*>(e)->reason();
    if (motivo == Qt::MouseFocusReason || motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason ||
        motivo == Qt::ShortcutFocusReason)
      programa_.ferramentas.E_DISTRTOTALEnter();
  }
  // The event goes on to the box in every case, so it takes the focus as usual after the warning.
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
