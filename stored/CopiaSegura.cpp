/*
 * Places content under a new name so that the name appears only once the content behind it is
 * whole. The bytes go to a temporary file, are read back and compared, and then get the target's
 * name by a hard link or, failing that, a rename. Copiar and Gravar share this path through
 * GravarNovo, which also syncs the file and its folder. ArquivarJuntos handles a group: it first
 * tries to link each source directly, and one failure undoes what it had placed. A taken name is
 * reported as JaExistia, apart from a failure, whose reason goes into erro.
 */
#include "stored/CopiaSegura.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>

#include "model/TextFile.h"
#include "platform/Hash.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace {

namespace fs = std::filesystem;

// Takes the reason from errno, so it must run before any call that can change it; the failure
// paths below build the message first and close the descriptor after.
std::string Erro(const std::string& oque, const fs::path& arquivo) {
  return oque + " " + arquivo.string() + ": " + std::strerror(errno);
}

std::string NaoLida(const fs::path& origem, const ReadError& falha) {
  return "Não foi possível ler " + origem.string() + ": " + falha.cause;
}

// Writes, and syncs unless the caller syncs later; false with the reason in `erro`.
bool GravarArquivo(const fs::path& arquivo, const std::string& bytes, bool sincronizar,
                   std::string& erro) {
  // O_EXCL refuses any existing name, a link included, so the bytes go only into a file created
  // here.
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    erro = Erro("Não foi possível criar", arquivo);
    return false;
  }
  std::size_t escrito = 0;
  // write may take fewer bytes than asked: if 4 of 10 are taken, the next round passes the
  // remaining 6. An interrupted call that wrote nothing is simply repeated.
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
  if (sincronizar && ::fsync(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    ::close(fd);
    return false;
  }
  // close can still report a write error, so its result decides too. The descriptor is not closed
  // again after a failure.
  if (::close(fd) != 0) {
    erro = Erro("Não foi possível gravar", arquivo);
    return false;
  }
  return true;
}

// A new name is an entry of its folder, so syncing the file alone does not make the name last
// through a crash. The file is already in place by then, so a failure here is not reported.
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
  // Anything left under the temporary name would make the exclusive creation fail.
  fs::remove(temporario, ec);
  if (!GravarArquivo(temporario, bytes, sincronizar, erro)) {
    fs::remove(temporario, ec);
    return false;
  }
  const auto lido = TryReadFileBytes(temporario);
  // The sizes are compared first, which spares the hashing when they differ. A file that cannot be
  // read back counts as a mismatch.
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
    // Saved at once, because the file system calls below may change errno.
    const int codigo = errno;
    if (codigo == EEXIST) {
      fs::remove(temporario, ec);
      return R::JaExistia;
    }
    // A file system without hard links: the name is still free, checked just before.
    if (fs::exists(destino, ec)) {
      fs::remove(temporario, ec);
      return R::JaExistia;
    }
    // rename replaces an existing file, which is why the name is looked at just before.
    fs::rename(temporario, destino, ec);
    if (ec) {
      erro = "Não foi possível gravar " + destino.string() + ": " + ec.message();
      fs::remove(temporario, ec);
      return R::Falhou;
    }
  } else {
    // The content has two names at this point; removing the temporary one leaves the target
    // intact.
    fs::remove(temporario, ec);
  }
  return R::Copiado;
}

}  // namespace

bool CopiaSegura::MesmoConteudo(const fs::path& a, const fs::path& b) {
  const auto x = OpenedFile::Open(a);
  return x && MesmoConteudo(*x, b);
}

bool CopiaSegura::MesmoConteudo(const OpenedFile& a, const fs::path& b) {
  // False also means that one of the two could not be read, so it does not prove that the contents
  // differ.
  const auto x = a.ReadAll(kNoSizeLimit);
  const auto y = TryReadRegularFileBytes(b, kNoSizeLimit);
  return x && y && x->size() == y->size() && Sha256(*x) == Sha256(*y);
}

CopiaSegura::Resultado CopiaSegura::Copiar(const fs::path& origem, const fs::path& destino,
                                           std::string& erro) {
  std::error_code ec;
  // Answered before the source is opened, so a taken name gives JaExistia even when the source is
  // missing.
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  ReadError falha;
  const auto aberta = OpenedFile::Open(origem, &falha);
  if (!aberta) {
    erro = NaoLida(origem, falha);
    return Resultado::Falhou;
  }
  return Copiar(*aberta, destino, erro);
}

