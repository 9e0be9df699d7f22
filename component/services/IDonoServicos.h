#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <string>

#include "model/CodigosGerais.h"
#include "model/CodigosNFe.h"

namespace jox {

class TDFeWebService;

class TConfiguracoesNFe;
class TDFeSSL;
class TEventoNFe;
class TNotasFiscais;
class TZeltIntegrador;

// May carry an exchange instead of the transport, giving the answer and the result codes.
using TZeltDFeOnTransmit =
    std::function<void(const std::string& Dados, const std::string& URL,
                       const std::string& SoapAction, const std::string& MimeType,
                       std::string& Resposta, int& HTTPResultCode, int& InternalErrorCode)>;
// Told of a failed exchange; may ask for another attempt or take the failure.
using TZeltDFeOnTransmitError = std::function<void(
    int HttpError, int InternalError, const std::string& URL, const std::string& DadosEnviados,
    const std::string& SoapAction, bool& Retentar, bool& Tratado)>;

// What the web services ask of the component that owns them.
class IDonoServicos {
 public:
  virtual ~IDonoServicos() = default;

  // The certificate and its transport.
  virtual TDFeSSL& SSL() = 0;

  // The settings and the table of service addresses.
  virtual TConfiguracoesNFe& Configuracoes() = 0;
  virtual std::string GetNomeModeloDFe() = 0;
  virtual std::string GetNameSpaceURI() = 0;
  virtual std::string VersaoParaTexto(double Versao) = 0;
  virtual void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL, std::string& Servico,
                                  std::string& SoapAction) = 0;
  virtual void LerServicoDeParams(const std::string& ModeloDFe, const std::string& UF,
                                  TkdwTipoAmbiente TipoAmbiente, const std::string& NomeServico,
                                  double& Versao, std::string& URL) = 0;
  virtual void LerServicoDeParams(TLayOut LayOutServico, double& Versao, std::string& URL,
                                  std::string& Servico, std::string& SoapAction) = 0;
  virtual std::string LerVersaoDeParams(TLayOut LayOutServico) = 0;
  virtual std::string GerarNomeArqSchema(TLayOut ALayOut, double VersaoServico) = 0;
  virtual std::string GerarNomeArqSchemaEvento(TSchemaNFe ASchemaEventoNFe,
                                               double VersaoServico) = 0;

  // The documents and events sent, and the files of the exchanges.
  virtual TNotasFiscais& NotasFiscais() = 0;
  virtual TEventoNFe& EventoNFe() = 0;
  virtual bool Gravar(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                      const std::filesystem::path& aPath = {}, bool ConteudoEhUTF8 = true) = 0;
  virtual bool GravarTroca(const std::filesystem::path& NomeArquivo, const std::string& ConteudoXML,
                           const std::filesystem::path& aPath = {}) = 0;

  // A request made and signed, about to leave (before its record is written): the owner marks
  // what it must find again after a crash. An exception stops the exchange: nothing is sent.
  virtual void RequisicaoPronta(const TDFeWebService& servico) = 0;
  // An answer was read (its service's TratarResposta took it), before its record or anything
  // it brings is written: the owner keeps what it must not lose of it first.
  virtual void RespostaLida(const TDFeWebService& servico) = 0;

  // The log, the funnel of failures and the status shown while an exchange runs.
  virtual void FazerLog(const std::string& Msg, bool& Tratado) = 0;
  virtual void GerarException(const std::string& Msg, const std::exception* E = nullptr) = 0;
  virtual void SetStatus(TStatusZeltNFe value) = 0;

  // The linked integrator, and the caller's own transport and its failure handler.
  virtual TZeltIntegrador* Integrador() const = 0;
  virtual void SetIntegrador(TZeltIntegrador* value) = 0;
  virtual const TZeltDFeOnTransmit& GanchoTransmissao() const = 0;
  virtual const TZeltDFeOnTransmitError& GanchoErroTransmissao() const = 0;
};

}  // namespace jox
