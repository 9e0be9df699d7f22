/*
 * Shows the PDF whose path is held as the text of WebBrowser5 in the shared state. A listener
 * calls carregar() when that text or the panel's visibility changes, and carregar() decides from
 * the current state whether a file is opened. The continue button only hides the panel in the
 * state; the document is closed by way of the same listener.
 */
#include "app/ui/PainelAvBol.h"

#include <QHBoxLayout>
#include <QPdfDocument>
#include <QPdfView>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/core/AppState.h"
#include "app/ui/Componentes.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

PainelAvBol::PainelAvBol(AppState& estado, QWidget* pai) : QFrame(pai), estado_(estado) {
  setObjectName(Qs(NomeControle(C::P_AVBOL)));
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  auto* titulo = Negrito(Nomeado<QLabel>(C::Label209, this, QString::fromUtf8("Visualização do documento")));
  titulo->setAlignment(Qt::AlignCenter);
  layout->addWidget(titulo);
  auto* dica = Nomeado<QLabel>(C::L_WEB5, this, QString::fromUtf8("O documento é mostrado abaixo."));
  dica->setAlignment(Qt::AlignCenter);
  layout->addWidget(dica);
  auto* moldura = Nomeado<QFrame>(C::Q_WEB5, this);
  moldura->setFrameShape(QFrame::HLine);
  layout->addWidget(moldura);

  // The view only refers to the document, so the panel owns it as its parent.
  documento_ = new QPdfDocument(this);
  auto* vista = Nomeado<QPdfView>(C::WebBrowser5, this);
  vista->setDocument(documento_);
  vista->setPageMode(QPdfView::PageMode::MultiPage);
  vista->setZoomMode(QPdfView::ZoomMode::FitToWidth);
  layout->addWidget(vista, 1);

  auto* rodape = new QHBoxLayout;
  auto* pasta = Nomeado<QPushButton>(C::B_PASTAVEE, this, QString::fromUtf8("Abrir a pasta que contem o .XML e o .PDF "));
  rodape->addWidget(pasta);
  rodape->addStretch();
  auto* continuar = ComNome<QPushButton>("Button17", this, QString::fromUtf8("Continuar ..."));
  rodape->addWidget(continuar);
  layout->addLayout(rodape);

  connect(continuar, &QPushButton::clicked, this, [this] { estado_.setVisible(C::P_AVBOL, false); });
  ouvinte_ = estado_.listen([this](Controle c, Prop p) {
    if ((c == C::WebBrowser5 && p == Prop::Text) || (c == C::P_AVBOL && p == Prop::Visible)) carregar();
  });
  // Picks up a path and visibility set before the listener existed.
  carregar();
}

// The listener captured this panel, so it must be removed before the panel is gone, or the next
// state change would call into a destroyed object.
PainelAvBol::~PainelAvBol() { estado_.forget(ouvinte_); }

// Closes first on every call, then loads only for a visible panel with a real path. A path set
// while the panel is hidden therefore loads nothing until the panel is shown.
void PainelAvBol::carregar() {
  // The file is let go while the panel is hidden, so a finder may empty VEEvento meanwhile.
  documento_->close();
  const std::string& arquivo = estado_.text(C::WebBrowser5);
  if (estado_.visible(C::P_AVBOL) && !arquivo.empty() && arquivo != "about:blank") documento_->load(Qs(arquivo));
}

}  // namespace jox
