#pragma once

#include "app/core/AppContext.h"
#include "stored/IFormularioDocumento.h"

namespace jox {

// The stored-document tools' prints over the window's print settings: the options of the
// document's form filled as the emission fills them, then changed where the tool asks, and the
// form linked through the printed-forms port. Without that port nothing is linked, and the
// component's print tells that no form is there.
class FormularioDocumentoJanela : public IFormularioDocumento {
 public:
  explicit FormularioDocumentoJanela(AppContext& ctx) : ctx_(ctx) {}

  void vincular(const ImpressaoDocumento& impressao) override;
  // The options lose their mark and the form linked last is linked again without it.
  void limparMarcas() override;

 private:
  void ligar(bool nfce);

  AppContext& ctx_;
  bool ultimoNFCe_ = false;
  bool vinculado_ = false;
};

}  // namespace jox
