#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "model/TGeradorOpcoes.h"

namespace jox {

class TConfiguracoes;
class IDonoServicos;

// One SEFAZ exchange as a fixed sequence of steps (address, message, SOAP 1.2 envelope, saved
// request, HTTPS send, answer cut out and read, log, saved answer, clean-up); each service
// overrides only the steps in which it differs. Made once per owner and reused: the results
// of one call stay readable until the next.
class TDFeWebService {
 public:
  explicit TDFeWebService(IDonoServicos& AOwner);
  virtual ~TDFeWebService() = default;
  TDFeWebService(const TDFeWebService&) = delete;
  TDFeWebService& operator=(const TDFeWebService&) = delete;

  // The name the component's messages give for the service.
  virtual std::string ClassName() const { return "TDFeWebService"; }

  // Empties the message and the answer of the previous exchange.
  virtual void Clear();
  // Runs the whole exchange. True when the answer was received, read and judged a success;
  // false for an answer that is not one. Any failure raises through the owner's funnel and
  // ends as false only when the log handler takes it.
  virtual bool Executar();

  const std::string& SoapVersion() const { return soapVersion_; }
  const std::string& SoapEnvelopeAtributtes() const { return soapEnvelopeAtributtes_; }
  const std::string& HeaderElement() const { return headerElement_; }
  const std::string& BodyElement() const { return bodyElement_; }
  const std::string& CabMsg() const { return cabMsg_; }
  const std::string& DadosMsg() const { return dadosMsg_; }
  const std::string& EnvelopeSoap() const { return envelopeSoap_; }
  const std::string& RetornoWS() const { return retornoWS_; }
  const std::string& RetWS() const { return retWS_; }
  const std::string& Msg() const { return msg_; }
  const std::string& URL() const { return url_; }
  const std::string& VersaoServico() const { return versaoServico_; }
  const std::string& Servico() const { return servico_; }
  const std::string& SoapAction() const { return soapAction_; }
  const std::string& MimeType() const { return mimeType_; }
  TConfiguracoes& Configuracoes() const { return configuracoes_; }
  IDonoServicos& DFeOwner() const { return dfeOwner_; }
  const std::string& ArqEnv() const { return arqEnv_; }
  const std::string& ArqResp() const { return arqResp_; }

  // Shows a logged text that asks to be shown (WebServices.Visualizar) and that no log
  // handler took: the screen's message box. Without a handler nothing is shown.
  std::function<void(const std::string&)> OnVisualizar;

 protected:
  virtual void RegistrarLog(const std::string& Msg, bool Exibir = false);
  // Through the owner's funnel: raises unless the log handler takes the failure.
  virtual void LevantarExcecao(const std::string& Msg, const std::exception* E = nullptr);
  virtual void PrepararServico();
  virtual void DefinirServicoEAction();
  virtual void DefinirURL();
  virtual void DefinirDadosMsg();
  virtual void PassarParametrosIntegrador();
  virtual void MontarEnvelopeSoap();
  virtual void GravarRequisicao();
  virtual void TransmitirEnvelope();
  virtual bool TratarResposta();
  virtual void GravarRetorno();
  virtual void EncerrarServico();
  virtual void ExigirRetornoWS();
  virtual std::string MontarNameSpaceWsdl();
  // Signs ConteudoXML on docElement/infElement into DadosMsg; a failure goes to the funnel
  // with MsgErro in front.
  virtual void AssinarFragmento(const std::string& ConteudoXML, const std::string& docElement,
                                const std::string& IdSignature,
                                const std::string& SelectionNamespaces,
                                const std::string& SignatureNode, const std::string& MsgErro,
                                const std::string& infElement);
  virtual std::string TextoLogServico();
  virtual std::string TextoErroServico(const std::exception& E);
  virtual std::string MontarConteudoCabecalho();
  virtual std::string GerarVersaoDadosSoap();
  virtual std::string MontarUFCabecalho();
  // The local date and time now as "yyyymmddhhnnss".
  virtual std::string PrefixoDataHoraArquivo();

  bool TemIntegrador() const;
  // The configuration's writer options into a message's writer, and the configured time zone
  // into the process-wide setting, so the message's date-times carry this component's offset.
  void CopiarOpcoesGerador(TGeradorOpcoes& Opcoes);

  // RetWS := the trimmed content of the first of the result elements found in RetornoWS with
  // some content (the name in any case, else behind a namespace prefix); then ExigirRetornoWS.
  void ExtrairRetWS(const std::vector<std::string_view>& elementos);
  // RetWS as the answer readers take it: entities of an escaped answer decoded once, and text
  // that is not UTF-8 read as Windows-1252.
  std::string RetWSParaLeitura() const;
  // The answer just read handed to the owner, once per exchange: a service whose answer brings
  // files of its own hands it over before it writes them.
  void EntregarResposta();

  // Raised after a failure the log handler took, where going on would send what must not be
  // sent: Executar ends there with false.
  struct ExecucaoInterrompida {};
  // Reports the failure through the funnel; when the log handler takes it, the exchange still
  // ends here (nothing is sent).
  [[noreturn]] void Interromper(const std::string& Msg);

  // Raises "<passo> não implementado para: <ClassName()>" through the funnel.
  void NaoImplementado(const std::string& passo);

  std::string soapVersion_;
  std::string soapEnvelopeAtributtes_;
  std::string headerElement_;
  std::string bodyElement_;
  std::string cabMsg_;
  std::string dadosMsg_;
  std::string envelopeSoap_;
  std::string retornoWS_;
  std::string retWS_;
  std::string msg_;
  std::string url_;
  std::string versaoServico_;
  std::string servico_;
  std::string soapAction_;
  std::string mimeType_;
  TConfiguracoes& configuracoes_;
  IDonoServicos& dfeOwner_;
  std::string arqEnv_;
  std::string arqResp_;

 private:
  bool respostaEntregue_ = false;
  void Transmitir();
  void TransmitirPeloIntegrador();
};

}  // namespace jox
