#include "app/core/TravaPastaTrabalho.h"

#include <optional>
#include <string>

#include "platform/EFile.h"

namespace jox {

namespace {

std::optional<FolderLock> Tomar(const std::filesystem::path& pasta) {
  try {
    return FolderLock::Take(pasta, TravaPastaTrabalho::kArquivo);
  } catch (const EFile& e) {
    throw ETravaPasta(
        std::string(e.what()) +
        ".\rO aplicativo não será iniciado: sem a trava da pasta de trabalho, um "
        "segundo aplicativo aberto nela poderia emitir os mesmos documentos outra vez.");
  }
}

FolderLock TomarPasta(const std::filesystem::path& pasta) {
  std::optional<FolderLock> trava = Tomar(pasta);
  if (trava) return std::move(*trava);
  if (FolderLock::HolderClosing(pasta))
    throw EPastaFechando(TravaPastaTrabalho::textoFechando(pasta));
  // A closing program's mark goes a moment before its hold as its process ends: taken at that
  // moment, the folder would be told open. Once more decides it.
  trava = Tomar(pasta);
  if (trava) return std::move(*trava);
  throw EPastaEmUso("O aplicativo já está aberto nesta pasta de trabalho:\r" + pasta.string() +
                    "\rUse a janela que já está aberta: dois aplicativos na mesma pasta "
                    "emitiriam e enviariam os mesmos documentos duas vezes.");
}

}  // namespace

TravaPastaTrabalho::TravaPastaTrabalho(const std::filesystem::path& pasta)
    : trava_(TomarPasta(pasta)) {}

std::string TravaPastaTrabalho::textoFechando(const std::filesystem::path& pasta) {
  return "O aplicativo desta pasta de trabalho está sendo fechado:\r" + pasta.string() +
         "\rAguarde: ele termina o que ainda estava fazendo, e este aplicativo será iniciado "
         "assim que ele fechar. Para desistir, clique em Cancelar.";
}

TravaPastaTrabalho::Situacao TravaPastaTrabalho::situacao(const std::filesystem::path& pasta) {
  try {
    if (Tomar(pasta)) return Situacao::Livre;
  } catch (const ETravaPasta&) {
    // Not a matter of waiting: the start that follows tells the cause.
    return Situacao::Livre;
  }
  return FolderLock::HolderClosing(pasta) ? Situacao::Fechando : Situacao::Aberta;
}

}  // namespace jox
