#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "platform/IMailSender.h"

namespace jox {

class LimpezaPastas;

// The delivery mail of a document, the pipeline step after the DANFE (timer T_DANFE, lamp
// OK_DANFE): copies the authorised XML and the PDF into the operator's PDF folder when so set,
// mails them through the operator's account to the customer (in homologation to the backup
// address), the accountant and the backup address over one connection, and hands over to the
// end of the document (T_EMAIL). A failed connection or customer mail stops the chain on the
// mail error panel P_ERROEMAIL, whose two buttons are here too. The lamps BE1 to BE9 follow the
// sending.
class EmailEntrega {
 public:
  EmailEntrega(AppContext& ctx, LimpezaPastas& limpeza, IMailSender& cliente);

  // The timer's tick: widens OK_DANFE and acts when it is 40 wide.
  void T_DANFETimer();
  // The step's work, once the lamp says so.
  void enviar();

  // "Desejo TENTAR NOVAMENTE o envio do arquivo .XML e .PDF".
  void Button13Click() { tentarNovamente(); }
  // "Desejo enviar DEPOIS o arquivo .XML e .PDF".
  void Button14Click() { enviarDepois(); }

  // The DANFE step's handler, which the retry runs once directly with OK_TX at 39. Until the
  // pipeline gives its own, the retry runs this step again without a new DANFE.
  std::function<void()> passoDanfe;

  // The document's pending mark, kept by the chain (each one empty: no mark is kept). The
  // delivery's messages are numbered 0 (the customer's), 1 (the accountant's) and 2 (the
  // backup's): `enviadas` gives those a run cut short had sent, which are not sent again;
  // `preparar` makes ready the record that a message went, just before it goes (`ultima`: no
  // other is left to send), and `registrar` records it as soon as the server answered, if the
  // server accepted it; `entregue` moves the mark past the mail once the sending is over, before
  // the step's clean-ups.
  struct MarcaEntrega {
    std::function<std::vector<std::size_t>()> enviadas;
    std::function<void(std::size_t mensagem, bool ultima)> preparar;
    std::function<void(bool aceita)> registrar;
    std::function<void()> entregue;
  };
  MarcaEntrega marca;

 private:
  // The DANFE step runs again (it makes the PDF, prints and hands over to this step).
  void tentarNovamente();
  // The document completes without mail; the red mark stays until the next emission.
  void enviarDepois();

  void copias(const std::string& chave, int modelo, int numero);
  // `enviado`: the delivery went through the operator's account.
  void concluir(bool enviado);

  AppContext& ctx_;
  LimpezaPastas& limpeza_;
  IMailSender& cliente_;
};

}  // namespace jox
