#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "mail/EmailDocumento.h"

namespace jox {

// The single-document mail screen P_EMAIL over the window's state: the sending, the extra-file
// picker and the address field's entry that shows the send image again (the main panel's tools
// open and close the screen).
class TelaEmail : private IOuvinteEmailDocumento {
 public:
  TelaEmail(AppContext& ctx, IMailSender& cliente) : ctx_(ctx), email_(cliente, *this) {}

  // "Sim, desejo enviar o arquivo XML e o PDF".
  void Image50Click() { enviar(); }
  // "Adicionar um Anexo ao email".
  void Image68Click() { escolherAnexos(); }
  void E_2EMAILEnter();

  // The mail went to `enderecos` carrying that document's XML (its key given), told before the
  // screen says the mail went. Empty: nobody is told.
  std::function<void(const std::string& chave, const std::vector<std::string>& enderecos)>
      aoEnviarDocumento;

 private:
  // The located document (or the RPS found) mailed with the files picked; a failure is told.
  void enviar();
  // The picked files replace the list of extra files.
  void escolherAnexos();

  void mensagem(std::string_view texto) override;
  void marcar(int caixa) override;
  void processarMensagens() override;
  void log(std::string_view linha) override;
  void enderecos(std::string_view texto) override;
  void botaoEnviar(bool visivel) override;
  void limparProgresso() override;
  void documentoAtual(std::string_view chave, std::string_view numero,
                      std::string_view tipo) override;
  void documentosEntregues(const std::vector<std::string>& chaves,
                           const std::vector<std::string>& enderecos) override;

  AppContext& ctx_;
  EmailDocumento email_;
};

}  // namespace jox
