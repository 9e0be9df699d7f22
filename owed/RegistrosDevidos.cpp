#include "owed/RegistrosDevidos.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "model/ScopeGuard.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "platform/FileSyncer.h"
#include "platform/FolderEntries.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// Room kept beside a record that takes lines at its end, so a disk that fills meanwhile still
// takes SEFAZ's answer and the acts that follow it.
constexpr off_t kReserva = 64 * 1024;

EFileWrite FalhaAoGravar(const fs::path& arquivo, int erro) {
  return EFileWrite("Não foi possível gravar o arquivo " + arquivo.string() + ": " +
                        std::strerror(erro),
                    erro);
}

// Why a file could not be read, as the notice of its setting aside says it.
std::string Motivo(const ReadError& erro) {
  switch (erro.kind) {
    case ReadError::Kind::Link:
    case ReadError::Kind::Folder:
    case ReadError::Kind::NotRegular:
      return "não é um arquivo comum";
    default: {
      std::string causa = erro.cause;
      if (!causa.empty() && causa.back() == '.') causa.pop_back();
      return "não pôde ser lido: " + causa;
    }
  }
}

}  // namespace

std::optional<RegistroLido> RegistrosDevidos::ler(const fs::path& arquivo) const {
  ReadError erro;
  const auto bytes = TryReadRegularFileBytes(arquivo, kMaxBytes, &erro);
  if (!bytes) {
    if (erro.kind != ReadError::Kind::Missing) afastar(arquivo, Motivo(erro));
    return std::nullopt;
  }
  std::string motivo;
  auto lido = LerRegistro(*bytes, motivo);
  if (!lido) afastar(arquivo, motivo);
  return lido;
}

std::vector<std::string> RegistrosDevidos::nomes() const {
  std::vector<std::string> nomes;
  std::error_code ec;
  for (FolderEntries::Entry& e : FolderEntries::List(pasta_, ec)) {
    // A file being written (a temporary name) and the records set aside are not records.
    if (e.name.empty() || e.name.front() == '.' || e.name == kPastaInvalidas) continue;
    nomes.push_back(std::move(e.name));
  }
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

void RegistrosDevidos::afastar(const fs::path& arquivo, const std::string& motivo) const {
  std::string erro;
  const fs::path destino = Afastar(arquivo, erro);
  if (aoAfastar_)
    aoAfastar_(destino.empty() ? arquivo : destino, erro.empty() ? motivo : motivo + "; " + erro);
}

void RegistrosDevidos::gravar(const fs::path& arquivo, const RegistroDevido& registro,
                              WriteSync sync, FileIdentity* escrito) const {
  WriteFileAtomicMakingFolder(arquivo, TextoDoRegistro(registro), kDefaultFilePerms, sync, escrito);
}

void RegistrosDevidos::substituir(const fs::path& arquivo, const RegistroDevido& registro,
                                  const std::vector<fs::path>& antigos,
                                  FileIdentity* escrito) const {
  gravar(arquivo, registro, WriteSync::Durable, escrito);
  substituido(arquivo, antigos);
}

void RegistrosDevidos::substituido(const fs::path& arquivo,
                                   const std::vector<fs::path>& antigos) const {
  // Only now: an older record removed before the newer is on the disk could leave none after a
  // power loss. A name that holds nothing is no failure.
  for (const fs::path& antigo : antigos)
    if (antigo != arquivo) std::remove(antigo.c_str());
}

bool RegistrosDevidos::mover(const fs::path& de, const fs::path& para,
                             FileSyncer* sincronizador) const {
  if (::rename(de.c_str(), para.c_str()) != 0) {
    const int erro = errno;
    // Nothing under the older name; a folder missing under the newer one is a failure.
    struct stat st {};
    if (erro == ENOENT && ::lstat(de.c_str(), &st) != 0 && errno == ENOENT) return false;
    throw FalhaAoGravar(para, erro);
  }
  const fs::path pasta = para.parent_path();
  if (sincronizador) {
    sincronizador->Start({}, {pasta});
    return true;
  }
  if (const int erro = FileSyncer::SyncNow(pasta, true)) throw FalhaAoGravar(para, erro);
  return true;
}

RegistrosDevidos::Preparado RegistrosDevidos::preparar(const fs::path& destino,
                                                       const RegistroDevido& registro) const {
  Preparado p{TemporaryPathFor(destino), destino};
  WriteFileAtomic(p.temporario, TextoDoRegistro(registro), kDefaultFilePerms,
                  WriteSync::ContentFirst);
  return p;
}

void RegistrosDevidos::confirmar(const Preparado& preparado,
                                 const std::vector<fs::path>& antigos) const {
  if (::rename(preparado.temporario.c_str(), preparado.destino.c_str()) != 0)
    throw FalhaAoGravar(preparado.destino, errno);
  if (const int erro = FileSyncer::SyncNow(preparado.destino.parent_path(), true))
    throw FalhaAoGravar(preparado.destino, erro);
  substituido(preparado.destino, antigos);
}

void RegistrosDevidos::descartar(const Preparado& preparado) const {
  std::error_code ec;
  fs::remove(preparado.temporario, ec);
}

RegistrosDevidos::Aberto RegistrosDevidos::abrir(const fs::path& arquivo,
                                                 std::size_t inteiras) const {
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) throw FalhaAoGravar(arquivo, errno);
  Aberto aberto(arquivo, fd, static_cast<off_t>(inteiras));
  struct stat st {};
  if (::fstat(fd, &st) != 0) throw FalhaAoGravar(arquivo, errno);
  if (!S_ISREG(st.st_mode)) throw FalhaAoGravar(arquivo, EINVAL);
  if (st.st_size > aberto.tamanho_ && ::ftruncate(fd, aberto.tamanho_) != 0)
    throw FalhaAoGravar(arquivo, errno);
  // Best effort: a file system that keeps no room ahead still takes the lines while it can.
  (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, aberto.tamanho_ + kReserva);
  return aberto;
}

