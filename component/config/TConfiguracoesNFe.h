#pragma once

#include "component/config/TArquivosConfNFe.h"
#include "component/config/TConfiguracoes.h"
#include "component/config/TGeralConfNFe.h"

namespace jox {

// The settings tree of the NF-e component: NF-e general options (model, layout, security
// code) and NF-e folders; its table of service addresses is "ZeltNFeServicos".
class TConfiguracoesNFe : public TConfiguracoes {
 public:
  explicit TConfiguracoesNFe(IDonoConfiguracoes* owner = nullptr);

  TGeralConfNFe& Geral() { return static_cast<TGeralConfNFe&>(TConfiguracoes::Geral()); }
  TArquivosConfNFe& Arquivos() {
    return static_cast<TArquivosConfNFe&>(TConfiguracoes::Arquivos());
  }
};

}  // namespace jox
