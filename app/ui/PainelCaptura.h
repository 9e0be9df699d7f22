#pragma once

#include <QFrame>

namespace jox {

class AppCore;
class Emissao;

// P_CAPTURA, the viewer of the screenshots taken at failures: the folder's pictures listed in
// VECAPTURA, the chosen one shown in I_captura inside ScrollBox1, the exit in the group " Sair: ".
class PainelCaptura : public QFrame {
 public:
  PainelCaptura(AppCore& core, Emissao& emissao, QWidget* pai);
  ~PainelCaptura() override;

 private:
  AppCore& core_;
  int ouvinte_ = 0;
};

}  // namespace jox
