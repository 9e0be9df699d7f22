#pragma once

#include "app/core/AppContext.h"
#include "txt/FerramentasCpfCnpj.h"

namespace jox {

class EditorTxt;

// P_SEMCPFCNPJ on the window: the CNPJ or CPF typed into its masked boxes, checked and launched
// into the queued TXT in place of the recipient's number (the editor then saves and closes), or
// the panel closed without launching.
class CpfCnpjTxt {
 public:
  CpfCnpjTxt(AppContext& ctx, EditorTxt& editor) : ctx_(ctx), editor_(editor) {}

  // "Lançar o C.N.P.J. ", "Lançar o C.P.F. ", and closing without launching (also Esc).
  void BitBtn6Click() { lancar(TipoDocumento::Cnpj); }
  void BitBtn15Click() { lancar(TipoDocumento::Cpf); }
  void BitBtn16Click() { fecharSemLancar(); }

 private:
  void lancar(TipoDocumento tipo);
  // The editor closed without saving, then the panel.
  void fecharSemLancar();

  AppContext& ctx_;
  EditorTxt& editor_;
};

}  // namespace jox
