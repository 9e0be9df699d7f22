#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/detail/Descritor.h"

namespace jox {

namespace {

EFile FalhaDaTrava(const std::filesystem::path& arquivo, const std::string& causa) {
  return EFile("Não foi possível abrir o arquivo de trava " + arquivo.string() + ": " + causa);
}

}  // namespace

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder,
                                           const std::string& fileName) {
  const std::filesystem::path arquivo = folder / fileName;
  // The folder's own path is followed (the operator's link to it); the name below it is not.
  detail::Descritor pasta{::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
  if (pasta.fd < 0)
    throw EFile("Não foi possível abrir a pasta " + folder.string() + ": " + std::strerror(errno));
  // O_NONBLOCK: a FIFO put under the name must not hold the start until someone writes to it.
  // O_CLOEXEC: a program this one starts (its own restart among them) must not inherit the lock.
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
  return FolderLock(trava.soltar());
}

std::optional<FolderLock> FolderLock::Take(const std::filesystem::path& folder,
                                           const std::string& fileName,
                                           std::chrono::milliseconds wait) {
  const auto prazo = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if (auto trava = Take(folder, fileName)) return trava;
    if (std::chrono::steady_clock::now() >= prazo) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

FolderLock::FolderLock(FolderLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(other.fd_, -1);
  }
  return *this;
}

FolderLock::~FolderLock() {
  if (fd_ >= 0) ::close(fd_);
}

void FolderLock::KeepUntilExit() {
  fd_ = -1;
}

}  // namespace jox
