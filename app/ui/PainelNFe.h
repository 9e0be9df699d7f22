#pragma once

#include <QFrame>
#include <vector>

class QHBoxLayout;
class QLayout;
class QVBoxLayout;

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
  // The bands, from the top: the pipeline's lamps beside the clock, the environment, the offline
  // queue and the certificate; the commands; the maker's message band; the homologation pre-run;
  // the watch folder's notices; the watch folder; the footer with the maker's channel and the
  // duplicate recovery.
  QWidget* lampadas();
  QLayout* relogioEAmbiente();
  QLayout* acoes(AppCore& core);
  QWidget* letreiro();
  QWidget* preExecucao();
  QWidget* avisosDaPasta();
  void pastaVigiada(QVBoxLayout& layout);
  QLayout* rodape(AppCore& core);
  void canalDoFabricante(QHBoxLayout& rodape);
  void recuperacao(QHBoxLayout& rodape);

  std::vector<QHBoxLayout*> ferramentas_;
};

}  // namespace jox
