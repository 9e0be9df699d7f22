#pragma once

#include <QFrame>

namespace jox {

class TelaPacoteMensal;

// P_PDF, the month's package for the accountant: month and year, option 1 (the files gathered
// in DOCMES), option 2's addresses and gauge grid, and the close image.
class PainelPdf : public QFrame {
 public:
  PainelPdf(TelaPacoteMensal& tela, QWidget* pai);
};

}  // namespace jox
