#pragma once

#include "app/core/AppContext.h"
#include "app/core/CopiaConfigSemSegredos.h"
#include "mail/IAvisosEmail.h"
#include "platform/IMailSender.h"

namespace jox {

class ConfigJox;

// " Enviar Email teste p/ JOX: " of the settings page: one mail to the maker's support addresses
// through the operator's own account, with the copy of config.jox without passwords, so the
// operator sees whether the mail settings work. The boxes C_TEMAIL1 to C_TEMAIL4 follow its
// stages.
class EmailTeste : private IAvisosEmail {
 public:
  EmailTeste(AppContext& ctx, ConfigJox& config, IMailSender& cliente);

  void Image38Click() { enviarTeste(); }
  // The pointer entered the button.
  void Image38MouseEnter() { limparMarcas(); }

 private:
  // The test mail sent, its stages ticked, its outcome told.
  void enviarTeste();
  // The boxes cleared for a new test.
  void limparMarcas();

  void caixa(std::string_view texto) override;
  // The test has no failure mark nor error panel: their lines go to a message box.
  void marcarFalha() override {}
  void painelErro(std::string_view linha1, std::string_view linha2,
                  std::string_view motivo) override;
  void etapa(EtapaEnvioEmail etapa, std::size_t mensagem) override;
  void log(std::string_view linha) override;
  void marcar(Controle caixa);

  AppContext& ctx_;
  IMailSender& cliente_;
  CopiaConfigSemSegredos copia_;
};

}  // namespace jox
