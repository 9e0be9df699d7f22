#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "owed/RegistroDevido.h"
#include "platform/FileIdentity.h"
#include "platform/FileWriting.h"

namespace jox {

class FileSyncer;

// A newer record that took its name, whose folder could not be synced after it: the older record
// is gone from the folder as the system shows it, and a power loss may still bring it back.
class ERegistroNaoConfirmado : public EFile {
 public:
  using EFile::EFile;
};

// A folder of records of owed work, one of the program's own (never the watch folder): the one
// way such records are written, read back and set aside, whatever their kind.
//
// Writing: a record is written whole under its name or not at all, and made durable as its caller
// asks. A newer record of the same work replaces the older by one rule, whatever its kind: the
// older names go only once the newer record is on the disk itself, so a crash or a full disk
// leaves the older record or the newer, never none. The newer is written whole under its name
// (`substituir`; `gravar` Deferred then `substituido` for a caller that syncs it with other files
// in one pass), made ready before an outward act and given its name after it (`preparar`,
// `confirmar`), or is the older file itself moved under the newer name by one rename (`mover`).
// An act done after it may instead be added as one line at its end, synced before the act that
// follows (`Aberto`).
//
// Reading: a record read back is outside input (a crash or a person's edit may have touched it).
// It is read only from a regular file of this folder, opened without following a link and
// without waiting on a pipe, no bigger than kMaxBytes; a file that is none, or holds no record,
// or whose record its kind refuses, is moved into `Invalidas/` beside the records and told once,
// with its reason, and nothing is read, written or deleted through it.
class RegistrosDevidos {
 public:
  // Told of a file set aside: where it is now, and why.
  using Aviso =
      std::function<void(const std::filesystem::path& afastado, const std::string& motivo)>;

  explicit RegistrosDevidos(std::filesystem::path pasta, Aviso aoAfastar = {})
      : pasta_(std::move(pasta)), aoAfastar_(std::move(aoAfastar)) {}

  // A record holds a request and at most an NF-e; anything bigger is no record.
  static constexpr std::uintmax_t kMaxBytes = 16 * 1024 * 1024;
  static constexpr char kPastaInvalidas[] = "Invalidas";

  const std::filesystem::path& pasta() const { return pasta_; }
  std::filesystem::path arquivo(std::string_view nome) const { return pasta_ / nome; }

  // The record of the file; none when nothing is under that name, or when what is there was set
  // aside (told).
  std::optional<RegistroLido> ler(const std::filesystem::path& arquivo) const;
  // The names in the folder, sorted, but for those of files being written (a leading ".") and the
  // folder of those set aside. None are read: a name no kind takes is set aside by its reader.
  std::vector<std::string> nomes() const;
  // The file moved aside, with the reason told.
  void afastar(const std::filesystem::path& arquivo, const std::string& motivo) const;

  // The record written whole under the file's name (the folder made when missing) and made durable
  // as `sync` asks; EFile when it cannot be. `escrito`, when given, receives the new file's
  // identity as it stood under its name right after the write.
  void gravar(const std::filesystem::path& arquivo, const RegistroDevido& registro,
              WriteSync sync = WriteSync::Durable, FileIdentity* escrito = nullptr) const;
  // A newer record of the same work: written whole and synced first, then the older names go
  // (the record's own name among them is the older record, replaced by the write's one rename).
  // When it cannot be written (EFile) the older ones stay as they were. `escrito` as for `gravar`.
  void substituir(const std::filesystem::path& arquivo, const RegistroDevido& registro,
                  const std::vector<std::filesystem::path>& antigos,
                  FileIdentity* escrito = nullptr) const;
  // The newer record under `arquivo`, written Deferred, is on the disk now (its caller synced it
  // and its folder with other files in one pass): the older names go. Never called before.
  void substituido(const std::filesystem::path& arquivo,
                   const std::vector<std::filesystem::path>& antigos) const;
  // The record under `de` moved on under the newer name `para`, its text as it stands: one
  // rename, so a crash leaves it under one name or the other, the name at `para` replaced. The
  // folder is synced at once, or with `sincronizador` on its threads, where nothing waits for it
  // (a power loss before then may bring back the older name, never none). False when nothing is
  // under `de`; EFile when the rename or the sync fails.
  bool mover(const std::filesystem::path& de, const std::filesystem::path& para,
             FileSyncer* sincronizador = nullptr) const;

