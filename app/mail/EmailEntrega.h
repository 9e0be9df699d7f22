#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/Despacho.h"
#include "app/core/IDespertador.h"
#include "app/mail/LampadasEmail.h"
#include "mail/EntregaEmSegundoPlano.h"
#include "platform/IMailSender.h"

namespace jox {

class AjustesDocumento;
class LimpezaPastas;

// The delivery mail of a document, the pipeline step after the DANFE (timer T_DANFE, lamp
// OK_DANFE): copies the authorised XML and the PDF into the operator's PDF folder when so set,
// mails them through the operator's account to the customer (in homologation to the backup
// address), the accountant and the backup address over one connection, and hands over to the
// end of the document (T_EMAIL). A failed connection or customer mail stops the chain on the
// mail error panel P_ERROEMAIL, whose two buttons are here too; with nobody there to press one
// (automatic mode, the start's owed work) the failure is told and the send-later button's way is
// taken by itself, so a mail server never stops the day. A mail's thread the system will not
// start is told (in a box, or with nobody there as a notice) and the send-later way taken too.
// Whatever did not go stays owed in the document's mark for the next start. The lamps BE1 to
// BE9 follow the sending.
// The exchange with the server runs on the mail's own thread (EntregaEmSegundoPlano): the step's
// act takes everything the mail needs from the document, the run and the settings at once, hands
// it over and returns with T_DANFE asleep; the mail's thread wakes it each time the sending has
// told something more, and its next tick shows that and, once the sending has ended, finishes the
// step as its outcome says.
class EmailEntrega {
 public:
  // `cliente` is used by the mail's thread only, one document at a time. `prazoAoFechar`: how
  // long the program's end waits for a mail in flight before it cuts it off
  // (EntregaEmSegundoPlano).
  EmailEntrega(AppContext& ctx, LimpezaPastas& limpeza, IMailSender& cliente,
               std::chrono::milliseconds prazoAoFechar = EntregaEmSegundoPlano::kPrazoAoFechar);

  // The timer's tick: widens OK_DANFE and acts when it is 40 wide; while the mail is being sent,
  // looks at the sending instead.
  void T_DANFETimer();
  // The step's work, once the lamp says so.
  void enviar();

  // Whether a mail handed to the mail's thread has not been finished by a tick yet.
  bool enviando() const { return emCurso_.has_value(); }
  // For the program's close: the mail in flight until `limite` at most, then cut off
  // (EntregaEmSegundoPlano::terminar); false when its thread has not ended even then. A mail
  // that no tick took the end of is logged: what it told, and what went and what stays owed.
  bool terminar(std::chrono::steady_clock::time_point limite);
  // Blocks until the mail handed over has ended on its thread, and wakes T_DANFE as the mail's
  // thread does, for whoever runs the chain's steps without the window's event loop (tests,
  // benchmarks); T_DANFE's next tick takes the outcome.
  void esperarEnvio();

  // "Desejo TENTAR NOVAMENTE o envio do arquivo .XML e .PDF". The panel's buttons go on with the
  // chain's own document: the chain's own handlers.
  Tratador Button13Click;
  // "Desejo enviar DEPOIS o arquivo .XML e .PDF".
  Tratador Button14Click;

  // The DANFE step's handler, which the retry runs once directly with OK_TX at 39. Until the
  // pipeline gives its own, the retry runs this step again without a new DANFE.
  std::function<void()> passoDanfe;

