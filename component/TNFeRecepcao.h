#pragma once

#include <memory>
#include <string>

#include "component/TNFeWebService.h"
#include "component/TRetConsSitNFe.h"
#include "component/TretEnvNFe.h"
#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"

namespace jox {

class TNotasFiscais;

// Sends the signed documents of the component's list as one batch (enviNFe). Asynchronously
// the authority answers 103 with a receipt; synchronously it may answer the protocol at once,
// which is then joined to its document.
class TNFeRecepcao : public TNFeWebService {
 public:
  TNFeRecepcao(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeRecepcao"; }
  void Clear() override;

  std::string Lote() const;  // trimmed
  void SetLote(const std::string& value) { lote_ = value; }
  void SetLote(int value) { lote_ = std::to_string(value); }
  std::string Recibo() const;  // trimmed
  bool Sincrono() const { return sincrono_; }
  void SetSincrono(bool value) { sincrono_ = value; }
  bool Zipado() const { return zipado_; }
  void SetZipado(bool value) { zipado_ = value; }

  const std::string& versao() const { return versao_; }
  TkdwTipoAmbiente TpAmb() const { return tpAmb_; }
  const std::string& verAplic() const { return verAplic_; }
  int cStat() const { return cStat_; }
  int cUF() const { return cUF_; }
  const std::string& xMotivo() const { return xMotivo_; }
  TDateTime dhRecbto() const { return dhRecbto_; }
  int TMed() const { return tMed_; }  // seconds
  TkdwVersaoDF VersaoDF() const { return versaoDF_; }
  const TRetConsSitNFe& NFeRetornoSincrono() const { return *nfeRetornoSincrono_; }
  const TretEnvNFe& NFeRetorno() const { return *nfeRetorno_; }

 protected:
  void PrepararServico() override;
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  void PassarParametrosIntegrador() override;
  bool TratarResposta() override;
  std::string TextoLogServico() override;
  // The batch number, or the receipt of a synchronous answer that gave one.
  std::string PrefixoDataHoraArquivo() override;

 private:
  bool LeituraAssincrona() const;
  bool TratarRespostaSincrona(const std::string& texto);

  std::string lote_;
  std::string recibo_;
  TNotasFiscais& notasFiscais_;
  std::string versao_;
  TkdwTipoAmbiente tpAmb_ = taHomologacao;
  std::string verAplic_;
  int cStat_ = 0;
  int cUF_ = 0;
  std::string xMotivo_;
  TDateTime dhRecbto_ = 0;
  int tMed_ = 0;
  bool sincrono_ = false;
  bool zipado_ = false;
  TkdwVersaoDF versaoDF_ = ve400;
  std::unique_ptr<TRetConsSitNFe> nfeRetornoSincrono_;
  std::unique_ptr<TretEnvNFe> nfeRetorno_;
  TkdwModeloDF modelo_ = moNFe;
  std::string chNFe_;  // of the synchronous answer, for the log
};

}  // namespace jox
