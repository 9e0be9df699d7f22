#pragma once

#include <cstddef>
#include <string_view>

namespace jox {

// Where a sending stands, for the progress lamps of the caller (each caller names its lamps).
enum class EtapaEnvioEmail {
  Inicio,             // the sending starts: lamps red and shown
  Configurado,        // the client holds the settings, before connecting
  Conectado,          // the connection stands (STARTTLS done)
  Autenticado,        // after the login, or right after the connection when there is none
  ConexaoFalhou,      // connection or login failed: lamps hidden
  MensagemIniciada,   // message n is being composed
  AnexosAdicionados,  // its attachments are added
  CorpoDefinido,      // its body is set, before it is sent
  MensagemTerminada,  // message n was sent, failed or was not composed
  Concluido,          // the sending ended without its failure mark
};

// What the operator sees of a sending of mail. The window implements it; the texts are the
// program's own ("\r" breaks a line of a message box).
class IAvisosEmail {
 public:
  virtual ~IAvisosEmail() = default;
  // A modal message box.
  virtual void caixa(std::string_view texto) = 0;
  // The mail failure mark `L_XEMAIL` is shown.
  virtual void marcarFalha() = 0;
  // The two lines of the mail error panel (`L_ERROEMAIL1`, `L_ERROEMAIL2`) and the cause of the
  // failure (`L_ERROEMAIL3`): a sentence naming it, with the mail library's reason.
  virtual void painelErro(std::string_view linha1, std::string_view linha2,
                          std::string_view motivo) = 0;
  // `mensagem` is the message's position for the message steps, 0 otherwise.
  virtual void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) = 0;
  // One line of the program's log (never a secret).
  virtual void log(std::string_view linha) = 0;
};

}  // namespace jox
