#pragma once

#include <QWidget>

namespace jox {

class AppCore;

// The "Caminhos" tab: the folders the operator chooses ("Configuráveis") and the fixed ones of the tree ("Nfe/Nfce Fixos").
class AbaCaminhos : public QWidget {
 public:
  AbaCaminhos(AppCore& core, QWidget* pai);
};

}  // namespace jox
