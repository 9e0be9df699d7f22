#pragma once

#include <filesystem>
#include <string>

#include "app/core/AppContext.h"

namespace jox {

// The working folder tree: fixed folders under the working folder and one subfolder per
// network month for documents, events, inutilizações, downloads, saved exchanges and archived
// TXT. Built once the network date is known and again at midnight, so a new month's folders
// exist from its first second; the folders are kept in their controls and handed to the
// document component.
class ArvorePastas {
 public:
  explicit ArvorePastas(AppContext& ctx) : ctx_(ctx) {}

  // "P" + network year + "_" + network month; empty while the month is unknown ("00").
  std::string pastaDoMes() const;
  // Whether the NFS-e route is offered to the company (its municipality is chosen).
  bool nfseHabilitada() const;

  // Makes what is missing, one level at a time; a folder that cannot be made is reported and
  // the rest is still built.
  void DTHRVEPASTAS();

  // The emission's own mail folder under the working folder: the printed form of the document in
  // the chain waits there for its mail. The mail folder (E_PATHEMAIL) is the operator's mail
  // tools', which empty it and attach all it holds.
  static constexpr char kEmailEmissao[] = "EmailEmissao";
  static std::filesystem::path PastaEmailEmissao(const AppState& estado);

 private:
  // Makes the folder when missing; false (after the operator's message) when it still does not
  // exist.
  bool criar(const std::filesystem::path& pasta, std::string_view mensagem, bool soMensagem = false);

  AppContext& ctx_;
};

}  // namespace jox
