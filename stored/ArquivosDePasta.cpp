/*
 * Lists a folder in an order that does not depend on the file system, and supplies the name tests
 * and refusal wordings that go with such walks. Both listings pair each entry with its lower-cased
 * name, sort the pairs and then drop the key. The deletion walks the typed listing, which is
 * complete before the first file goes, so removing files cannot disturb the walk.
 */
#include "stored/ArquivosDePasta.h"

#include <algorithm>
#include <string>

#include "model/TextUtils.h"

namespace jox {

namespace fs = std::filesystem;

std::vector<fs::directory_entry> EntradasOrdenadas(const fs::path& pasta) {
  std::vector<std::pair<std::string, fs::directory_entry>> lista;
  std::error_code ec;
  // A failed open or increment sets ec and ends the loop without an exception, so a walk broken
  // midway returns the entries gathered so far.
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec))
    lista.emplace_back(LowerCase(it->path().filename().string()), *it);
  // Names that differ only in case have equal keys, so the name as stored decides: "A.xml" comes
  // before "a.xml", whatever order the folder gave them in.
  std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first
                              : a.second.path().filename() < b.second.path().filename();
  });
  std::vector<fs::directory_entry> entradas;
  entradas.reserve(lista.size());
  for (auto& [chave, entrada] : lista) entradas.push_back(std::move(entrada));
  return entradas;
}

std::vector<FolderEntries::Entry> EntradasOrdenadasComTipo(const fs::path& pasta) {
  std::error_code ec;
  std::vector<std::pair<std::string, FolderEntries::Entry>> lista;
  // std::move is only a cast here; the entry is moved inside emplace_back, after the key was made
  // from its name.
  for (FolderEntries::Entry& e : FolderEntries::List(pasta, ec))
    lista.emplace_back(LowerCase(e.name), std::move(e));
  std::sort(lista.begin(), lista.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first < b.first : a.second.name < b.second.name;
  });
  std::vector<FolderEntries::Entry> entradas;
  entradas.reserve(lista.size());
  for (auto& [chave, entrada] : lista) entradas.push_back(std::move(entrada));
  return entradas;
}

// extension() keeps the dot, so the argument needs it too, and only the last one counts:
// "a.xml.bak" gives ".bak".
bool TemExtensao(const fs::path& arquivo, std::string_view extensao) {
  return SameText(arquivo.extension().string(), extensao);
}

bool NomeDeDocumento(const fs::path& arquivo) {
  return EndsWith(LowerCase(arquivo.filename().string()), "-nfe.xml");
}

void ApagarArquivos(const fs::path& pasta, const std::function<void()>& aCadaEntrada) {
  for (const FolderEntries::Entry& e : EntradasOrdenadasComTipo(pasta)) {
    std::error_code ec;
    // A folder stays, and so does a link to one.
    const fs::path caminho = pasta / e.name;
    // is_directory follows the link to its target. A link to a file, or to nothing, is removed as
    // a link and its target is untouched.
    const bool umaPasta = e.type == fs::file_type::directory ||
                          (e.type == fs::file_type::symlink && fs::is_directory(caminho, ec));
    if (!umaPasta) fs::remove(caminho, ec);
    if (aCadaEntrada) aCadaEntrada();
  }
}

std::string MotivoNaoArquivoComum(const fs::directory_entry& entrada) {
  std::error_code ec;
  // symlink_status looks at the entry itself, so a link to a regular file is still reported as a
  // link.
  switch (entrada.symlink_status(ec).type()) {
    case fs::file_type::regular:
      return {};
    case fs::file_type::symlink:
      return "é um link simbólico";
    case fs::file_type::directory:
      return "é uma pasta";
    case fs::file_type::not_found:
      return ec ? "não pôde ser examinado: " + ec.message() : "não foi encontrado";
    default:
      return "não é um arquivo comum";
  }
}

std::string MotivoDaFalha(const ReadError& erro) {
  // The first three wordings match those of MotivoNaoArquivoComum, so a report reads the same
  // whether the type or the reading ruled the file out.
  switch (erro.kind) {
    case ReadError::Kind::Link:
      return "é um link simbólico";
    case ReadError::Kind::Folder:
      return "é uma pasta";
    case ReadError::Kind::NotRegular:
      return "não é um arquivo comum";
    default:
      return "não pôde ser lido: " + erro.cause;
  }
}

}  // namespace jox
