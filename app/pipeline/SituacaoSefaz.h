#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "app/core/AppContext.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "platform/WorkerThread.h"

namespace jox {

class TZeltNFe;

// Whether SEFAZ answers, as the emission has met it. A send that ends without SEFAZ's answer (no
// connection, a time-out, a connection dropped, its gateway unavailable, its service stopped)
// puts the program in "SEFAZ inacessível desde" the network time of that send, told once in the
// log and on the main panel; any answer of SEFAZ ends it. While it holds, the status service is
// asked beside the window (on a worker thread of its own), with its own short time-out, at most
// once a minute, and its answer ends the state: neither the window nor a sale waits for SEFAZ. A
// thread the system will not start for it (EThread) leaves nothing waiting: the tick raises it,
// the dispatch tells it, and the next minute tries again.
class SituacaoSefaz {
 public:
  // T_SEFAZ ticks once a second: a check at most once a minute.
  static constexpr int kTicksEntreVerificacoes = 60;

  explicit SituacaoSefaz(AppContext& ctx) : ctx_(ctx) {}
  // A check still running is waited for; its time-out bounds the wait.
  ~SituacaoSefaz();
  SituacaoSefaz(const SituacaoSefaz&) = delete;
  SituacaoSefaz& operator=(const SituacaoSefaz&) = delete;

  bool inacessivel() const { return !desde_.empty(); }
  // The main panel's line while SEFAZ is out of reach; empty while it answers.
  std::string texto() const;

  // An exchange of the component with SEFAZ ended: `semResposta` when no answer of SEFAZ came,
  // with the failure's text; otherwise SEFAZ answered.
  void aposTroca(bool semResposta, const std::string& causa);
  // The same after a batch's send and result (the component's last ones): no answer when it
  // failed on the way or SEFAZ said its service is stopped.
  void aposEnvioDoLote(bool falhou, const std::string& causa);

  // The tick of T_SEFAZ: a check that has ended is taken in, and one is started when due (EThread
  // when the system will not start its thread).
  void T_SEFAZTimer();
  bool verificando() const { return verificacao_ != nullptr; }

  // The status check's own time-out, short: SEFAZ that answers answers at once.
  std::chrono::milliseconds tempoLimite{3000};
  // Told when the state starts or ends (the main panel's line follows it).
  std::function<void()> aoMudar;

  // Whether the component's last exchange failed on the way, before any answer of SEFAZ: the
  // name not found, no connection, no secure channel, a time-out, the connection dropped,
  // SEFAZ's gateway unavailable (HTTP 502 to 504).
  static bool FalhaDeTransporte(TZeltNFe& zelt);
  // SEFAZ's answer that its service is stopped (108, 109): no answer for the document either.
  static bool ServicoParalisado(int cStat);

 private:
  // What the check's thread hands back; read by the window once `feita` is set.
  struct Verificacao;

  void iniciarVerificacao();
  void colherVerificacao();
  void mudar();
  // The network date and time now.
  std::string agora() const;

  AppContext& ctx_;
  // The network date and time of the first send without an answer; empty while SEFAZ answers.
  std::string desde_;
  // Of the send that found SEFAZ out of reach: the status check asks the same service.
  TkdwModeloDF modelo_ = moNFCe;
  TkdwTipoAmbiente ambiente_ = taHomologacao;
  int ticks_ = 0;
  // A check that could not reach SEFAZ for a cause of its own was told in the log.
  bool falhaAvisada_ = false;
  std::shared_ptr<Verificacao> verificacao_;
  // Last: it ends (the check in flight waited for) before the state the check reports to goes.
  WorkerThread trabalhador_;
};

}  // namespace jox