CopiaSegura::Resultado CopiaSegura::Copiar(const OpenedFile& origem, const fs::path& destino,
                                           std::string& erro) {
  std::error_code ec;
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  ReadError falha;
  const auto bytes = origem.ReadAll(kNoSizeLimit, &falha);
  if (!bytes) {
    erro = NaoLida(origem.path(), falha);
    return Resultado::Falhou;
  }
  return GravarNovo(destino, *bytes, "A cópia de " + origem.path().string() + " em ", erro);
}

CopiaSegura::Resultado CopiaSegura::Gravar(const fs::path& destino, const std::string& bytes,
                                           std::string& erro) {
  return GravarNovo(destino, bytes, "A cópia em ", erro);
}

CopiaSegura::Resultado CopiaSegura::GravarNovo(const fs::path& destino, const std::string& bytes,
                                               const std::string& descricao, std::string& erro) {
  std::error_code ec;
  // exists follows links, so a dangling link under the name passes here; the hard link in Nomear
  // then fails with EEXIST and the answer is still JaExistia.
  if (fs::exists(destino, ec)) return Resultado::JaExistia;
  const fs::path temporario = Temporario(destino);
  // The data is synced before the name exists, and the folder only after the naming. In the other
  // order a crash could leave the name standing for incomplete content.
  if (!Preparar(destino, temporario, bytes, true, descricao, erro)) return Resultado::Falhou;
  const Resultado r = Nomear(destino, temporario, erro);
  if (r == Resultado::Copiado) SincronizarPasta(destino.parent_path());
  return r;
}

std::vector<CopiaSegura::Resultado> CopiaSegura::ArquivarJuntos(const std::vector<Copia>& copias,
                                                                std::string& erro,
                                                                std::size_t* falhou) {
  std::vector<Resultado> resultados(copias.size(), Resultado::Falhou);
  std::vector<fs::path> feitos;
  std::error_code ec;
  for (std::size_t i = 0; i < copias.size(); ++i) {
    const Copia& c = copias[i];
    ReadError falha;
    std::optional<OpenedFile> aqui;
    if (!c.aberta) aqui = OpenedFile::Open(c.origem, &falha);
    // A source the caller already opened is used as it is; otherwise the file opened here lives
    // for this round only.
    const OpenedFile* origem = c.aberta ? c.aberta : aqui ? &*aqui : nullptr;
    // A name already taken is told by the link itself (EEXIST): no look before it.
    Resultado r;
    if (!origem) {
      erro = NaoLida(c.origem, falha);
      r = Resultado::Falhou;
    } else if (const int ligacao = origem->LinkAs(c.destino); ligacao == 0) {
      r = Resultado::Copiado;
    } else if (ligacao == EEXIST) {
      r = Resultado::JaExistia;
    } else if (const auto bytes = origem->ReadAll(kNoSizeLimit, &falha); !bytes) {
      erro = NaoLida(c.origem, falha);
      r = Resultado::Falhou;
    } else {
      // Another file system, or one that refuses the link: a copy of the bytes.
      const fs::path temporario = Temporario(c.destino);
      // Nothing is synced in this function, neither the copy nor the folder, so a caller that
      // needs the group to outlast a crash must sync it afterwards.
      r = Preparar(c.destino, temporario, *bytes, false, "A cópia de " + c.origem.string() + " em ",
                   erro)
              ? Nomear(c.destino, temporario, erro)
              : Resultado::Falhou;
    }
    resultados[i] = r;
    // Only names created by this call are listed. One that already existed stays out, so the undo
    // below cannot delete an older file.
    if (r == Resultado::Copiado) feitos.push_back(c.destino);
    if (r == Resultado::Falhou) {
      if (falhou) *falhou = i;
      // If three copies give Copiado, JaExistia and Falhou, the first file is removed, the second
      // stays on disk, falhou receives 2 and all three results read Falhou.
      for (const fs::path& f : feitos) fs::remove(f, ec);
      std::fill(resultados.begin(), resultados.end(), Resultado::Falhou);
      return resultados;
    }
  }
  return resultados;
}

}  // namespace jox
