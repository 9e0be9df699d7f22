#pragma once

#include <QFrame>

namespace jox {

class AppCore;

// P_NOVO, the first run: the company's CNPJ or CPF and state, then " Fechar e Re-iniciar !!!"
// writes the first configuration and starts the program again.
class PainelNovo : public QFrame {
 public:
  PainelNovo(AppCore& core, QWidget* pai);
};

}  // namespace jox
