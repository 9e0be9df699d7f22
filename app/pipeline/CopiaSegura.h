#pragma once

#include <filesystem>
#include <string>

namespace jox {

// Copies into the archive that never overwrite and never leave half a file: the bytes go to a
// temporary file beside the target, are synced and read back against the source (size and
// SHA-256), and only then take the target's name, which must not exist yet.
class CopiaSegura {
 public:
  enum class Resultado { Copiado, JaExistia, Falhou };

  // `erro` gets the reason of a failure.
  static Resultado Copiar(const std::filesystem::path& origem, const std::filesystem::path& destino,
                          std::string& erro);
  // Same size and the same SHA-256; false when either cannot be read.
  static bool MesmoConteudo(const std::filesystem::path& a, const std::filesystem::path& b);
};

}  // namespace jox
