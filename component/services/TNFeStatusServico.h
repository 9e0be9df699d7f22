#pragma once

#include <exception>
#include <string>

#include "component/services/TNFeWebService.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"

namespace jox {

// Asks whether the authority's NF-e service is working (consStatServ); answered 107 when it is.
// Its average time can set the wait before a batch result is fetched.
class TNFeStatusServico : public TNFeWebService {
 public:
  explicit TNFeStatusServico(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TNFeStatusServico"; }
  void Clear() override;

  const std::string& versao() const { return situacao_.versao; }
  TkdwTipoAmbiente tpAmb() const { return situacao_.tpAmb; }
  const std::string& verAplic() const { return situacao_.verAplic; }
  int cStat() const { return situacao_.cStat; }
  const std::string& xMotivo() const { return situacao_.xMotivo; }
  int cUF() const { return situacao_.cUF; }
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
  SituacaoRetorno situacao_;
  TDateTime dhRecbto_ = 0;
  int tMed_ = 0;
  TDateTime dhRetorno_ = 0;
  std::string xObs_;
};

}  // namespace jox
