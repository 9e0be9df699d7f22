#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QString>
#include <QWidget>

#include <string_view>

#include "app/core/Controle.h"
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

// The colour of a lit status lamp.
inline QColor CorLampadaAcesa() { return QColor(0x2E, 0xB8, 0x4B); }

// A status lamp: a green bar whose width is a step's progress.
inline QFrame* Lampada(Controle c, QWidget* pai) {
  auto* f = Nomeado<QFrame>(c, pai);
  f->setFixedHeight(12);
  f->setAutoFillBackground(true);
  QPalette p = f->palette();
  p.setColor(QPalette::Window, CorLampadaAcesa());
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

// A button the keyboard's focus passes by (a tool, so a box being edited is not left for it),
// with its hint when it has one.
inline QPushButton* BotaoFerramenta(const char* nome, const char* texto, QWidget* pai, const char* dica = nullptr) {
  auto* b = ComNome<QPushButton>(nome, pai, QString::fromUtf8(texto));
  if (dica) b->setToolTip(QString::fromUtf8(dica));
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// A button with its hint, as the screens' picture buttons are.
inline QPushButton* Imagem(const char* nome, const char* texto, const char* dica, QWidget* pai) {
  auto* b = ComNome<QPushButton>(nome, pai, QString::fromUtf8(texto));
  b->setToolTip(QString::fromUtf8(dica));
  return b;
}

// The widget of that name under `raiz`, or null.
template <class W = QWidget>
W* Achar(QWidget& raiz, std::string_view nome) {
  return raiz.findChild<W*>(Qs(nome));
}

// A caption in bold.
inline QLabel* Negrito(QLabel* rotulo) {
  QFont fonte = rotulo->font();
  fonte.setBold(true);
  rotulo->setFont(fonte);
  return rotulo;
}

// An editable combo of whole numbers (months "01" to "12" with two digits, years with four): the
// operator picks one or types another; none is chosen at first.
inline QComboBox* ComboNumeros(Controle c, QWidget* pai, int de, int ate, int digitos) {
  auto* combo = Nomeado<QComboBox>(c, pai);
  combo->setEditable(true);
  for (int i = de; i <= ate; ++i) combo->addItem(QString::number(i).rightJustified(digitos, QLatin1Char('0')));
  combo->setCurrentIndex(-1);
  return combo;
}

// A fixed caption.
inline QLabel* Rotulo(const char* texto, QWidget* pai) {
  return new QLabel(QString::fromUtf8(texto), pai);
}

}  // namespace jox
