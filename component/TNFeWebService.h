#pragma once

#include <string>

#include "component/TDFeSSLTypes.h"
#include "component/TDFeWebService.h"
#include "model/CodigosNFe.h"

namespace jox {

class TConfiguracoesNFe;
class TZeltNFe;

// The steps every NF-e service shares: the address by layout from the component's table, no
// SOAP header from layout 4.00 on, the layout version in the header below it, the component's
// status while the exchange runs, and the HTTPS transport (never the integrator) for the NF-e.
class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(TZeltNFe& AOwner);

  std::string ClassName() const override { return "TNFeWebService"; }
  void Clear() override;

  TStatusZeltNFe Status() const { return status_; }
  TLayOut Layout() const { return layout_; }
  TConfiguracoesNFe& ConfiguracoesNFe() const { return configuracoesNFe_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void PassarParametrosIntegrador() override;
  void TransmitirEnvelope() override;
  void EncerrarServico() override;
  std::string GerarVersaoDadosSoap() override;

  TZeltNFe& ZeltNFe() const { return zeltNFe_; }

  TSSLType oldSSLType_ = LT_all;
  std::string oldHeaderElement_;
  TStatusZeltNFe status_ = stIdle;
  TLayOut layout_ = LayNfeStatusServico;

 private:
  TZeltNFe& zeltNFe_;
  TConfiguracoesNFe& configuracoesNFe_;
};

}  // namespace jox
