/*
 * Picks one file in a single pass over the folder, holding the best candidate so far and its
 * upper-case key, so nothing is sorted or stored.
 */
#include "app/PastaVigiada.h"

#include <system_error>

#include "model/TextUtils.h"

namespace jox {

std::optional<std::filesystem::path> PrimeiroArquivoDaPasta(const std::filesystem::path& pasta) {
  namespace fs = std::filesystem;
  std::error_code erro;
  // The error_code form reports a missing or unreadable folder without throwing.
  fs::directory_iterator it(pasta, erro);
  if (erro) return std::nullopt;
  std::optional<fs::path> primeiro;
  std::string chavePrimeiro;
  for (; it != fs::directory_iterator(); it.increment(erro)) {
    if (erro) return std::nullopt;
    const std::string nome = it->path().filename().string();
    if (nome.empty() || nome.front() == '.' || !it->is_regular_file(erro)) continue;
    // Compared in upper case: "b.txt" and "A.txt" give "B.TXT" and "A.TXT", so "A.txt" is taken.
    const std::string chave = UpperCase(nome);
    // Equal names but for case keep a fixed order.
    if (!primeiro || chave < chavePrimeiro || (chave == chavePrimeiro && nome < primeiro->filename().string())) {
      primeiro = it->path();
      chavePrimeiro = chave;
    }
  }
  return primeiro;
}

}  // namespace jox
