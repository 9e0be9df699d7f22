#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "component/TNFeWebService.h"
#include "component/TRetConsReciDFe.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"

namespace jox {

class TNotasFiscais;

// Fetches the result of a batch by its receipt (consReciNFe), asking again while the authority
// answers 105 (still in processing), and joins each protocol to its document.
class TNFeRetRecepcao : public TNFeWebService {
 public:
  TNFeRetRecepcao(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeRetRecepcao"; }
  // Also erases the protocol fields that the previous result gave the documents.
  void Clear() override;
  // Waits AguardarConsultaRet, then asks at most Tentativas + 1 times, at least one second
  // apart; true when the batch was processed and some document confirmed.
  bool Executar() override;
  // Joins the protocols of the last answer to their documents; true when any document of the
  // list is confirmed.
  bool ProcessarProtocolosDoLote();

  std::string Recibo() const;  // trimmed
  void SetRecibo(const std::string& value) { recibo_ = value; }
  const std::string& Protocolo() const { return protocolo_; }
  void SetProtocolo(const std::string& value) { protocolo_ = value; }
  const std::string& ChaveNFe() const { return chaveNFe_; }
  void SetChaveNFe(const std::string& value) { chaveNFe_ = value; }

  const std::string& versao() const { return versao_; }
  TkdwTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  int cUF() const { return cUF_; }
  const std::string& xMotivo() const { return xMotivo_; }
  int cMsg() const { return cMsg_; }
  const std::string& xMsg() const { return xMsg_; }
  TkdwVersaoDF VersaoDF() const { return versaoDF_; }
  const TRetConsReciDFe& NFeRetorno() const { return *nfeRetorno_; }

  // How the loop waits; tests replace it to see the waits without spending them.
  std::function<void(std::chrono::milliseconds)> Aguardar;

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  // Restores the transport; the loop reports idle once, at its end.
  void EncerrarServico() override;
  std::string TextoLogServico() override;
  std::string PrefixoDataHoraArquivo() override;

 private:
  std::string recibo_;
  std::string protocolo_;
  std::string chaveNFe_;
  TNotasFiscais& notasFiscais_;
  std::string versao_;
  TkdwTipoAmbiente tpAmb_ = taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  int cUF_ = 0;
  std::string xMotivo_;
  int cMsg_ = 0;
  std::string xMsg_;
  TkdwVersaoDF versaoDF_ = ve400;
  std::unique_ptr<TRetConsReciDFe> nfeRetorno_;
};

}  // namespace jox
