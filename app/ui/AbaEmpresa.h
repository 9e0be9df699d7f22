#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Empresa" tab: the company and its contact CNPJs (checked when the focus leaves them).
class AbaEmpresa : public QWidget {
 public:
  AbaEmpresa(AppCore& core, QWidget* pai);
};

}  // namespace jox
