/*
 * Builds the record editor as one frame and ties its widgets to the program's editor, tools and
 * shared state. Button clicks go straight to handlers of EditorTxt or FerramentasTxt, while
 * leaving a field box reaches the editor through the event filter, which turns the box's object
 * name back into a control and then a field position. The current page runs both ways between the
 * tab widget and the state value A_REESCREVER. Changes of the two gauge values come back through a
 * state listener that redraws both bars. The panel keeps a reference to the Programa, which must
 * outlive it.
 */
#include "app/ui/PainelReescrever.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/editor/ControlesEditor.h"
#include "app/editor/FerramentasTxt.h"
#include "app/program/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelSemCpfCnpj.h"
#include "app/ui/PainelSupJox.h"

namespace jox {

namespace {

using C = Controle;
namespace ce = controles_editor;

// Stacks a bold heading and one label per entry of linhas, in the order given. The codes are plain
// text for the operator to read; no choice is taken from them.
QFrame* Legenda(Controle c, const char* titulo, std::initializer_list<const char*> linhas, QWidget* pai) {
  auto* f = Nomeado<QFrame>(c, pai);
  f->setFrameShape(QFrame::Box);
  auto* l = new QVBoxLayout(f);
  l->setContentsMargins(6, 4, 6, 4);
  l->setSpacing(0);
  auto* t = Rotulo(titulo, f);
  QFont fonte = t->font();
  fonte.setBold(true);
  t->setFont(fonte);
  l->addWidget(t);
  for (const char* linha : linhas) l->addWidget(Rotulo(linha, f));
  return f;
}


}  // namespace

// The order of construction matters. The pages are added before the tab signal is connected,
// because adding the first page selects it and the signal would write 0 over the stored page. The
// tools panel must exist before its gauge is looked up, and the stored page is applied last.
PainelReescrever::PainelReescrever(Programa& programa, QWidget* pai)
    : QFrame(pai), programa_(programa) {
  setObjectName(Qs(NomeControle(C::P_REESCREVER)));
  setFrameShape(QFrame::StyledPanel);
  EditorTxt& editor = programa.editor;
  AppState& estado = programa.core.estado;
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);

  auto* grupo = Nomeado<QLabel>(C::L_RENOME, this);
  QFont fg = grupo->font();
  fg.setBold(true);
  fg.setPointSize(fg.pointSize() + 2);
  grupo->setFont(fg);
  layout->addWidget(grupo);

  // The cursor, the record id and the walks.
  auto* topo = new QHBoxLayout;
  topo->addWidget(Rotulo("Sequência:", this));
  auto* sequencia = Nomeado<QSpinBox>(C::S_REESCREVER, this);
  sequencia->setMinimumWidth(80);
  topo->addWidget(sequencia);
  topo->addWidget(Rotulo("Registro:", this));
  auto* registro = Nomeado<QLineEdit>(C::RE_TAB01, this);
  registro->setMaximumWidth(70);
  topo->addWidget(registro);
  topo->addWidget(Rotulo("Item Nº:", this));
  auto* item = Nomeado<QSpinBox>(C::S_ITEM, this);
  item->setMinimumWidth(60);
  topo->addWidget(item);
  auto* ir = Nomeado<QPushButton>(C::B_IR, this, QStringLiteral("Ir"));
  // Without click focus the box being edited keeps the focus, so pressing this button does not by
  // itself trigger the write-back done on FocusOut.
  ir->setFocusPolicy(Qt::NoFocus);
  topo->addWidget(ir);
  topo->addStretch();
  layout->addLayout(topo);
  auto* botoes = new QHBoxLayout;
  auto* obs = BotaoFerramenta("Button21", "Obs da N.F.E.", this);
  auto* destinatario = BotaoFerramenta("BitBtn9", "Inf. Destinatário", this);
  auto* anterior = BotaoFerramenta("BitBtn10", "Item Anterior", this);
  auto* totais = BotaoFerramenta("BitBtn11", "Totais da N.F.E.", this);
  auto* proximo = BotaoFerramenta("BitBtn12", "Próximo Item", this);
  for (auto* b : {obs, destinatario, anterior, totais, proximo}) botoes->addWidget(b);
  botoes->addStretch();
  layout->addLayout(botoes);

