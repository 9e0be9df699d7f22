#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Emissão" tab: the emission type and the conciliation switch of the contingency screen.
class AbaEmissao : public QWidget {
 public:
  AbaEmissao(AppCore& core, QWidget* pai);
};

}  // namespace jox
