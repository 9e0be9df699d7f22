#include "app/pipeline/IndiceArquivadas.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "model/TextUtils.h"
#include "platform/FolderWatchInotify.h"

namespace jox {

namespace {

constexpr std::string_view kSufixoArquivada = "-nfe.xml";
constexpr std::size_t kTamanhoChave = 44;
// Model, series and number inside the key.
constexpr std::size_t kInicioNumero = 20;
constexpr std::size_t kTamanhoNumero = 14;

}  // namespace

std::unique_ptr<IFolderWatch> IndiceArquivadas::VigiaDeEntradas() {
  try {
    return std::make_unique<FolderWatchInotify>(FolderWatchInotify::What::Entries);
  } catch (const EFolderWatch&) {
    return nullptr;
  }
}

IndiceArquivadas::IndiceArquivadas(NovaVigia novaVigia) : novaVigia_(std::move(novaVigia)) {}

namespace {

// The model, series and number of a filed document's name; empty for any other name.
std::string_view NumeroDoNome(std::string_view nome) {
  if (nome.size() != kTamanhoChave + kSufixoArquivada.size() || !nome.ends_with(kSufixoArquivada))
    return {};
  const std::string_view chave = nome.substr(0, kTamanhoChave);
  if (!IsDigitsOnlyText(chave)) return {};
  return chave.substr(kInicioNumero, kTamanhoNumero);
}

}  // namespace

void IndiceArquivadas::Incluir(std::string_view nome) {
  const std::string_view numero = NumeroDoNome(nome);
  if (numero.empty()) return;
  std::vector<std::string>& lista = nomes_[std::string(numero)];
  const auto onde = std::lower_bound(lista.begin(), lista.end(), nome);
  if (onde == lista.end() || *onde != nome) lista.insert(onde, std::string(nome));
}

void IndiceArquivadas::Retirar(std::string_view nome) {
  const auto lista = nomes_.find(NumeroDoNome(nome));
  if (lista == nomes_.end()) return;
  std::erase(lista->second, nome);
  if (lista->second.empty()) nomes_.erase(lista);
}

void IndiceArquivadas::Listar(const std::filesystem::path& pasta) {
  nomes_.clear();
  pasta_ = pasta;
  vigiada_ = false;
  // A folder not there yet (the month's first document, the month before on a new
  // installation) is looked at without a watch: a watch refused costs an exception at each look.
  struct stat st {};
  const bool existe = ::stat(pasta.c_str(), &st) == 0 || errno != ENOENT;
  if (existe && !vigia_ && novaVigia_) vigia_ = novaVigia_();
  if (existe && vigia_) {
    try {
      vigia_->Watch(pasta);
      vigiada_ = true;
    } catch (const std::exception&) {
      // A folder gone since, or a watch refused: listed at every look until it can be watched.
    }
  }
  ++listagens_;
  // Not there a moment ago: nothing to list (one made since is listed at the next look, since
  // it is not watched).
  if (!existe) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(pasta.c_str()), ::closedir);
  if (!dir) return;
  while (const dirent* e = ::readdir(dir.get())) Incluir(e->d_name);
}

std::vector<std::string> IndiceArquivadas::Candidatos(const std::filesystem::path& pasta,
                                                      std::string_view modeloSerieNumero) {
  bool listar = !vigiada_ || pasta != pasta_;
  if (!listar) {
    for (const FolderEvent& e : vigia_->Read()) {
      if (e.kind == FolderEvent::Kind::Lost) {
        listar = true;
        break;
      }
      if (e.kind == FolderEvent::Kind::Appeared || e.kind == FolderEvent::Kind::MovedIn)
        Incluir(e.name);
      else if (e.kind == FolderEvent::Kind::Gone)
        Retirar(e.name);
    }
  }
  if (listar) Listar(pasta);
  const auto achados = nomes_.find(modeloSerieNumero);
  return achados == nomes_.end() ? std::vector<std::string>{} : achados->second;
}

}  // namespace jox
