/*
 * Puts bytes under a new name in stages: a temporary file is written, read back and compared, then
 * given the target's name, and the folder is synced so that the name lasts. Single copies and byte
 * writes share one path that syncs each file as it is written. The batch prepares every file
 * unsynced, syncs all contents together, and only then starts naming. Within a batch, a non-empty
 * temporary path marks a file still waiting for its name, which drives both the naming loop and
 * the clean-up.
 */
#include "events/CopiaSegura.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "model/TextFile.h"
#include "platform/Hash.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// An empty file gives an empty string, while one that cannot be opened gives nullopt, so callers
// test the optional and not the text.
std::optional<std::string> Ler(const fs::path& arquivo) {
  std::ifstream in(arquivo, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::string Erro(const std::string& oque, const fs::path& arquivo) {
  return oque + " " + arquivo.string() + ": " + std::strerror(errno);
}

// Writes, and syncs unless the caller syncs later; false with the reason in `erro`.
bool GravarArquivo(const fs::path& arquivo, const std::string& bytes, bool sincronizar,
                   std::string& erro) {
  // O_EXCL makes the open fail when the name exists, which is why Preparar removes a leftover
  // temporary file first.
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    erro = Erro("Não foi possível criar", arquivo);
    return false;
  }
  std::size_t escrito = 0;
  while (escrito < bytes.size()) {
    // One write may take fewer bytes than asked: with 10 bytes and 4 written, the next round sends
    // 6 from offset 4. EINTR repeats the same round with nothing lost.
    const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      // The message is built before the close, which could change errno.
      erro = Erro("Não foi possível gravar", arquivo);
      ::close(fd);
      return false;
    }
    escrito += static_cast<std::size_t>(n);
  }
  if (sincronizar && ::fsync(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    ::close(fd);
    return false;
  }
  // A close can still report a delayed write error, so its failure counts as a failed write.
  if (::close(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    return false;
  }
  return true;
}

// On POSIX a new name belongs to its folder, so syncing the file alone does not make the name
// durable.
void SincronizarPasta(const fs::path& pasta) {
  const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

fs::path Temporario(const fs::path& destino) { return TemporaryPathFor(destino); }

// The bytes beside the target, read back whole; false (the temporary file gone) otherwise.
bool Preparar(const fs::path& destino, const fs::path& temporario, const std::string& bytes,
              bool sincronizar, const std::string& descricao, std::string& erro) {
  std::error_code ec;
  fs::remove(temporario, ec);
  if (!GravarArquivo(temporario, bytes, sincronizar, erro)) {
    fs::remove(temporario, ec);
    return false;
  }
  const auto lido = Ler(temporario);
  // The sizes are compared first, so a short file is refused without computing a hash.
  if (!lido || lido->size() != bytes.size() || Sha256(*lido) != Sha256(bytes)) {
    erro = descricao + destino.string() + " não confere.";
    fs::remove(temporario, ec);
    return false;
  }
  return true;
}

// The temporary file takes the target's name unless that name is taken.
CopiaSegura::Resultado Nomear(const fs::path& destino, const fs::path& temporario,
                              std::string& erro) {
  using R = CopiaSegura::Resultado;
  std::error_code ec;
  // A hard link takes the name only when it is free, so an archived file is never replaced.
  if (::link(temporario.c_str(), destino.c_str()) != 0) {
    // Kept at once, since the calls that follow may change errno.
    const int codigo = errno;
    // Another writer took the name after the caller's check; that is an existing file, not a
    // failure.
    if (codigo == EEXIST) {
      fs::remove(temporario, ec);
      return R::JaExistia;
    }
    // A file system without hard links: the name is still free, checked just before.
    if (fs::exists(destino, ec)) {
      fs::remove(temporario, ec);
      return R::JaExistia;
    }
    fs::rename(temporario, destino, ec);
    if (ec) {
      erro = "Não foi possível gravar " + destino.string() + ": " + ec.message();
      fs::remove(temporario, ec);
      return R::Falhou;
    }
  } else {
    // After the link both names lead to the same file, so removing the temporary one leaves the
    // target whole.
    fs::remove(temporario, ec);
  }
  return R::Copiado;
}

}  // namespace

bool CopiaSegura::MesmoConteudo(const fs::path& a, const fs::path& b) {
  const auto x = Ler(a);
  const auto y = Ler(b);
  return x && y && x->size() == y->size() && Sha256(*x) == Sha256(*y);
}

CopiaSegura::Resultado CopiaSegura::Copiar(const fs::path& origem, const fs::path& destino,
                                           std::string& erro) {
  std::error_code ec;
  // Checked before the source is read: an existing target gives JaExistia even when the source is
  // gone.
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  const auto bytes = Ler(origem);
  if (!bytes) {
    erro = Erro("Não foi possível ler", origem);
    return Resultado::Falhou;
  }
  return GravarNovo(destino, *bytes, "A cópia de " + origem.string() + " em ", erro);
}

CopiaSegura::Resultado CopiaSegura::Gravar(const fs::path& destino, const std::string& bytes,
                                           std::string& erro) {
  return GravarNovo(destino, bytes, "A cópia em ", erro);
}

CopiaSegura::Resultado CopiaSegura::GravarNovo(const fs::path& destino, const std::string& bytes,
                                               const std::string& descricao, std::string& erro) {
  std::error_code ec;
  // Gravar arrives here without a check of its own, and a taken name costs no write.
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  const fs::path temporario = Temporario(destino);
  if (!Preparar(destino, temporario, bytes, true, descricao, erro)) return Resultado::Falhou;
  const Resultado r = Nomear(destino, temporario, erro);
  if (r == Resultado::Copiado) SincronizarPasta(destino.parent_path());
  return r;
}

std::vector<CopiaSegura::Resultado> CopiaSegura::CopiarJuntos(
    const std::vector<Copia>& copias, std::string& erro, const std::vector<fs::path>& gravados) {
  // Starting from Falhou lets an early return report the copies not reached as failed.
  std::vector<Resultado> resultados(copias.size(), Resultado::Falhou);
  std::vector<fs::path> temporarios(copias.size());
  std::error_code ec;
  // Covers only files prepared and not yet named; a target that already has its name is never
  // removed.
  const auto desfazer = [&] {
    for (const fs::path& t : temporarios)
      if (!t.empty()) fs::remove(t, ec);
  };
  for (std::size_t i = 0; i < copias.size(); ++i) {
    const Copia& c = copias[i];
    if (fs::exists(c.destino, ec)) {
      resultados[i] = Resultado::JaExistia;
      continue;
    }
    const auto bytes = Ler(c.origem);
    if (!bytes) {
      erro = Erro("Não foi possível ler", c.origem);
      desfazer();
      return resultados;
    }
    temporarios[i] = Temporario(c.destino);
    if (!Preparar(c.destino, temporarios[i], *bytes, false,
                  "A cópia de " + c.origem.string() + " em ", erro)) {
      // Preparar has already removed its own file on failure, so only the earlier ones are left to
      // undo.
      temporarios[i].clear();
      desfazer();
      return resultados;
    }
  }
  // The contents reach the disk before any of them takes its name.
  std::vector<fs::path> aSincronizar = gravados;
  for (const fs::path& t : temporarios)
    if (!t.empty()) aSincronizar.push_back(t);
  try {
    SyncFiles(aSincronizar);
  } catch (const ETextFile& e) {
    erro = e.what();
    desfazer();
    return resultados;
  }
  std::vector<fs::path> pastas;
  for (const fs::path& g : gravados) pastas.push_back(g.parent_path());
  for (std::size_t i = 0; i < copias.size(); ++i) {
    // Added before the skip below, so the folder of a target that already existed is synced too.
    pastas.push_back(copias[i].destino.parent_path());
    if (temporarios[i].empty()) continue;
    resultados[i] = Nomear(copias[i].destino, temporarios[i], erro);
    // Nomear has used up or removed the temporary file whatever its result, so the clean-up must
    // not see it again.
    temporarios[i].clear();
    if (resultados[i] == Resultado::Falhou) {
      desfazer();
      // Overwrites results the first loop already set: with three copies, the second failing and
      // the third already existing, the outcome is Copiado, Falhou, Falhou.
      for (std::size_t j = i + 1; j < copias.size(); ++j) resultados[j] = Resultado::Falhou;
      return resultados;
    }
  }
  // A folder synced once, however many of the files it names.
  std::sort(pastas.begin(), pastas.end());
  pastas.erase(std::unique(pastas.begin(), pastas.end()), pastas.end());
  try {
    SyncFolders(pastas);
  } catch (const ETextFile& e) {
    erro = e.what();
    // Without the folder sync no name is known to be durable, so even Copiado and JaExistia become
    // Falhou, though the files keep their names.
    for (Resultado& r : resultados) r = Resultado::Falhou;
  }
  return resultados;
}

}  // namespace jox
