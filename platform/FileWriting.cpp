#include "platform/FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/FileSyncer.h"
#include "platform/TemporaryFiles.h"
#include "platform/detail/Descritor.h"

namespace jox {
namespace fs = std::filesystem;
namespace {

std::string motivo(int erro) { return std::strerror(erro); }

int EscreverTudo(int fd, std::string_view bytes) {
  std::size_t escrito = 0;
  while (escrito < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    escrito += static_cast<std::size_t>(n);
  }
  return 0;
}

EFileWrite WriteFailure(const fs::path& path, int erro) {
  return EFileWrite("Não foi possível gravar o arquivo " + path.string() + ": " + motivo(erro), erro);
}

// The mode a file replaced keeps when none is asked for; none when there is no file.
std::optional<mode_t> ModoAtual(const fs::path& path) {
  struct stat atual {};
  if (::stat(path.c_str(), &atual) != 0) return std::nullopt;
  return atual.st_mode & 07777;
}

// Durable: the new name synced with its folder before the call returns.
void NomeDuravel(const fs::path& path, const fs::path& pasta, WriteSync sync) {
  if (sync != WriteSync::Durable) return;
  if (const int erro = FileSyncer::SyncNow(pasta, true)) throw WriteFailure(path, erro);
}

enum class Resultado { Gravado, JaIgual, SemArquivoAnonimo };

// The usual road for a new file: its bytes go into an unnamed file of the folder, which takes
// its name only when whole (one entry made in the folder, no temporary name made and renamed,
// and nothing left behind by a crash or a full disk). A name already taken is replaced through
// a temporary name and a rename, as ever. SemArquivoAnonimo when the file system or the system
// cannot make the unnamed file or give it its name (no O_TMPFILE, no /proc): nothing is named.
Resultado GravarPorArquivoAnonimo(const fs::path& path, const fs::path& pasta,
                                  std::string_view bytes, std::optional<mode_t> pedido,
                                  WriteSync sync, bool mantemIgual, FileIdentity* escrito) {
  const auto falha = [&](int erro) { return WriteFailure(path, erro); };
  detail::Descritor d;
  d.fd = ::open(pasta.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, pedido ? *pedido : 0666);
  if (d.fd < 0) return Resultado::SemArquivoAnonimo;
  char proprio[40];
  std::snprintf(proprio, sizeof proprio, "/proc/self/fd/%d", d.fd);
  if (pedido && ::fchmod(d.fd, *pedido) != 0) throw falha(errno);
  if (const int erro = EscreverTudo(d.fd, bytes)) throw falha(erro);
  if (sync != WriteSync::Deferred && ::fsync(d.fd) != 0) throw falha(errno);
  const bool novo = ::linkat(AT_FDCWD, proprio, AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
  if (!novo) {
    // Not named (no /proc, a file system that refuses the link): the named road writes it
    // again, and tells its own failure if it has one.
    if (errno != EEXIST) return Resultado::SemArquivoAnonimo;
    if (mantemIgual && FileHasContent(path, bytes)) return Resultado::JaIgual;
    if (!pedido) {
      const std::optional<mode_t> modo = ModoAtual(path);
      if (modo && ::fchmod(d.fd, *modo) != 0) throw falha(errno);
    }
    const fs::path temporario = TemporaryPathFor(path);
    if (::linkat(AT_FDCWD, proprio, AT_FDCWD, temporario.c_str(), AT_SYMLINK_FOLLOW) != 0)
      throw falha(errno);
    if (::rename(temporario.c_str(), path.c_str()) != 0) {
      const int erro = errno;
      ::unlink(temporario.c_str());
      throw falha(erro);
    }
  }
  // Under its name now (naming it changed its ctime); nobody else had it before.
  struct stat st {};
  if (escrito && ::fstat(d.fd, &st) == 0) *escrito = FileIdentity::Of(st);
  const int fd = d.fd;
  d.fd = -1;
  // The name is given by now: a late write error takes a new one back.
  if (::close(fd) != 0) {
    const int erro = errno;
    if (novo) ::unlink(path.c_str());
    throw falha(erro);
  }
  NomeDuravel(path, pasta, sync);
  return Resultado::Gravado;
}

Resultado Gravar(const fs::path& path, std::string_view bytes, fs::perms perms, WriteSync sync,
                 bool mantemIgual, FileIdentity* escrito = nullptr) {
  const fs::path pasta = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::optional<mode_t> pedido;
  if (perms != fs::perms::unknown) pedido = static_cast<mode_t>(perms) & 0777;
  const Resultado r = GravarPorArquivoAnonimo(path, pasta, bytes, pedido, sync, mantemIgual, escrito);
  if (r != Resultado::SemArquivoAnonimo) return r;
  if (mantemIgual && FileHasContent(path, bytes)) return Resultado::JaIgual;

  const fs::path temporario = TemporaryPathFor(path);
  const auto falha = [&](int erro) {
    ::unlink(temporario.c_str());
    return WriteFailure(path, erro);
  };
  // The mode asked for, whatever the process's umask; or, unknown, the umask's for a new file
  // and the file's own for one replaced.
  const std::optional<mode_t> modo = pedido ? pedido : ModoAtual(path);
  {
    detail::Descritor d;
    d.fd = ::open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                  modo ? *modo : 0666);
    if (d.fd < 0) throw falha(errno);
    if (modo && ::fchmod(d.fd, *modo) != 0) throw falha(errno);
    if (const int erro = EscreverTudo(d.fd, bytes)) throw falha(erro);
    if (sync != WriteSync::Deferred && ::fsync(d.fd) != 0) throw falha(errno);
    const int fd = d.fd;
    d.fd = -1;
    if (::close(fd) != 0) throw falha(errno);
  }
  if (::rename(temporario.c_str(), path.c_str()) != 0) throw falha(errno);
  NomeDuravel(path, pasta, sync);
  return Resultado::Gravado;
}

}  // namespace

void WriteFileAtomic(const fs::path& path, std::string_view bytes, fs::perms perms,
                     WriteSync sync) {
  Gravar(path, bytes, perms, sync, false);
}

void WriteFileAtomicMakingFolder(const fs::path& path, std::string_view bytes, fs::perms perms,
                                 WriteSync sync, FileIdentity* written) {
  try {
    Gravar(path, bytes, perms, sync, false, written);
  } catch (const EFile&) {
    std::error_code ec;
    if (!path.has_parent_path() || fs::exists(path.parent_path(), ec)) throw;
    std::vector<fs::path> feitas;
    for (fs::path p = path.parent_path(); p.has_relative_path() && !fs::exists(p, ec);
         p = p.parent_path())
      feitas.push_back(p);
    // The folder's own failure is the cause (a full disk, a folder refused): the write only met
    // the folder missing.
    if (!fs::create_directories(path.parent_path(), ec) && ec) throw WriteFailure(path, ec.value());
    // A folder made is a name in its parent: on the disk before anything in it may be, however
    // the file is written (a sync of the file's folder holds the file, not the folder).
    for (auto feita = feitas.rbegin(); feita != feitas.rend(); ++feita)
      if (const int erro = FileSyncer::SyncNow(feita->parent_path(), true))
        throw WriteFailure(path, erro);
    Gravar(path, bytes, perms, sync, false, written);
  }
}

bool WriteFileAtomicIfChanged(const fs::path& path, std::string_view bytes, fs::perms perms,
                              WriteSync sync) {
  return Gravar(path, bytes, perms, sync, true) == Resultado::Gravado;
}

void WriteFileInPlace(const fs::path& path, std::string_view bytes) {
  const auto falha = [&](int erro) { return WriteFailure(path, erro); };
  // Never through a link, nor into a pipe or a device: what stands at the name and is no plain
  // file is replaced by the log, as a new file takes a name.
  const auto substituir = [&] {
    WriteFileAtomic(path, bytes, fs::perms::unknown, WriteSync::Deferred);
  };
  detail::Descritor d;
  d.fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (d.fd < 0) {
    // ELOOP: the name is a link; ENXIO: a pipe no one reads.
    if (errno != ELOOP && errno != ENXIO) throw falha(errno);
    return substituir();
  }
  struct stat st {};
  if (::fstat(d.fd, &st) != 0) throw falha(errno);
  if (!S_ISREG(st.st_mode)) {
    ::close(d.fd);
    d.fd = -1;
    return substituir();
  }
  std::size_t escrito = 0;
  while (escrito < bytes.size()) {
    const ssize_t n =
        ::pwrite(d.fd, bytes.data() + escrito, bytes.size() - escrito, static_cast<off_t>(escrito));
    if (n < 0) {
      if (errno == EINTR) continue;
      throw falha(errno);
    }
    escrito += static_cast<std::size_t>(n);
  }
  if (static_cast<std::size_t>(st.st_size) > bytes.size() &&
      ::ftruncate(d.fd, static_cast<off_t>(bytes.size())) != 0)
    throw falha(errno);
  const int fd = d.fd;
  d.fd = -1;
  if (::close(fd) != 0) throw falha(errno);
}

bool FileHasContent(const fs::path& path, std::string_view bytes) {
  detail::Descritor d;
  // A link is no file of the name's own, and a pipe would hold the caller till a writer came.
  d.fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  struct stat st {};
  if (d.fd < 0 || ::fstat(d.fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<std::size_t>(st.st_size) != bytes.size())
    return false;
  std::string lido(bytes.size(), '\0');
  std::size_t total = 0;
  while (total < lido.size()) {
    const ssize_t n = ::read(d.fd, lido.data() + total, lido.size() - total);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    total += static_cast<std::size_t>(n);
  }
  return lido == bytes;
}

bool KeepSnapshot(const fs::path& source, const fs::path& snapshot) {
  if (::link(source.c_str(), snapshot.c_str()) == 0) return true;
  if (errno == EEXIST || errno == ENOENT) return false;
  // Another file system, or one without hard links.
  std::error_code ec;
  return fs::copy_file(source, snapshot, fs::copy_options::skip_existing, ec) && !ec;
}

}  // namespace jox
