/*
 * Unpacks an archive into one existing folder, dropping the folders inside it. `ExtractFlat` reads
 * the entries in order, `FlatName` cuts a path down to its last part or gives the reason to refuse
 * it, and the data goes through one buffer into a newly created file. The limits on entries and
 * bytes are checked while reading, not beforehand. A refusal or failure throws `ArchiveError`, and
 * unwinding unlinks the files created so far.
 */
#include "platform/ArchiveReaderLibarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/detail/LocaleUtf8.h"

namespace jox {

namespace {

struct ArchiveReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
using ArchivePtr = std::unique_ptr<archive, ArchiveReadFree>;

// Sole owner of a descriptor, closed on every way out of the scope, exceptions included. A
// negative value is a failed open and is left alone.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }
  // Closes now, so a failed close (a full disk found late) is seen.
  int close() {
    const int r = ::close(fd_);
    // Forgotten even when the close failed: the number may already belong to another file, and the
    // destructor must not close it again.
    fd_ = -1;
    return r;
  }

 private:
  int fd_;
};

std::string LibraryText(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "erro desconhecido";
}

std::string SystemText(int error) {
  return std::strerror(error);
}

[[noreturn]] void Refuse(const std::string& archiveName, const std::string& entry,
                         const std::string& why) {
  throw ArchiveError("O pacote " + archiveName + " foi recusado: a entrada \"" + entry + "\" " +
                     why + ".");
}

// Takes an unsigned byte so that the bytes of UTF-8 letters, 0x80 and up, do not compare as
// negative and count as control characters.
bool IsControl(unsigned char c) {
  return c < 0x20 || c == 0x7f;
}

// The entry's name in the target folder, or why the entry may not be unpacked. Both "/" and "\"
// separate folders: archives made on Windows may use either.
std::string_view FlatName(std::string_view path, std::string& refusal) {
  if (path.empty()) {
    refusal = "não tem nome";
    return {};
  }
  // Besides a leading separator, a letter and a colon count as absolute, so "C:x.txt" is refused
  // even with no separator after the drive.
  if (path.front() == '/' || path.front() == '\\' ||
      (path.size() >= 2 && path[1] == ':' &&
       ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')))) {
    refusal = "tem um caminho absoluto";
    return {};
  }
  for (char c : path)
    if (IsControl(static_cast<unsigned char>(c))) {
      refusal = "tem um caractere de controle no nome";
      return {};
    }
  std::string_view last;
  std::size_t start = 0;
  // The bound includes `path.size()` so that a trailing separator yields a last, empty part: "a/b"
  // gives "b", while "a/" gives "", which the caller accepts only for a folder.
  while (start <= path.size()) {
    std::size_t end = path.find_first_of("/\\", start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    // Checked on whole parts, wherever they stand: "a/../b" is refused, "a..b" is not.
    if (part == "..") {
      refusal = "sai da pasta do pacote (\"..\")";
      return {};
    }
    last = part;
    start = end + 1;
  }
  return last;
}

}  // namespace

std::vector<ExtractedFile> ArchiveReaderLibarchive::ExtractFlat(
    const std::filesystem::path& archivePath, const std::filesystem::path& target,
    const ArchiveLimits& limits, const std::function<void(std::uint64_t)>& progress) {
  const std::string archiveName = archivePath.filename().string();
  const detail::LocaleUtf8 utf8;
  ArchivePtr a(archive_read_new());
  if (!a) throw ArchiveError("Não foi possível ler o pacote " + archiveName + ": sem memória");
  archive_read_support_format_7zip(a.get());
  archive_read_support_format_zip(a.get());
  if (archive_read_open_filename(a.get(), archivePath.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw ArchiveError("Não foi possível ler o pacote " + archiveName + ": " +
                       LibraryText(a.get()));

  // Held open for the whole call: files are created and removed relative to this descriptor, so
  // they stay in the same folder even if its path is renamed meanwhile.
  Fd folder(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0)
    throw ArchiveError("Não foi possível abrir a pasta " + target.string() + ": " +
                       SystemText(errno));

  std::vector<ExtractedFile> files;
  // Whatever this call created goes again when it fails.
  struct Undo {
    int dir;
    std::vector<ExtractedFile>& files;
    bool done = false;
    // Declared after `folder` and `files`, so it is destroyed before them and both are still
    // usable here.
    ~Undo() {
      if (done) return;
      for (const auto& f : files) ::unlinkat(dir, f.name.c_str(), 0);
    }
  } undo{folder.get(), files};

  std::uint64_t written = 0;
  std::size_t entries = 0;
  std::vector<char> buffer(64 * 1024);
  archive_entry* entry = nullptr;
  for (;;) {
    const int r = archive_read_next_header(a.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    // A warning still leaves a usable entry; only worse results end the reading.
    if (r < ARCHIVE_WARN)
      throw ArchiveError("Não foi possível ler o pacote " + archiveName + ": " +
                         LibraryText(a.get()));
    // Folders count too, since this comes before they are skipped. With a limit of 2, the third
    // header is refused.
    if (++entries > limits.maxEntries)
      throw ArchiveError("O pacote " + archiveName + " foi recusado: tem mais de " +
                         std::to_string(limits.maxEntries) + " entradas.");
    const char* utf8 = archive_entry_pathname_utf8(entry);
    const char* raw = utf8 ? utf8 : archive_entry_pathname(entry);
    if (!raw) Refuse(archiveName, "", "tem um nome que não pode ser lido");
    std::string path = raw;
    std::string refusal;
    const std::string name(FlatName(path, refusal));
    if (!refusal.empty()) Refuse(archiveName, path, refusal);
    const auto type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK)
      Refuse(archiveName, path, "é um link");
    // Skipped only after the name and link checks, so a folder entry with a ".." part still
    // refuses the whole archive.
    if (type == AE_IFDIR) continue;
    if (type != AE_IFREG) Refuse(archiveName, path, "não é um arquivo comum");
    // Reached by a regular file whose path ends in a separator or in "/.".
    if (name.empty() || name == ".") Refuse(archiveName, path, "não tem nome de arquivo");
    // The reported path uses "/" alone: "dados\x.txt" is written as "x.txt" and reported as
    // "dados/x.txt".
    for (char& c : path)
      if (c == '\\') c = '/';

    // Only the owner's execute bit is taken from the archive; its other permission bits,
    // set-user-ID among them, never reach the disk.
    const mode_t mode = (archive_entry_perm(entry) & 0100) ? 0755 : 0644;
    // O_EXCL makes the open fail on a name already there, so nothing is overwritten. As folders
    // are dropped, "a/x" and "b/x" collide here.
    Fd out(::openat(folder.get(), name.c_str(),
                    O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (out.get() < 0) {
      if (errno == EEXIST)
        Refuse(archiveName, path, "repete o nome de um arquivo já descompactado");
      throw ArchiveError("Não foi possível gravar " + (target / name).string() + ": " +
                         SystemText(errno));
    }
    // Listed only once the file has been created, so the undo never unlinks one that was there
    // before the call.
    files.push_back(ExtractedFile{name, path, 0});
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0)
        throw ArchiveError("Não foi possível ler o pacote " + archiveName + ": " +
                           LibraryText(a.get()));
      // A running total over all entries, taken from the bytes really unpacked rather than the
      // size the archive declares, and checked before the block is written.
      written += static_cast<std::uint64_t>(n);
      if (written > limits.maxBytes)
        throw ArchiveError("O pacote " + archiveName + " foi recusado: passa de " +
                           std::to_string(limits.maxBytes) + " bytes descompactados.");
      files.back().size += static_cast<std::uint64_t>(n);
      const char* p = buffer.data();
      la_ssize_t left = n;
      while (left > 0) {
        const ssize_t w = ::write(out.get(), p, static_cast<std::size_t>(left));
        if (w < 0) {
          if (errno == EINTR) continue;
          throw ArchiveError("Não foi possível gravar " + (target / name).string() + ": " +
                             SystemText(errno));
        }
        // A write may take less than asked: if 40000 of 65536 bytes go through, the next round
        // writes the remaining 25536.
        p += w;
        left -= w;
      }
    }
    // The explicit close lets its error count as a failure, which the destructor would drop.
    if (::fsync(out.get()) != 0 || out.close() != 0)
      throw ArchiveError("Não foi possível gravar " + (target / name).string() + ": " +
                         SystemText(errno));
    if (progress) progress(written);
  }
  ::fsync(folder.get());
  // Set only after the last entry, so an exception thrown earlier, even by `progress`, still
  // removes the files.
  undo.done = true;
  return files;
}

}  // namespace jox
