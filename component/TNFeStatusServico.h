#pragma once

#include <exception>
#include <string>

#include "component/TNFeWebService.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"

namespace jox {

// Asks whether the authority's NF-e service is working (consStatServ); answered 107 when it is.
// Its average time can set the wait before a batch result is fetched.
class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(TZeltNFe& AOwner);

  std::string ClassName() const override { return "TNFeStatusServico"; }
  void Clear() override;

  const std::string& versao() const { return versao_; }
  TkdwTipoAmbiente tpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cUF() const { return cUF_; }
  TDateTime dhRecbto() const { return dhRecbto_; }
  int TMed() const { return tMed_; }  // seconds
  TDateTime dhRetorno() const { return dhRetorno_; }
  const std::string& xObs() const { return xObs_; }

 protected:
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;
  std::string TextoErroServico(const std::exception& E) override;

 private:
  std::string versao_;
  TkdwTipoAmbiente tpAmb_ = taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  std::string xMotivo_;
  int cUF_ = 0;
  TDateTime dhRecbto_ = 0;
  int tMed_ = 0;
  TDateTime dhRetorno_ = 0;
  std::string xObs_;
};

}  // namespace jox
