#pragma once

#include <filesystem>
#include <string>

namespace jox {

// Copies into the archive and the work folders that never overwrite and never leave half a
// file: the bytes go to a temporary file beside the target, are synced and read back (size and
// SHA-256), and only then take the target's name, which must not exist yet.
class CopiaSegura {
 public:
  enum class Resultado { Copiado, JaExistia, Falhou };

  // `erro` gets the reason of a failure.
  static Resultado Copiar(const std::filesystem::path& origem, const std::filesystem::path& destino,
                          std::string& erro);
  // The bytes as a new file of that name, in the same way.
  static Resultado Gravar(const std::filesystem::path& destino, const std::string& bytes,
                          std::string& erro);
  // Same size and the same SHA-256; false when either cannot be read.
  static bool MesmoConteudo(const std::filesystem::path& a, const std::filesystem::path& b);

 private:
  // `descricao` opens the message of a read-back that does not match.
  static Resultado GravarNovo(const std::filesystem::path& destino, const std::string& bytes,
                              const std::string& descricao, std::string& erro);
};

}  // namespace jox
