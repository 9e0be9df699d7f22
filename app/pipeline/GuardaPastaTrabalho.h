#pragma once

#include "app/core/AppCore.h"

namespace jox {

class Emissao;

// The program acts on the folder it holds. Before each step of the window's timers (the dispatch
// asks here) and each record of the start's walk, the working folder's path is checked against
// the folder the program holds; the printer's and the mail's threads check the same before each
// job and each message. Once the folder was moved or replaced (renamed, or a copy put under its
// name), nothing more is written or sent: the chain's steps, automatic mode, the queue of offline
// sales and the start's walk stop, no emission can be started, and the operator is told once (a
// box when someone is there, the panel and the log otherwise) to close the program and start it
// again. A second program in the new folder then does what is owed once, and the moved folder's
// records still owe what was not done.
class GuardaPastaTrabalho {
 public:
  GuardaPastaTrabalho(AppCore& core, Emissao& emissao);
  ~GuardaPastaTrabalho();
  GuardaPastaTrabalho(const GuardaPastaTrabalho&) = delete;
  GuardaPastaTrabalho& operator=(const GuardaPastaTrabalho&) = delete;

  // True while the working folder is the one held; the first time it is not, everything that
  // goes by itself stops and the operator is told.
  bool conferir();

 private:
  void parar();

  AppCore& core_;
  Emissao& emissao_;
  bool parada_ = false;
};

}  // namespace jox
