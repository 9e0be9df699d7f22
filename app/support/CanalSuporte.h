#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"

namespace jox {

class AparenciaJanela;
class EmailSuporte;

// The operator's channel to the maker's support: the support panel P_SUPORTE with its request
// mail (optionally with the waiting TXT and the work files), the private chat room and the
// manual. Every mail to the maker goes through the support mail. The remote-support tools are
// programs of another system and are not offered here.
class CanalSuporte {
 public:
  CanalSuporte(AppContext& ctx, AparenciaJanela& aparencia, EmailSuporte& email);

  // The support picture (Image5 on the main panel, Image6 on the start-up panel).
  void Image5Click() { abrirPainel(); }
  // The panel's exit.
  void Image78Click() { fecharPainel(); }
  // The clip.
  void Image74Click() { anexarArquivos(); }
  // The mailbox.
  void Image73Click() { enviarPedido(); }
  // The chat.
  void Image86Click() { abrirSalaDeConversa(); }
  // The manual.
  void Image25Click() { abrirManual(); }

  // The address the chat room opens at: an http or https address, or a host name (with its
  // path) taken as https; none for anything else.
  static std::optional<std::string> EnderecoSala(std::string_view texto);

 private:
  // Opens the support panel with the request's form: empty lines for the operator, then the
  // company and its contacts.
  void abrirPainel();
  // Closes it, back to the panel it was opened from.
  void fecharPainel();
  // The waiting TXT and the work files go with the next request; refused without a TXT.
  void anexarArquivos();
  // Sends the request; one box tells the outcome.
  void enviarPedido();
  // The private chat room opened in the chosen browser, and the maker told.
  void abrirSalaDeConversa();
  // The manual downloaded into the working folder, in the PDF viewer.
  void abrirManual();

  void crescer(Controle marca);

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  EmailSuporte& email_;
};

}  // namespace jox
