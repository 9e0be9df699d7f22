/*
 * Builds a complete new program folder beside the running one and swaps the two. The current
 * folder is copied first, the packages' files are laid over the copy, and the result is marked
 * ready; the exchange accepts only a ready version and uses that mark up. The hidden sibling
 * folders are shared by all steps, so each preparation starts by clearing them and a failure
 * clears them again.
 */
#include "app/updates/InstalacaoVersao.h"

#include <unistd.h>

#include <algorithm>

#include "app/updates/EAtualizacao.h"
#include "app/updates/detail/TrocaPastas.h"
#include "model/ScopeGuard.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

// True when `dentro` is `pasta` or lies below it.
bool Contem(const fs::path& pasta, const fs::path& dentro) {
  // Compares whole path components, not text: /opt/jox holds /opt/jox/docs, but not /opt/joxdata,
  // which a plain prefix test would accept.
  auto p = pasta.begin(), d = dentro.begin();
  for (; p != pasta.end(); ++p, ++d) {
    if (p->empty()) continue;  // a trailing separator
    if (d == dentro.end() || *p != *d) return false;
  }
  return true;
}

// A copy of the program's folder: folders, files (with their permissions) and links as links.
void Copiar(const fs::path& origem, const fs::path& destino, std::uint64_t& total,
            const InstalacaoVersao::Progresso& progresso) {
  for (auto it = fs::recursive_directory_iterator(origem); it != fs::recursive_directory_iterator();
       ++it) {
    // Lexically: relative() would follow a link to what it points at.
    const fs::path alvo = destino / it->path().lexically_relative(origem);
    // The entry itself is examined, not its target, so a link to a folder is recreated as a link
    // instead of being copied as a folder.
    const fs::file_status st = it->symlink_status();
    if (fs::is_symlink(st)) {
      fs::copy_symlink(it->path(), alvo);
    } else if (fs::is_directory(st)) {
      // Passing the source folder gives the new one the same permissions.
      fs::create_directory(alvo, it->path());
    } else if (fs::is_regular_file(st)) {
      fs::copy_file(it->path(), alvo);
      detail::Sincronizar(alvo);
      // `total` runs on across the folder copy and both packages, so the progress figure never
      // restarts between phases.
      total += fs::file_size(alvo);
      if (progresso) progresso(total);
    }
  }
}

// Archives may store top-level files as "./nome"; every leading "./" goes, so "././nome" also
// compares equal to "nome".
std::string SemPontoBarra(std::string caminho) {
  while (caminho.rfind("./", 0) == 0) caminho.erase(0, 2);
  return caminho;
}

}  // namespace

// Links and dots are resolved in both folders first, because `Contem` compares components
// literally and would miss a working folder reached through a link.
InstalacaoVersao::InstalacaoVersao(IArchiveReader& leitor, fs::path executavel,
                                   fs::path pastaTrabalho)
    : leitor_(leitor),
      pasta_(fs::weakly_canonical(executavel).parent_path()),
      programa_(executavel.filename().string()),
      trabalho_(fs::weakly_canonical(pastaTrabalho)) {}

// Sharing the parent with the program's folder lets files and folders be moved by rename.
fs::path InstalacaoVersao::pastaNova() const {
  return pasta_.parent_path() / ("." + pasta_.filename().string() + ".joxplau-nova");
}

fs::path InstalacaoVersao::pastaPacote() const {
  return pasta_.parent_path() / ("." + pasta_.filename().string() + ".joxplau-pacote");
}

std::optional<std::string> InstalacaoVersao::impedimento() const {
  const std::string recusa = "A atualização foi recusada: ";
  std::error_code ec;
  // An empty file name means the root folder, which has no sibling place to build in.
  if (pasta_.filename().empty() || !fs::is_directory(pasta_, ec))
    return recusa + "a pasta do programa " + pasta_.string() + " não foi encontrada.";
  if (Contem(pasta_, trabalho_))
    return recusa + "a pasta de trabalho " + trabalho_.string() +
           " fica dentro da pasta do programa " + pasta_.string() + ".";
  // Writing is needed in the parent too: the new folder is created there and the exchange renames
  // entries in it.
  if (::access(pasta_.c_str(), W_OK) != 0 || ::access(pasta_.parent_path().c_str(), W_OK) != 0)
    return recusa + "este usuário não pode gravar na pasta do programa " + pasta_.string() + ".";
  return std::nullopt;
}

