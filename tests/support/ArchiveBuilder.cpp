/*
 * Builds zip and 7-Zip files for tests through libarchive, going from format to open file, then
 * header and data for each entry, then close. Each libarchive step that returns a status passes
 * through one check that turns failures into exceptions, while the smart pointers free the writer
 * and the entries on every path out.
 */
#include "support/ArchiveBuilder.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace jox::test {

namespace {

struct WriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

// libarchive's status codes are more negative the graver they are: OK and WARN pass, FAILED and
// FATAL throw.
void Check(archive* a, int r, const char* what) {
  if (r < ARCHIVE_WARN)
    throw std::runtime_error(std::string(what) + ": " +
                             (archive_error_string(a) ? archive_error_string(a) : "?"));
}

}  // namespace

std::string BytesIncompressiveis(std::size_t n) {
  static unsigned semente = 1;
  // The seed goes up with each call, so calls differ from one another while the same order of
  // calls gives the same bytes in the next run.
  std::mt19937 gerador(semente++);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gerador());
  return s;
}

void WriteArchive(const std::filesystem::path& path, ArchiveFormat format,
                  const std::vector<ArchiveEntry>& entries) {
  std::unique_ptr<archive, WriteFree> a(archive_write_new());
  Check(a.get(),
        format == ArchiveFormat::Zip ? archive_write_set_format_zip(a.get())
                                     : archive_write_set_format_7zip(a.get()),
        "format");
  Check(a.get(), archive_write_open_filename(a.get(), path.c_str()), "open");
  for (const ArchiveEntry& e : entries) {
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    archive_entry_set_pathname(entry.get(), e.path.c_str());
    archive_entry_set_perm(entry.get(), e.perm);
    // A fixed time keeps the entries independent of the clock.
    archive_entry_set_mtime(entry.get(), 1765000000, 0);
    switch (e.kind) {
      case ArchiveEntry::Kind::File:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // The size has to be known before the header is written; libarchive takes no more data for
        // the entry than it states.
        archive_entry_set_size(entry.get(), static_cast<la_int64_t>(e.content.size()));
        break;
      case ArchiveEntry::Kind::Folder:
        archive_entry_set_filetype(entry.get(), AE_IFDIR);
        break;
      case ArchiveEntry::Kind::Symlink:
        archive_entry_set_filetype(entry.get(), AE_IFLNK);
        archive_entry_set_symlink(entry.get(), e.content.c_str());
        break;
      case ArchiveEntry::Kind::Hardlink:
        archive_entry_set_filetype(entry.get(), AE_IFREG);
        // A hard link has no file type of its own: it is a regular entry that names its target and
        // carries no data.
        archive_entry_set_hardlink(entry.get(), e.content.c_str());
        break;
      case ArchiveEntry::Kind::CharDevice:
        archive_entry_set_filetype(entry.get(), AE_IFCHR);
        archive_entry_set_rdev(entry.get(), makedev(1, 3));
        break;
      case ArchiveEntry::Kind::Fifo:
        archive_entry_set_filetype(entry.get(), AE_IFIFO);
        break;
    }
    Check(a.get(), archive_write_header(a.get(), entry.get()), "header");
    // Only files with content have data to write. A negative result is passed on as ARCHIVE_FATAL
    // to make Check throw.
    if (e.kind == ArchiveEntry::Kind::File && !e.content.empty() &&
        archive_write_data(a.get(), e.content.data(), e.content.size()) < 0)
      Check(a.get(), ARCHIVE_FATAL, "data");
  }
  // Closing writes the archive's closing directory, so it is checked here; the deleter discards
  // the status of the free.
  Check(a.get(), archive_write_close(a.get()), "close");
}

}  // namespace jox::test
