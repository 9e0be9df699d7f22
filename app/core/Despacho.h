#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "app/core/Controle.h"

namespace jox {

class AppState;
class DocumentSession;
class IDialogs;
class ILog;

// Whose document a timer's step or a handler works on: the chain's own, or the operator's (what
// the screens locate and load).
enum class Dono { Cadeia, Operador };

// How a step comes back: once (a step of the start or of the chain, which turns its timer off
// when it acts), or periodically while its timer stays on (the clock, the poller, SEFAZ's state),
// with nobody there to close a box.
enum class Agenda { Unica, Periodica };

// What the emission adds to the dispatch's telling of a failure; the dispatch sits below it.
class IRelatoDeFalhas {
 public:
  virtual ~IRelatoDeFalhas() = default;

  struct Relato {
    std::string texto;
    // Nobody there to close a box: the chain goes by itself.
    bool semOperador = false;
  };
  // What the operator reads of the chain's work that failed at `origem` for `causa`: its
  // document and what becomes of it. Runs with the chain's set in place.
  virtual Relato relatar(std::string_view origem, const std::string& causa) = 0;
  // A notice on the main panel in the operator's words (`texto`), and its log line (`registro`),
  // which names where it happened.
  virtual void avisar(const std::string& texto, const std::string& registro) = 0;
  // Once a failure of the chain's work was told: what stopped with it is put right. Runs with
  // the chain's set in place.
  virtual void aposFalha(std::string_view origem) = 0;
  // After each action the window delivers, whatever it did.
  virtual void aposAcao() = 0;
};

// What the emission tells the dispatch of the document in its chain.
class IDocumentoNaCadeia {
 public:
  virtual ~IDocumentoNaCadeia() = default;
  // While the chain holds a document (on its way, or stopped at a panel of its own that waits
  // for one of its buttons): the text that names it, for the operator whose click on a handler
  // of the chain's must wait for it. Empty while it holds none. Runs with the chain's set in
  // place.
  virtual std::string emEmissao() = 0;
};

// The one way the window's events, timers and handlers reach the logic. Each runs with its
// owner's set in place and the set that was in place before back after it, so a step of the
// chain that opens a box, a preview or a dialog (whose loop hands the window's events over)
// finds its own document again when the loop ends, and what the operator did meanwhile worked
// on the operator's. An error that escapes is caught here and nowhere before: logged with where
// it came from ("<hora> - Erro em <origem>: ...") and told once, in a box when someone is there
// to close it, as a notice otherwise; and the program goes on.
class Despacho {
 public:
  Despacho(DocumentSession& documento, AppState& estado, IDialogs& dialogs, ILog& log)
      : documento_(documento), estado_(estado), dialogs_(dialogs), log_(log) {}
  Despacho(const Despacho&) = delete;
  Despacho& operator=(const Despacho&) = delete;

  // Runs `acao` for `dono`; false when it failed (and was told). `origem` names it in the log. A
  // periodic one's failure is a notice, told again only once its cause changes.
  bool executar(Dono dono, const std::function<void()>& acao, std::string_view origem,
                Agenda agenda = Agenda::Unica) {
    return despachar(dono, acao, origem, agenda, std::nullopt);
  }
  // An event the window delivers from its loop or from a modal loop inside a step: a click, a
  // key, a repaint, a timer's tick (whose step then takes its own owner's set).
  bool evento(const std::function<void()>& acao) {
    return executar(Dono::Operador, acao, "evento da janela");
  }
  // One tick of a timer's step, named by its timer. A step that comes once does not go on once
  // it failed: its timer is off before the failure is told, as it is once a step has acted, so
  // what follows the failure sees it stopped. A periodic one keeps its timer as the step left it
  // (the clock, the poller or the queue would otherwise stop until a restart).
  bool passo(Temporizador t, Dono dono, const std::function<void()>& acao, Agenda agenda);

  // A handler of the chain's (Tratador), reached from wherever: from the operator's set (a
  // click the window delivers, whatever loop delivers it) it goes on with the chain's document
  // only while the chain holds none, or holds its own at the stop `suaParada` says is this
  // handler's (a panel's buttons); else it is refused, told with the document the chain holds,
  // and false. From the chain's own work (a step that calls it) it just runs.
  bool tratar(Dono dono, const std::function<void()>& acao, std::string_view origem,
              const std::function<bool()>& suaParada);

  // The emission's part in the telling, while it lives; none: the log and a box only.
  void definirRelato(IRelatoDeFalhas* relato) { relato_ = relato; }
  // The emission's word on the document in its chain, while it lives; none: a handler of the
  // chain's is never refused.
  void definirCadeia(IDocumentoNaCadeia* cadeia) { cadeia_ = cadeia; }
  // Asked before each step: false keeps it from running, and one that comes once from coming
  // again (the working folder is no longer the one the program holds; the check tells it). None:
  // every step runs.
  void definirConferencia(std::function<bool()> conferir) { conferencia_ = std::move(conferir); }

 private:
  bool despachar(Dono dono, const std::function<void()>& acao, std::string_view origem,
                 Agenda agenda, std::optional<Temporizador> parar);
  // Runs it and tells its failure, once `parar`'s timer is off; false when it failed.
  bool rodar(Dono dono, const std::function<void()>& acao, std::string_view origem, Agenda agenda,
             std::optional<Temporizador> parar = std::nullopt);
  void contar(Dono dono, std::string_view origem, Agenda agenda, const std::string& causa,
              std::optional<Temporizador> parar);
  // One line of the log, dated by the network clock.
  void registrar(const std::string& linha);

  DocumentSession& documento_;
  AppState& estado_;
  IDialogs& dialogs_;
  ILog& log_;
  IRelatoDeFalhas* relato_ = nullptr;
  IDocumentoNaCadeia* cadeia_ = nullptr;
  std::function<bool()> conferencia_;
  // Actions under way, the outermost first.
  int profundidade_ = 0;
  // The cause each periodic step last failed with, told already.
  std::map<std::string, std::string, std::less<>> contadas_;
};

// A handler of the logic that the window calls, declared with the owner it runs for: called by
// the window or by anything else, it runs through the dispatch with that owner's set in place.
// One of the chain's waits for the chain's document from the operator's side (Despacho::tratar);
// `suaParada`: the chain, stopped, waits for this very handler (its panel is shown).
class Tratador {
 public:
  Tratador(Despacho& despacho, Dono dono, std::string origem, std::function<void()> acao,
           std::function<bool()> suaParada = {})
      : despacho_(despacho),
        dono_(dono),
        origem_(std::move(origem)),
        acao_(std::move(acao)),
        suaParada_(std::move(suaParada)) {}

  // False when it failed (the failure told) or waits for the chain's document (told why).
  bool operator()() const { return despacho_.tratar(dono_, acao_, origem_, suaParada_); }

 private:
  Despacho& despacho_;
  Dono dono_;
  std::string origem_;
  std::function<void()> acao_;
  std::function<bool()> suaParada_;
};

}  // namespace jox
