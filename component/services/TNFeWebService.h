#pragma once

#include <string>

#include "component/services/TDFeWebService.h"
#include "component/ssl/TDFeSSLTypes.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"

namespace jox {

class TConfiguracoesNFe;
class IDonoServicos;

// The steps every NF-e service shares: the address by layout from the component's table, no
// SOAP header from layout 4.00 on, the layout version in the header below it, the component's
// status while the exchange runs, and the HTTPS transport (never the integrator) for the NF-e.
class TNFeWebService : public TDFeWebService {
 public:
  explicit TNFeWebService(IDonoServicos& AOwner);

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

  // The fields an NF-e answer opens with, as a service keeps them until its next exchange.
  struct SituacaoRetorno {
    std::string versao;
    TkdwTipoAmbiente tpAmb = taHomologacao;
    std::string verAplic;
    int cStat = 0;
    std::string xMotivo;
    int cUF = 0;

    // From an answer reader, which names them alike.
    template <class Retorno>
    void Copiar(const Retorno& r) {
      versao = r.versao;
      tpAmb = r.tpAmb;
      verAplic = r.verAplic;
      cStat = r.cStat;
      xMotivo = r.xMotivo;
      cUF = r.cUF;
    }
  };

  // Each exchange starts from the service's own status, layout and file names.
  void DefinirValoresServico(TStatusZeltNFe AStatus, TLayOut ALayout, const std::string& AArqEnv,
                             const std::string& AArqResp);
  // Before any answer: nothing read, the configured environment and state.
  SituacaoRetorno SituacaoInicial() const;
  // The integrator's method for the service, with the environment flag and the code of the
  // configured layout that go with it.
  void PassarMetodoIntegrador(const std::string& AMetodo);

  TSSLType oldSSLType_ = LT_all;
  std::string oldHeaderElement_;
  TStatusZeltNFe status_ = stIdle;
  TLayOut layout_ = LayNfeStatusServico;

 private:
  TConfiguracoesNFe& configuracoesNFe_;
};

}  // namespace jox
