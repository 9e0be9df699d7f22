#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "component/ssl/TDFeSSLTypes.h"
#include "model/CodigosGerais.h"
#include "model/TTimeZoneConf.h"

namespace jox {

class TConfiguracoes;
class TDFeSSL;

// Web-service options: the authority's state and environment, proxy and time-out (forwarded
// to the certificate object), retries, and the text of the table of service addresses.
class TWebServicesConf {
 public:
  explicit TWebServicesConf(TConfiguracoes& owner) : owner_(owner) {}
  virtual ~TWebServicesConf() = default;
  TWebServicesConf(const TWebServicesConf&) = delete;
  TWebServicesConf& operator=(const TWebServicesConf&) = delete;

  // Only the 27 state abbreviations (exact case) are taken; anything else changes nothing.
  const std::string& UF() const { return uf_; }
  void SetUF(const std::string& value);
  int UFCodigo() const { return ufCodigo_; }  // IBGE code of UF

  TkdwTipoAmbiente Ambiente = taHomologacao;
  int AmbienteCodigo() const { return Ambiente == taProducao ? 1 : 2; }

  const std::string& ProxyHost() const { return proxyHost_; }
  void SetProxyHost(const std::string& value);
  const std::string& ProxyPort() const { return proxyPort_; }
  void SetProxyPort(const std::string& value);
  const std::string& ProxyUser() const { return proxyUser_; }
  void SetProxyUser(const std::string& value);
  // Never logged or shown.
  const std::string& ProxyPass() const { return proxyPass_; }
  void SetProxyPass(const std::string& value);

  int Tentativas() const { return tentativas_; }
  void SetTentativas(int value);  // 0 or less becomes 5
  unsigned IntervaloTentativas() const { return intervaloTentativas_; }
  void SetIntervaloTentativas(unsigned value);  // 1000 or less becomes 1000 (milliseconds)

  int TimeOut() const { return timeOut_; }  // milliseconds
  void SetTimeOut(int value);
  bool TimeOutPorThread() const { return timeOutPorThread_; }
  void SetTimeOutPorThread(bool value);
  TSSLType SSLType() const { return sslType_; }
  void SetSSLType(TSSLType value);
  // The largest answer taken from SEFAZ, in bytes: the HTTP body, and the documents of one
  // distribution answer once decompressed. Forwarded to the certificate object; 0 becomes the
  // default.
  std::size_t TamanhoMaximoResposta() const { return tamanhoMaximoResposta_; }
  void SetTamanhoMaximoResposta(std::size_t value);

  // The table of service addresses as lines; assigning copies them.
  const std::vector<std::string>& Params() const { return params_; }
  void SetParams(const std::vector<std::string>& lines) { params_ = lines; }
  // Fills Params from the file named by Arquivos.IniServicos when it exists, else from the
  // table built into the program under ResourceName.
  void LerParams();

  bool Visualizar = false;
  unsigned AguardarConsultaRet = 0;  // milliseconds before fetching a batch result
  bool AjustaAguardaConsultaRet = false;
  bool Salvar = false;  // also save the whole SOAP envelopes
  std::string QuebradeLinha = "|";
  TTimeZoneConf TimeZoneConf;
  std::string ResourceName = "ZeltServicos";

 protected:
  // The whole text of the file, or empty when there is no file.
  virtual std::string CarregarParamsDoArquivo();
  virtual std::string CarregarParamsDoRecurso();

  TConfiguracoes& owner_;

 private:
  TDFeSSL* SSLDoDono() const;

  std::string uf_ = "SP";
  int ufCodigo_ = 35;
  std::string proxyHost_, proxyPort_, proxyUser_, proxyPass_;
  int tentativas_ = 5;
  unsigned intervaloTentativas_ = 1000;
  int timeOut_ = 5000;
  bool timeOutPorThread_ = false;
  TSSLType sslType_ = LT_all;
  std::size_t tamanhoMaximoResposta_ = kTamanhoMaximoRespostaPadrao;
  std::vector<std::string> params_;
};

}  // namespace jox
