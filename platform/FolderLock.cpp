#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/detail/Descritor.h"

namespace jox {

namespace {

EFile FalhaDaTrava(const std::filesystem::path& arquivo, const std::string& causa) {
  return EFile("Não foi possível abrir o arquivo de trava " + arquivo.string() + ": " + causa);
}

// The folder's own path is followed (the operator's link to it). O_CLOEXEC: a program this one
// starts (its own restart among them) must not inherit the lock.
int AbrirPasta(const std::filesystem::path& folder) {
  return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

// The closing mark: the folder's first byte, as a record lock (independent of the flock hold).
struct flock Marca(short tipo) {
  struct flock marca {};
  marca.l_type = tipo;
  marca.l_whence = SEEK_SET;
  marca.l_start = 0;
  marca.l_len = 1;
  return marca;
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder,
                                           const std::string& fileName) {
  const std::filesystem::path arquivo = folder / fileName;
  detail::Descritor pasta{AbrirPasta(folder)};
  if (pasta.fd < 0)
    throw EFile("Não foi possível abrir a pasta " + folder.string() + ": " + std::strerror(errno));
  // The folder first: a start refused there has made or touched nothing in it.
  int r;
  do {
    r = ::flock(pasta.fd, LOCK_EX | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r != 0) {
    if (errno == EWOULDBLOCK) return std::nullopt;
    throw EFile("Não foi possível travar a pasta " + folder.string() + ": " +
                std::strerror(errno));
  }

  // O_NONBLOCK: a FIFO put under the name must not hold the start until someone writes to it.
  detail::Descritor trava;
  do {
    trava.fd = ::openat(pasta.fd, fileName.c_str(),
                        O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  } while (trava.fd < 0 && errno == EINTR);
  if (trava.fd < 0) {
    const int erro = errno;
    if (erro == ELOOP) throw FalhaDaTrava(arquivo, KindOfFile(S_IFLNK) + ", que não é seguido");
    if (erro == EISDIR) throw FalhaDaTrava(arquivo, KindOfFile(S_IFDIR));
    throw FalhaDaTrava(arquivo, std::strerror(erro));
  }
  struct stat st {};
  if (::fstat(trava.fd, &st) != 0) throw FalhaDaTrava(arquivo, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) throw FalhaDaTrava(arquivo, KindOfFile(st.st_mode));

  // An open-file-description lock: a classic POSIX lock would not conflict with another holder
  // of this same process, and would be dropped by any close of the file in it.
  struct flock pedido {};
  pedido.l_type = F_WRLCK;
  pedido.l_whence = SEEK_SET;
  pedido.l_start = 0;
  pedido.l_len = 0;
  if (::fcntl(trava.fd, F_OFD_SETLK, &pedido) != 0) {
    const int erro = errno;
    if (erro == EAGAIN || erro == EACCES) return std::nullopt;
    throw EFile("Não foi possível travar o arquivo " + arquivo.string() + ": " +
                std::strerror(erro));
  }
  const int dePasta = pasta.soltar();
  return FolderLock(dePasta, trava.soltar());
}

bool FolderLock::HolderClosing(const std::filesystem::path& folder) {
  const detail::Descritor pasta{AbrirPasta(folder)};
  if (pasta.fd < 0) return false;
  // Asked as a writer would: any holder's shared mark is in the way. Another open description's
  // lock is reported, this process's own included.
  struct flock marca = Marca(F_WRLCK);
  if (::fcntl(pasta.fd, F_OFD_GETLK, &marca) != 0) return false;
  return marca.l_type != F_UNLCK;
}

void FolderLock::MarkClosing() {
  struct flock marca = Marca(F_RDLCK);
  // Unmarked, a start is told the folder's program is open: no worse than before the mark.
  (void)::fcntl(folderFd_, F_OFD_SETLK, &marca);
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folderFd_(std::exchange(other.folderFd_, -1)),
      fileFd_(std::exchange(other.fileFd_, -1)),
      kept_(std::exchange(other.kept_, false)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    folderFd_ = std::exchange(other.folderFd_, -1);
    fileFd_ = std::exchange(other.fileFd_, -1);
    kept_ = std::exchange(other.kept_, false);
  }
  return *this;
}

FolderLock::~FolderLock() {
  Release();
}

void FolderLock::Release() {
  if (kept_) return;
  if (fileFd_ >= 0) ::close(fileFd_);
  if (folderFd_ >= 0) ::close(folderFd_);
}

void FolderLock::KeepUntilExit() {
  kept_ = true;
}

}  // namespace jox
