#pragma once

#include <filesystem>
#include <string>
#include <vector>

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
  // Several copies made durable together, as one: each is written beside its target and read
  // back, all are synced at once, each then takes its name (never an existing one), and the
  // target folders, also those of targets that already existed, are synced at once. One result
  // per copy, in order; after a failure (reason in `erro`) nothing more is copied and the
  // copies still to make are Falhou. `gravados` are files already written under their names
  // without a sync of their own (a document's protocol beside it): their contents and folders
  // reach the disk with the copies', in the same syncs, before any copy takes its name; one that
  // cannot be synced fails them all.
  struct Copia {
    std::filesystem::path origem;
    std::filesystem::path destino;
  };
  static std::vector<Resultado> CopiarJuntos(const std::vector<Copia>& copias, std::string& erro,
                                             const std::vector<std::filesystem::path>& gravados = {});
  // Same size and the same SHA-256; false when either cannot be read.
  static bool MesmoConteudo(const std::filesystem::path& a, const std::filesystem::path& b);

 private:
  // `descricao` opens the message of a read-back that does not match.
  static Resultado GravarNovo(const std::filesystem::path& destino, const std::string& bytes,
                              const std::string& descricao, std::string& erro);
};

}  // namespace jox