  // How the document's mark records its delivery's messages, numbered 0 (the customer's), 1 (the
  // accountant's) and 2 (the backup's), taken at the act for that document's key on the window's
  // thread: `enviadas` gives those a run cut short had sent, which are not sent again;
  // `preparar` and `registrar` run on the mail's thread only and touch nothing of the window:
  // `preparar` makes ready the record that a message went, just before it goes (`ultima`: no
  // other is left to send), and `registrar` records it as soon as the server answered, if the
  // server accepted it. Each gives the cause when the record failed (a line for the log), empty
  // when it held. Empty functions: nothing is recorded.
  struct RegistroMensagens {
    std::vector<std::size_t> enviadas;
    std::function<std::string(std::size_t mensagem, bool ultima)> preparar;
    std::function<std::string(bool aceita)> registrar;
  };
  // The document's pending mark, kept by the chain (each one empty: no mark is kept), for the
  // key of the document mailed: `mensagens` is taken at the act; `entregue` moves the mark past
  // the mail once the sending is over, before the step's clean-ups; `adiada` keeps the mail owed
  // when a message did not go, or the operator chose to send it later.
  struct MarcaEntrega {
    std::function<RegistroMensagens(const std::string& chave)> mensagens;
    std::function<void(const std::string& chave)> entregue;
    std::function<void(const std::string& chave)> adiada;
    // Asked at the act: the document of that key was cancelled, and its mail, owed no more, was
    // told as not sent; nothing is sent then.
    std::function<bool(const std::string& chave)> cancelada;
  };
  MarcaEntrega marca;

  static constexpr char kStatusEmailPendente[] =
      " Status da NFE: Email não enviado, fica pendente !!! ";
  // Whether nobody is there to answer a box or the error panel, asked at the act. Empty: the
  // operator always is.
  std::function<bool()> semOperador;
  // A failure told with nobody there: the lamp red, the status line, and a notice (panel and
  // log) of the mail the document of that key owes. Empty: it is not told.
  std::function<void(const std::string& chave, const std::string& texto)> avisarFalha;
  // The same with the operator there (a box instead of the notice): a mail whose thread the
  // system would not start.
  std::function<void(const std::string& chave, const std::string& texto)> informarFalha;

 private:
  // The DANFE step runs again (it makes the PDF, prints and hands over to this step).
  void tentarNovamente();
  // The document completes without mail; the red mark stays until the next emission.
  void enviarDepois();
  // The chain's document waits on the error panel for one of its buttons.
  bool aguardaPainel() const;
  // The mail in flight at the close, which no tick will look at: logged (`terminado`: its
  // thread has ended).
  void registrarNoFechamento(bool terminado);

  void copias(const AjustesDocumento& ajustes, const std::string& chave, int modelo, int numero);
  // At a tick while the mail is being sent: what it told so far shown, and once it has ended,
  // the step finished from its outcome.
  void conferirEnvio();
  // `enviado`: the delivery went through the operator's account; `completo`: every message with
  // recipients was accepted.
  void concluir(bool enviado, bool completo);
  // The failure told with its cause and what did not go (`semQuemVeja`: to nobody there, else
  // to the operator), and the document completed with its mail owed.
  void adiar(const std::string& motivo, const std::string& naoEnviados, bool semQuemVeja);

  AppContext& ctx_;
  LimpezaPastas& limpeza_;
  EntregaEmSegundoPlano fundo_;
  // The document of the last act: its mark's key, and its model and number as the notices name
  // them.
  std::string chave_;
  int modelo_ = 55;
  int numero_ = 0;
  // The mail handed to the mail's thread, until a tick has taken its outcome.
  struct EmCurso {
    LampadasEmail lampadas;
    // The recipient texts of the three messages (empty: that message had nobody to go to or
    // went before).
    std::array<std::string, 3> destinatarios;
    bool semQuemVeja = false;
  };
  std::optional<EmCurso> emCurso_;
  // The document (its key) whose next sending is the operator's retry after a failed one.
  std::string novaTentativa_;
  // A tick is showing what the sending told (a box may wait for the operator meanwhile, and the
  // window's event loop tick again).
  bool conferindo_ = false;
  // The mail's thread wakes T_DANFE through it; none where nothing wakes the window. Last: it
  // goes first, and no wake runs once the step is going.
  std::unique_ptr<IDespertador::Despertar> despertar_;
};
}  // namespace jox
