#pragma once

#include <QFrame>
#include <vector>

class QHBoxLayout;

namespace jox {

class AppCore;

// P_NFE, the main panel: the pipeline's status with its lamps, the start and automatic-emission
// controls, the watch folder with the message panel over it, the clock, the emission type and
// environment, and the certificate's days with its warning.
class PainelNFe : public QFrame {
 public:
  PainelNFe(AppCore& core, QWidget* pai);

  // The opener group of a tool (its images and labels), in the tools rows under the commands:
  // in the first row it still fits in, so that every tool keeps its full width in the window.
  void adicionarFerramenta(QWidget* grupo);

 private:
  std::vector<QHBoxLayout*> ferramentas_;
};

}  // namespace jox
