/*
 * Adds the buttons, groups and link labels for stored documents to panels that already exist, and
 * wires each to the program's logic. The constructor does the search panel, then the main panel,
 * then the loose links; each part looks up its own widgets by name and does nothing when they are
 * absent. Push buttons go through the clicked signal, while labels go through link(), which builds
 * on the base class's event filter. The handlers keep references to members of the program, so the
 * program must outlive this object.
 */
#include "app/ui/LigacaoDocumentos.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <initializer_list>
#include <utility>

#include "app/program/Programa.h"
#include "app/ui/Componentes.h"
#include "app/ui/PainelNFe.h"
#include "app/ui/PainelPesqXml.h"

namespace jox {

namespace {

using C = Controle;

// The layout of a group that holds the widget.
QBoxLayout* LayoutDe(QWidget* w) {
  // Null comes back for a null widget, for one without a parent, and for a parent whose layout is
  // absent or not a box (a grid, say); callers must test it.
  return w && w->parentWidget() ? qobject_cast<QBoxLayout*>(w->parentWidget()->layout()) : nullptr;
}

// Takes a QObject so that the cast can refuse anything that is not a widget. The palette is
// copied, changed in WindowText alone, the role a label draws its text with, and set back, so the
// other colours stay.
void CorDoLink(QObject* rotulo, const QColor& cor) {
  auto* w = qobject_cast<QWidget*>(rotulo);
  if (!w) return;
  QPalette p = w->palette();
  p.setColor(QPalette::WindowText, cor);
  w->setPalette(p);
}

}  // namespace

LigacaoDocumentos::LigacaoDocumentos(Programa& programa, QWidget& janela) : Ligacao(programa, janela) {
  pesquisa(janela);
  painelPrincipal(janela);
  links(janela);
}

void LigacaoDocumentos::pesquisa(QWidget& janela) {
  // A missing panel and one of another class both end as null here, and then none of the search
  // tools are made.
  auto* painel = dynamic_cast<PainelPesqXml*>(Achar(janela, NomeControle(C::P_PESQXML)));
  if (!painel) return;
  TelaLocalizacao& localizacao = programa_.localizacao;
  TelaReimpressao& reimpressao = programa_.reimpressao;
  const auto ligar = [this](QPushButton* b, std::function<void()> acao) {
    connect(b, &QPushButton::clicked, this, std::move(acao));
  };

  // The finders under the number boxes: the document beside its number, its proofs below.
  TelaComprovantes& comprovantes = programa_.comprovantes;
  // Rebuilds the group around a number box. The box leaves the group's layout but stays a child of
  // the same widget; it returns in a row of its own with the consult button, taking the spare
  // width through its stretch of 1. The proof buttons form a second row below, and the last
  // stretch keeps both rows at the top. It only places the buttons; wiring them is left to the
  // caller.
  const auto localizadores = [&](Controle caixa, QPushButton* consultar, std::initializer_list<QPushButton*> provas) {
    auto* numero = Achar(*painel, NomeControle(caixa));
    QBoxLayout* l = LayoutDe(numero);
    if (!l) return;
    l->removeWidget(numero);
    auto* linha = new QHBoxLayout;
    linha->addWidget(numero, 1);
    linha->addWidget(consultar);
    l->addLayout(linha);
    auto* outras = new QHBoxLayout;
    // Short captions on narrow buttons, so the three groups of the row fit the window.
    for (QPushButton* b : provas) {
      // The limit follows the caption in the current font: a text 40 pixels wide allows a button
      // of at most 64.
      b->setMaximumWidth(b->fontMetrics().horizontalAdvance(b->text()) + 24);
      outras->addWidget(b);
    }
    outras->addStretch();
    l->addLayout(outras);
    l->addStretch();
  };
  if (auto* numero = Achar(*painel, NomeControle(C::S_ACHANFE))) {
    // The buttons are made as children of the number box's own parent, because localizadores lays
    // them out in that parent's layout.
    QWidget* pai = numero->parentWidget();
    auto* consultar = Imagem("Image95", "Consultar", "Consultar a Nota Fiscal Eletrônica", pai);
    auto* carta = Imagem("Image96", "CC-e", "Consultar a Carta de Correção", pai);
    auto* cancelamento = Imagem("Image97", "Canc.", "Consultar o Cancelamento", pai);
    auto* inutilizacao = Imagem("Image7", "Inut.", "Consultar a Inutilização do Nº da N.F.e.", pai);
    localizadores(C::S_ACHANFE, consultar, {carta, cancelamento, inutilizacao});
    ligar(consultar, [&localizacao] { localizacao.Image95Click(); });
    ligar(carta, [&comprovantes] { comprovantes.Image96Click(); });
    ligar(cancelamento, [&comprovantes] { comprovantes.Image97Click(); });
    ligar(inutilizacao, [&comprovantes] { comprovantes.Image7Click(); });
  }
  // Same arrangement as the group above with one proof button fewer. The consult button goes to
  // localizacao and the proofs to comprovantes.
  if (auto* numero = Achar(*painel, NomeControle(C::S_ACHANFCE))) {
    QWidget* pai = numero->parentWidget();
    auto* consultar = Imagem("Image108", "Consultar", "Consultar a Nota Fiscal Consumidor Eletrônica", pai);
    auto* cancelamento = Imagem("Image109", "Canc.", "Consultar o Cancelamento", pai);
    auto* inutilizacao = Imagem("Image8", "Inut.", "Consultar a Inutilização do Nº da N.F.C.e.", pai);
    localizadores(C::S_ACHANFCE, consultar, {cancelamento, inutilizacao});
    ligar(consultar, [&localizacao] { localizacao.Image108Click(); });
    ligar(cancelamento, [&comprovantes] { comprovantes.Image109Click(); });
    ligar(inutilizacao, [&comprovantes] { comprovantes.Image8Click(); });
  }
  // The viewer's button opens the folder where the finders leave their copies.
  if (auto* pasta = Achar<QPushButton>(janela, NomeControle(C::B_PASTAVEE)))
    ligar(pasta, [&comprovantes] { comprovantes.B_PASTAVEEClick(); });
  // Reopening an issued XML, beside the search.
  if (auto* buscar = Achar(*painel, NomeControle(C::Button12)); buscar) {
    // The search button may sit in a nested layout, so every box layout under its parent is asked
    // for it. indexOf gives -1 where the button is not a direct item.
    for (auto* l : buscar->parentWidget()->findChildren<QBoxLayout*>()) {
      const int i = l->indexOf(buscar);
      if (i < 0) continue;
      auto* reabrir = Imagem("Image46", "Procurar .XML", "Procurar arquivo .XML", buscar->parentWidget());
      // Placed right after the search button: with that one at index 2, the new one goes in at 3.
      l->insertWidget(i + 1, reabrir);
      ligar(reabrir, [&localizacao] { localizacao.Image46Click(); });
      // Stopping at the first match keeps a second button from being made and leaves the list of
      // layouts alone once one has changed.
      break;
    }
  }

  auto* reimprimir = new QGroupBox(QString::fromUtf8(" Re_imprimir DANFEs: "));
  auto* g = new QGridLayout(reimprimir);
  // Narrow number boxes: the labels keep their whole text in the group's third of the screen.
  const auto numero = [reimprimir](Controle c) {
    auto* caixa = Nomeado<QSpinBox>(c, reimprimir);
    caixa->setMaximumWidth(72);
    return caixa;
  };
  const auto rotulo = [reimprimir](const char* texto) {
    auto* r = Rotulo(texto, reimprimir);
    r->setMinimumWidth(r->sizeHint().width());
    return r;
  };
  const auto combo = [](QComboBox* c) {
    c->setMaximumWidth(72);
    return c;
  };
  // The grid has five columns. Columns 0 and 1 take the number range, columns 3 and 4 the month
  // and year, and "ou" stands in column 2 across both rows to show that they are alternatives. Row
  // 2 has the copies and the print button, and row 3 the progress bar over the full width.
  g->addWidget(rotulo("N.F.E. Inicial: "), 0, 0);
  g->addWidget(numero(C::S_IMPNFEINI), 0, 1);
  g->addWidget(rotulo("N.F.E. Final: "), 1, 0);
  g->addWidget(numero(C::S_IMPNFEFIM), 1, 1);
  g->addWidget(rotulo("ou"), 0, 2, 2, 1, Qt::AlignCenter);
  g->addWidget(rotulo("Mês :"), 0, 3);
  g->addWidget(combo(ComboNumeros(C::C_MESREIMP, reimprimir, 1, 12, 2)), 0, 4);
  g->addWidget(rotulo("Ano:"), 1, 3);
  g->addWidget(combo(ComboNumeros(C::C_ANOREIMP, reimprimir, 2016, 2020, 4)), 1, 4);
  g->addWidget(rotulo("Nº Copias:"), 2, 0);
  g->addWidget(numero(C::S_IMPNFENC), 2, 1);
  auto* imprimir = Imagem("Image67", "Imprimir", "Imprimir diretamente para a Impressora", reimprimir);
  g->addWidget(imprimir, 2, 3, 1, 2);
  auto* barra = Nomeado<QProgressBar>(C::G_REIMP, reimprimir);
  // At 8 pixels high the bar has no room for its percentage text.
  barra->setTextVisible(false);
  barra->setMaximumHeight(8);
  g->addWidget(barra, 3, 0, 1, 5);
  // The group was made without a parent and is handed to the panel only now, when its content is
  // complete.
  painel->adicionarGrupo(reimprimir);
  ligar(imprimir, [&reimpressao] { reimpressao.Image67Click(); });

  auto* terceiros = new QGroupBox(QString::fromUtf8(" ( Visualiza o DANFE "));
  auto* lt = new QVBoxLayout(terceiros);
  auto* abrir = Imagem("Image77", "Localizar .XML", "Click aqui para localizar o .XML", terceiros);
  lt->addWidget(abrir);
  // The two labels are halves of one sentence, continued from the group's title. std::pair deduces
  // const char* for the literals, so both pairs share one type despite their different lengths, as
  // the braced list requires.
  for (const auto& [nome, texto] : {std::pair{"Label17", "a partir de um .XML de"},
                                    std::pair{"Label18", "terceiros e salva .PDF )"}}) {
    auto* rotulo = ComNome<QLabel>(nome, terceiros, QString::fromUtf8(texto));
    lt->addWidget(rotulo);
    // Each half of the sentence does the same as the button above it.
    link(rotulo, [&reimpressao] { reimpressao.Image77Click(); });
  }
  painel->adicionarGrupo(terceiros);
  ligar(abrir, [&reimpressao] { reimpressao.Image77Click(); });

  auto* visualizar = new QGroupBox(QString::fromUtf8("Visualizar DANFEs: "));
  auto* lv = new QVBoxLayout(visualizar);
  auto* mes = Imagem("Image71", "DANFEs do mês", "Visualize os DANFEs do mês e ano", visualizar);
  lv->addWidget(mes);
  lv->addStretch();
  painel->adicionarGrupo(visualizar);
  ligar(mes, [&reimpressao] { reimpressao.Image71Click(); });
}

// Adds two tools to the main panel: a group of buttons for the located document and a pair of link
// labels. They are given to the panel in the order they should be added, the group first.
void LigacaoDocumentos::painelPrincipal(QWidget& janela) {
  auto* principal = dynamic_cast<PainelNFe*>(Achar(janela, NomeControle(C::P_NFE)));
  if (!principal) return;
  FerramentasDocumento& ferramentas = programa_.ferramentasDocumento;
  TelaReimpressao& reimpressao = programa_.reimpressao;
  const auto ligar = [this](QPushButton* b, std::function<void()> acao) {
    connect(b, &QPushButton::clicked, this, std::move(acao));
  };

  auto* grupo = ComNome<QGroupBox>("GroupBox20", principal, QString::fromUtf8(" XML localizado: "));
  auto* l = new QHBoxLayout(grupo);
  auto* email = Imagem("Image48", "E-mail", "Enviar um email com xml e pdf", grupo);
  auto* reimprimir = Imagem("I_REIMP", "Re-imprimir", "Re-imprimir o DANFE", grupo);
  auto* mes = Imagem("Image45", "DANFEs do mês", "Visualize os DANFEs do mês e ano", grupo);
  for (QPushButton* b : {email, reimprimir, mes}) l->addWidget(b);
  principal->adicionarFerramenta(grupo);
  ligar(email, [&ferramentas] { ferramentas.Image48Click(); });
  ligar(reimprimir, [&ferramentas] { ferramentas.I_REIMPClick(); });
  // The same handler as the month button on the search panel, so a change to it shows in both
  // places.
  ligar(mes, [&reimpressao] { reimpressao.Image71Click(); });
  if (auto* previa = Achar<QPushButton>(*principal, "Imag_preview"))
    ligar(previa, [&ferramentas] { ferramentas.Imag_previewClick(); });

  auto* consultas = new QWidget(principal);
  auto* lc = new QVBoxLayout(consultas);
  lc->setContentsMargins(0, 0, 0, 0);
  LinksExternos& links = programa_.links;
  auto* disponibilidade =
      ComNome<QLabel>("L_CONSDISP", consultas, QString::fromUtf8("Consulte aqui a disponibilidade da SEFAZ"));
  auto* sintegra = ComNome<QLabel>("L_SINTEGRA", consultas, QStringLiteral("SINTEGRA"));
  sintegra->setToolTip(QString::fromUtf8("Consultar informações do Destinatário da N.F.e."));
  // Together in the middle of the row, however tall its other tools make it.
  lc->addStretch();
  // The labels lie between two stretches of equal weight, which share the spare height and keep
  // them centred.
  lc->addWidget(disponibilidade);
  lc->addWidget(sintegra);
  lc->addStretch();
  principal->adicionarFerramenta(consultas);
  link(disponibilidade, [&links] { links.L_CONSDISPClick(); });
  link(sintegra, [&links] { links.L_SINTEGRAClick(); });
}

void LigacaoDocumentos::links(QWidget& janela) {
  LinksExternos& links = programa_.links;
  // The complete NF-e at SEFAZ, on the settings' page of the access key.
  if (auto* chave = Achar(janela, "TabSheet18")) {
    // Without a box layout on the page the label is not made at all, so no unplaced widget is left
    // over it.
    if (auto* l = qobject_cast<QBoxLayout*>(chave->layout())) {
      auto* consulta = ComNome<QLabel>("Label278", chave, QString::fromUtf8("Consulte na SEFAZ, a N.F.E. completa"));
      l->addWidget(consulta);
      link(consulta, [&links] { links.Label278Click(); });
    }
  }
  // The table counts from 0 but the handler from 1: n = 1 wires L_AVLLINK1 and calls
  // L_AVLLINKClick(1). Each lambda copies n, since the loop variable is gone by the time of a
  // click.
  const Controle aviso[] = {C::L_AVLLINK1, C::L_AVLLINK2, C::L_AVLLINK3};
  for (int n = 1; n <= 3; ++n)
    link(Achar(janela, NomeControle(aviso[n - 1])), [&links, n] { links.L_AVLLINKClick(n); });
}

void LigacaoDocumentos::link(QWidget* rotulo, std::function<void()> acao) {
  // links() passes lookup results straight in, so a label the window lacks arrives as null and
  // must be stopped before setCursor.
  if (!rotulo) return;
  rotulo->setCursor(Qt::PointingHandCursor);
  aoEvento(rotulo, QEvent::Enter, [rotulo] { CorDoLink(rotulo, Qt::blue); });
  aoEvento(rotulo, QEvent::Leave, [rotulo] { CorDoLink(rotulo, Qt::black); });
  // The three triggers share one label and differ by event type. The base filter passes the events
  // on, so the label still handles them itself.
  aoEvento(rotulo, QEvent::MouseButtonRelease, std::move(acao));
}

}  // namespace jox
