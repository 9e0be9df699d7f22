#include "platform/ArchiveWriterLibarchive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "platform/CryptoDigest.h"
#include "platform/FileBytes.h"
#include "platform/detail/LocaleUtf8.h"
#include "platform/Hash.h"
#include "platform/TemporaryFiles.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

struct ArchiveWriteFree {
  void operator()(archive* a) const { archive_write_free(a); }
};
struct SourceReadFree {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct EntryFree {
  void operator()(archive_entry* e) const { archive_entry_free(e); }
};

std::string WriterLibraryText(archive* a) {
  const char* text = archive_error_string(a);
  return text ? text : "erro desconhecido";
}

// Why a write failed: the system's own words when the system refused it (a full disk, a file
// larger than the disk or the quota takes), which the library's text ("fwrite function failed")
// does not tell; the library's text for its own failures.
std::string WriterFailureText(archive* a) {
  const int erro = archive_errno(a);
  // The library's own codes: its miscellaneous one (-1), a bad format, a misuse.
  if (erro > 0 && erro != EILSEQ && erro != EINVAL) return std::strerror(erro);
  return WriterLibraryText(a);
}

// The temporary file until it takes the archive's name; removed at any other end.
class Temporario {
 public:
  explicit Temporario(const fs::path& destino) {
    const fs::path caminho = TemporaryPathFor(destino);
    fd_ = ::open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd_ < 0)
      throw ArchiveError("Não foi possível criar o arquivo compactado " + destino.string() + ": " +
                         std::strerror(errno));
    ::fchmod(fd_, 0644);
    caminho_ = caminho;
  }
  ~Temporario() {
    if (fd_ >= 0) ::close(fd_);
    if (!caminho_.empty()) ::unlink(caminho_.c_str());
  }
  Temporario(const Temporario&) = delete;
  Temporario& operator=(const Temporario&) = delete;

  int fd() const { return fd_; }
  const fs::path& caminho() const { return caminho_; }
  // Flushed and closed, so a full disk found late is seen here.
  bool fechar() {
    const bool ok = ::fsync(fd_) == 0 && ::close(fd_) == 0;
    fd_ = -1;
    return ok;
  }
  void manter() { caminho_.clear(); }

 private:
  int fd_ = -1;
  fs::path caminho_;
};

struct Conferencia {
  std::string nome;
  std::string sha256;
};

