#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>

#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/JanelaQt.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "support/app/RedeDeTeste.h"

namespace jox::test {

// The main window over the running program with recording ports, except the window port
// itself, which moves the real window; the start-up's network is the local one, whatever a test
// lets the timers run into; a fresh working folder per test.
class JanelaDeTeste : public testing::Test {
 protected:
  JanelaDeTeste()
      : janelaQt(janelaPtr), programa(gravadas.portas(janelaQt), pasta.path(), rede.acesso()), janela(programa) {
    janelaPtr = &janela;
    rede.apontar(core.estado);
  }
  ~JanelaDeTeste() override { QApplication::processEvents(); }

  template <class W = QWidget>
  W* achar(const char* nome) {
    auto* w = janela.findChild<W*>(QString::fromLatin1(nome));
    if (!w) ADD_FAILURE() << "no widget " << nome;
    return w;
  }
  bool visivel(const char* nome) {
    auto* w = janela.findChild<QWidget*>(QString::fromLatin1(nome));
    return w && w->isVisible();
  }

  TempDir pasta;
  PortasGravadas gravadas;
  RedeDeTeste rede;
  QWidget* janelaPtr = nullptr;
  JanelaQt janelaQt;
  Programa programa;
  AppCore& core = programa.core;
  F_PLAU janela;
};

}  // namespace jox::test
