#pragma once

#include <QFrame>

namespace jox {

class AvisoLegal;

// P_AVLEGAL, the maker's legal notice: heading, text, how often it will still be shown, the
// agreement box and the exit.
class PainelAvisoLegal : public QFrame {
 public:
  PainelAvisoLegal(AvisoLegal& aviso, QWidget* pai);
};

}  // namespace jox
