#pragma once

#include <QFrame>

namespace jox {

class Programa;

// P_DEFCST over the tools panel: the origin and the tax situation without tax amounts of an item
// the auditor found without ICMS record, and the button that inserts that record.
class PainelDefCst : public QFrame {
 public:
  PainelDefCst(Programa& programa, QWidget* pai);
};

}  // namespace jox
