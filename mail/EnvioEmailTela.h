#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "mail/EnvioEmailOperador.h"

namespace jox {

// What a mail screen shows of its sending: message boxes and the five progress boxes ("Gerar
// PDF", "Escrever o Email", "Conectar", "Enviar", "Concluído").
class IOuvinteEnvioTela {
 public:
  virtual ~IOuvinteEnvioTela() = default;
  virtual void mensagem(std::string_view texto) = 0;
  // Progress box n (1 to 5) ticked.
  virtual void marcar(int caixa) = 0;
  virtual void processarMensagens() = 0;
  // One line of the program's log (never a secret).
  virtual void log(std::string_view linha) = 0;
  // The one message is being composed (the connection stands).
  virtual void compondo() {}
  // The server took the message for `enderecos` (every address it went to, To and blind copies),
  // carrying the documents of `chaves`: told before the sending's end is shown, so that what
  // records it is on the disk before the operator reads that the mail went.
  virtual void documentosEntregues([[maybe_unused]] const std::vector<std::string>& chaves,
                                   [[maybe_unused]] const std::vector<std::string>& enderecos) {}
};

// One message sent from a mail screen in the screen style: the connection's and the message's
// failures in message boxes, the boxes 2 to 4 ticked as the client is set, the attachments are
// in and the body is written, box 5 when the sending ends without its failure mark. The
// documents whose XMLs it carried are told to the screen once the server took it.
class EnvioEmailTela : private IAvisosEmail {
 public:
  EnvioEmailTela(IMailSender& cliente, IOuvinteEnvioTela& ouvinte)
      : cliente_(cliente), ouvinte_(ouvinte) {}

  ResultadoEnvioEmail enviar(const ContaEmailUsuario& conta, MensagemEmail mensagem);

 private:
  void caixa(std::string_view texto) override;
  void marcarFalha() override {}
  void painelErro(std::string_view, std::string_view, std::string_view) override {}
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;
  void log(std::string_view linha) override { ouvinte_.log(linha); }

  IMailSender& cliente_;
  IOuvinteEnvioTela& ouvinte_;
};

}  // namespace jox