// Every entry reads back, in order, with the name and the bytes written, and nothing else.
void Conferir(const fs::path& temporario, const fs::path& destino,
              const std::vector<Conferencia>& esperado, const std::function<void()>& conferindo) {
  const auto falha = [&](const std::string& motivo) {
    return ArchiveError("O arquivo compactado " + destino.string() + " não confere: " + motivo + ".");
  };
  std::unique_ptr<archive, SourceReadFree> a(archive_read_new());
  if (!a) throw falha("sem memória");
  archive_read_support_format_7zip(a.get());
  if (archive_read_open_filename(a.get(), temporario.c_str(), 64 * 1024) != ARCHIVE_OK)
    throw falha(WriterLibraryText(a.get()));
  std::vector<char> buffer(64 * 1024);
  archive_entry* entry = nullptr;
  for (const Conferencia& c : esperado) {
    if (archive_read_next_header(a.get(), &entry) != ARCHIVE_OK)
      throw falha("falta " + c.nome + " (" + WriterLibraryText(a.get()) + ")");
    const char* nome = archive_entry_pathname_utf8(entry);
    if (!nome || c.nome != nome) throw falha("a entrada " + c.nome + " tem outro nome");
    DigestContext sha(DigestKind::Sha256);
    for (;;) {
      const la_ssize_t n = archive_read_data(a.get(), buffer.data(), buffer.size());
      if (n == 0) break;
      if (n < 0) throw falha(c.nome + ": " + WriterLibraryText(a.get()));
      sha.Update(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    if (sha.Final() != c.sha256) throw falha("o conteúdo de " + c.nome + " difere do original");
    if (conferindo) conferindo();
  }
  if (archive_read_next_header(a.get(), &entry) != ARCHIVE_EOF) throw falha("há entradas a mais");
}

}  // namespace

void ArchiveWriterLibarchive::Write7z(const fs::path& archivePath,
                                      const std::vector<fs::path>& files,
                                      const std::function<void(std::size_t)>& progress,
                                      const std::function<void()>& checking) {
  std::set<std::string> nomes;
  for (const fs::path& f : files)
    if (!nomes.insert(f.filename().string()).second)
      throw ArchiveError("O arquivo compactado " + archivePath.string() + " não foi gravado: o nome " +
                         f.filename().string() + " aparece duas vezes.");

  const detail::LocaleUtf8 utf8;
  Temporario temporario(archivePath);
  const auto falhaGravacao = [&](archive* a) {
    return ArchiveError("Não foi possível gravar o arquivo compactado " + archivePath.string() +
                        ": " + WriterFailureText(a) + ".");
  };
  std::vector<Conferencia> conferencia;
  {
    std::unique_ptr<archive, ArchiveWriteFree> a(archive_write_new());
    if (!a) throw ArchiveError("Não foi possível gravar o arquivo compactado " + archivePath.string() + ": sem memória.");
    if (archive_write_set_format_7zip(a.get()) != ARCHIVE_OK) throw falhaGravacao(a.get());
    // No padding after the last byte: 7-Zip reads its header from the end of the data.
    archive_write_set_bytes_in_last_block(a.get(), 1);
    // LZMA2 where the library has it; its default method otherwise.
    archive_write_set_format_option(a.get(), "7zip", "compression", "lzma2");
    if (archive_write_open_fd(a.get(), temporario.fd()) != ARCHIVE_OK) throw falhaGravacao(a.get());
    std::unique_ptr<archive_entry, EntryFree> entry(archive_entry_new());
    for (const fs::path& arquivo : files) {
      const std::optional<std::string> lido = TryReadFileBytes(arquivo);
      if (!lido) throw ArchiveError("Não foi possível ler o arquivo " + arquivo.string() + ".");
      const std::string& bytes = *lido;
      const std::string nome = arquivo.filename().string();
      archive_entry_clear(entry.get());
      archive_entry_set_pathname_utf8(entry.get(), nome.c_str());
      archive_entry_set_filetype(entry.get(), AE_IFREG);
      archive_entry_set_perm(entry.get(), 0644);
      archive_entry_set_size(entry.get(), static_cast<la_int64_t>(bytes.size()));
      struct stat st {};
      if (::stat(arquivo.c_str(), &st) == 0) archive_entry_set_mtime(entry.get(), st.st_mtime, 0);
      if (archive_write_header(a.get(), entry.get()) != ARCHIVE_OK) throw falhaGravacao(a.get());
      std::size_t feito = 0;
      while (feito < bytes.size()) {
        const la_ssize_t n = archive_write_data(a.get(), bytes.data() + feito, bytes.size() - feito);
        if (n <= 0) throw falhaGravacao(a.get());
        feito += static_cast<std::size_t>(n);
      }
      conferencia.push_back({nome, Sha256(bytes)});
      if (progress) progress(conferencia.size());
    }
    // The 7-Zip writer puts its data and header down at the close: a full disk shows here.
    if (archive_write_close(a.get()) != ARCHIVE_OK) throw falhaGravacao(a.get());
  }
  if (!temporario.fechar())
    throw ArchiveError("Não foi possível gravar o arquivo compactado " + archivePath.string() + ": " +
                       std::strerror(errno) + ".");
  Conferir(temporario.caminho(), archivePath, conferencia, checking);
  std::error_code ec;
  fs::rename(temporario.caminho(), archivePath, ec);
  if (ec)
    throw ArchiveError("Não foi possível gravar o arquivo compactado " + archivePath.string() + ": " +
                       ec.message() + ".");
  temporario.manter();
  const int pasta = ::open(archivePath.parent_path().empty() ? "." : archivePath.parent_path().c_str(),
                           O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (pasta >= 0) {
    ::fsync(pasta);
    ::close(pasta);
  }
}

}  // namespace jox
