#pragma once

#include <filesystem>
#include <functional>
#include <vector>

#include "app/core/AppContext.h"

namespace jox {

// Empties the work folders: the current document's work folder (HOMO during the homologation
// pre-run, since it follows E_PATHGERAXML) and the screenshot folder between documents, and the
// mail folder before a tool gathers files to show or send. A file that cannot be deleted is
// left; the folders and their subfolders stay; nothing is reported.
class LimpezaPastas {
 public:
  explicit LimpezaPastas(AppContext& ctx) : ctx_(ctx) {}
  // Every file of the work folder but the documents `documentosPendentes` names: a send that
  // waits for SEFAZ's answer, or a filing left for the next start, still needs its document.
  void LimpaPathGeraxml();
  // The documents the program's pending marks name. Empty: none is kept.
  std::function<std::vector<std::filesystem::path>()> documentosPendentes;
  void LimpaPathCaptura();
  void LimpaPathEmail();
  // The emission's own mail folder (ArvorePastas::kEmailEmissao), emptied as each document
  // enters the chain.
  void LimpaPathEmailEmissao();

  // At start: the program's temporary files a crash left, older than this process, go from
  // every folder the program writes (the working folder's tree with the month folders of this
  // month and the last, the copies folder and the ERP's query folder), never from the watch
  // folder; one log line says what went.
  void RemoverTemporarios();

 private:
  AppContext& ctx_;
};

}  // namespace jox
