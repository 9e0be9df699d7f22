#pragma once

#include "component/config/TConfiguracoesNFe.h"
#include "model/TNFe.h"

namespace jox {

// The component's settings the exchange of a document issued before changes (the document's
// model, type and environment, which need not be the operator's now: a queued NFC-e, a document
// asked about after a crash), given back when it ends.
class ConfiguracaoDoEnvio {
 public:
  explicit ConfiguracaoDoEnvio(TConfiguracoesNFe& conf)
      : conf_(conf),
        modelo_(conf.Geral().ModeloDF()),
        forma_(conf.Geral().FormaEmissao()),
        versao_(conf.Geral().VersaoDF),
        ambiente_(conf.WebServices().Ambiente) {}
  ~ConfiguracaoDoEnvio() {
    conf_.Geral().SetModeloDF(modelo_);
    conf_.Geral().SetFormaEmissao(forma_);
    conf_.Geral().VersaoDF = versao_;
    conf_.WebServices().Ambiente = ambiente_;
  }
  ConfiguracaoDoEnvio(const ConfiguracaoDoEnvio&) = delete;
  ConfiguracaoDoEnvio& operator=(const ConfiguracaoDoEnvio&) = delete;

  void aplicar(const TNFe& nfe) {
    conf_.Geral().SetModeloDF(nfe.Ide.modelo == 55 ? moNFe : moNFCe);
    conf_.Geral().SetFormaEmissao(nfe.Ide.tpEmis);
    conf_.Geral().VersaoDF = ve400;
    conf_.WebServices().Ambiente = nfe.Ide.tpAmb;
  }

 private:
  TConfiguracoesNFe& conf_;
  TkdwModeloDF modelo_;
  TkdwTipoEmissao forma_;
  TkdwVersaoDF versao_;
  TkdwTipoAmbiente ambiente_;
};

}  // namespace jox
