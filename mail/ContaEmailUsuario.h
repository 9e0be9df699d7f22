#pragma once

#include <chrono>
#include <string>

#include "platform/MailMessage.h"
#include "platform/SmtpSettings.h"

namespace jox {

// The operator's own mail account as the settings page holds it. Every mail sent through the
// operator's settings builds its connection and sender from these values anew.
struct ContaEmailUsuario {
  std::string host;            // the mail server
  std::string porta;           // the port as typed; blank leaves the default port
  std::string usuario;         // the login and the sender's address
  std::string senha;           // the password
  bool conexaoSegura = false;  // STARTTLS and login
  std::string nomeRemetente;   // the sender's name
  // Certificates trusted besides the system's (a PEM file or folder); empty: none.
  std::string arquivoCa;

  bool operator==(const ContaEmailUsuario&) const = default;
};

// The connection of one mail. With conexaoSegura: STARTTLS (TLS 1.2 or later, the server
// verified) and the login with usuario and senha, whatever TLS method the settings name. Without
// it: a plain connection, which logs in only to this machine (a local relay) and never sends the
// password across the network. Raises ESmtp(Kind::Settings) with the operator's text when the
// port is not a whole number from 1 to 65535.
SmtpSettings ConexaoSmtpDoUsuario(const ContaEmailUsuario& conta,
                                  std::chrono::milliseconds tempoConexao = std::chrono::seconds(20));

// The sender of every such mail: the address usuario (trimmed) named nomeRemetente.
MailAddress RemetenteDoUsuario(const ContaEmailUsuario& conta);

}  // namespace jox
