#pragma once

#include <exception>
#include <string>

#include "component/messages/TRetConsSitNFe.h"
#include "component/services/TNFeWebService.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"
#include "model/TProcNFe.h"

namespace jox {

class TNotasFiscais;

// Asks for the situation of one NF-e by its access key (consSitNFe) and brings the stored
// document of the component's list up to date with the protocol, cancellation or events
// reported.
class TNFeConsulta : public TNFeWebService {
 public:
  TNFeConsulta(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeConsulta"; }
  void Clear() override;

  const std::string& NFeChave() const { return nfeChave_; }
  // Keeps the digits of a valid access key; anything else raises EZeltNFeException.
  void SetNFeChave(const std::string& AValue);

  const std::string& Protocolo() const { return protocolo_; }
  TDateTime DhRecbto() const { return dhRecbto_; }
  const std::string& XMotivo() const { return situacao_.xMotivo; }
  const std::string& versao() const { return situacao_.versao; }
  TkdwTipoAmbiente TpAmb() const { return situacao_.tpAmb; }
  const std::string& verAplic() const { return situacao_.verAplic; }
  int cStat() const { return situacao_.cStat; }
  int cUF() const { return situacao_.cUF; }
  // The document with its events (NFeDFe), when the answer carried events.
  const std::string& RetNFeDFe() const { return retNFeDFe_; }
  const TProcNFe& protNFe() const { return protNFe_; }
  const TRetCancNFe& retCancNFe() const { return retCancNFe_; }
  const TRetEventoNFeCollection& procEventoNFe() const { return procEventoNFe_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;
  // The key's state, which may differ from the configured one.
  std::string MontarUFCabecalho() override;
  std::string PrefixoDataHoraArquivo() override { return nfeChave_; }

 private:
  // The answer's code is a processed or a cancelled one.
  bool Sucesso() const;
  void AtualizarNota(const TRetConsSitNFe& retorno);

  TNotasFiscais& notasFiscais_;
  std::string nfeChave_;
  std::string protocolo_;
  TDateTime dhRecbto_ = 0;
  SituacaoRetorno situacao_;
  std::string retNFeDFe_;
  TProcNFe protNFe_;
  TRetCancNFe retCancNFe_;
  TRetEventoNFeCollection procEventoNFe_;
};

}  // namespace jox
