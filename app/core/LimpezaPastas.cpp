#include "app/core/LimpezaPastas.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/core/ArvorePastas.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "platform/TemporaryFiles.h"
#include "stored/ArquivosDePasta.h"

namespace jox {

namespace fs = std::filesystem;

void LimpezaPastas::LimpaPathGeraxml() {
  const fs::path pasta = ctx_.estado.text(Controle::E_PATHGERAXML);
  const std::vector<fs::path> pendentes =
      documentosPendentes ? documentosPendentes() : std::vector<fs::path>{};
  for (const FolderEntries::Entry& e : EntradasOrdenadasComTipo(pasta)) {
    std::error_code ec;
    const fs::path caminho = pasta / e.name;
    // A folder stays, and so does a link to one.
    if (e.type == fs::file_type::directory ||
        (e.type == fs::file_type::symlink && fs::is_directory(caminho, ec)))
      continue;
    // The name in this folder, not the file: an archived document may be a second name of it.
    // The folders are compared only for a name that matches, and as written first.
    const bool pendente = std::any_of(pendentes.begin(), pendentes.end(), [&](const fs::path& p) {
      if (p.filename() != e.name) return false;
      if (p.parent_path() == pasta) return true;
      std::error_code ec2;
      return fs::equivalent(p.parent_path(), pasta, ec2);
    });
    if (!pendente) fs::remove(caminho, ec);
  }
}

void LimpezaPastas::LimpaPathCaptura() {
  ctx_.estado.setVisible(Controle::CIRCULOCAPTURA, false);
  ApagarArquivos(fs::path(ctx_.estado.text(Controle::E_CAMINHOEXE)) / "CAPTURA");
}

void LimpezaPastas::LimpaPathEmail() {
  ApagarArquivos(ctx_.estado.text(Controle::E_PATHEMAIL));
}

void LimpezaPastas::LimpaPathEmailEmissao() {
  ApagarArquivos(ArvorePastas::PastaEmailEmissao(ctx_.estado));
}

namespace {

using C = Controle;

// The same folder however it is written (a closing separator, "." or ".." parts, links).
fs::path Normalizada(const std::string& texto) {
  if (Trim(texto).empty()) return {};
  std::error_code ec;
  fs::path p = fs::weakly_canonical(fs::path(texto), ec);
  if (ec) p = fs::path(texto).lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  return p;
}

// "P<yyyy>_<mm>": a month folder of the tree.
bool PastaDeMes(const std::string& nome) {
  if (nome.size() != 8 || nome[0] != 'P' || nome[5] != '_') return false;
  for (std::size_t i : {1u, 2u, 3u, 4u, 6u, 7u})
    if (nome[i] < '0' || nome[i] > '9') return false;
  return true;
}

}  // namespace

void LimpezaPastas::RemoverTemporarios() {
  const AppState& estado = ctx_.estado;
  const fs::path vigiada = Normalizada(estado.text(C::E_PATHTXT));
  // The month folders of this network month and the last: the older ones were looked at by the
  // starts of their own months.
  std::vector<std::string> meses;
  const std::string ano = estado.text(C::E_ANONET);
  const std::string mes = estado.text(C::E_MESNET);
  const auto anoLido = ano.size() == 4 ? ParseInteger<int>(ano, 0) : std::nullopt;
  const auto mesLido = mes.size() == 2 ? ParseInteger<int>(mes, 1, 12) : std::nullopt;
  if (anoLido && mesLido) {
    int a = *anoLido, m = *mesLido;
    for (int n = 0; n < 2; ++n) {
      meses.push_back("P" + IntToZeroPadded(a, 4) + "_" + IntToZeroPadded(m, 2));
      if (--m == 0) {
        m = 12;
        --a;
      }
    }
  }
  std::vector<fs::path> pastas;
  const auto juntar = [&](const fs::path& p) {
    if (p.empty() || p == vigiada) return;
    for (const fs::path& q : pastas)
      if (q == p) return;
    pastas.push_back(p);
  };
  // The working folder's tree, three levels down (NFSe/RPS/P2024_05), links not followed. The
  // watch folder and what it holds are the ERP's, but where the watch folder is the working
  // folder itself (as a first run sets it) the tree below is still the program's.
  const fs::path trabalho = Normalizada(estado.text(C::E_CAMINHOEXE));
  const std::function<void(const fs::path&, int)> percorrer = [&](const fs::path& pasta, int nivel) {
    if (pasta == vigiada && pasta != trabalho) return;
    juntar(pasta);
    if (nivel == 3) return;
    std::error_code ec;
    for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
      std::error_code e;
      if (it->symlink_status(e).type() != fs::file_type::directory) continue;
      const std::string nome = it->path().filename().string();
      if (PastaDeMes(nome) && !meses.empty() && std::find(meses.begin(), meses.end(), nome) == meses.end())
        continue;
      percorrer(it->path(), nivel + 1);
    }
  };
  if (!trabalho.empty()) percorrer(trabalho, 0);
  juntar(Normalizada(estado.text(C::E_PATHCAMPDF)));
  juntar(Normalizada(estado.text(C::E_PATHCONSCAD)));

  const auto inicio = ProcessStartTime();
  std::vector<std::string> removidos;
  for (const fs::path& pasta : pastas)
    for (const fs::path& arquivo : RemoveStaleTemporaryFiles(pasta, inicio))
      removidos.push_back(arquivo.string());
  if (removidos.empty()) return;
  std::string linha = "Arquivos temporários deixados por uma execução interrompida foram removidos (" +
                      std::to_string(removidos.size()) + "):";
  for (const std::string& r : removidos) linha += " " + r;
  ctx_.portas.log.linha(linha);
}

}  // namespace jox
