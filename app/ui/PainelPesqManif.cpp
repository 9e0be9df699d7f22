/*
 * Lays out two layers in one frame: the list, with the NF-e's fields, stepping, tabs and summary,
 * and over it the chooser of month and year. Button clicks and the focus of the search boxes are
 * handed on to TelaManifestacao, which does the work. The current tab is kept in step with
 * AppState in both directions, by a listener one way and a signal the other. The constructor must
 * build both layers before the listener uses abas_ or a resize uses escolha_. The state and the
 * TelaManifestacao must outlive the widgets built here, which keep references to them.
 */
#include "app/ui/PainelPesqManif.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/core/AppState.h"
#include "app/manifestation/TelaManifestacao.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

// A field the operator reads but does not type in.
QLineEdit* Leitura(Controle c, QWidget* pai, int largura = 0) {
  // Read-only stops typing but not setText from the program, and the text can still be selected
  // and copied. A largura of 0 leaves the width to the layout.
  auto* e = Nomeado<QLineEdit>(c, pai);
  e->setReadOnly(true);
  if (largura > 0) e->setFixedWidth(largura);
  return e;
}

// The button has an icon and no text, so the hint is used twice: as the tooltip and as the
// accessible name that a screen reader speaks.
QPushButton* Figura(const char* nome, QStyle::StandardPixmap figura, const char* dica,
                    QWidget* pai) {
  auto* b = ComNome<QPushButton>(nome, pai, QString());
  b->setIcon(b->style()->standardIcon(figura));
  b->setToolTip(QString::fromUtf8(dica));
  b->setAccessibleName(b->toolTip());
  return b;
}

// Makes a box that holds a number without being seen. The explicit hide is needed because a child
// that is in no layout would otherwise appear in the panel's top left corner when the panel is
// shown.
QSpinBox* Oculto(Controle c, QWidget* pai) {
  auto* s = Nomeado<QSpinBox>(c, pai);
  s->hide();
  return s;
}

// Hands back two things: the group, to be placed in a layout, and through botao the button inside
// it, for the caller to connect. botao is written without a test, so it must point to a real
// variable.
QGroupBox* Fechar(const char* imagem, QWidget* pai, QPushButton** botao) {
  auto* grupo = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), pai);
  auto* l = new QHBoxLayout(grupo);
  *botao = ComNome<QPushButton>(imagem, grupo, QString::fromUtf8("Fechar"));
  (*botao)->setIcon((*botao)->style()->standardIcon(QStyle::SP_DialogCloseButton));
  l->addWidget(*botao);
  return grupo;
}

// Builds the page of sending n, counted from 0, with what was sent on the left and the answer on
// the right. A sending has eight fields, three sent and five returned, which is why the controls
// are reached in steps of 8: n = 2 shifts the first sending's controls by 16. The page has no
// parent until addTab takes ownership of it.
QWidget* PaginaEnvio(int n) {
  auto* pagina = new QWidget;
  auto* lp = new QHBoxLayout(pagina);
  auto* enviado = new QGroupBox(QString::fromUtf8(" Envio: "), pagina);
  auto* le = new QGridLayout(enviado);
  le->setVerticalSpacing(2);
  le->addWidget(Rotulo("Manifestação:", enviado), 0, 0);
  le->addWidget(Leitura(DeslocadoManifestacao(C::ME1_MANIF, 8 * n), enviado), 0, 1);
  le->addWidget(Rotulo("Data e Hora:", enviado), 1, 0);
  le->addWidget(Leitura(DeslocadoManifestacao(C::ME1_DTHR, 8 * n), enviado), 1, 1);
  le->addWidget(Rotulo("Justificativa:", enviado), 2, 0);
  le->addWidget(Leitura(DeslocadoManifestacao(C::ME1_JUST, 8 * n), enviado), 2, 1);
  // The empty row 3 absorbs the spare height, keeping the three fields at the top beside the five
  // of the answer.
  le->setRowStretch(3, 1);
  lp->addWidget(enviado, 1);
  auto* retorno = new QGroupBox(QString::fromUtf8(" Retorno da SEFAZ: "), pagina);
  auto* lr = new QGridLayout(retorno);
  lr->setVerticalSpacing(2);
  const char* rotulos[] = {"cStat:", "Motivo:", "Data e Hora:", "Evento:", "Nº protocolo:"};
  for (int i = 0; i < 5; ++i) {
    lr->addWidget(Rotulo(rotulos[i], retorno), i, 0);
    // The captions must follow the order of the controls from MR1_CSTAT on. For n = 1 and i = 4
    // the shift is 12, the protocol number of the second sending.
    lr->addWidget(Leitura(DeslocadoManifestacao(C::MR1_CSTAT, 8 * n + i), retorno), i, 1);
  }
  lp->addWidget(retorno, 1);
  return pagina;
}

}  // namespace

