#pragma once

#include <exception>
#include <string>

#include "component/services/TNFeWebService.h"
#include "model/CodigosGerais.h"
#include "model/DateTime.h"

namespace jox {

// Voids a range of document numbers with a signed inutNFe and keeps the processed answer
// (procInutNFe) of a range voided now (102) or before (563).
class TConfiguracoesNFe;

class TNFeInutilizacao : public TNFeWebService {
 public:
  explicit TNFeInutilizacao(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TNFeInutilizacao"; }
  void Clear() override;

  // Inputs, kept from one exchange to the next.
  std::string CNPJ;
  int Modelo = 0;
  int Serie = 0;
  int Ano = 0;
  int NumeroInicial = 0;
  int NumeroFinal = 0;

  const std::string& Justificativa() const { return justificativa_; }
  // Trimmed; an empty or short text goes through the component's funnel.
  void SetJustificativa(const std::string& AValue);

  // The request's Id, set when the message is built.
  const std::string& ID() const { return id_; }

  const std::string& Protocolo() const { return protocolo_; }
  const std::string& versao() const { return situacao_.versao; }
  TkdwTipoAmbiente TpAmb() const { return situacao_.tpAmb; }
  const std::string& verAplic() const { return situacao_.verAplic; }
  int cStat() const { return situacao_.cStat; }
  const std::string& xMotivo() const { return situacao_.xMotivo; }
  int cUF() const { return situacao_.cUF; }
  TDateTime dhRecbto() const { return dhRecbto_; }
  // Full name of the saved processed answer.
  const std::string& NomeArquivo() const { return nomeArquivo_; }
  const std::string& XML_ProcInutNFe() const { return xmlProcInutNFe_; }

  // The processed answer (ProcInutNFe) of a request as sent (inutNFe, signed) and SEFAZ's
  // answer to it (retInutNFe), at the service's version: the text the service stores.
  static std::string MontarProcInutNFe(const std::string& versao, const std::string& pedido,
                                       const std::string& resposta);
  // The folder of the inutilização files of a CNPJ, as the configuration sets it.
  static std::string PastaInutilizacao(TConfiguracoesNFe& configuracoes, const std::string& cnpj);

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  void GravarRequisicao() override;
  bool TratarResposta() override;
  void GravarRetorno() override;
  std::string TextoLogServico() override;
  // The digits of the request's Id, so request, answer and processed file share one name.
  std::string PrefixoDataHoraArquivo() override;

 private:
  std::string PastaInutilizacao() { return PastaInutilizacao(ConfiguracoesNFe(), CNPJ); }

  std::string justificativa_;
  std::string id_;
  std::string protocolo_;
  SituacaoRetorno situacao_;
  TDateTime dhRecbto_ = 0;
  std::string nomeArquivo_;
  std::string xmlProcInutNFe_;
};

}  // namespace jox