  // A record's next text made ready before an outward act, whole and synced under a temporary
  // name beside it: once the act is done, `confirmar` records it with one rename and a sync of the
  // folder, so nothing but that rename lies between the act and its record; the older names
  // (`antigos`) go after the sync. `descartar` drops it when the act did not happen; a crash in
  // between leaves a temporary file a start removes.
  struct Preparado {
    std::filesystem::path temporario;
    std::filesystem::path destino;
  };
  Preparado preparar(const std::filesystem::path& destino, const RegistroDevido& registro) const;
  void confirmar(const Preparado& preparado,
                 const std::vector<std::filesystem::path>& antigos = {}) const;
  void descartar(const Preparado& preparado) const;

  // A record on the disk, open to record the acts that follow, each as one line at its end.
  class Aberto {
   public:
    Aberto() = default;
    Aberto(Aberto&& outro) noexcept;
    Aberto& operator=(Aberto&& outro) noexcept;
    Aberto(const Aberto&) = delete;
    Aberto& operator=(const Aberto&) = delete;
    ~Aberto();

    const std::filesystem::path& arquivo() const { return arquivo_; }
    // One line, synced, before it returns; EFile when it cannot be (the record on the disk then
    // stays as it was, never with half a line).
    void acrescentar(std::string_view nome, std::string_view valor);

   private:
    friend class RegistrosDevidos;
    Aberto(std::filesystem::path arquivo, int fd, off_t tamanho)
        : arquivo_(std::move(arquivo)), fd_(fd), tamanho_(tamanho) {}
    std::filesystem::path arquivo_;
    int fd_ = -1;
    off_t tamanho_ = 0;
  };
  // A newer record of the same work, open to take lines at its end before it takes its name:
  // written whole under a temporary name beside it (the folder made when missing), opened there
  // for appending with room kept as `abrir` keeps it, synced, and only then given the name by one
  // rename and a sync of the folder. A failure before the rename removes the newer and leaves the
  // older record whole (EFile); a failed sync of the folder after it leaves the newer under the
  // name (ERegistroNaoConfirmado, saying so).
  Aberto substituirAberto(const std::filesystem::path& arquivo,
                          const RegistroDevido& registro) const;
  // The record of the file opened to take lines at its end: what lies past its whole lines
  // (`inteiras`, as the reading gave it; a line a crash cut short) is dropped first, and room is
  // kept for the lines that follow, so a disk that fills meanwhile still takes them. EFile when it
  // cannot be opened so.
  Aberto abrir(const std::filesystem::path& arquivo, std::size_t inteiras) const;

  // A record that is not there is no failure.
  void remover(const std::filesystem::path& arquivo) const;
  // When the file was last written (nanoseconds of the system clock), which orders a record of an
  // earlier form that does not say when it was made; 0 when it cannot be told.
  static std::int64_t Escrito(const std::filesystem::path& arquivo);

  // Moves a file (a link itself, never what it points at) into the folder "Invalidas" beside it,
  // made when missing as a folder of its own: a link at that name is replaced, never followed, and
  // the file moves into the folder that was checked, held open, whatever takes its name after. A
  // name taken there is never replaced. The new name, or the reason it could not be moved.
  // `aposConferir`, for tests only, is called once the folder is checked and before the file
  // moves, where another program could put something else under the folder's name.
  static std::filesystem::path Afastar(const std::filesystem::path& arquivo, std::string& erro,
                                       const std::function<void()>& aposConferir = {});

 private:
  std::filesystem::path pasta_;
  Aviso aoAfastar_;
};

}  // namespace jox
