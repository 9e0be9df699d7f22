#include "events/CopiaSegura.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/Hash.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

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

// Writes and syncs; false with the reason in `erro`.
bool GravarSincronizado(const fs::path& arquivo, const std::string& bytes, std::string& erro) {
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    erro = Erro("Não foi possível criar", arquivo);
    return false;
  }
  std::size_t escrito = 0;
  while (escrito < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + escrito, bytes.size() - escrito);
    if (n < 0) {
      if (errno == EINTR) continue;
      erro = Erro("Não foi possível gravar", arquivo);
      ::close(fd);
      return false;
    }
    escrito += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    return false;
  }
  return true;
}

void SincronizarPasta(const fs::path& pasta) {
  const int fd = ::open(pasta.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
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
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  const fs::path temporario =
      destino.parent_path() / ("." + destino.filename().string() + "." + std::to_string(::getpid()) + ".tmp");
  fs::remove(temporario, ec);
  if (!GravarSincronizado(temporario, bytes, erro)) {
    fs::remove(temporario, ec);
    return Resultado::Falhou;
  }
  const auto lido = Ler(temporario);
  if (!lido || lido->size() != bytes.size() || Sha256(*lido) != Sha256(bytes)) {
    erro = descricao + destino.string() + " não confere.";
    fs::remove(temporario, ec);
    return Resultado::Falhou;
  }
  // A hard link takes the name only when it is free, so an archived file is never replaced.
  if (::link(temporario.c_str(), destino.c_str()) != 0) {
    const int codigo = errno;
    if (codigo == EEXIST) {
      fs::remove(temporario, ec);
      return Resultado::JaExistia;
    }
    // A file system without hard links: the name is still free, checked just before.
    if (fs::exists(destino, ec)) {
      fs::remove(temporario, ec);
      return Resultado::JaExistia;
    }
    fs::rename(temporario, destino, ec);
    if (ec) {
      erro = "Não foi possível gravar " + destino.string() + ": " + ec.message();
      fs::remove(temporario, ec);
      return Resultado::Falhou;
    }
  } else {
    fs::remove(temporario, ec);
  }
  SincronizarPasta(destino.parent_path());
  return Resultado::Copiado;
}

}  // namespace jox
