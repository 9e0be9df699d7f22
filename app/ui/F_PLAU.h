#pragma once

#include <QWidget>
#include <vector>

class QTimer;

namespace jox {

class AppCore;
class LigacaoEstado;
class PainelConfig;
class Programa;

// The main window over the running program: it composes the panels (each its own class), keeps
// every overlay panel at the top-left corner filling the window, mirrors the controls' state on
// the widgets, gives each timer's tick to the logic, moves the focus on Enter, runs the show
// event once, and ends the program when it closes.
class F_PLAU : public QWidget {
 public:
  explicit F_PLAU(Programa& programa, QWidget* pai = nullptr);
  ~F_PLAU() override;

  AppCore& core() { return core_; }
  Programa& programa() { return programa_; }
  PainelConfig& painelConfig() { return *config_; }

 protected:
  void showEvent(QShowEvent* e) override;
  // Closing is the exit: a request from outside the program (the window manager, the desktop's
  // logout) writes the configuration as the exit button does once the main panel has opened;
  // then the timers stop and the program ends.
  void closeEvent(QCloseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* alvo, QEvent* e) override;

 private:
  void adicionarAoPainelPrincipal();
  void ligarCanalSuporte();
  void criarTemporizadores();
  // The watch folder's changes told by the file system, so a document waits for no poller tick.
  void vigiarPastaTxt();
  void posicionarPaineis();

  Programa& programa_;
  AppCore& core_;
  std::vector<QWidget*> paineis_;
  std::vector<QTimer*> temporizadores_;
  PainelConfig* config_ = nullptr;
  LigacaoEstado* ligacao_ = nullptr;
  int ouvinteTemporizadores_ = 0;
  bool mostrada_ = false;
};

}  // namespace jox
