#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/OpenedFile.h"

namespace jox {

// Copies into the archive and the work folders that never overwrite and never leave half a
// file: the bytes go to a temporary file beside the target, are synced and read back (size and
// SHA-256), and only then take the target's name, which must not exist yet. A source is read,
// linked and compared as one file opened once, never through a link at its name: a source given
// already opened is the very file its caller checked.
class CopiaSegura {
 public:
  enum class Resultado { Copiado, JaExistia, Falhou };

  // `erro` gets the reason of a failure.
  static Resultado Copiar(const std::filesystem::path& origem, const std::filesystem::path& destino,
                          std::string& erro);
  static Resultado Copiar(const OpenedFile& origem, const std::filesystem::path& destino,
                          std::string& erro);
  // The bytes as a new file of that name, in the same way.
  static Resultado Gravar(const std::filesystem::path& destino, const std::string& bytes,
                          std::string& erro);
  // Several files archived together, as one: each target takes its source's bytes by a hard
  // link where the file system allows one (the same file under a second name: nothing is
  // written twice, nothing to read back), else by a copy written beside it and read back; a
  // name already taken is never replaced. When one fails (reason in `erro`, its index in
  // `falhou` when given) the names this call made are taken back, and every copy is Falhou.
  // Nothing is synced here:
  // the caller makes the targets durable with whatever else must reach the disk with them, in
  // one pass, before the sources may go.
  struct Copia {
    std::filesystem::path origem;
    std::filesystem::path destino;
    // The source as its caller opened it, when it did; else it is opened here.
    const OpenedFile* aberta = nullptr;
  };
  static std::vector<Resultado> ArquivarJuntos(const std::vector<Copia>& copias, std::string& erro,
                                               std::size_t* falhou = nullptr);
  // Same size and the same SHA-256; false when either cannot be read.
  static bool MesmoConteudo(const std::filesystem::path& a, const std::filesystem::path& b);
  static bool MesmoConteudo(const OpenedFile& a, const std::filesystem::path& b);

 private:
  // `descricao` opens the message of a read-back that does not match.
  static Resultado GravarNovo(const std::filesystem::path& destino, const std::string& bytes,
                              const std::string& descricao, std::string& erro);
};

}  // namespace jox
