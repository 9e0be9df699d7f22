#include "app/ui/JanelaQt.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include "app/ui/TextoQt.h"

namespace jox {

IJanela::Tamanho JanelaQt::tela() const {
  const QScreen* s = janela_ && janela_->screen() ? janela_->screen() : QGuiApplication::primaryScreen();
  if (!s) return {};
  const QSize t = s->size();
  return {t.width(), t.height()};
}

void JanelaQt::definirGeometria(int left, int top, int largura, int altura) {
  if (!janela_) return;
  janela_->setFixedSize(largura, altura);
  janela_->move(left, top);
}

int JanelaQt::alpha() const { return alpha_; }

void JanelaQt::definirAlpha(int alpha) {
  alpha_ = alpha;
  if (janela_ && QGuiApplication::platformName() != QStringLiteral("offscreen"))
    janela_->setWindowOpacity(alpha / 255.0);
}

bool JanelaQt::focar(Controle c) {
  if (!janela_) return false;
  auto* w = janela_->findChild<QWidget*>(Qs(NomeControle(c)));
  if (!w || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) return false;
  w->setFocus(Qt::OtherFocusReason);
  return true;
}

void JanelaQt::removerIconesDaBorda() {
  if (!janela_) return;
  const bool visivel = janela_->isVisible();
  // A title bar whose only button is the minimise one: with no button at all, X11 window
  // managers are told nothing of what the window allows and keep their close box.
  janela_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowMinimizeButtonHint);
  if (visivel) janela_->show();
}

void JanelaQt::fechar() {
  if (!janela_) return;
  janela_->setProperty(kFechamentoDoPrograma, true);
  // Deferred: the logic may ask for it from inside the window's own events. The event loop ends
  // too, the innermost a message box may be running included, so the process never outlives its
  // window.
  QPointer<QWidget> janela = janela_;
  QTimer::singleShot(0, janela, [janela] {
    if (janela) janela->close();
    QCoreApplication::quit();
  });
}

}  // namespace jox
