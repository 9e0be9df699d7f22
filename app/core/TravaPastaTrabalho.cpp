#include "app/core/TravaPastaTrabalho.h"

#include <unistd.h>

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
  // A holder of ours holds its lock file too, unless the file was removed meanwhile (then it is
  // this process, or a program whose window answers the start's call). Anything else that locks
  // the folder has no window to go to.
  const std::optional<FolderLock::Holder> dono = FolderLock::FolderHolder(pasta);
  if (!FolderLock::FileHeld(pasta, TravaPastaTrabalho::kArquivo) &&
      !(dono && dono->pid == ::getpid())) {
    std::string qual = "(não foi possível saber qual)";
    if (dono)
      qual = (dono->command.empty() ? std::string("um programa") : "\"" + dono->command + "\"") +
             ", processo " + std::to_string(dono->pid);
    throw EPastaDeOutroPrograma(
        "A pasta de trabalho " + pasta.string() +
        " está travada por outro programa, que não é este aplicativo: " + qual +
        ".\rSe for uma cópia de segurança, aguarde o fim dela e inicie o aplicativo de novo; se "
        "não, feche esse programa. O aplicativo não é iniciado enquanto outro programa trava a "
        "pasta de trabalho.");
  }
  throw EPastaEmUso(TravaPastaTrabalho::textoEmUso(pasta));
}

}  // namespace

TravaPastaTrabalho::TravaPastaTrabalho(const std::filesystem::path& pasta)
    : trava_(TomarPasta(pasta)) {
  auto p = std::make_shared<Pasta>();
  p->caminho = pasta;
  p->presa = trava_.held();
  pasta_ = std::move(p);
}

std::string TravaPastaTrabalho::textoEmUso(const std::filesystem::path& pasta) {
  return "O aplicativo já está aberto nesta pasta de trabalho:\r" + pasta.string() +
         "\rUse a janela que já está aberta: dois aplicativos na mesma pasta emitiriam e "
         "enviariam os mesmos documentos duas vezes.";
}

bool TravaPastaTrabalho::Pasta::aqui() const {
  if (movida.load(std::memory_order_relaxed)) return false;
  if (presa.At(caminho)) return true;
  movida.store(true, std::memory_order_relaxed);
  return false;
}

bool TravaPastaTrabalho::naPasta() const {
  return pasta_->aqui();
}

std::function<std::string()> TravaPastaTrabalho::conferencia() const {
  return [pasta = pasta_]() -> std::string {
    return pasta->aqui() ? std::string() : textoMovida(pasta->caminho);
  };
}

std::string TravaPastaTrabalho::textoMovida(const std::filesystem::path& pasta) {
  return "A pasta de trabalho " + pasta.string() +
         " foi movida ou substituída enquanto o aplicativo trabalhava: nada mais foi gravado nem "
         "enviado. Feche o aplicativo e inicie-o de novo.";
}

std::optional<int> TravaPastaTrabalho::dono(const std::filesystem::path& pasta) {
  const std::optional<FolderLock::Holder> d = FolderLock::FolderHolder(pasta);
  if (!d) return std::nullopt;
  return d->pid;
}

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
