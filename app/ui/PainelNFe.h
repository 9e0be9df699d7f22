#pragma once

#include <QFrame>

class QHBoxLayout;

namespace jox {

class AppCore;

// P_NFE, the main panel: the pipeline's status with its lamps, the start and automatic-emission
// controls, the watch folder with the message panel over it, the clock, the emission type and
// environment, and the certificate's days with its warning.
class PainelNFe : public QFrame {
 public:
  PainelNFe(AppCore& core, QWidget* pai);

  // The opener group of a tool (its images and labels), in the tools row under the commands.
  void adicionarFerramenta(QWidget* grupo);

 private:
  QHBoxLayout* ferramentas_ = nullptr;
};

}  // namespace jox