PainelPesqManif::PainelPesqManif(AppState& estado, TelaManifestacao& tela, QWidget* pai)
    : QFrame(pai), estado_(estado), tela_(tela) {
  setObjectName(Qs(NomeControle(C::P_PESQMANIF)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->addWidget(lista());
  // The chooser lies over the list, its close image included, until a month is loaded.
  escolha_ = escolha();
  // The chooser is a child of the panel and in no layout, so its place above the list depends on
  // this call and its size on resizeEvent.
  escolha_->raise();
  for (Controle c : {C::S_MANIF, C::S_MANIFMAX, C::S_TMPMANIFIMPENV, C::S_TMPMANIFANO})
    Oculto(c, this);

  // Carries a tab change from the state to the screen. The comparison skips the call when the tab
  // is already the right one, which also stops the two directions from answering each other
  // endlessly. The number returned is kept for the destructor.
  ouvinte_ = estado_.listen([this](Controle c, Prop p) {
    if (c == C::PC_MANIF && p == Prop::Value && abas_->currentIndex() != estado_.value(C::PC_MANIF))
      abas_->setCurrentIndex(estado_.value(C::PC_MANIF));
  });
  // Opens on the tab that the state holds. This comes before the connection below, and so does the
  // filling of the tabs in lancamento(): adding the first tab emits currentChanged, which would
  // otherwise overwrite the state with 0.
  abas_->setCurrentIndex(estado_.value(C::PC_MANIF));
  connect(abas_, &QTabWidget::currentChanged, this,
          [this](int i) { estado_.setValue(C::PC_MANIF, i); });
}

// The listener captured this panel, so it has to be withdrawn before the panel goes; otherwise the
// next change of the state would call into a destroyed object.
PainelPesqManif::~PainelPesqManif() {
  estado_.forget(ouvinte_);
}

// Stacks the four bands and sets abas_, which the constructor relies on right afterwards. The tabs
// have the only stretch factor among the bands, so extra height goes to them. The margins are zero
// because the panel's own layout already leaves 4 pixels.
QWidget* PainelPesqManif::lista() {
  auto* area = new QWidget(this);
  auto* layout = new QVBoxLayout(area);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(4);
  layout->addWidget(grupoNFe(area));
  layout->addLayout(navegacao(area));
  abas_ = lancamento(area);
  layout->addWidget(abas_, 1);
  layout->addLayout(resumo(area));
  return area;
}

QWidget* PainelPesqManif::grupoNFe(QWidget* area) {
  // The NF-e shown.
  auto* nfe = new QGroupBox(QString::fromUtf8(" N.F.E. emitida para o meu C.N.P.J.: "), area);
  auto* g = new QGridLayout(nfe);
  g->setVerticalSpacing(2);
  g->addWidget(Rotulo("Chave:", nfe), 0, 0);
  g->addWidget(Leitura(C::M_CHAVE, nfe), 0, 1, 1, 3);
  g->addWidget(Rotulo("C.N.P.J.:", nfe), 0, 4);
  g->addWidget(Leitura(C::M_CNPJ, nfe, 150), 0, 5);
  g->addWidget(Rotulo("Nome:", nfe), 1, 0);
  g->addWidget(Leitura(C::M_NOME, nfe), 1, 1, 1, 3);
  g->addWidget(Rotulo("Emissão:", nfe), 1, 4);
  g->addWidget(Leitura(C::M_EMISSAO, nfe, 150), 1, 5);
  g->addWidget(Rotulo("Nº N.F.E.:", nfe), 2, 0);
  g->addWidget(Leitura(C::M_NNF, nfe, 100), 2, 1);
  g->addWidget(Rotulo("Valor da N.F.E.:", nfe), 2, 2, Qt::AlignRight);
  g->addWidget(Leitura(C::M_VNF, nfe, 120), 2, 3);
  g->addWidget(Rotulo("Nº protocolo:", nfe), 2, 4);
  g->addWidget(Leitura(C::M_NPROT, nfe, 150), 2, 5);
  // Column 3 takes the extra width, so the key and the name, which span columns 1 to 3, grow with
  // the window while the fields of fixed width keep theirs.
  g->setColumnStretch(3, 1);
  return nfe;
}

QLayout* PainelPesqManif::navegacao(QWidget* area) {
  // Stepping with the position between the arrows; the two searches.
  auto* passos = new QHBoxLayout;
  const auto botao = [area](const char* nome, const char* texto) {
    auto* b = ComNome<QPushButton>(nome, area, QString::fromUtf8(texto));
    b->setMaximumWidth(52);
    return b;
  };
  // The buttons' numbers do not follow their order on screen: first is Button7, previous Button5,
  // next Button8 and last Button9. The handlers below keep the same pairing.
  auto* primeiro = botao("Button7", "|<<<");
  auto* anterior = botao("Button5", "< -1");
  auto* proximo = botao("Button8", "+ 1 >");
  auto* ultimo = botao("Button9", ">>>|");
  auto* posicao = Negrito(Nomeado<QLabel>(C::L_MANIFPOS, area));
  posicao->setStyleSheet(QStringLiteral("color: #d00000;"));
  posicao->setAlignment(Qt::AlignCenter);
  posicao->setMinimumWidth(90);
  passos->addWidget(primeiro);
  passos->addWidget(anterior);
  passos->addWidget(posicao);
  passos->addWidget(proximo);
  passos->addWidget(ultimo);
  passos->addSpacing(10);
  passos->addWidget(Rotulo("Pesquisa Nome:", area));
  auto* nome = Nomeado<QLineEdit>(C::E_PROCNOME, area);
  passos->addWidget(nome, 1);
  auto* buscarNome = Figura("BitBtn3", QStyle::SP_FileDialogContentsView,
                            "Inicia ou continua a pesquisa do nome", area);
  passos->addWidget(buscarNome);
  passos->addWidget(Rotulo("Pesquisa Chave:", area));
  auto* chave = Nomeado<QLineEdit>(C::E_PROCXV, area);
  passos->addWidget(chave, 1);
  auto* buscarChave =
      Figura("BitBtn4", QStyle::SP_FileDialogContentsView, "Inicia a pesquisa da chave", area);
  passos->addWidget(buscarChave);
  // The two boxes are remembered so that eventFilter can tell by pointer which of them gained or
  // lost the focus.
  procNome_ = nome;
  procChave_ = chave;
  nome->installEventFilter(this);
  chave->installEventFilter(this);
  connect(primeiro, &QPushButton::clicked, this, [this] { tela_.Button7Click(); });
  connect(anterior, &QPushButton::clicked, this, [this] { tela_.Button5Click(); });
  connect(proximo, &QPushButton::clicked, this, [this] { tela_.Button8Click(); });
  connect(ultimo, &QPushButton::clicked, this, [this] { tela_.Button9Click(); });
  connect(buscarNome, &QPushButton::clicked, this, [this] { tela_.BitBtn3Click(); });
  connect(buscarChave, &QPushButton::clicked, this, [this] { tela_.BitBtn4Click(); });
  return passos;
}

// The order of the addTab calls is part of the contract with the state, whose PC_MANIF value is
// the tab's index: 0 is the form for launching, 1 to 4 are the sendings and 5 is SEFAZ's return. A
// tab inserted in between would change what a stored index means.
QTabWidget* PainelPesqManif::lancamento(QWidget* area) {
  // The kind to send and the four sendings, each with SEFAZ's return; the last send's return.
  auto* abas = Nomeado<QTabWidget>(C::PC_MANIF, area);
  auto* lancar = new QWidget;
  auto* ll = new QVBoxLayout(lancar);
  auto* defina = new QGroupBox(QString::fromUtf8(" Defina a Manifestação: "), lancar);
  auto* ld = new QGridLayout(defina);
  ld->setVerticalSpacing(1);
  const std::pair<Controle, const char*> tipos[] = {
      {C::RB_M1, "Desconhecimento ( não reconhece a N.F.E. )"},
      {C::RB_M2, "Operação não realizada ( Ex: Extravio no transporte / Desacordo comercial )"},
      {C::RB_M3, "Ciência ( Reconheço a N.F.E., aguardando o XML completo. )"},
      {C::RB_M4, "Confirmação ( finaliza a manifestação )"}};
  // The four radio buttons share one parent, which makes Qt clear the others when one is chosen.
  for (int i = 0; i < 4; ++i)
    ld->addWidget(Nomeado<QRadioButton>(tipos[i].first, defina, QString::fromUtf8(tipos[i].second)),
                  i, 0);
  ll->addWidget(defina);
  auto* motivo = Rotulo(
      "Digite abaixo o motivo da Operação não realizada, contendo no mínimo 15 e no máximo 255 "
      "caracteres.",
      lancar);
  ll->addWidget(motivo);
  auto* memo = Nomeado<QPlainTextEdit>(C::MemoLM, lancar);
  memo->setFixedHeight(40);
  ll->addWidget(memo);
  auto* envio = new QHBoxLayout;
  envio->addWidget(Nomeado<QLabel>(C::L_MEMOLM, lancar));
  envio->addStretch();
  auto* preparar = Nomeado<QPushButton>(C::B_PREPMANIF2, lancar, QStringLiteral(">>>"));
  preparar->setFixedWidth(48);
  envio->addWidget(preparar);
  auto* enviar = Nomeado<QPushButton>(
      C::B_MANIF2, lancar,
      QString::fromUtf8("Sim, tenho certeza que desejo enviar a manifestação !"));
  envio->addWidget(enviar);
  ll->addLayout(envio);
  abas->addTab(lancar, QString::fromUtf8("Lançar Manif."));

  // n counts from 0 but the title from 1: n = 0 makes "Consultar 1º Envio", which lands at tab
  // index 1, after the launching tab.
  for (int n = 0; n < 4; ++n) {
    abas->addTab(PaginaEnvio(n), QStringLiteral("Consultar %1º Envio").arg(n + 1));
  }
  auto* retornoSefaz = new QWidget;
  retornoSefaz->setObjectName(QStringLiteral("TABMANIFRETSEFAZ"));
  auto* lrs = new QVBoxLayout(retornoSefaz);
  auto* retornoMemo = Nomeado<QPlainTextEdit>(C::M_MANIFRETSEFAZ, retornoSefaz);
  retornoMemo->setReadOnly(true);
  lrs->addWidget(retornoMemo);
  abas->addTab(retornoSefaz, QStringLiteral("Retorno SEFAZ"));
  connect(preparar, &QPushButton::clicked, this, [this] { tela_.B_PREPMANIF2Click(); });
  connect(enviar, &QPushButton::clicked, this, [this] { tela_.B_MANIF2Click(); });
  return abas;
}

QLayout* PainelPesqManif::resumo(QWidget* area) {
  // The summary of the four sendings, each row with the image that finds its proof.
  auto* baixo = new QHBoxLayout;
  auto* quadro = new QGroupBox(
      QString::fromUtf8(" Resumo das Manifestações ja lançadas para esta N.F.E.: "), area);
  auto* lresumo = new QGridLayout(quadro);
  lresumo->setVerticalSpacing(1);
  // The names follow the rows, not the numbers: the third row has Image114 and the fourth
  // Image113.
  const char* imagens[] = {"Image83", "Image112", "Image114", "Image113"};
  for (int n = 0; n < 4; ++n) {
    lresumo->addWidget(new QLabel(QStringLiteral("%1ª)").arg(n + 1), quadro), n, 0);
    lresumo->addWidget(Leitura(DeslocadoManifestacao(C::E_VEMANIF1, n), quadro), n, 1);
    auto* prova = Figura(imagens[n], QStyle::SP_FileDialogInfoView,
                         "Localizar o Comprovante do Evento e mostrar no video", quadro);
    lresumo->addWidget(prova, n, 2);
    // n is captured by value, so each button keeps its own row after the loop has moved on. The
    // call counts from 1, so the top row asks for 1 and the bottom one for 4.
    connect(prova, &QPushButton::clicked, this, [this, n] { tela_.IMPMANIFEVE(n + 1); });
  }
  baixo->addWidget(quadro, 1);
  QPushButton* fechar = nullptr;
  baixo->addWidget(Fechar("Image41", area, &fechar), 0, Qt::AlignBottom);
  // fechar is null until the call to Fechar above fills it, so the connection has to come after
  // that call.
  connect(fechar, &QPushButton::clicked, this, [this] { tela_.Image41Click(); });
  return baixo;
}

// Builds the chooser as a child of the whole panel, not of the list's area, so that it can cover
// the list. Its three buttons lead to different handlers of TelaManifestacao, and the group
// G_MANIF below them shows the data of a chosen XML in read-only fields: the operator can check
// them but not correct them here.
QWidget* PainelPesqManif::escolha() {
  auto* painel = Nomeado<QFrame>(C::P_MANIFMESANO, this);
  painel->setFrameShape(QFrame::StyledPanel);
  // The filled background keeps the list from showing through the chooser.
  painel->setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(painel);
  layout->addStretch();
  for (const char* texto : {"Antes de iniciar a Pesquisa e Lançamentos das Manifestações,",
                            "você precisa definir, o mês e o ano:"}) {
    auto* l = Negrito(Rotulo(texto, painel));
    l->setAlignment(Qt::AlignCenter);
    layout->addWidget(l);
  }

  auto* meio = new QHBoxLayout;
  meio->addStretch();
  auto* pasta = new QGroupBox(QString::fromUtf8(" Defina a Pasta de Armazenamento: "), painel);
  auto* lp = new QVBoxLayout(pasta);
  auto* legenda = Rotulo("( Mês / Ano )", pasta);
  legenda->setAlignment(Qt::AlignCenter);
  lp->addWidget(legenda);
  auto* data = new QHBoxLayout;
  data->addWidget(ComboNumeros(C::C_MANIFMES, pasta, 1, 12, 2));
  data->addWidget(Rotulo("/", pasta));
  data->addWidget(ComboNumeros(C::C_MANIFANO, pasta, 2016, 2020, 4));
  lp->addLayout(data);
  meio->addWidget(pasta);

  auto* botoes = new QVBoxLayout;
  auto* continuar = Nomeado<QPushButton>(
      C::B_CONTMANIF, painel,
      QString::fromUtf8("Desejo Manifestar as N.F.e. do mês e ano selecionado"));
  auto* buscar = Nomeado<QPushButton>(
      C::B_BUSCARMANIF, painel,
      QString::fromUtf8("Desejo buscar mais N.F.e, emitidas para o meu C.N.P.J."));
  auto* xml = Nomeado<QPushButton>(C::B_MANIFXML, painel,
                                   QString::fromUtf8("Desejo Manifestar o XML selecionado"));
  for (QPushButton* b : {continuar, buscar, xml}) botoes->addWidget(b);
  meio->addLayout(botoes);
  meio->addStretch();
  layout->addLayout(meio);

  // The chosen XML's data, to be checked before it joins the month's list.
  auto* grupo = Nomeado<QGroupBox>(C::G_MANIF, painel, QString::fromUtf8(" Manifestação: "));
  auto* lg = new QGridLayout(grupo);
  lg->setVerticalSpacing(2);
  lg->addWidget(Negrito(Rotulo("Confira as informações para manifestação.", grupo)), 0, 0, 1, 4);
  lg->addWidget(Rotulo("Nº N.F.E.:", grupo), 1, 0);
  lg->addWidget(Leitura(C::E_MANIFNUM, grupo, 110), 1, 1);
  lg->addWidget(Rotulo("Emissão:", grupo), 1, 2);
  lg->addWidget(Leitura(C::E_MANIFEMISS, grupo, 110), 1, 3);
  lg->addWidget(Rotulo("Natureza:", grupo), 2, 0);
  lg->addWidget(Leitura(C::E_MANIFNAT, grupo), 2, 1, 1, 3);
  lg->addWidget(Rotulo("Remetente:", grupo), 3, 0);
  lg->addWidget(Leitura(C::E_MANIFREM, grupo), 3, 1, 1, 3);
  lg->addWidget(Rotulo("Tot dos Prod.:", grupo), 4, 0);
  lg->addWidget(Leitura(C::E_MANIFTPROD, grupo, 110), 4, 1);
  lg->addWidget(Rotulo("Tot da N.F.E.:", grupo), 4, 2);
  lg->addWidget(Leitura(C::E_MANIFTNFE, grupo, 110), 4, 3);
  auto* previa =
      Figura("Image37", QStyle::SP_FileDialogContentsView, "Re-construir o DANFE no vídeo", grupo);
  // The image spans rows 1 to 4 in column 4, centred beside the fields and below the heading.
  lg->addWidget(previa, 1, 4, 4, 1, Qt::AlignCenter);
  lg->setColumnStretch(3, 1);
  auto* linhaGrupo = new QHBoxLayout;
  linhaGrupo->addStretch();
  grupo->setMinimumWidth(520);
  linhaGrupo->addWidget(grupo);
  linhaGrupo->addStretch();
  layout->addLayout(linhaGrupo);
  layout->addStretch();

  QPushButton* fechar = nullptr;
  auto* rodape = new QHBoxLayout;
  rodape->addStretch();
  // This group closes the chooser through Image43Click; the list has a close button of its own,
  // which goes to Image41Click.
  rodape->addWidget(Fechar("Image43", painel, &fechar));
  layout->addLayout(rodape);

  connect(continuar, &QPushButton::clicked, this, [this] { tela_.B_CONTMANIFClick(); });
  connect(buscar, &QPushButton::clicked, this, [this] { tela_.B_BUSCARMANIFClick(); });
  connect(xml, &QPushButton::clicked, this, [this] { tela_.B_MANIFXMLClick(); });
  connect(previa, &QPushButton::clicked, this, [this] { tela_.Image37Click(); });
  connect(fechar, &QPushButton::clicked, this, [this] { tela_.Image43Click(); });
  return painel;
}

// Resizes the chooser along with the panel. The 4 pixels equal the margins of the panel's layout,
// so the chooser covers the list exactly: a panel of 800 by 600 gives it 792 by 592 at (4, 4).
// Change the margins and these numbers together.
void PainelPesqManif::resizeEvent(QResizeEvent* e) {
  QFrame::resizeEvent(e);
  escolha_->setGeometry(4, 4, width() - 8, height() - 8);
}

// Turns the focus changes of the two search boxes into the enter and exit calls of
// TelaManifestacao. Qt also sends these events when the window is activated or deactivated, so the
// calls can come without the operator moving to another field. The event goes on to the base class
// and is not consumed, so the box still handles its own focus.
bool PainelPesqManif::eventFilter(QObject* alvo, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (alvo == procNome_) tela_.E_PROCNOMEEnter();
    if (alvo == procChave_) tela_.E_PROCXVEnter();
  } else if (e->type() == QEvent::FocusOut) {
    if (alvo == procNome_) tela_.E_PROCNOMEExit();
    if (alvo == procChave_) tela_.E_PROCXVExit();
  }
  return QFrame::eventFilter(alvo, e);
}

// Keeps no member: the two handlers hold tela by reference, so it must outlive this widget. The
// outer margins are zero so that the group lines up with its neighbours in the host panel.
AbridoresManifestacao::AbridoresManifestacao(TelaManifestacao& tela, QWidget* pai) : QWidget(pai) {
  auto* fora = new QHBoxLayout(this);
  fora->setContentsMargins(0, 0, 0, 0);
  auto* grupo = new QGroupBox(QString::fromUtf8(" Manifestação: "), this);
  auto* l = new QHBoxLayout(grupo);
  auto* lista =
      Figura("Image40", QStyle::SP_FileDialogListView, "Pesquisar e realizar Manifestações", grupo);
  auto* xml = Figura("Image30", QStyle::SP_FileIcon, "Manifestação de arquivo XML", grupo);
  l->addWidget(lista);
  l->addWidget(xml);
  fora->addWidget(grupo);
  connect(lista, &QPushButton::clicked, this, [&tela] { tela.Image40Click(); });
  connect(xml, &QPushButton::clicked, this, [&tela] { tela.Image30Click(); });
}

}  // namespace jox
