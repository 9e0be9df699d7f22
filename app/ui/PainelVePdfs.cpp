/*
 * Shows a month's PDFs one at a time, following the state of WebBrowser2 in AppState. The buttons
 * only call TelaVisualizadorMensal and never touch the document. When the text or visibility of
 * WebBrowser2 changes, the listener runs carregar, which reads both again and then swaps the notes
 * and the loaded file. The listener is registered after the widgets it uses exist and is removed
 * in the destructor.
 */
#include "app/ui/PainelVePdfs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfView>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/AppState.h"
#include "app/stored/TelaVisualizadorMensal.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

QPushButton* Navegacao(Controle c, const char* texto, const char* dica, QWidget* pai) {
  auto* b = Nomeado<QPushButton>(c, pai, QString::fromUtf8(texto));
  b->setToolTip(QString::fromUtf8(dica));
  b->setMaximumWidth(40);
  return b;
}

}  // namespace

// Both `estado` and `tela` must outlive the panel: the destructor still calls the first, and the
// click handlers hold a reference to the second.
PainelVePdfs::PainelVePdfs(AppState& estado, TelaVisualizadorMensal& tela, QWidget* pai)
    : QFrame(pai), estado_(estado) {
  setObjectName(Qs(NomeControle(C::P_VEPDFS)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Rotulo("Visualizar os DANFEs do mês e ano selecionado:", this);
  // The font is copied, changed and set back, since a widget's font cannot be altered in place.
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  layout->addWidget(titulo);

  auto* busca = new QHBoxLayout;
  busca->addWidget(Rotulo("Mês:", this));
  busca->addWidget(ComboNumeros(C::C_VEMES, this, 1, 12, 2));
  busca->addWidget(Rotulo("Ano:", this));
  busca->addWidget(ComboNumeros(C::C_VEANO, this, 2016, 2020, 4));
  busca->addSpacing(12);
  busca->addWidget(Rotulo("N.F.E. que contenha o texto:", this));
  busca->addWidget(Nomeado<QLineEdit>(C::E_VE, this), 1);
  auto* gerar = Nomeado<QPushButton>(C::BitBtn14, this, QString::fromUtf8("Procurar XML, gerar PDF ..."));
  gerar->setToolTip(QString::fromUtf8("Continua a busca do texto digitado"));
  busca->addWidget(gerar);
  layout->addLayout(busca);
  auto* barra = Nomeado<QProgressBar>(C::G_VE, this);
  barra->setTextVisible(false);
  barra->setMaximumHeight(10);
  layout->addWidget(barra);

  // The notes stand where the PDF will be while no PDF is shown.
  notas_ = new QWidget(this);
  auto* ln = new QVBoxLayout(notas_);
  ln->addStretch();
  for (const char* texto : {"O tempo do processo vai depender", "da quantidade de N.F.E. dentro do mês e ano selecionado",
                            "e da velocidade do processor do computador.", "",
                            "Para a visualização dos DANFEs, nenhum recurso da SEFAZ será utilizado."}) {
    auto* l = Rotulo(texto, notas_);
    l->setAlignment(Qt::AlignCenter);
    ln->addWidget(l);
  }
  ln->addStretch();
  // The notes and the view share the same stretch, so whichever is visible alone fills the middle
  // of the panel.
  layout->addWidget(notas_, 1);
  // Owned by the panel, as the view only refers to the document it is given; carregar changes the
  // file inside this one object and never replaces it.
  documento_ = new QPdfDocument(this);
  auto* vista = Nomeado<QPdfView>(C::WebBrowser2, this);
  vista->setDocument(documento_);
  // All pages of the file are scrolled in one column; the view's default shows a single page.
  vista->setPageMode(QPdfView::PageMode::MultiPage);
  vista->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  layout->addWidget(vista, 1);

  auto* rodape = new QHBoxLayout;
  auto* primeiro = Navegacao(C::B_VEPDF1, "|<", "Primeiro PDF", this);
  auto* anterior = Navegacao(C::B_VEPDF2, "<", "PDF anterior", this);
  auto* proximo = Navegacao(C::B_VEPDF3, ">", "Próximo PDF", this);
  auto* ultimo = Navegacao(C::B_VEPDF4, ">|", "Último PDF", this);
  // The buttons are added in two pairs so that the position label stands between them: first,
  // previous, position, next, last.
  for (QPushButton* b : {primeiro, anterior}) rodape->addWidget(b);
  rodape->addWidget(Nomeado<QLabel>(C::L_VE, this));
  for (QPushButton* b : {proximo, ultimo}) rodape->addWidget(b);
  rodape->addStretch();
  auto* fechar = new QGroupBox(QString::fromUtf8(" Fechar esta tela: "), this);
  auto* lf = new QHBoxLayout(fechar);
  auto* imagem = ComNome<QPushButton>("Image69", fechar, QString::fromUtf8("Fechar"));
  lf->addWidget(imagem);
  rodape->addWidget(fechar);
  layout->addLayout(rodape);

  connect(gerar, &QPushButton::clicked, this, [&tela] { tela.BitBtn14Click(); });
  connect(primeiro, &QPushButton::clicked, this, [&tela] { tela.B_VEPDF1Click(); });
  connect(anterior, &QPushButton::clicked, this, [&tela] { tela.B_VEPDF2Click(); });
  connect(proximo, &QPushButton::clicked, this, [&tela] { tela.B_VEPDF3Click(); });
  connect(ultimo, &QPushButton::clicked, this, [&tela] { tela.B_VEPDF4Click(); });
  connect(imagem, &QPushButton::clicked, this, [&tela] { tela.Image69Click(); });
  // Other controls and properties are ignored, or any change of state would reload the PDF. When
  // the text and the visibility both change, carregar may run twice; the last run leaves the right
  // result, since it starts from the current state.
  ouvinte_ = estado_.listen([this](Controle c, Prop p) {
    if (c == C::WebBrowser2 && (p == Prop::Text || p == Prop::Visible)) carregar();
  });
  // The listener hears only later changes, so the state already present is applied once here.
  carregar();
}

// Without this, the state would go on calling a listener that holds a pointer to the destroyed
// panel.
PainelVePdfs::~PainelVePdfs() { estado_.forget(ouvinte_); }

// Rebuilds the display from the state alone, so it can be called at any time. Hidden with a file
// named: the notes show and nothing is loaded. Visible with an empty name: the notes go and the
// document stays closed. Visible with a name: that file is loaded.
void PainelVePdfs::carregar() {
  const std::string& arquivo = estado_.text(C::WebBrowser2);
  const bool visivel = estado_.visible(C::WebBrowser2);
  notas_->setVisible(!visivel);
  // The file is let go while hidden, so the next generation may delete it.
  documento_->close();
  if (visivel && !arquivo.empty()) documento_->load(Qs(arquivo));
}

}  // namespace jox
