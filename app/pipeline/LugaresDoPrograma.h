#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace jox {

// Where the paths the program's own state files name (pending marks, the offline queue) may
// lead. Those files are outside input once a crash or an edit may have touched them: a path is
// used only when it is absolute and plain (no "." nor ".."), stands directly in the folder its
// role allows, and is no link itself. The folders of the tree (the working folder, NFE and TXT
// with their month folders, GERAXML, the watch folder) may be the operator's links, to another
// disk say: a path's folder is compared with its role's after both are resolved, as opening
// them resolves them; a link at the name the state file carries is still refused. Each check
// gives the reason a path is refused, in the operator's words, or none.
struct LugaresDoPrograma {
  std::filesystem::path trabalho;  // the working folder
  std::filesystem::path entrada;   // the watch folder

  // Told of a state file set aside: where it is now, and why.
  using Aviso =
      std::function<void(const std::filesystem::path& afastado, const std::string& motivo)>;

  // An archived document of the key: <trabalho>/NFE/P<yyyy>_<mm>/<key>-nfe.xml.
  std::optional<std::string> documentoArquivado(const std::filesystem::path& caminho,
                                                const std::string& chave) const;
  // The document of the key in the work folder: <trabalho>/GERAXML/<key>-nfe.xml.
  std::optional<std::string> documentoDeTrabalho(const std::filesystem::path& caminho,
                                                 const std::string& chave) const;
  // An input's archived copy: <trabalho>/TXT/P<yyyy>_<mm>/<name>.
  std::optional<std::string> copiaDeEntrada(const std::filesystem::path& caminho) const;
  // An input: <entrada>/<name>.
  std::optional<std::string> entradaDaPasta(const std::filesystem::path& caminho) const;

};

}  // namespace jox
