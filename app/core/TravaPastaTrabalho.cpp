#include "app/core/TravaPastaTrabalho.h"

#include <string>

#include "platform/EFile.h"

namespace jox {

namespace {

FolderLock TomarPasta(const std::filesystem::path& pasta) {
  std::optional<FolderLock> trava;
  try {
    trava = FolderLock::Take(pasta, TravaPastaTrabalho::kArquivo);
  } catch (const EFile& e) {
    throw ETravaPasta(
        std::string(e.what()) +
        ".\rO aplicativo não será iniciado: sem a trava da pasta de trabalho, um "
        "segundo aplicativo aberto nela poderia emitir os mesmos documentos outra vez.");
  }
  if (!trava)
    throw EPastaEmUso("O aplicativo já está aberto nesta pasta de trabalho:\r" + pasta.string() +
                      "\rUse a janela que já está aberta: dois aplicativos na mesma pasta "
                      "emitiriam e enviariam os mesmos documentos duas vezes.");
  return std::move(*trava);
}

}  // namespace

TravaPastaTrabalho::TravaPastaTrabalho(const std::filesystem::path& pasta)
    : trava_(TomarPasta(pasta)) {}

bool TravaPastaTrabalho::esperarLivre(const std::filesystem::path& pasta,
                                      std::chrono::milliseconds espera) {
  try {
    return FolderLock::Take(pasta, kArquivo, espera).has_value();
  } catch (const EFile&) {
    // Not a matter of waiting: the start that follows tells the cause.
    return true;
  }
}

}  // namespace jox
