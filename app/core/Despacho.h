#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace jox {

class AppState;
class DocumentSession;
class IDialogs;
class ILog;

// Whose document a timer's step or a handler works on: the chain's own, or the operator's (what
// the screens locate and load).
enum class Dono { Cadeia, Operador };

// The one way the window's events, timers and handlers reach the logic. Each runs with its
// owner's set in place and the set that was in place before back after it, so a step of the
// chain that opens a box, a preview or a dialog (whose loop hands the window's events over)
// finds its own document again when the loop ends, and what the operator did meanwhile worked
// on the operator's. An error that escapes is caught here: logged with where it came from and
// shown with its text, and the program goes on.
class Despacho {
 public:
  Despacho(DocumentSession& documento, AppState& estado, IDialogs& dialogs, ILog& log)
      : documento_(documento), estado_(estado), dialogs_(dialogs), log_(log) {}
  Despacho(const Despacho&) = delete;
  Despacho& operator=(const Despacho&) = delete;

  // Runs `acao` for `dono`; false when it failed (and was told). `origem` names it in the log.
  bool executar(Dono dono, const std::function<void()>& acao, std::string_view origem);
  // An event the window delivers from its loop or from a modal loop inside a step: a click, a
  // key, a repaint, a timer's tick (whose step then takes its own owner's set).
  bool evento(const std::function<void()>& acao) {
    return executar(Dono::Operador, acao, "evento da janela");
  }

 private:
  void contar(std::string_view origem, const std::string& texto);

  DocumentSession& documento_;
  AppState& estado_;
  IDialogs& dialogs_;
  ILog& log_;
};

// A handler of the logic that the window calls, declared with the owner it runs for: called by
// the window or by anything else, it runs through the dispatch with that owner's set in place.
class Tratador {
 public:
  Tratador(Despacho& despacho, Dono dono, std::string origem, std::function<void()> acao)
      : despacho_(despacho), dono_(dono), origem_(std::move(origem)), acao_(std::move(acao)) {}

  // False when it failed, the failure told.
  bool operator()() const { return despacho_.executar(dono_, acao_, origem_); }

 private:
  Despacho& despacho_;
  Dono dono_;
  std::string origem_;
  std::function<void()> acao_;
};

}  // namespace jox
