#pragma once

#include <exception>
#include <string>

#include "component/services/TNFeWebService.h"

namespace jox {

// Sends a message the caller wrote to the address and action the caller gives, and hands back
// the body of the answer as received; nothing is read, judged or saved.
class TNFeEnvioWebService : public TNFeWebService {
 public:
  explicit TNFeEnvioWebService(IDonoServicos& AOwner);

  std::string ClassName() const override { return "TNFeEnvioWebService"; }
  void Clear() override;

  const std::string& XMLEnvio() const { return xmlEnvio_; }
  void SetXMLEnvio(const std::string& value) { xmlEnvio_ = value; }
  const std::string& URLEnvio() const { return urlEnvio_; }
  void SetURLEnvio(const std::string& value) { urlEnvio_ = value; }
  const std::string& SoapActionEnvio() const { return soapActionEnvio_; }
  void SetSoapActionEnvio(const std::string& value) { soapActionEnvio_ = value; }

  // The versao attribute of the root element of XMLEnvio, read when the message is made.
  const std::string& Versao() const { return versao_; }

 protected:
  void DefinirURL() override;
  void DefinirServicoEAction() override;
  void DefinirDadosMsg() override;
  bool TratarResposta() override;
  std::string GerarVersaoDadosSoap() override;
  std::string TextoErroServico(const std::exception& E) override;

 private:
  std::string xmlEnvio_;
  std::string urlEnvio_;
  std::string soapActionEnvio_;
  std::string versao_;
};

}  // namespace jox
