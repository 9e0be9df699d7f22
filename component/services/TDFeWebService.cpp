/*
 * Runs one SOAP exchange as a fixed sequence whose steps derived services fill in. Executar
 * settles address and action, has dadosMsg_ built, wraps it in envelopeSoap_, records it and
 * transmits it. The raw answer lands in retornoWS_, ExtrairRetWS cuts the useful part into retWS_,
 * and TratarResposta reads that. The steps pass their results through these fields, so their order
 * matters. Failures go through LevantarExcecao to the owner, which may throw or return.
 */
#include "component/services/TDFeWebService.h"

#include <cctype>

#include "component/base/TZeltIntegrador.h"
#include "component/config/TConfiguracoes.h"
#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/MensagemComum.h"
#include "component/services/IDonoServicos.h"
#include "component/ssl/TDFeSSL.h"
#include "model/DateTime.h"
#include "model/DocumentUtils.h"
#include "model/EZeltDFeException.h"
#include "model/ScopeGuard.h"
#include "model/TLeitor.h"
#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"

namespace jox {

namespace {

// ASCII folding only, so that positions in the folded text are positions in the original.
std::string MinusculasAscii(std::string_view texto) {
  std::string r(texto);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// The cast keeps bytes above 127 from reaching isalnum as negative values, which is undefined.
bool CaractereDeNome(char c) {
  const unsigned char u = static_cast<unsigned char>(c);
  return std::isalnum(u) || c == '_' || c == '-' || c == '.';
}

// Keeps a search for one name from stopping at a longer one: "<nfeResultMsg2>" is not
// "<nfeResultMsg>". A name that ends with the text does not count either.
bool FimDeNome(std::string_view texto, std::size_t pos) {
  return pos < texto.size() && (texto[pos] == '>' || texto[pos] == '/' ||
                                std::isspace(static_cast<unsigned char>(texto[pos])));
}

// The content of the first element `nome` (any case) of `texto`; with `prefixado`, of the first
// one written as prefix:nome. False when there is none. `minusculo` is the text ASCII-folded, made
// once for all the names looked for.
bool ConteudoDoElemento(std::string_view texto, const std::string& minusculo, std::string_view nome,
                        bool prefixado, std::string& conteudo) {
  const std::string alvo = MinusculasAscii(nome);
  std::size_t pos = 0;
  while (true) {
    std::size_t inicioNome;
    if (prefixado) {
      pos = minusculo.find(":" + alvo, pos);
      if (pos == std::string::npos) return false;
      inicioNome = pos;
      // Back over the prefix to the "<" that opens the tag.
      while (inicioNome > 0 && CaractereDeNome(minusculo[inicioNome - 1])) --inicioNome;
      const bool temPrefixo = inicioNome < pos;
      // Rejects closing tags, where "/" stands before the prefix, and attributes such as
      // xmlns:nome, where a space does; the search goes on one character further.
      if (!temPrefixo || inicioNome == 0 || minusculo[inicioNome - 1] != '<' ||
          !FimDeNome(minusculo, pos + 1 + alvo.size())) {
        ++pos;
        continue;
      }
    } else {
      pos = minusculo.find("<" + alvo, pos);
      if (pos == std::string::npos) return false;
      inicioNome = pos + 1;
      if (!FimDeNome(minusculo, pos + 1 + alvo.size())) {
        ++pos;
        continue;
      }
    }
    // In "<a:nfeResultMsg>" the colon is at 2 and the prefix starts at 1, so this takes 14
    // characters, "a:nferesultmsg", and the closing tag must carry the same prefix.
    const std::string qualificado =
        prefixado ? minusculo.substr(inicioNome, pos + 1 + alvo.size() - inicioNome) : alvo;
    const std::size_t fimInicio = minusculo.find('>', inicioNome);
    if (fimInicio == std::string::npos) return false;
    // A self-closing element counts as found, with empty content.
    if (minusculo[fimInicio - 1] == '/') {
      conteudo.clear();
      return true;
    }
    const std::size_t fim = minusculo.find("</" + qualificado, fimInicio + 1);
    if (fim == std::string::npos) return false;
    // Positions come from the folded text but the content is cut from the original, so its case is
    // preserved.
    conteudo = std::string(texto.substr(fimInicio + 1, fim - fimInicio - 1));
    return true;
  }
}

// Tells an encoded answer from a plain one: "TWE=" passes, while XML fails at its first "<". Empty
// text and text with line breaks give false.
bool PareceBase64(std::string_view texto) {
  if (texto.empty() || texto.size() % 4 != 0) return false;
  std::size_t iguais = 0;
  for (std::size_t i = 0; i < texto.size(); ++i) {
    const char c = texto[i];
    if (c == '=') {
      ++iguais;
      continue;
    }
    // "=" only at the end.
    if (iguais > 0) return false;
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '/') return false;
  }
  return iguais <= 2;
}

}  // namespace

// soapVersion_ is the prefix of the envelope's elements, so it must be one that
// soapEnvelopeAtributtes_ declares.
TDFeWebService::TDFeWebService(IDonoServicos& AOwner)
    : soapVersion_("soap12"),
      soapEnvelopeAtributtes_(
          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
          "xmlns:xsd=\"http://www.w3.org/2001/XMLSchema\" "
          "xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\""),
      headerElement_("nfeCabecMsg"),
      bodyElement_("nfeDadosMsg"),
      configuracoes_(AOwner.Configuracoes()),
      dfeOwner_(AOwner) {
  TDFeWebService::Clear();
}

// Address, action and envelope are left alone here; PrepararServico calls this before it settles
// the first two again.
void TDFeWebService::Clear() {
  dadosMsg_.clear();
  retornoWS_.clear();
  retWS_.clear();
  msg_.clear();
  if (TemIntegrador()) dfeOwner_.Integrador()->Clear();
}

// Gives what TratarResposta returned, or false when the run was interrupted or the owner took the
// failure without throwing. An exception thrown by the owner leaves this method, after
// EncerrarServico if preparation had succeeded.
bool TDFeWebService::Executar() {
  RegistrarLog("Inicio " + ClassName());
  respostaEntregue_ = false;
  try {
    PrepararServico();
  } catch (const ExecucaoInterrompida&) {
    return false;
  }

  // Once prepared, the service is closed whichever way the exchange ends.
  ScopeExit encerrar([this]() noexcept { EncerrarServico(); });
  bool resultado = false;
  try {
    DefinirDadosMsg();
    if (TemIntegrador()) PassarParametrosIntegrador();
    MontarEnvelopeSoap();
    // Marked by the owner before it leaves; its failure sends nothing.
    dfeOwner_.RequisicaoPronta(*this);
    GravarRequisicao();
    try {
      TransmitirEnvelope();
      // The log line and the answer file are written also when the answer cannot be read.
      try {
        resultado = TratarResposta();
      } catch (...) {
        // The owner is not told of an answer that could not be read: EntregarResposta is skipped
        // and the exception goes on to the handler below.
        RegistrarLog(TextoLogServico(), true);
        GravarRetorno();
        throw;
      }
      // The owner keeps the answer before its record is written: a write that fails, or a crash
      // after it, must not lose what SEFAZ answered.
      EntregarResposta();
      RegistrarLog(TextoLogServico(), true);
      GravarRetorno();
    } catch (const std::exception& E) {
      // The answer may have been accepted before the delivery, the log or the record failed, so a
      // true result is withdrawn.
      resultado = false;
      LevantarExcecao(TextoErroServico(E), &E);
    }
  } catch (const ExecucaoInterrompida&) {
    return false;
  }
  return resultado;
}

// The text is shown through OnVisualizar only when the owner left it untreated, the caller asked
// for it and the settings allow it. Empty text does nothing, so a service without a log text logs
// nothing.
void TDFeWebService::RegistrarLog(const std::string& Msg, bool Exibir) {
  if (Msg.empty()) return;
  bool tratado = false;
  dfeOwner_.FazerLog(Msg, tratado);
  if (!tratado && Exibir && configuracoes_.WebServices().Visualizar && OnVisualizar)
    OnVisualizar(Msg);
}

void TDFeWebService::LevantarExcecao(const std::string& Msg, const std::exception* E) {
  dfeOwner_.GerarException(Msg, E);
}

// The owner may return from the failure, so the throw is what stops the run; Executar turns it
// into false.
void TDFeWebService::Interromper(const std::string& Msg) {
  LevantarExcecao(Msg);
  throw ExecucaoInterrompida{};
}

// May return, which is why the default steps clear their fields first: the checks in
// PrepararServico then find them empty.
void TDFeWebService::NaoImplementado(const std::string& passo) {
  LevantarExcecao(passo + " não implementado para: " + ClassName());
}

void TDFeWebService::PrepararServico() {
  // A failure taken by the log handler still stops the exchange: nothing is sent to an
  // address, namespace or action that is not known.
  auto falha = [this](const std::string& texto) { Interromper(texto + ClassName()); };
  // Clearing comes first because a derived Clear can reset what DefinirURL writes; ServicoLote
  // does so with situacao_.
  Clear();
  DefinirURL();
  if (url_.empty()) falha("URL não definida para: ");
  DefinirServicoEAction();
  if (servico_.empty()) falha("Servico não definido para: ");
  if (soapAction_.empty()) falha("SoapAction não definido para: ");
  // "*" stands for an action that is meant to be empty: it passes the test above and only then is
  // cleared.
  if (soapAction_ == "*") soapAction_.clear();
}

void TDFeWebService::DefinirServicoEAction() {
  servico_.clear();
  soapAction_.clear();
  NaoImplementado("DefinirServicoEAction");
}

void TDFeWebService::DefinirURL() {
  NaoImplementado("DefinirURL");
}

void TDFeWebService::DefinirDadosMsg() {
  dadosMsg_.clear();
  NaoImplementado("DefinirDadosMsg");
}

// Starts from a cleared integrator, so a derived service calls this first and adds its own
// parameters afterwards.
void TDFeWebService::PassarParametrosIntegrador() {
  TZeltIntegrador* integrador = dfeOwner_.Integrador();
  if (!integrador) return;
  integrador->Clear();
  integrador->SetParametro("versaoDados", versaoServico_);
  integrador->SetParametro("cUF", std::to_string(configuracoes_.WebServices().UFCodigo()));
}

// servico_ is the namespace of both header and body, and dadosMsg_ goes in as markup without
// escaping. An empty headerElement_ leaves the whole header out, as ServicoLote does from 4.00 on.
void TDFeWebService::MontarEnvelopeSoap() {
  const std::string& sv = soapVersion_;
  std::string envelope = "<" + sv + ":Envelope " + soapEnvelopeAtributtes_ + ">";
  if (!headerElement_.empty()) {
    envelope += "<" + sv + ":Header><" + headerElement_ + " xmlns=\"" + servico_ + "\">" +
                MontarConteudoCabecalho() + "</" + headerElement_ + "></" + sv + ":Header>";
  }
  envelope += "<" + sv + ":Body><" + bodyElement_ + " xmlns=\"" + servico_ + "\">" + dadosMsg_ +
              "</" + bodyElement_ + "></" + sv + ":Body></" + sv + ":Envelope>";
  envelopeSoap_ = envelope;
}

// One setting records the bare message and the other the envelope, under the same time prefix.
// This runs before the transmission, so the envelope is passed on without the declaration that
// TransmitirEnvelope may add.
void TDFeWebService::GravarRequisicao() {
  if (arqEnv_.empty()) return;
  const std::string prefixo = PrefixoDataHoraArquivo();
  if (configuracoes_.Geral().Salvar)
    dfeOwner_.GravarTroca(prefixo + "-" + arqEnv_ + ".xml", dadosMsg_);
  if (configuracoes_.WebServices().Salvar)
    dfeOwner_.GravarTroca(prefixo + "-" + arqEnv_ + "-soap.xml", envelopeSoap_);
}

void TDFeWebService::TransmitirEnvelope() {
  retWS_.clear();
  retornoWS_.clear();

  TCertificadosConf& certificados = configuracoes_.Certificados();
  const bool temCertificado = !certificados.NumeroSerie().empty() ||
                              !certificados.DadosPFX().empty() ||
                              !certificados.ArquivoPFX().empty();
  // An expired certificate stops the exchange before anything is sent; the check needs a
  // certificate named by serial number, PFX data or PFX file.
  if (temCertificado && certificados.VerificarValidade) {
    const TDateTime vencimento = dfeOwner_.SSL().CertDataVenc();
    if (vencimento < Now())
      throw EZeltDFeException("Data de Validade do Certificado já expirou: " +
                              FormatDateTime("dd/mm/yyyy", vencimento));
  }

  const std::string mime = LowerCase(mimeType_);
  // An empty type is treated as XML. A signed envelope, or one that already declares UTF-8, goes
  // out unchanged.
  if ((mime.empty() || mime.find("xml") != std::string::npos) && !XmlIsSigned(envelopeSoap_) &&
      !DeclaresUtf8(envelopeSoap_)) {
    // A declaration of another encoding gives way, so the envelope never carries two.
    if (StartsWith(envelopeSoap_, "<?xml")) {
      const std::size_t fim = envelopeSoap_.find("?>");
      if (fim != std::string::npos) envelopeSoap_.erase(0, fim + 2);
    }
    envelopeSoap_ = detail::kDeclaracaoUTF8 + envelopeSoap_;
  }

  bool retentar;
  do {
    retentar = false;
    bool tratado = false;
    // Each attempt starts with empty answers and zero codes, so nothing of a failed one is read as
    // the result of the next.
    retWS_.clear();
    retornoWS_.clear();
    int codigoHttp = 0;
    int codigoInterno = 0;
    try {
      // The caller's own transport comes first, then the integrator, and the certificate's
      // transport only when neither is present.
      if (dfeOwner_.GanchoTransmissao()) {
        dfeOwner_.GanchoTransmissao()(envelopeSoap_, url_, soapAction_, mimeType_, retornoWS_,
                                      codigoHttp, codigoInterno);
        // Only the internal code makes this a failure; an HTTP code given by the caller's
        // transport is not tested here.
        if (codigoInterno != 0) throw EZeltDFeException("Erro ao Transmitir");
      } else if (TemIntegrador()) {
        TransmitirPeloIntegrador();
      } else {
        TDFeSSL& ssl = dfeOwner_.SSL();
        // The failure handler is told the codes of a failed exchange too.
        ScopeExit codigos([&]() noexcept {
          // The guard runs while the stack unwinds, so both codes are filled before the catch
          // below reads them.
          codigoHttp = ssl.HTTPResultCode();
          codigoInterno = ssl.InternalErrorCode();
        });
        retornoWS_ = ssl.Enviar(envelopeSoap_, url_, soapAction_, mimeType_);
      }
    } catch (const std::exception&) {
      if (dfeOwner_.GanchoErroTransmissao())
        dfeOwner_.GanchoErroTransmissao()(codigoHttp, codigoInterno, url_, envelopeSoap_,
                                          soapAction_, retentar, tratado);
      // A retry wins over a treated failure, and the handler alone limits the attempts. Treated
      // without retry, the loop ends normally with whatever retornoWS_ holds; if that is empty,
      // ExtrairRetWS raises the error.
      if (!retentar && !tratado) throw;
    }
  } while (retentar);
}

void TDFeWebService::TransmitirPeloIntegrador() {
  TZeltIntegrador& integrador = *dfeOwner_.Integrador();
  integrador.SetParametro("dados", Base64Encode(envelopeSoap_));
  const std::vector<std::string> linhas = integrador.Enviar();
  constexpr char kInvalida[] = "Resposta do Integrador inválida";
  if (linhas.size() < 2) throw EZeltDFeException(kInvalida);
  // Below six lines the third carries the integrator's error; a list too short to hold it
  // is still an invalid answer rather than a read past its end.
  if (linhas.size() < 6) throw EZeltDFeException(linhas.size() > 2 ? linhas[2] : kInvalida);
  // The answer is the seventh line, plain or in Base64. With exactly six lines it is empty, and
  // the error is left to the reading step.
  const std::string resposta = linhas.size() > 6 ? Trim(linhas[6]) : "";
  retornoWS_ = PareceBase64(resposta) ? Base64Decode(resposta) : resposta;
}

bool TDFeWebService::TratarResposta() {
  NaoImplementado("TratarResposta");
  return false;
}

// Writes the extracted answer and the raw one under separate settings. After a failed read retWS_
// may be empty, while retornoWS_ still shows what came.
void TDFeWebService::GravarRetorno() {
  if (arqResp_.empty()) return;
  const std::string prefixo = PrefixoDataHoraArquivo();
  if (configuracoes_.Geral().Salvar)
    dfeOwner_.GravarTroca(prefixo + "-" + arqResp_ + ".xml", retWS_);
  if (configuracoes_.WebServices().Salvar)
    dfeOwner_.GravarTroca(prefixo + "-" + arqResp_ + "-soap.xml", retornoWS_);
}

// Called from a noexcept guard, so an override that lets an exception out ends the program.
void TDFeWebService::EncerrarServico() {}

void TDFeWebService::ExigirRetornoWS() {
  if (!retWS_.empty()) return;
  std::string texto = "Erro ao obter resposta do webservice.";
  // The raw answer is added to the message, so that a SOAP fault or an HTML error page can be seen
  // by the operator.
  if (!retornoWS_.empty()) texto += "\r\n" + retornoWS_;
  throw EZeltDFeException(texto);
}

std::string TDFeWebService::MontarNameSpaceWsdl() {
  return dfeOwner_.GetNameSpaceURI() + "/wsdl/";
}

// The signed XML replaces dadosMsg_. A failure goes to the owner with MsgErro, when given, above
// the signer's own reason.
void TDFeWebService::AssinarFragmento(const std::string& ConteudoXML, const std::string& docElement,
                                      const std::string& IdSignature,
                                      const std::string& SelectionNamespaces,
                                      const std::string& SignatureNode, const std::string& MsgErro,
                                      const std::string& infElement) {
  try {
    dadosMsg_ = dfeOwner_.SSL().Assinar(ConteudoXML, docElement, infElement, SignatureNode,
                                        SelectionNamespaces, IdSignature);
  } catch (const std::exception& e) {
    LevantarExcecao(MsgErro.empty() ? e.what() : MsgErro + "\r\n" + e.what());
  }
}

std::string TDFeWebService::TextoLogServico() {
  return "";
}

std::string TDFeWebService::TextoErroServico(const std::exception& E) {
  (void)E;
  return "";
}

std::string TDFeWebService::MontarConteudoCabecalho() {
  return MontarUFCabecalho() + GerarVersaoDadosSoap();
}

// Any service that keeps a header element needs an override, since the header content always asks
// for this.
std::string TDFeWebService::GerarVersaoDadosSoap() {
  NaoImplementado("GerarVersaoDadosSoap");
  return "";
}

std::string TDFeWebService::MontarUFCabecalho() {
  return "<cUF>" + std::to_string(configuracoes_.WebServices().UFCodigo()) + "</cUF>";
}

// "nn" is the minutes, as "mm" is the month. Request and answer each take their own time, so their
// prefixes can differ.
std::string TDFeWebService::PrefixoDataHoraArquivo() {
  return FormatDateTime("yyyymmddhhnnss", Now());
}

bool TDFeWebService::TemIntegrador() const {
  return dfeOwner_.Integrador() != nullptr;
}

// Besides copying the options it loads the configured time zone into GetTimeZoneConf, so it
// belongs before GerarXML.
void TDFeWebService::CopiarOpcoesGerador(TGeradorOpcoes& Opcoes) {
  TGeralConf& geral = configuracoes_.Geral();
  Opcoes.FormatoAlerta = geral.FormatoAlerta();
  Opcoes.RetirarAcentos = geral.RetirarAcentos;
  Opcoes.RetirarEspacos = geral.RetirarEspacos;
  Opcoes.IdentarXML = geral.IdentarXML;
  GetTimeZoneConf().Assign(configuracoes_.WebServices().TimeZoneConf);
}

// Names are tried in the order given, each without a prefix and then with one, and the first with
// content that is not blank wins. An empty element therefore does not hide a later name; when none
// has content, ExigirRetornoWS throws.
void TDFeWebService::ExtrairRetWS(const std::vector<std::string_view>& elementos) {
  retWS_.clear();
  const std::string minusculo = MinusculasAscii(retornoWS_);
  for (std::string_view nome : elementos) {
    std::string conteudo;
    if (ConteudoDoElemento(retornoWS_, minusculo, nome, false, conteudo)) conteudo = Trim(conteudo);
    if (conteudo.empty() && ConteudoDoElemento(retornoWS_, minusculo, nome, true, conteudo))
      conteudo = Trim(conteudo);
    if (!conteudo.empty()) {
      retWS_ = conteudo;
      break;
    }
  }
  ExigirRetornoWS();
}

void TDFeWebService::EntregarResposta() {
  if (respostaEntregue_) return;
  // Set before the call, so an owner that throws is not told twice in the same run; Executar
  // resets it.
  respostaEntregue_ = true;
  dfeOwner_.RespostaLida(*this);
}

// Works on a copy, so GravarRetorno still records retWS_ as it was extracted.
std::string TDFeWebService::RetWSParaLeitura() const {
  const std::string texto = TextFileBytesToUtf8(retWS_);
  // An answer sent as escaped text is decoded once; decoding markup as well would turn an
  // escaped "&amp;lt;" inside a field into a bare "<".
  if (texto.find('<') == std::string::npos && texto.find("&lt;") != std::string::npos)
    return DecodeXmlText(texto);
  return texto;
}

}  // namespace jox
