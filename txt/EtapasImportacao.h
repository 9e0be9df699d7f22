#pragma once

#include <functional>

namespace jox {

class TNFe;
class TZeltNFe;
struct VariaveisImportacao;

// The steps of other parts of the application that an import hands over to. Each is empty until
// its part is built, and an empty step does nothing.
struct EtapasImportacao {
  // Pre-validation: the auditor over the work text, on the editor's first page.
  std::function<void()> auditarAntes;
  // After a failure: the record editor on the queued TXT, the tools panel and the auditor, in
  // this order.
  std::function<void()> abrirEditor;
  std::function<void()> abrirFerramentas;
  std::function<void()> auditar;
  // The pipeline's step after signing.
  std::function<void()> aposAssinatura;
  // The DANFE (model 55) or DANFC-e preview of the imported document, one copy, no PDF.
  std::function<void(TZeltNFe&)> previaDanfe;
  // The certificate check (CERTVEVENC): updates DiasCertificado.
  std::function<void(VariaveisImportacao&)> CERTVEVENC;
  // Right before signing in emission mode: true when the document's model, series and number
  // are already filed as authorised, and the caller has told the operator and dealt with the
  // input; then nothing is signed.
  std::function<bool(const TNFe&)> jaAutorizada;
  // The end of the homologation pre-run when a new number is imported: GERAXML work folder and,
  // with production configured, the production environment and NFC-e security code.
  std::function<void()> retornoProducao;
};

}  // namespace jox
