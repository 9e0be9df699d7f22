#pragma once

#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mail/ContaEmailUsuario.h"
#include "mail/EnvioEmailOperador.h"
#include "mail/IAvisosEmail.h"
#include "mail/RelatoFalhaEmail.h"
#include "platform/IMailSender.h"
#include "platform/SmtpSettings.h"
#include "platform/WorkerThread.h"

namespace jox {

// A sending of the operator's mail on a thread of its own, kept for the program's life: a
// document's delivery (the customer's, the accountant's and the backup's messages over one
// connection), or any other sending through the operator's account (the settings page's test).
// The window hands the sending over with everything it needs taken beforehand, goes on handling
// its events, and at its next looks takes what the sending told so far (its stages, boxes, error
// panel and log lines, in their order) and, once it has ended, its outcome. Unlike
// EnvioEmSegundoPlano, the window never waits for a call here.
//
// The client given is used by that thread only, one sending at a time. The operator's own mails
// (the mail tools, the event panel, the support mail) go on clients of their own, each over its
// own connection, and may run beside a delivery in flight.
class EntregaEmSegundoPlano {
 public:
  // How long the program's end waits for a sending in flight: one time-out of the server's
  // answer, as every sending has it.
  static constexpr std::chrono::milliseconds kPrazoAoFechar = SmtpSettings::kResponseTimeout;

  // How long a sending cut off at the close has to end once its client is aborted (at once,
  // save for a system that does not answer).
  static constexpr std::chrono::milliseconds kPrazoAposCorte{5000};

  explicit EntregaEmSegundoPlano(IMailSender& cliente,
                                 std::chrono::milliseconds prazoAoFechar = kPrazoAoFechar)
      : cliente_(cliente), prazoAoFechar_(prazoAoFechar) {}
  // terminar, `prazoAoFechar` from now, then the thread ends.
  ~EntregaEmSegundoPlano();
  EntregaEmSegundoPlano(const EntregaEmSegundoPlano&) = delete;
  EntregaEmSegundoPlano& operator=(const EntregaEmSegundoPlano&) = delete;

  // What a sending needs, as values: nothing on the thread reads the window's state. The
  // messages' hooks (`antesDeEnviar`, `depoisDeEnviar`) run on the thread.
  struct Pedido {
    ContaEmailUsuario conta;
    MensagemEmail cliente;
    MensagemEmail contador;
    MensagemEmail backup;
  };
  // Hands the sending over (EnvioEmailOperador::entregarTresMensagens on the thread). A sending
  // still in flight ends first, and what it told and its outcome are dropped. The thread calls
  // `aoAvisar` each time it has told something more, and once its outcome is there to take
  // (whoever looks is woken, and looks at nothing meanwhile). A thread the system will not
  // start raises EThread: nothing was sent, and nothing is pending.
  void entregar(Pedido pedido, std::function<void()> aoAvisar = {});
  // The same for any sending through the operator's account (EnvioEmailOperador::enviar).
  void enviar(ContaEmailUsuario conta, RelatoFalhaEmail relatoConexao,
              std::vector<MensagemEmail> mensagens, std::function<void()> aoAvisar = {});

  // What the sending told since the last look, given to `avisos` in order on the calling thread;
  // then its outcome once it has ended, given once. None while it runs, or when none was handed
  // over. An error that ended the sending otherwise (no failure of the mail's) is raised here
  // instead, as it would have been raised on the calling thread.
  std::optional<ResultadoEnvioEmail> conferir(IAvisosEmail& avisos);
  // Whether a sending handed over has not given its outcome yet.
  bool pendente() const;
  // Whether `conferir` has something to give now: something told, or the outcome.
  bool novidade() const;
  // Blocks until the sending handed over has ended (for whoever runs the window's steps without
  // its event loop); what it told stays for `conferir`.
  void esperar();
  // For the program's close: the sending in flight gets until `limite` to end by itself (the
  // document's mark records what it sent); past that the client is aborted, the exchange under
  // way ends at once and whatever did not go stays owed. False when even then it has not ended
  // within kPrazoAposCorte.
  bool terminar(std::chrono::steady_clock::time_point limite);

  // A line for the program's log from the thread (what the sending's hooks could not record),
  // told with the rest at the next look.
  void log(std::string_view linha);

 private:
  // One thing the sending told, kept until the window looks.
  struct Aviso {
    enum class Tipo { Caixa, Falha, Painel, Etapa, Log } tipo;
    std::string texto1, texto2, texto3;
    EtapaEnvioEmail etapa = EtapaEnvioEmail::Inicio;
    std::size_t mensagem = 0;
  };
  // The sending's reports, queued as they come.
  class Relato;

  // What the thread runs for one sending.
  using Trabalho = std::function<ResultadoEnvioEmail(EnvioEmailOperador&)>;

  void iniciar(Trabalho trabalho, std::function<void()> aoAvisar);
  void acrescentar(Aviso aviso);
  // The thread's job: one sending, its outcome kept.
  void executar(Trabalho& trabalho);

  IMailSender& cliente_;
  const std::chrono::milliseconds prazoAoFechar_;
  // Under the worker's lock: from the hand-over until its outcome is taken, and what the
  // sending told and its outcome.
  bool pendente_ = false;
  std::vector<Aviso> avisos_;
  std::optional<ResultadoEnvioEmail> resultado_;
  std::exception_ptr erro_;
  // Last: its thread ends before the state it writes goes. From the hand-over to the sending's
  // end, it is busy.
  WorkerThread trabalhador_;
};

}  // namespace jox
