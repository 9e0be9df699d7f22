#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Empresa" tab: the company, its name, contacts and phones for the maker, its contact CNPJs
// (checked when the focus leaves them) and summer time.
class AbaEmpresa : public QWidget {
 public:
  AbaEmpresa(AppCore& core, QWidget* pai);
};

}  // namespace jox
