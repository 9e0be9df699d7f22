#pragma once

#include <filesystem>
#include <string_view>

#include "mail/IAvisosEmail.h"

namespace jox {

// The status lamps the NFS-e step widens, in their order.
enum class LampadaNFSe { OK_ASS, OK_XML, OK_VALIDOU, OK_TXRX, OK_TX, OK_DANFE, OK_EMAIL };

// What the NFS-e step shows on the main window and writes into the window's run variables. The
// application implements it over its state; the mail lamps and marks are the mail's own
// listener.
class IOuvinteNFSe : public IAvisosEmail {
 public:
  // The status display as the step starts: the duplicate panel, the nine mail lamps and B_AUT
  // hidden, every step lamp at width 0, L_XVALIDA and L_XEMAIL hidden, OK_EMAIL shown.
  virtual void inicio() = 0;
  // The caption of G_STATUS.
  virtual void status(std::string_view legenda) = 0;
  virtual void largura(LampadaNFSe lampada, int pixels) = 0;
  // A pause that keeps the window alive; a pump of its pending messages.
  virtual void pausar(int milissegundos) = 0;
  virtual void processarMensagens() = 0;
  // A modal message box ("\r" breaks its lines).
  virtual void mensagem(std::string_view texto) = 0;
  // A Yes/No question; true for "Sim", which is never the default answer.
  virtual bool pergunta(std::string_view texto) = 0;
  // M_ERROS holds the provider's answer, shown or not.
  virtual void resposta(std::string_view texto, bool mostrar) = 0;
  // EmailDestinatario.
  virtual void emailDestinatario(std::string_view enderecos) = 0;
  // TipoDocumentoAtual, NumeroNFAtual and ChaveAtual of the mails.
  virtual void documentoAtual(std::string_view tipo, std::string_view numero, std::string_view chave) = 0;
  // The path the window shows for the input, once the file has left the queue: the watch folder.
  virtual void caminhoArquivo(const std::filesystem::path& caminho) = 0;
  // The nine mail lamps hidden (the mails went without a failure mark).
  virtual void apagarLampadasEmail() = 0;
  // P_PROCNFE shown with its buttons.
  virtual void mostrarProcNFe() = 0;
  // The end of every step: the preview mark C_GXML cleared, P_PROCNFE shown with its buttons.
  virtual void fim() = 0;
};

}  // namespace jox