  // The notebook, with the payment legends beside it.
  auto* meio = new QHBoxLayout;
  abas_ = new QTabWidget(this);
  abas_->setObjectName(Qs(NomeControle(C::A_REESCREVER)));
  // The order of the addTab calls fixes the numbers kept in A_REESCREVER: 0 for fields 2 to 19, 1
  // for fields 20 to 39 and 2 for "Fim". Inserting a page earlier would shift the meaning of the
  // stored value.
  abas_->addTab(criarPaginaCampos(2, 19, true), QString::fromUtf8("Campos de 1 a 20"));
  abas_->widget(0)->setObjectName(QStringLiteral("TAB_REE_1"));
  abas_->addTab(criarPaginaCampos(20, 39, false), QString::fromUtf8("Campos de 21 a 40"));
  abas_->widget(1)->setObjectName(QStringLiteral("TAB_REE_2"));
  auto* fim = new QWidget(this);
  fim->setObjectName(QStringLiteral("TabSheet12"));
  abas_->addTab(fim, QString::fromUtf8("Fim"));
  meio->addWidget(abas_, 1);
  auto* legendas = new QVBoxLayout;
  legendas->addWidget(Legenda(C::P_PF, "Tipo de Pagamento",
                              {"01 = Dinheiro", "02 = Cheque", "03 = Cartão de Crédito",
                               "04 = Cartão de Débito", "05 = Crédito Loja", "10 = Vale Alimentação",
                               "11 = Vale Refeição", "12 = Vale Presente", "13 = Vale Combustível",
                               "15 = Boleto Bancário", "90 = Sem pagamento", "99 = Outros"},
                              this));
  legendas->addWidget(Legenda(C::P_BAND, "Bandeira Operadora Cartão",
                              {"01 = Visa", "02 = Mastercard", "03 = American Express",
                               "04 = Sorocred", "05 = Diners Club", "06 = Elo", "07 = Hipercard",
                               "08 = Aura", "09 = Cabal", "99 = Outros"},
                              this));
  legendas->addStretch();
  meio->addLayout(legendas);
  layout->addLayout(meio, 1);

  // Over the editor: the tools panel at (2, 2) and the recipient's number panel at (3, 3).
  ferramentas_ = new PainelSupJox(programa, this);
  ferramentas_->move(2, 2);
  // The gauge belongs to the tools panel and is found by object name, so a changed name there
  // leaves apoio_ null and ajustarProgresso skips it.
  apoio_ = ferramentas_->findChild<QProgressBar*>(Qs(NomeControle(C::G_APOIO)));
  semCpfCnpj_ = new PainelSemCpfCnpj(programa, this);
  semCpfCnpj_->move(3, 3);

  // The lambdas hold a reference to the editor itself, not to the local variable, so they stay
  // valid after the constructor returns.
  connect(obs, &QPushButton::clicked, this, [&editor] { editor.Button21Click(); });
  connect(destinatario, &QPushButton::clicked, this, [&editor] { editor.BitBtn9Click(); });
  connect(anterior, &QPushButton::clicked, this, [&editor] { editor.BitBtn10Click(); });
  connect(totais, &QPushButton::clicked, this, [&editor] { editor.BitBtn11Click(); });
  connect(proximo, &QPushButton::clicked, this, [&editor] { editor.BitBtn12Click(); });
  connect(ir, &QPushButton::clicked, this, [&editor] { editor.B_IRClick(); });
  // The notebook's page is a control: showing "Fim" saves and closes.
  connect(abas_, &QTabWidget::currentChanged, this,
          [&estado](int pagina) { estado.setValue(C::A_REESCREVER, pagina); });
  // The listener captures this, so its id is kept for the destructor to cancel it.
  ouvinte_ = estado.listen([this](Controle c, Prop p) {
    if (c == C::A_REESCREVER && p == Prop::Value) {
      const int pagina = programa_.core.estado.value(C::A_REESCREVER);
      // The comparison ends the round trip: a tab change writes the state, the state calls back
      // here, and the index already matches.
      if (abas_->currentIndex() != pagina) abas_->setCurrentIndex(pagina);
    } else if (p == Prop::Value && (c == C::G_SOMAREG || c == C::G_APOIO)) {
      ajustarProgresso();
    }
  });
  // Brings the notebook to the page the state already holds, since the listener hears only later
  // changes.
  abas_->setCurrentIndex(estado.value(C::A_REESCREVER));
}

// Runs before the base class deletes the child widgets, so no state change can reach the tabs or
// gauges once they are gone.
PainelReescrever::~PainelReescrever() { programa_.core.estado.forget(ouvinte_); }

