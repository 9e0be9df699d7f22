#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "app/AppContext.h"
#include "txt/FerramentasCpfCnpj.h"

namespace jox {

class EditorTxt;

// The recipient's identification on the window: the CNPJ or CPF typed into P_SEMCPFCNPJ and
// launched into the queued TXT (which the editor then saves and closes), and the recipient
// registry query (P_CONSCAD) with the writing of its answer into the TXT.
class CpfCnpjTxt {
 public:
  CpfCnpjTxt(AppContext& ctx, EditorTxt& editor) : ctx_(ctx), editor_(editor) {}

  // "Lançar o C.N.P.J. ", "Lançar o C.P.F. ", and closing without launching (also Esc).
  void BitBtn6Click() { lancar(TipoDocumento::Cnpj); }
  void BitBtn15Click() { lancar(TipoDocumento::Cpf); }
  void BitBtn16Click();

  // Image115Click: the registry query of the first queued file's recipient; Image117Click hides
  // its answer.
  void Image115Click();
  void Image117Click();
  // B_GRAVACONSCAD: the answer into the file the query read, refused when that file is gone or
  // changed since (it may have been issued and filed meanwhile).
  void B_GRAVACONSCADClick();

 private:
  void lancar(TipoDocumento tipo);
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
