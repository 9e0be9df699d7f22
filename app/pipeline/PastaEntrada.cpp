#include "app/pipeline/PastaEntrada.h"

#include <sys/stat.h>

#include <algorithm>
#include <string>

#include "model/TextUtils.h"
#include "platform/FolderEntries.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// A file as the system knows it: the same file under any path, link or second name.
struct IdentidadeArquivo {
  dev_t dispositivo;
  ino_t inode;
  bool operator==(const IdentidadeArquivo&) const = default;
};

std::optional<IdentidadeArquivo> IdentidadeDe(const fs::path& arquivo) {
  struct stat st {};
  if (arquivo.empty() || ::stat(arquivo.c_str(), &st) != 0) return std::nullopt;
  return IdentidadeArquivo{st.st_dev, st.st_ino};
}

// The program's other files, looked up once for a whole listing.
std::vector<IdentidadeArquivo> IdentidadesDe(std::span<const fs::path> outros) {
  std::vector<IdentidadeArquivo> identidades;
  for (const fs::path& outro : outros)
    if (const auto i = IdentidadeDe(outro)) identidades.push_back(*i);
  return identidades;
}

// `entradaComum`: the path is an entry of a listing that found a regular file there, so the entry
// itself is the file (a look that does not follow a link tells it).
bool DoProgramaEntre(const fs::path& arquivo, const std::vector<IdentidadeArquivo>& outros,
                     bool entradaComum = false) {
  if (EndsWith(LowerCase(arquivo.filename().string()), ".jox")) return true;
  if (outros.empty()) return false;
  std::optional<IdentidadeArquivo> este;
  if (!entradaComum) {
    este = IdentidadeDe(arquivo);
  } else if (struct stat st {}; ::lstat(arquivo.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    este = IdentidadeArquivo{st.st_dev, st.st_ino};
  }
  return este && std::find(outros.begin(), outros.end(), *este) != outros.end();
}

}  // namespace

bool PastaEntrada::DoPrograma(const fs::path& arquivo, std::span<const fs::path> outros) {
  return DoProgramaEntre(arquivo, IdentidadesDe(outros));
}

PastaEntrada::Rota PastaEntrada::RotaDe(const fs::path& arquivo) {
  const std::string nome = arquivo.filename().string();
  if (UpperCase(nome).find("RPS") != std::string::npos) return Rota::Rps;
  if (LowerCase(nome).find(".txt") != std::string::npos) return Rota::Txt;
  return Rota::Xml;
}

std::string PastaEntrada::Tipo(const fs::path& entrada) {
  std::error_code ec;
  switch (fs::symlink_status(entrada, ec).type()) {
    case fs::file_type::symlink:
      return "um link";
    case fs::file_type::directory:
      return "uma pasta";
    case fs::file_type::fifo:
      return "um FIFO";
    case fs::file_type::socket:
      return "um socket";
    case fs::file_type::block:
    case fs::file_type::character:
      return "um dispositivo";
    default:
      return "um arquivo que não é comum";
  }
}

std::vector<fs::path> PastaEntrada::Listar(const fs::path& pasta, std::vector<fs::path>* doPrograma,
                                           std::span<const fs::path> outros,
                                           std::vector<fs::path>* naoComuns) {
  struct Entrada {
    std::string chave;  // the name in lower case
    fs::path caminho;
  };
  std::vector<Entrada> entradas, especiais;
  std::error_code ec;
  if (pasta.empty()) return {};
  const std::vector<IdentidadeArquivo> identidades = IdentidadesDe(outros);
  for (FolderEntries::Entry& e : FolderEntries::List(pasta, ec)) {
    const std::string& nome = e.name;
    // A hidden file is no document: a save in progress writes its temporary copy as one, and
    // its name still holds the document's ".txt".
    if (nome.empty() || nome.front() == '.') continue;
    // The entry itself, not what a link points at; one gone meanwhile is passed over.
    if (e.type == fs::file_type::not_found) continue;
    const fs::path caminho = pasta / nome;
    if (e.type != fs::file_type::regular) {
      especiais.push_back({LowerCase(nome), caminho});
      continue;
    }
    if (DoProgramaEntre(caminho, identidades, true)) {
      if (doPrograma) doPrograma->push_back(caminho);
      continue;
    }
    entradas.push_back({LowerCase(nome), caminho});
  }
  const auto emOrdem = [](std::vector<Entrada>& lista) {
    std::sort(lista.begin(), lista.end(), [](const Entrada& a, const Entrada& b) {
      if (a.chave != b.chave) return a.chave < b.chave;
      return a.caminho.filename() < b.caminho.filename();
    });
    std::vector<fs::path> caminhos;
    caminhos.reserve(lista.size());
    for (auto& e : lista) caminhos.push_back(std::move(e.caminho));
    return caminhos;
  };
  if (naoComuns) *naoComuns = emOrdem(especiais);
  return emOrdem(entradas);
}

std::optional<fs::path> PastaEntrada::Primeiro(const fs::path& pasta, std::vector<fs::path>* doPrograma,
                                               std::span<const fs::path> outros) {
  auto lista = Listar(pasta, doPrograma, outros);
  if (lista.empty()) return std::nullopt;
  return lista.front();
}

}  // namespace jox
