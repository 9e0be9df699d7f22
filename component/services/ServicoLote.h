#pragma once

#include <string>

#include "component/services/TNFeWebService.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"

namespace jox {

class TNotasFiscais;

// What the batch services share: the documents, not the configuration, rule the layout version,
// the SOAP header and the address (model, state and environment of the first document), and
// the answers carry the same leading fields.
class ServicoLote : public TNFeWebService {
 public:
  // A service's layouts (authorisation, else the old reception) and its WSDL names: of the
  // old reception, of the authorisation below 4.00, and of the authorisation at 4.00 with its
  // method (those two only when the address table gives none).
  struct Nomes {
    TLayOut layoutAutorizacao;
    TLayOut layoutAntigo;
    const char* servicoAntigo;
    const char* servicoAutorizacao;
    const char* servico4;
    const char* metodo4;
  };

  // Empties the answer's fields; environment and state come from the configuration.
  void Clear() override;

  const std::string& versao() const { return situacao_.versao; }
  TkdwTipoAmbiente TpAmb() const { return situacao_.tpAmb; }
  const std::string& verAplic() const { return situacao_.verAplic; }
  int cStat() const { return situacao_.cStat; }
  int cUF() const { return situacao_.cUF; }
  const std::string& xMotivo() const { return situacao_.xMotivo; }
  TkdwVersaoDF VersaoDF() const { return versaoDF_; }

 protected:
  // The derived service runs Clear once it is complete.
  ServicoLote(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais, const Nomes& nomes);

  void PrepararServico() override;
  // Raises EZeltNFeException when the first document's environment is not the configured one,
  // so that a production document never goes to homologation or the reverse.
  void DefinirURL() override;
  void DefinirServicoEAction() override;

  TNotasFiscais& NotasFiscais() const { return notasFiscais_; }

  SituacaoRetorno situacao_;
  TkdwVersaoDF versaoDF_ = ve400;
  TkdwModeloDF modelo_ = moNFe;  // of the first document, once the address is known

 private:
  TNotasFiscais& notasFiscais_;
  const Nomes nomes_;
};

}  // namespace jox
