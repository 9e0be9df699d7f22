#pragma once

#include <QFrame>

namespace jox {

class Programa;

// P_CONSCAD: SEFAZ's registry answer about the recipient of the first queued file, with the
// button that writes it into the file and the one that closes the panel.
class PainelConsCad : public QFrame {
 public:
  PainelConsCad(Programa& programa, QWidget* pai);
};

}  // namespace jox
