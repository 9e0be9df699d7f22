#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "mail/EnvioEmailOperador.h"

namespace jox {

// One accepted correction letter or cancellation as its mails tell it.
struct EmailEvento {
  bool cancelamento = false;
  std::string numero;         // the document's number
  std::string tipoDocumento;  // the cancellation's kind word, "N.F.e." or "N.F.C.e."
  std::string chave;          // the document's 44 digits
  std::string justificativa;  // the correction, or the cancellation's justification
  std::string cliente;        // the customer's addresses as given (the backup's in homologation)
  std::string contador;       // the accountant's address
  std::string backup;         // the backup address
  // The signature: the sender's name, address and phone.
  std::string nome;
  std::string conta;
  std::string fone;
  std::filesystem::path pastaEmail;  // the mail folder
  // The messages the server accepted before the sending was cut short (0 the customer's, 1 the
  // accountant's, 2 the backup's): not composed again.
  std::vector<std::size_t> enviadas;
  // Told of each message the server accepts, as soon as it does, before the next goes.
  std::function<void(std::size_t mensagem)> aoEnviar;
};

// The subjects of the customer's and the accountant's message, and of the backup's.
std::string AssuntoEmailEvento(const EmailEvento& e);
std::string AssuntoBackupEmailEvento(const EmailEvento& e);
// The body the three messages share ("\r" breaks its lines).
std::string CorpoEmailEvento(const EmailEvento& e);
// The customer's address text: trimmed, in lower case, every "," a ";".
std::string ClienteEmailEvento(const std::string& enderecos);
// The files of the mail folder the three messages carry, in name order: those whose name holds
// the document's key and is longer than 10 characters, so a file another document left behind
// never reaches this customer.
std::vector<std::filesystem::path> AnexosEmailEvento(const std::filesystem::path& pasta,
                                                     const std::string& chave);

inline constexpr char kEventoClienteFalhou[] = "O envio do email para o seu Cliente FALHOU !!!";
inline constexpr char kEventoContadorFalhou[] = "O envio do email para o seu Contador FALHOU !!!";
inline constexpr char kEventoBackupFalhou[] = "O envio do email para o Backup FALHOU !!!";
inline constexpr char kEventoFimEmail[] = "Fim do processo do envio de email.";

// The mails of an accepted event, over the operator mail procedure: the customer (the list
// rule on its addresses), the accountant and the backup address receive the same files over one
// connection; a failed message is told in its own box and does not stop the others; a failed
// connection is told once and stops the mails; the end of a sending that connected is
// announced. The caller tests the account first and shows the lamps. True when the connection
// stood. A sending whose every message with an address was accepted before connects no more.
bool EnviarEmailsEvento(IMailSender& cliente, IAvisosEmail& avisos, const ContaEmailUsuario& conta,
                        const EmailEvento& e);

}  // namespace jox
