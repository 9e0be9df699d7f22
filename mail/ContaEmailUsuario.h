#pragma once

#include <chrono>
#include <string>

#include "platform/MailMessage.h"
#include "platform/SmtpSettings.h"

namespace jox {

// The operator's own mail account as the settings page holds it (E_HOST, E_PORTA, E_ID,
// E_SENHA, C_MAILAUT, E_EMAILNOME). Every mail sent through the operator's settings builds its
// connection and sender from these values anew.
struct ContaEmailUsuario {
  std::string host;         // E_HOST
  std::string porta;        // E_PORTA as typed; blank leaves the default port
  std::string usuario;      // E_ID: the login and the sender's address
  std::string senha;        // E_SENHA
  bool conexaoSegura = false;  // C_MAILAUT: STARTTLS and login
  std::string nomeRemetente;   // E_EMAILNOME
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
