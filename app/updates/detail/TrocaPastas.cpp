/*
 * Wraps the Linux calls that flush, exchange and delete folders. The exchange reports failure by
 * exception, while flushing and removal are best effort and return silently.
 */
#include "app/updates/detail/TrocaPastas.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace jox::detail {

namespace fs = std::filesystem;

void Sincronizar(const fs::path& caminho) {
  const int fd = ::open(caminho.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

void TrocarPastas(const fs::path& nova, const fs::path& atual) {
  std::error_code ec;
  // symlink_status looks at the link itself, so a dangling link at `atual` still counts as
  // existing and is exchanged.
  const bool existe = fs::exists(fs::symlink_status(atual, ec));
  const int r =
      existe ? ::renameat2(AT_FDCWD, nova.c_str(), AT_FDCWD, atual.c_str(), RENAME_EXCHANGE)
             : ::renameat2(AT_FDCWD, nova.c_str(), AT_FDCWD, atual.c_str(), RENAME_NOREPLACE);
  if (r != 0)
    throw fs::filesystem_error("renameat2", nova, atual,
                               std::error_code(errno, std::generic_category()));
  // A rename changes the parent folder's entries, so that folder is what gets flushed.
  Sincronizar(atual.parent_path());
}

void RemoverTudo(const fs::path& pasta) {
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(pasta, ec))) return;
  // A folder without write permission keeps its entries from removal.
  if (fs::is_directory(fs::symlink_status(pasta, ec))) {
    fs::permissions(pasta, fs::perms::owner_all, fs::perm_options::add, ec);
    // Each folder gets its permissions before the next increment descends into it, so protected
    // subfolders can be opened too.
    for (auto it = fs::recursive_directory_iterator(pasta, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
      if (it->is_directory(ec) && !it->is_symlink(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(pasta, ec);
}

}  // namespace jox::detail
