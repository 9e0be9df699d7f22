#pragma once

#include "app/core/AppContext.h"
#include "txt/Auditor.h"
#include "txt/EtapasImportacao.h"

namespace jox {

class EditorTxt;

// The TXT auditor on the window (Image103Click): it audits the working text through the record
// editor's cursor and shows what it found: the editor on the faulty field, P_DEFCST for an item
// without ICMS record, P_SEMCPFCNPJ for the recipient's number. From the editor a clean text is
// announced; as the importer's pre-validation nothing is said unless something is wrong, and
// the editor then opens as from the main panel (the import ends on it).
class AuditorTxt {
 public:
  AuditorTxt(AppContext& ctx, EditorTxt& editor) : ctx_(ctx), editor_(editor) {}

  void Image103Click() { auditar(); }
  // The importer's pre-validation (on the editor's first page) and the last tool of its failure
  // path.
  void ligarImportador(EtapasImportacao& etapas);

 private:
  // The working text audited as the panel shown asks (the editor's audit or the importer's
  // pre-validation), the audit's one rewrite put into it, and what it found shown.
  void auditar();

  void mostrar(const ResultadoAuditoria& r, ModoAuditoria modo);

  AppContext& ctx_;
  EditorTxt& editor_;
};

}  // namespace jox
