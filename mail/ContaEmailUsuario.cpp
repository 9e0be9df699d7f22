/*
 * Turns the settings page's text fields into the connection settings and the sender of a mail; no
 * connection is opened here. A port that cannot be used raises ESmtp before any settings are
 * returned.
 */
#include "mail/ContaEmailUsuario.h"

#include <cctype>

#include "platform/ESmtp.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

std::string Aparado(std::string_view s) {
  const auto branco = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && branco(s.front())) s.remove_prefix(1);
  while (!s.empty() && branco(s.back())) s.remove_suffix(1);
  return std::string(s);
}

int Porta(const std::string& texto) {
  const std::string porta = Aparado(texto);
  if (porta.empty()) return 0;
  // Five characters are enough for 65535 and keep the value well within int. A sign or a decimal
  // point fails the digit test; "99999" passes it and is refused by the range check below.
  bool digitos = porta.size() <= 5;
  for (char c : porta) digitos = digitos && std::isdigit(static_cast<unsigned char>(c));
  if (!digitos)
    throw ESmtp(ESmtp::Kind::Settings,
                "A porta do servidor de email \"" + porta + "\" não é um número inteiro válido.");
  const int valor = ParseInteger<int>(porta).value_or(0);
  if (valor < 1 || valor > 65535)
    throw ESmtp(ESmtp::Kind::Settings,
                "A porta do servidor de email " + porta + " está fora do intervalo de 1 a 65535.");
  return valor;
}

}  // namespace

SmtpSettings ConexaoSmtpDoUsuario(const ContaEmailUsuario& conta,
                                  std::chrono::milliseconds tempoConexao) {
  SmtpSettings s;
  s.host = Aparado(conta.host);
  s.port = Porta(conta.porta);
  s.user = conta.usuario;
  s.password = conta.senha;
  s.extraCaPath = conta.arquivoCa;
  s.connectTimeout = tempoConexao;
  if (conta.conexaoSegura) {
    s.security = SmtpSecurity::StartTls;
    s.login = true;
  } else {
    s.security = SmtpSecurity::Plain;
    // Any other host gets no login on a plain connection, even when a user and a password are set.
    s.login = IsLoopbackHost(s.host) && !Aparado(conta.usuario).empty();
  }
  return s;
}

MailAddress RemetenteDoUsuario(const ContaEmailUsuario& conta) {
  return MailAddress{Aparado(conta.usuario), conta.nomeRemetente};
}

}  // namespace jox
