#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "txt/FerramentasCpfCnpj.h"

namespace jox {

class EditorTxt;

// The recipient registry query of the first queued file (Image115 on the main panel): SEFAZ's
// answer on P_CONSCAD, or P_SEMCPFCNPJ over the editor when the file's number is wrong; and the
// answer written into the file it was read from (B_GRAVACONSCAD).
class ConsultaDestinatario {
 public:
  ConsultaDestinatario(AppContext& ctx, EditorTxt& editor) : ctx_(ctx), editor_(editor) {}

  // Image115Click: the query; Image117Click hides its answer.
  void Image115Click() { consultar(); }
  void Image117Click();
  // B_GRAVACONSCAD: the answer into the file the query read, refused when that file is gone or
  // changed since (it may have been issued and filed meanwhile).
  void B_GRAVACONSCADClick();

 private:
  // The first queued file read, its recipient's number checked and asked of SEFAZ, the answer
  // shown (with the writing offered only for a registry entry).
  void consultar();

  void abrirCorrecao(TipoDocumento tipo, const std::string& digitos);

  // What the query read: the file, its lines and its bytes then.
  struct Consultado {
    std::filesystem::path caminho;
    std::vector<std::string> linhas;
    std::string bytes;
  };

  AppContext& ctx_;
  EditorTxt& editor_;
  std::optional<Consultado> consultado_;
};

}  // namespace jox
