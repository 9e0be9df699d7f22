/*
 * Asks for the result of a batch by its receipt number and reads the answer. DefinirDadosMsg
 * builds the query from the trimmed receipt and the version and environment that DefinirURL
 * settled. TratarResposta parses the reply into nfeRetorno_ and copies the leading fields to
 * situacao_, from which the log text is made.
 */
#include "component/services/ConsultaReciboLote.h"

#include "component/messages/TConsReciDFe.h"
#include "component/services/IDonoServicos.h"
#include "component/services/detail/LoteNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The order follows ServicoLote::Nomes: two layouts, three service names, then the method used at
// 4.00.
constexpr ServicoLote::Nomes kNomesConsultaRecibo{LayNfeRetAutorizacao, LayNfeRetRecepcao,
                                                  "NfeRetRecepcao2",    "NfeRetAutorizacao",
                                                  "NFeRetAutorizacao4", "/nfeRetAutorizacaoLote"};

}  // namespace

ConsultaReciboLote::ConsultaReciboLote(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais,
                                       int cStatSucesso)
    : ServicoLote(AOwner, ANotasFiscais, kNomesConsultaRecibo), cStatSucesso_(cStatSucesso) {}

// nfeRetorno_ is null until this has run, and NFeRetorno and TratarResposta dereference it. The
// receipt is kept, since it is input and not part of the answer.
void ConsultaReciboLote::Clear() {
  ServicoLote::Clear();
  cMsg_ = 0;
  xMsg_.clear();
  nfeRetorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

std::string ConsultaReciboLote::Recibo() const {
  return Trim(recibo_);
}

void ConsultaReciboLote::DefinirDadosMsg() {
  TConsReciDFe consulta(versaoServico_, std::string("xmlns=\"") + kNFeNamespace + "\"", "NFe");
  CopiarOpcoesGerador(consulta.Gerador.Opcoes);
  consulta.tpAmb = situacao_.tpAmb;
  consulta.nRec = Recibo();
  consulta.GerarXML();
  dadosMsg_ = consulta.Gerador.ArquivoFormatoXML;
}

void ConsultaReciboLote::PassarParametrosIntegrador() {
  // The base call comes first because it clears the integrator before setting the common
  // parameters.
  TNFeWebService::PassarParametrosIntegrador();
  PassarMetodoIntegrador("NfeRetAutorizacaoLote12");
}

bool ConsultaReciboLote::TratarResposta() {
  ExtrairRetWS({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg",
                "nfeRetRecepcao2Result"});
  TRetConsReciDFe& r = *nfeRetorno_;
  r.Leitor.Arquivo = RetWSParaLeitura();
  // On a failed read situacao_ is not touched, so the log that follows shows the values set before
  // the transmission.
  if (!r.LerXML()) throw EZeltDFeException(r.MsgErro);
  situacao_.Copiar(r);
  cMsg_ = r.cMsg;
  xMsg_ = r.xMsg;
  msg_ = r.xMotivo;
  // Another status gives false without an exception; its reason is in msg_.
  return r.cStat == cStatSucesso_;
}

std::string ConsultaReciboLote::TextoLogServico() {
  using lote::LinhaLog;
  const SituacaoRetorno& s = situacao_;
  return LinhaLog("Versão Layout", s.versao) + LinhaLog("Ambiente", TipoAmbienteToCodigo(s.tpAmb)) +
         LinhaLog("Versão Aplicativo", s.verAplic) + LinhaLog("Recibo", Recibo()) +
         LinhaLog("Status Código", std::to_string(s.cStat)) +
         LinhaLog("Status Descrição", s.xMotivo) + LinhaLog("UF", CUFToUF(s.cUF));
}

}  // namespace jox
