#pragma once

#include <QAbstractButton>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QString>
#include <QWidget>

#include "app/Controle.h"
#include "app/ui/TextoQt.h"

namespace jox {

// A child widget named as its control, so the state binding and the tests find it.
template <class W, class... Args>
W* Nomeado(Controle c, QWidget* pai, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., pai);
  w->setObjectName(Qs(NomeControle(c)));
  return w;
}

// A widget named by a name that is not a state control (buttons and pictures the screens wire).
template <class W, class... Args>
W* ComNome(const char* nome, QWidget* pai, Args&&... args) {
  auto* w = new W(std::forward<Args>(args)..., pai);
  w->setObjectName(QString::fromLatin1(nome));
  return w;
}

// A status lamp: a green bar whose width is a step's progress.
inline QFrame* Lampada(Controle c, QWidget* pai) {
  auto* f = Nomeado<QFrame>(c, pai);
  f->setFixedHeight(12);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, QColor(0x2E, 0xB8, 0x4B));
  f->setPalette(p);
  return f;
}

// A progress bar without its percentage text.
inline QProgressBar* BarraProgresso(Controle c, QWidget* pai, int altura) {
  auto* b = Nomeado<QProgressBar>(c, pai);
  b->setTextVisible(false);
  b->setMaximumHeight(altura);
  return b;
}

// A fixed caption.
inline QLabel* Rotulo(const char* texto, QWidget* pai) {
  return new QLabel(QString::fromUtf8(texto), pai);
}

}  // namespace jox