// Lays the fields de to ate, both included, in two caption-and-box pairs side by side, filled
// downwards. With comBusca it adds the search row and the footer, and this is where somareg_ gets
// its value.
QWidget* PainelReescrever::criarPaginaCampos(int de, int ate, bool comBusca) {
  auto* pagina = new QWidget(this);
  auto* grade = new QGridLayout(pagina);
  grade->setVerticalSpacing(2);
  // Half the number of fields, rounded up: 2 to 19 is 18 fields and gives (19 - 2 + 2) / 2 = 9
  // rows, 20 to 39 is 20 fields and gives 10.
  const int porColuna = (ate - de + 2) / 2;
  for (int k = de; k <= ate; ++k) {
    const int i = k - de;
    const int linha = i % porColuna;
    // Captions go to columns 0 and 2, boxes to the column after. On the first page field 11 has i
    // = 9, so it opens the second pair at row 0, caption in column 2 and box in column 3.
    const int coluna = (i / porColuna) * 2;
    auto* legenda = Nomeado<QLabel>(ce::Legenda(k), pagina);
    legenda->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grade->addWidget(legenda, linha, coluna);
    auto* caixa = Nomeado<QLineEdit>(ce::Caixa(k), pagina);
    // The filter is what writes the box back when the focus leaves it; a box without it would lose
    // that step.
    caixa->installEventFilter(this);
    grade->addWidget(caixa, linha, coluna + 1);
  }
  grade->setColumnStretch(1, 1);
  grade->setColumnStretch(3, 1);
  int linha = porColuna;
  if (comBusca) {
    EditorTxt& editor = programa_.editor;
    auto* busca = new QHBoxLayout;
    busca->addWidget(Rotulo("Buscar Texto:", pagina));
    auto* texto = Nomeado<QLineEdit>(C::E_BUSCATXT, pagina);
    texto->installEventFilter(this);
    busca->addWidget(texto, 1);
    auto* buscar = Nomeado<QPushButton>(C::B_BUSCATXT, pagina, QString::fromUtf8("Buscar ..."));
    buscar->setToolTip(QString::fromUtf8("Busca o texto digitado"));
    auto* continuar = Nomeado<QPushButton>(C::B_CBUSCATXT, pagina, QString::fromUtf8("Continuar ..."));
    continuar->setToolTip(QString::fromUtf8("Continua a busca do texto digitado"));
    busca->addWidget(buscar);
    busca->addWidget(continuar);
    grade->addLayout(busca, linha++, 0, 1, 4);
    auto* rodape = new QHBoxLayout;
    somareg_ = Nomeado<QProgressBar>(C::G_SOMAREG, pagina);
    somareg_->setTextVisible(false);
    somareg_->setMaximumHeight(10);
    rodape->addWidget(somareg_, 1);
    auto* ferramentas = ComNome<QPushButton>("Image104", pagina, QString::fromUtf8("Ferramentas ..."));
    ferramentas->setToolTip(QString::fromUtf8("Ferramentas da Equipe JOX"));
    ferramentas->setFocusPolicy(Qt::NoFocus);
    rodape->addWidget(ferramentas);
    grade->addLayout(rodape, linha++, 0, 1, 4);
    FerramentasTxt& tools = programa_.ferramentas;
    connect(ferramentas, &QPushButton::clicked, this, [&tools] { tools.Image104Click(); });
    connect(buscar, &QPushButton::clicked, this, [&editor] { editor.B_BUSCATXTClick(); });
    connect(continuar, &QPushButton::clicked, this, [&editor] { editor.B_CBUSCATXTClick(); });
  }
  // The row after the last used one takes the spare height and keeps the boxes packed at the top:
  // row 11 on the page with the search, row 10 on the other.
  grade->setRowStretch(linha, 1);
  return pagina;
}

// The range never falls below 1, because a QProgressBar with the range 0 to 0 shows a busy
// animation instead of an empty bar.
void PainelReescrever::ajustarProgresso() {
  // The gauges count lines; their range is the open file's.
  const int maximo = std::max(1, programa_.editor.editor().maximoProgresso());
  for (QProgressBar* barra : {somareg_, apoio_}) {
    if (!barra) continue;
    barra->setRange(0, maximo);
    // QProgressBar ignores a value outside its range, so a count past the end is cut to the
    // maximum: 300 with a maximum of 250 shows a full bar.
    barra->setValue(std::min(maximo, programa_.core.estado.value(
                                         barra == somareg_ ? C::G_SOMAREG : C::G_APOIO)));
  }
}

// Sees the events of the field boxes and of the search box. It acts on focus changes and still
// passes the event on, so the boxes keep their normal focus behaviour.
bool PainelReescrever::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::FocusOut || e->type() == QEvent::FocusIn) {
    // The object name is the link back to the control, so a watched box must keep the name it was
    // created with; an unknown name yields no control and nothing is done.
    const auto c = ControlePorNome(alvo->objectName().toStdString());
    if (c && *c == C::E_BUSCATXT) {
      if (e->type() == QEvent::FocusIn)
        programa_.editor.E_BUSCATXTEnter();
      else
        programa_.editor.E_BUSCATXTExit();
    } else if (c && e->type() == QEvent::FocusOut) {
      // Leaving a field box writes its line back, changed or not.
      if (const int k = ce::PosicaoDaCaixa(*c); k >= 2) programa_.editor.sairCaixa(k);
    }
  }
  return QFrame::eventFilter(alvo, e);
}

}  // namespace jox