RegistrosDevidos::Aberto RegistrosDevidos::substituirAberto(const fs::path& arquivo,
                                                            const RegistroDevido& registro) const {
  const std::string texto = TextoDoRegistro(registro);
  const fs::path pasta = arquivo.parent_path();
  const fs::path temporario = TemporaryPathFor(arquivo);
  // Opened for appending from the start: a line refused later is cut back, and the next one still
  // goes at the end.
  const auto criar = [&] {
    return ::open(temporario.c_str(),
                  O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_NOFOLLOW | O_CLOEXEC,
                  static_cast<mode_t>(kDefaultFilePerms));
  };
  int fd = criar();
  if (fd < 0 && errno == ENOENT) {
    // There for every record after the first: made only when missing, each folder made synced
    // into its parent before anything in it counts.
    std::error_code ec;
    std::vector<fs::path> feitas;
    for (fs::path p = pasta; p.has_relative_path() && !fs::exists(p, ec); p = p.parent_path())
      feitas.push_back(p);
    if (!fs::create_directories(pasta, ec) && ec) throw FalhaAoGravar(arquivo, ec.value());
    for (auto feita = feitas.rbegin(); feita != feitas.rend(); ++feita)
      if (const int erro = FileSyncer::SyncNow(feita->parent_path(), true))
        throw FalhaAoGravar(arquivo, erro);
    fd = criar();
  }
  if (fd < 0) throw FalhaAoGravar(arquivo, errno);
  Aberto aberto(arquivo, fd, 0);
  bool nomeado = false;
  // Declared after the descriptor's owner, so run before it closes.
  const ScopeExit apagar([&]() noexcept {
    if (!nomeado) ::unlink(temporario.c_str());
  });
  if (::fchmod(fd, static_cast<mode_t>(kDefaultFilePerms)) != 0)
    throw FalhaAoGravar(arquivo, errno);
  for (std::size_t escrito = 0; escrito < texto.size();) {
    const ssize_t n = ::write(fd, texto.data() + escrito, texto.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw FalhaAoGravar(arquivo, n < 0 ? errno : ENOSPC);
    escrito += static_cast<std::size_t>(n);
  }
  aberto.tamanho_ = static_cast<off_t>(texto.size());
  // Best effort, as in `abrir`.
  (void)::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, aberto.tamanho_ + kReserva);
  if (::fsync(fd) != 0) throw FalhaAoGravar(arquivo, errno);
  struct stat st {};
  const bool havia = ::lstat(arquivo.c_str(), &st) == 0;
  if (::rename(temporario.c_str(), arquivo.c_str()) != 0) throw FalhaAoGravar(arquivo, errno);
  nomeado = true;
  if (const int erro = FileSyncer::SyncNow(pasta, true))
    throw ERegistroNaoConfirmado(
        "O registro " + arquivo.string() + (havia ? " foi substituído pelo novo" : " foi gravado") +
        ", mas a pasta " + pasta.string() + " não pôde ser sincronizada: " + std::strerror(erro));
  return aberto;
}

void RegistrosDevidos::remover(const fs::path& arquivo) const {
  std::error_code ec;
  fs::remove(arquivo, ec);
}

