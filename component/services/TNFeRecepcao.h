#pragma once

#include <memory>
#include <string>

#include "component/messages/TRetConsSitNFe.h"
#include "component/messages/TretEnvNFe.h"
#include "component/services/ServicoLote.h"
#include "model/DateTime.h"

namespace jox {

class TNotasFiscais;

// Sends the signed documents of the component's list as one batch (enviNFe). Asynchronously
// the authority answers 103 with a receipt; synchronously it may answer the protocol at once,
// which is then joined to its document.
class TNFeRecepcao : public ServicoLote {
 public:
  TNFeRecepcao(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais);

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

  TDateTime dhRecbto() const { return dhRecbto_; }
  int TMed() const { return tMed_; }  // seconds
  const TRetConsSitNFe& NFeRetornoSincrono() const { return *nfeRetornoSincrono_; }
  const TretEnvNFe& NFeRetorno() const { return *nfeRetorno_; }

 protected:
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
  TDateTime dhRecbto_ = 0;
  int tMed_ = 0;
  bool sincrono_ = false;
  bool zipado_ = false;
  std::unique_ptr<TRetConsSitNFe> nfeRetornoSincrono_;
  std::unique_ptr<TretEnvNFe> nfeRetorno_;
  std::string chNFe_;  // of the synchronous answer, for the log
};

}  // namespace jox
