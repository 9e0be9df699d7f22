#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jox {

// The file of the watch folder's notices in the working folder: one dated line per notice, in
// UTF-8 with LF, as any Linux editor or terminal reads them, appended after those of earlier
// runs. A file of the earlier form (Windows-1252 with CR LF) is never written into: it is kept
// beside under a name of its own and a new one begun, so no file mixes two encodings. Neither
// is ever reached through a link nor written into a pipe.
class ArquivoAvisos {
 public:
  static constexpr char kNome[] = "AvisosEntrada.log";

  // The names a file of the earlier form may be kept under, in the order they are taken:
  // AvisosEntrada-anterior.log, then -2 to -9. The program's own files, never documents.
  static std::vector<std::filesystem::path> Anteriores(const std::filesystem::path& pasta);

  // A notice's text as the file, the panel and the log show it: a byte that is no part of a
  // UTF-8 character (a file name may hold any) and a control character written as "\xE9", two
  // upper-case hexadecimal digits per byte, so the file stays UTF-8 and each notice one line.
  static std::string Legivel(std::string_view texto);

  // Whether the file at the name is of the earlier form: a CR in its beginning, as every line of
  // that form ended in CR LF and none the program writes holds one. What the lines hold does
  // not decide it: a byte that is no UTF-8 (quoted raw by earlier builds) or a character cut
  // by a crash leaves the file the program's own. False when there is none or it is no plain
  // file.
  static bool FormaAnterior(const std::filesystem::path& arquivo);
  // The file of the earlier form moved to the first free name of Anteriores (never over one, and
  // never what a link points at): where it went. None when there was nothing to move; the reason
  // in `erro` when it could not be moved.
  static std::optional<std::filesystem::path> GuardarAnterior(const std::filesystem::path& pasta,
                                                              std::string& erro);
  // One line at the end of the file (made when missing), as Legivel gives it; false when it could
  // not be written.
  static bool Acrescentar(const std::filesystem::path& arquivo, const std::string& linha);
};

}  // namespace jox