std::int64_t RegistrosDevidos::Escrito(const fs::path& arquivo) {
  std::error_code ec;
  const auto quando = fs::last_write_time(arquivo, ec);
  if (ec) return 0;
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::file_clock::to_sys(quando).time_since_epoch())
      .count();
}

RegistrosDevidos::Aberto::Aberto(Aberto&& outro) noexcept
    : arquivo_(std::move(outro.arquivo_)), fd_(outro.fd_), tamanho_(outro.tamanho_) {
  outro.fd_ = -1;
}

RegistrosDevidos::Aberto& RegistrosDevidos::Aberto::operator=(Aberto&& outro) noexcept {
  if (this != &outro) {
    if (fd_ >= 0) ::close(fd_);
    arquivo_ = std::move(outro.arquivo_);
    fd_ = outro.fd_;
    tamanho_ = outro.tamanho_;
    outro.fd_ = -1;
  }
  return *this;
}

RegistrosDevidos::Aberto::~Aberto() {
  if (fd_ >= 0) ::close(fd_);
}

void RegistrosDevidos::Aberto::acrescentar(std::string_view nome, std::string_view valor) {
  if (fd_ < 0) throw FalhaAoGravar(arquivo_, EBADF);
  const std::string linha = LinhaDoRegistro(nome, valor);
  std::size_t escrito = 0;
  while (escrito < linha.size()) {
    const ssize_t n = ::write(fd_, linha.data() + escrito, linha.size() - escrito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int erro = n < 0 ? errno : ENOSPC;
      // Never half a line followed by the next one: the record keeps what it had.
      (void)::ftruncate(fd_, tamanho_);
      throw FalhaAoGravar(arquivo_, erro);
    }
    escrito += static_cast<std::size_t>(n);
  }
  tamanho_ += static_cast<off_t>(linha.size());
  if (::fdatasync(fd_) != 0) throw FalhaAoGravar(arquivo_, errno);
}

fs::path RegistrosDevidos::Afastar(const fs::path& arquivo, std::string& erro,
                                   const std::function<void()>& aposConferir) {
  const fs::path pasta = arquivo.parent_path() / kPastaInvalidas;
  // The records' folder as the program reads them (the working folder may be the operator's
  // link); what is below it is reached from it, relative to folders held open, never by a path
  // whose folders another program could swap for links in between.
  const int estado = ::open(arquivo.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (estado < 0) {
    erro = "Não foi possível mover " + arquivo.string() + " para " + pasta.string() + ": " +
           std::strerror(errno);
    return {};
  }
  const ScopeExit fecharEstado([estado]() noexcept { ::close(estado); });
  // A folder of its own: a link at its name is replaced, never followed.
  struct stat st {};
  if (::fstatat(estado, kPastaInvalidas, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode) &&
      ::unlinkat(estado, kPastaInvalidas, 0) != 0 && errno != ENOENT) {
    erro = "Não foi possível substituir o link " + pasta.string() + ": " + std::strerror(errno);
    return {};
  }
  if (::mkdirat(estado, kPastaInvalidas, 0755) != 0 && errno != EEXIST) {
    erro = "Não foi possível criar a pasta " + pasta.string() + ": " + std::strerror(errno);
    return {};
  }
  const int invalidas =
      ::openat(estado, kPastaInvalidas, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (invalidas < 0) {
    erro = "Não foi possível criar a pasta " + pasta.string() + ": " +
           (errno == ELOOP || errno == ENOTDIR ? std::string("o nome está tomado")
                                               : std::string(std::strerror(errno)));
    return {};
  }
  const ScopeExit fecharInvalidas([invalidas]() noexcept { ::close(invalidas); });
  if (aposConferir) aposConferir();
  const std::string nome = arquivo.filename().string();
  for (int n = 1; n < 1000; ++n) {
    const std::string novo = n == 1 ? nome : nome + "." + std::to_string(n);
    // The entry itself moves (a link stays a link), into the folder held open; a name already
    // there is kept.
    if (::renameat2(estado, nome.c_str(), invalidas, novo.c_str(), RENAME_NOREPLACE) == 0)
      return pasta / novo;
    if (errno != EEXIST) {
      erro = "Não foi possível mover " + arquivo.string() + " para " + pasta.string() + ": " +
             std::strerror(errno);
      return {};
    }
  }
  erro = "Não foi possível mover " + arquivo.string() + " para " + pasta.string() +
         ": nomes esgotados";
  return {};
}

}  // namespace jox
