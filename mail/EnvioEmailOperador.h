#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "mail/ContaEmailUsuario.h"
#include "mail/DestinatariosEmail.h"
#include "mail/IAvisosEmail.h"
#include "mail/RelatoFalhaEmail.h"
#include "platform/IMailSender.h"

namespace jox {

// One message of a sending, as its caller chooses it.
struct MensagemEmail {
  std::string destinatarios;  // the recipient text; nothing in it: the message is not composed
  RegraDestinatarios regra = RegraDestinatarios::Lista;
  std::string assunto;
  // Full paths. A file that is not there or cannot be read fails the message, which is then not
  // sent (named in its failure); anything else but a regular file (a link, a folder, a device)
  // is left out with a line in the log.
  std::vector<std::filesystem::path> anexos;
  std::string corpo;                          // "\r" breaks its lines
  RelatoFalhaEmail relatoFalha = RelatoFalhaEmail::Caixa(kTelaEnvioFalhou);
  bool marcaFalha = true;  // its failure sets the sending's failure mark
  // Not composed when that earlier message of the sending failed.
  std::optional<std::size_t> saltarSeFalhou;
  // Run just before the message goes to the server, and as soon as the server answered it (true:
  // accepted, even when some of its addresses could not be used), before anything else: what
  // records it is made ready before, so as not to wait for the rest of the sending after.
  std::function<void()> antesDeEnviar;
  std::function<void(bool aceita)> depoisDeEnviar;
  // Asked before anything of the message is done: a cause (not empty) keeps it and every later
  // message of the sending from going; the sending ends there, failed, with that cause in the
  // log.
  std::function<std::string()> recusa;
};

struct ResultadoEnvioEmail {
  enum class Mensagem { NaoComposta, Enviada, Falhou };

  bool falha = false;        // the failure mark of the sending
  bool interrompido = false;  // stopped before connecting, by a setting it cannot use
  std::vector<Mensagem> mensagens;
  // The cause of the first failure: a sentence naming it with the mail library's reason.
  std::string motivo = "";

  bool operator==(const ResultadoEnvioEmail&) const = default;
};

// The operator mail procedure: every mail sent through the operator's own account takes its
// settings afresh, opens one connection, composes and sends the caller's messages over it in
// order, one attempt each, and closes it, whatever happened; the operator sees what the caller's
// reports say, each followed by the failure's cause, which also goes to the log. A message with
// an address that cannot be used goes to its other addresses and counts as failed, naming it.
// Nothing is queued or retried.
class EnvioEmailOperador {
 public:
  EnvioEmailOperador(IMailSender& cliente, IAvisosEmail& avisos);

  ResultadoEnvioEmail enviar(const ContaEmailUsuario& conta, const RelatoFalhaEmail& relatoConexao,
                             const std::vector<MensagemEmail>& mensagens);

  // The customer, accountant and backup messages over one connection, reported in the
  // status-panel style: the customer's recipients by the split rule; the accountant's and the
  // backup's by the list rule, and only when the customer message did not fail; a failed
  // accountant message does not stop the backup one. With no account (`usuario` blank) nothing
  // is connected and the failure mark is shown. The caller fills recipients, subjects, bodies
  // and attachments.
  ResultadoEnvioEmail entregarTresMensagens(const ContaEmailUsuario& conta, MensagemEmail cliente,
                                            MensagemEmail contador, MensagemEmail backup);

 private:
  void relatar(const RelatoFalhaEmail& relato, const std::string& motivo,
               ResultadoEnvioEmail& resultado);

  IMailSender& cliente_;
  IAvisosEmail& avisos_;
};

}  // namespace jox
