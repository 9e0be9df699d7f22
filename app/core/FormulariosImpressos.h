#pragma once

#include <memory>

#include "app/core/IFormulariosImpressos.h"
#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"

namespace jox {

class IPrintSink;
class ReportFonts;

// The window's two printed forms, DANFE (NF-e) and DANFEC (NFC-e receipt), sharing one
// printer and one set of fonts. Linking one to the document component unlinks the other, so
// every print links the form it needs with the window's options first. The printer is reached
// through one that may draw the road's jobs on a thread of its own.
class FormulariosImpressos : public IFormulariosImpressos {
 public:
  FormulariosImpressos(IPrintSink& impressora, std::shared_ptr<ReportFonts> fontes);

  void vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& opcoes) override;
  void vincularDANFCe(TZeltNFe& componente, const OpcoesDANFCe& opcoes) override;
  IPrintSink* impressora() override { return &segundoPlano_; }
  ImpressoraEmSegundoPlano* emSegundoPlano() override { return &segundoPlano_; }

  TZeltNFeDANFeRL& DANFE() { return danfe_; }
  TZeltNFeDANFCeRL& DANFEC() { return danfec_; }

 private:
  // Before the forms: they print through it, and it ends after them.
  ImpressoraEmSegundoPlano segundoPlano_;
  TZeltNFeDANFeRL danfe_;
  TZeltNFeDANFCeRL danfec_;
};

}  // namespace jox
