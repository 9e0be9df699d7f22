#pragma once

#include <functional>

#include "app/ui/Ligacao.h"

namespace jox {

// The stored-document tools placed on the window's panels and wired to their logic: the search
// screen's finders, proof finders and print groups, the main panel's group for the located
// document with the preview of the next queued file, and the labels that open outside pages
// (turning blue under the mouse).
class LigacaoDocumentos : public Ligacao {
 public:
  LigacaoDocumentos(Programa& programa, QWidget& janela);

 private:
  void pesquisa(QWidget& janela);
  void painelPrincipal(QWidget& janela);
  void links(QWidget& janela);
  // The label becomes a link: hand cursor, blue under the mouse, `acao` on a click.
  void link(QWidget* rotulo, std::function<void()> acao);
};

}  // namespace jox