void InstalacaoVersao::limparRestos() const {
  detail::RemoverTudo(pastaPacote());
  detail::RemoverTudo(pastaNova());
}

void InstalacaoVersao::preparar(const std::optional<fs::path>& pacotePrograma,
                                const std::optional<fs::path>& pacoteBiblioteca,
                                const ArchiveLimits& limites, const Progresso& progresso) {
  // The mark is cleared first and set again only at the very end, so a failed preparation cannot
  // leave an older success for `trocar` to act on.
  preparada_ = false;
  limparRestos();
  try {
    // Nothing half built stays beside the program's folder, whatever the failure.
    ScopeFail limpar([this]() noexcept { limparRestos(); });
    std::uint64_t total = 0;
    fs::create_directory(pastaNova(), pasta_);
    Copiar(pasta_, pastaNova(), total, progresso);
    // The library's package goes last, so where both packages bring the same file name, the
    // library's file stays.
    if (pacotePrograma) desempacotar(*pacotePrograma, true, limites, progresso, total);
    if (pacoteBiblioteca) desempacotar(*pacoteBiblioteca, false, limites, progresso, total);
    detail::Sincronizar(pastaNova());
    detail::Sincronizar(pasta_.parent_path());
  } catch (const ArchiveError& e) {
    // An EAtualizacao thrown by `desempacotar` matches neither handler and reaches the caller
    // unchanged; the scope guard has cleaned up by then as well.
    throw EAtualizacao(e.what());
  } catch (const fs::filesystem_error& e) {
    throw EAtualizacao("Não foi possível preparar a nova versão do aplicativo: " +
                       std::string(e.what()));
  }
  preparada_ = true;
}

void InstalacaoVersao::desempacotar(const fs::path& pacote, bool exigePrograma,
                                    const ArchiveLimits& limites, const Progresso& progresso,
                                    std::uint64_t& total) {
  // Unpacking goes to a separate folder, so a package is checked before any of its files touches
  // the copy.
  const fs::path temporaria = pastaPacote();
  fs::remove_all(temporaria);
  fs::create_directory(temporaria);
  const std::uint64_t antes = total;
  const auto arquivos = leitor_.ExtractFlat(pacote, temporaria, limites, [&](std::uint64_t n) {
    // `n` counts within this package, so it is added to the starting figure: after 40000000 bytes
    // copied, n = 1000000 reports 41000000.
    total = antes + n;
    if (progresso) progresso(total);
  });
  // The path inside the archive must be the program's bare name: "./nome" passes, "bin/nome" does
  // not.
  if (exigePrograma && std::none_of(arquivos.begin(), arquivos.end(), [&](const ExtractedFile& f) {
        return SemPontoBarra(f.pathInArchive) == programa_;
      }))
    throw EAtualizacao("O pacote " + pacote.filename().string() +
                       " foi recusado: não traz o programa \"" + programa_ + "\" na sua raiz.");
  // A rename replaces a file of the same name from the copied version; files the package does not
  // bring stay as they were.
  for (const ExtractedFile& f : arquivos) fs::rename(temporaria / f.name, pastaNova() / f.name);
  // Sets mode 0755, so the program can be started whatever permissions the archive gave it.
  if (exigePrograma)
    fs::permissions(pastaNova() / programa_, fs::perms::owner_all | fs::perms::group_read |
                                                 fs::perms::group_exec | fs::perms::others_read |
                                                 fs::perms::others_exec);
  fs::remove_all(temporaria);
}

void InstalacaoVersao::trocar() {
  if (!preparada_) throw EAtualizacao("Não há uma nova versão do aplicativo preparada.");
  // Cleared before the attempt: after a success or a failure, another exchange needs a new
  // `preparar`.
  preparada_ = false;
  try {
    detail::TrocarPastas(pastaNova(), pasta_);
  } catch (const fs::filesystem_error& e) {
    limparRestos();
    throw EAtualizacao("Não foi possível pôr a nova versão do aplicativo no lugar: " +
                       e.code().message());
  }
  // The old version now lies where the new one was built; what cannot be removed now the next
  // start removes.
  detail::RemoverTudo(pastaNova());
}

}  // namespace jox
