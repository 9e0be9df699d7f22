#pragma once

#include <memory>
#include <string>

#include "component/messages/TRetConsReciDFe.h"
#include "component/services/ServicoLote.h"

namespace jox {

// The query of a batch result by its receipt, shared by the two result services: consReciNFe
// out, retConsReciNFe read into the service's fields.
class ConsultaReciboLote : public ServicoLote {
 public:
  // Also replaces the answer by a new empty one.
  void Clear() override;

  std::string Recibo() const;  // trimmed
  void SetRecibo(const std::string& value) { recibo_ = value; }
  int cMsg() const { return cMsg_; }
  const std::string& xMsg() const { return xMsg_; }
  const TRetConsReciDFe& NFeRetorno() const { return *nfeRetorno_; }

 protected:
  // cStatSucesso: the answer's code that makes TratarResposta true.
  ConsultaReciboLote(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais, int cStatSucesso);

  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  // The lines both services log, up to the state.
  std::string TextoLogServico() override;

  std::unique_ptr<TRetConsReciDFe> nfeRetorno_;

 private:
  const int cStatSucesso_;
  std::string recibo_;
  int cMsg_ = 0;
  std::string xMsg_;
};

}  // namespace jox
