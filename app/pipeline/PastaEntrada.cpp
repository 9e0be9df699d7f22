#include "app/pipeline/PastaEntrada.h"

#include <algorithm>
#include <string>

#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

std::vector<fs::path> PastaEntrada::Listar(const fs::path& pasta) {
  struct Entrada {
    std::string chave;  // the name in lower case
    fs::path caminho;
  };
  std::vector<Entrada> entradas;
  std::error_code ec;
  if (pasta.empty()) return {};
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code ignorado;
    if (!it->is_regular_file(ignorado)) continue;
    const std::string nome = it->path().filename().string();
    // A hidden file is no document: a save in progress writes its temporary copy as one, and
    // its name still holds the document's ".txt".
    if (nome.empty() || nome.front() == '.') continue;
    entradas.push_back({LowerCase(nome), it->path()});
  }
  std::sort(entradas.begin(), entradas.end(), [](const Entrada& a, const Entrada& b) {
    if (a.chave != b.chave) return a.chave < b.chave;
    return a.caminho.filename() < b.caminho.filename();
  });
  std::vector<fs::path> caminhos;
  caminhos.reserve(entradas.size());
  for (auto& e : entradas) caminhos.push_back(std::move(e.caminho));
  return caminhos;
}

std::optional<fs::path> PastaEntrada::Primeiro(const fs::path& pasta) {
  auto lista = Listar(pasta);
  if (lista.empty()) return std::nullopt;
  return lista.front();
}

}  // namespace jox
