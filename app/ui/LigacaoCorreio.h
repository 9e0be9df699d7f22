#pragma once

#include "app/ui/Ligacao.h"

namespace jox {

// The mail tools wired to the window: the single-document mail screen's sending, picker and
// address field, the main panel's two openers of the multi-document mail screen, and the
// package panel's image that mails the month's archive to the accountant.
class LigacaoCorreio : public Ligacao {
 public:
  LigacaoCorreio(Programa& programa, QWidget& janela);

 private:
  void emailDocumento(QWidget& janela);
  void painelPrincipal(QWidget& janela);
};

}  // namespace jox
