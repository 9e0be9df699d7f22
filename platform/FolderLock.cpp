#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"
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

// A file of the system's (/proc), read whole: its size says nothing, so it is read to its end, up
// to `limite` bytes. None when it cannot be read.
std::optional<std::string> LerDoSistema(const char* caminho, std::size_t limite) {
  const detail::Descritor arquivo{::open(caminho, O_RDONLY | O_CLOEXEC)};
  if (arquivo.fd < 0) return std::nullopt;
  std::string texto;
  char bloco[4096];
  while (texto.size() < limite) {
    const ssize_t n = ::read(arquivo.fd, bloco, sizeof bloco);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::nullopt;
    if (n == 0) break;
    texto.append(bloco, static_cast<std::size_t>(n));
  }
  return texto;
}

// The words of a line, split at blanks.
std::vector<std::string_view> Palavras(std::string_view linha) {
  std::vector<std::string_view> palavras;
  std::size_t i = 0;
  while (i < linha.size()) {
    while (i < linha.size() && linha[i] == ' ') ++i;
    const std::size_t inicio = i;
    while (i < linha.size() && linha[i] != ' ') ++i;
    if (i > inicio) palavras.push_back(linha.substr(inicio, i - inicio));
  }
  return palavras;
}

// A number of the table of locks in base 16 (a device's major and minor), none when it is not.
std::optional<unsigned> NumeroDaTabela(std::string_view texto) {
  unsigned valor = 0;
  const auto [fim, ec] = std::from_chars(texto.data(), texto.data() + texto.size(), valor, 16);
  if (ec != std::errc() || fim != texto.data() + texto.size() || texto.empty()) return std::nullopt;
  return valor;
}

// The command line of a process, its arguments joined by blanks; empty when it cannot be read.
std::string LinhaDeComando(int pid) {
  const std::string caminho = "/proc/" + std::to_string(pid) + "/cmdline";
  std::optional<std::string> texto = LerDoSistema(caminho.c_str(), 4096);
  if (!texto) return {};
  while (!texto->empty() && texto->back() == '\0') texto->pop_back();
  for (char& c : *texto)
    if (c == '\0' || c == '\n' || c == '\r') c = ' ';
  return *texto;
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
  // What the folder is, so its path can be checked against it while it is held.
  struct stat daPasta {};
  if (::fstat(pasta.fd, &daPasta) != 0)
    throw EFile("Não foi possível travar a pasta " + folder.string() + ": " +
                std::strerror(errno));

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
  return FolderLock(dePasta, trava.soltar(), daPasta.st_dev, daPasta.st_ino);
}

bool FolderLock::Held::At(const std::filesystem::path& folder) const {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return errno != ENOENT && errno != ENOTDIR;
  return st.st_dev == device && st.st_ino == inode;
}

std::optional<FolderLock::Holder> FolderLock::FolderHolder(const std::filesystem::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) return std::nullopt;
  // Far more than any machine's table of locks holds.
  const std::optional<std::string> tabela = LerDoSistema("/proc/locks", 16 << 20);
  if (!tabela) return std::nullopt;
  // "<n>: FLOCK  ADVISORY  WRITE <pid> <major>:<minor>:<inode> 0 EOF"; a line with "->" after
  // its number is a lock waited for, not held.
  std::string_view resto(*tabela);
  while (!resto.empty()) {
    const std::size_t fim = resto.find('\n');
    const std::string_view linha = resto.substr(0, fim);
    resto = fim == std::string_view::npos ? std::string_view() : resto.substr(fim + 1);
    const std::vector<std::string_view> p = Palavras(linha);
    if (p.size() < 6 || p[1] != "FLOCK") continue;
    const std::string_view id = p[5];
    const std::size_t a = id.find(':');
    const std::size_t b = a == std::string_view::npos ? a : id.find(':', a + 1);
    if (b == std::string_view::npos) continue;
    const auto maior = NumeroDaTabela(id.substr(0, a));
    const auto menor = NumeroDaTabela(id.substr(a + 1, b - a - 1));
    const auto inode = ParseInteger<unsigned long long>(id.substr(b + 1));
    if (!maior || !menor || !inode || *maior != major(st.st_dev) || *menor != minor(st.st_dev) ||
        *inode != st.st_ino)
      continue;
    const auto pid = ParseInteger<int>(p[4], 1);
    if (!pid) continue;
    return Holder{*pid, LinhaDeComando(*pid)};
  }
  return std::nullopt;
}

bool FolderLock::FileHeld(const std::filesystem::path& folder, const std::string& fileName) {
  const detail::Descritor pasta{AbrirPasta(folder)};
  if (pasta.fd < 0) return false;
  // Read-only, never made, never through a link, without waiting on a FIFO.
  const detail::Descritor arquivo{
      ::openat(pasta.fd, fileName.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC)};
  if (arquivo.fd < 0) return false;
  struct flock pedido {};
  pedido.l_type = F_WRLCK;
  pedido.l_whence = SEEK_SET;
  if (::fcntl(arquivo.fd, F_OFD_GETLK, &pedido) != 0) return false;
  return pedido.l_type != F_UNLCK;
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
      device_(other.device_),
      inode_(other.inode_),
      kept_(std::exchange(other.kept_, false)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    folderFd_ = std::exchange(other.folderFd_, -1);
    fileFd_ = std::exchange(other.fileFd_, -1);
    device_ = other.device_;
    inode_ = other.inode_;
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
