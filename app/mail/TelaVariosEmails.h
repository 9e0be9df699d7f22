#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "mail/EmailVariosDocumentos.h"

namespace jox {

// The multi-document mail screen P_VEMAIL over the window's state: opening (also "Limpar os
// anexos" and the main panel's two images), closing, one kind of number at a time, the adding
// and the sending.
class TelaVariosEmails : private IOuvinteVariosDocumentos {
 public:
  TelaVariosEmails(AppContext& ctx, IMailSender& cliente);

  // Opens the screen afresh.
  void Image39Click() { abrirEmBranco(); }
  // " Fechar esta tela: ".
  void Image64Click();
  // Entering one number field sets the two others to 0.
  void S_VNFEEnter();
  void S_VNFCEEnter();
  void S_VNFSEEnter();
  // "Anexar a N.F.E. ".
  void Image61Click() { anexarDocumentos(); }
  // "Sim, desejo enviar os arquivos XMLs e o PDFs".
  void Image60Click() { enviar(); }

  // The mail went to `enderecos` carrying that document's XML (its key given), once for each
  // document it carried, told before the screen says the mail went. Empty: nobody is told.
  std::function<void(const std::string& chave, const std::vector<std::string>& enderecos)>
      aoEnviarDocumento;

 private:
  // The screen shown with no marks, an empty body and an empty mail folder, on the network
  // year.
  void abrirEmBranco();
  // The documents asked for staged; what was added before a failure stays, and the failure is
  // told.
  void anexarDocumentos();
  // Everything staged mailed; a failure is told.
  void enviar();

  ContextoVariosDocumentos contexto() const;
  void devolver(const ContextoVariosDocumentos& c);

  void mensagem(std::string_view texto) override;
  void marcar(int caixa) override;
  void processarMensagens() override;
  void log(std::string_view linha) override;
  void progresso(int posicao) override;
  void mesPesquisado(std::string_view mes) override;
  void vincularFormulario(int modelo, bool cancelada, const std::filesystem::path& pasta) override;
  void limparMarcas() override;
  void chaveAtual(std::string_view chave) override;
  void focar(TipoAnexo tipo) override;
  void pausar(int milissegundos) override;
  void botaoEnviar(bool visivel) override;
  void limparProgresso() override;
  void tipoDocumento(std::string_view palavras) override;
  void corpo(std::string_view texto) override;
  void documentosEntregues(const std::vector<std::string>& chaves,
                           const std::vector<std::string>& enderecos) override;

  AppContext& ctx_;
  EmailVariosDocumentos email_;
};

}  // namespace jox
