/*
 * Lists a folder through opendir and readdir, giving each entry a type without following links.
 * The listing's own type code is used when it has one; otherwise the entry is looked up with
 * fstatat and its mode translated. Errors travel through `ec`, and what was gathered before a
 * failure is still returned.
 */
#include "platform/FolderEntries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace jox {

namespace fs = std::filesystem;

namespace {

fs::file_type TipoDoModo(mode_t modo) {
  if (S_ISREG(modo)) return fs::file_type::regular;
  if (S_ISDIR(modo)) return fs::file_type::directory;
  if (S_ISLNK(modo)) return fs::file_type::symlink;
  if (S_ISFIFO(modo)) return fs::file_type::fifo;
  if (S_ISSOCK(modo)) return fs::file_type::socket;
  if (S_ISBLK(modo)) return fs::file_type::block;
  if (S_ISCHR(modo)) return fs::file_type::character;
  return fs::file_type::unknown;
}

fs::file_type TipoDaListagem(unsigned char tipo) {
  switch (tipo) {
    case DT_REG:
      return fs::file_type::regular;
    case DT_DIR:
      return fs::file_type::directory;
    case DT_LNK:
      return fs::file_type::symlink;
    case DT_FIFO:
      return fs::file_type::fifo;
    case DT_SOCK:
      return fs::file_type::socket;
    case DT_BLK:
      return fs::file_type::block;
    case DT_CHR:
      return fs::file_type::character;
    // `none` tells List that the listing gave no usable type; List replaces it, so a caller does
    // not see it.
    default:
      return fs::file_type::none;
  }
}

}  // namespace

std::vector<FolderEntries::Entry> FolderEntries::List(const fs::path& folder, std::error_code& ec) {
  ec.clear();
  std::vector<Entry> entradas;
  DIR* pasta = ::opendir(folder.c_str());
  if (!pasta) {
    ec.assign(errno, std::generic_category());
    return entradas;
  }
  const int fd = ::dirfd(pasta);
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart; a
    // failed fstatat in the previous turn could have left a value there.
    errno = 0;
    const dirent* e = ::readdir(pasta);
    if (!e) {
      if (errno != 0) ec.assign(errno, std::generic_category());
      break;
    }
    const std::string_view nome = e->d_name;
    if (nome == "." || nome == "..") continue;
    Entry entrada{std::string(nome), TipoDaListagem(e->d_type)};
    if (entrada.type == fs::file_type::none) {
      struct stat st {};
      // Looked up relative to the open folder, so a rename of the folder meanwhile does no harm.
      // An entry that cannot be looked up, such as one deleted since it was listed, stays in the
      // list as not_found.
      entrada.type = ::fstatat(fd, e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0
                         ? TipoDoModo(st.st_mode)
                         : fs::file_type::not_found;
    }
    entradas.push_back(std::move(entrada));
  }
  ::closedir(pasta);
  return entradas;
}

}  // namespace jox
