#pragma once

#include <string_view>

#include "component/config/TConfiguracoesNFe.h"
#include "model/CodigosGerais.h"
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
  // A document known by its access key alone: the model (digits 21-22) and the emission type
  // (digit 35) the key holds; the environment stays the one set, which the key does not hold.
  void aplicarPelaChave(std::string_view chave) {
    if (chave.size() != 44) return;
    conf_.Geral().SetModeloDF(chave.substr(20, 2) == "65" ? moNFCe : moNFe);
    conf_.Geral().SetFormaEmissao(CodigoToTipoEmissao(chave.substr(34, 1)));
    conf_.Geral().VersaoDF = ve400;
  }

 private:
  TConfiguracoesNFe& conf_;
  TkdwModeloDF modelo_;
  TkdwTipoEmissao forma_;
  TkdwVersaoDF versao_;
  TkdwTipoAmbiente ambiente_;
};

}  // namespace jox
