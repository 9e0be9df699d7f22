#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "model/TextFile.h"
#include "platform/EFile.h"
#include "platform/FileBytes.h"
#include "txt/LineSplitter.h"

namespace jox {

// Why a file of the watch folder may not be written: the operator's text, naming the file and
// the document. `definitiva`: the document was issued from that file, so no later save of it is
// ever taken; otherwise it is being issued now and the save may go once its emission ends.
struct RecusaDeGravacao {
  std::string texto;
  bool definitiva = false;
};

// A write the guard refused: nothing was written.
class EGravacaoRecusada : public EFile {
 public:
  explicit EGravacaoRecusada(const RecusaDeGravacao& recusa)
      : EFile(recusa.texto), definitiva_(recusa.definitiva) {}
  bool definitiva() const { return definitiva_; }

 private:
  bool definitiva_ = false;
};

// The queued TXT as the importer, the record editor, the auditor, the tools and the locator share
// it: its path, its lines in the work buffer with the splitter's cursor, the encoding it came in,
// kept for the write-back, and the editor's line cursor.
class TxtSession {
 public:
  // trocarEComercial answers whether the main panel is shown (a TXT read then loses its "&").
  explicit TxtSession(std::function<bool()> trocarEComercial = {});

  // The file the session holds: the one last given to carregar().
  const std::filesystem::path& caminho() const { return caminho_; }

  // Takes that file as the session's, empties the buffer and loads the file, never through a
  // link nor from anything but a regular file of at most kMaxBytes; EFile when it cannot be read,
  // and, while an emission's import holds the session, when it is another file (told to wait).
  void carregar(std::filesystem::path caminho);

  // Held by an emission's import for as long as it reads its file: the clicks its pauses let
  // through may not read another file into the working text under it. Gives back what it found.
  class Reserva {
   public:
    Reserva(TxtSession& sessao, std::filesystem::path arquivo);
    ~Reserva();
    Reserva(const Reserva&) = delete;
    Reserva& operator=(const Reserva&) = delete;

   private:
    TxtSession& sessao_;
    std::optional<std::filesystem::path> antes_;
  };
  // The file an emission's import holds the session for, if one does.
  const std::optional<std::filesystem::path>& reservada() const { return reservada_; }
  // What a look at another file is told while an import holds the session for that one.
  static std::string Aguarde(const std::filesystem::path& reservada);
  // Whether the file is no longer as it was when it was loaded (written to, replaced, gone).
  bool mudou() const;
  // The bytes of the last load as they were read, and the file's stamp then (none while nothing
  // is loaded).
  const std::string& lido() const { return lido_; }
  const std::optional<FileStamp>& carimbo() const { return carregado_; }
  // Asked before every write of the file: why it may not be written now, or none. Empty: every
  // write goes.
  using Guarda = std::function<std::optional<RecusaDeGravacao>(
      const std::filesystem::path& arquivo, const std::optional<FileStamp>& carregado)>;
  void definirGuarda(Guarda guarda) { guarda_ = std::move(guarda); }
  const Guarda& guarda() const { return guarda_; }
  // The most bytes a TXT of one document holds.
  static constexpr std::uintmax_t kMaxBytes = 10 * 1024 * 1024;
  // Writes every line, each ended by CR LF, over caminho() in the encoding it was read in,
  // through a temporary file, so a failure leaves the file as it was. A line with a character
  // the encoding cannot hold fails (ETextFile naming the line, numbered from 0 as the editor's
  // cursor counts) and writes nothing; so does a file the guard refuses (EGravacaoRecusada).
  void gravar() const;

  BufferLinhas& memo() { return memo_; }
  const BufferLinhas& memo() const { return memo_; }
  TextEncoding codificacao() const { return codificacao_; }

  // The editor's cursor; a value below 2 becomes 2 (records start at line 2). True when the
  // value changed, which is when the editor displays the line.
  int cursorEditor() const { return cursorEditor_; }
  bool definirCursorEditor(int n);

 private:
  std::filesystem::path caminho_;
  std::optional<std::filesystem::path> reservada_;
  std::optional<FileStamp> carregado_;
  std::string lido_;
  Guarda guarda_;
  BufferLinhas memo_;
  TextEncoding codificacao_ = TextEncoding::Windows1252;
  int cursorEditor_ = 2;
};

}  // namespace jox
