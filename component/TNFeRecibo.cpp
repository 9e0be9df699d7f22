/*
 * Asks the authority once for the result of a batch, by its receipt, and keeps the answer's fields
 * for the caller. PrepararServico has to settle the layout version before DefinirURL and
 * DefinirServicoEAction choose by it, and DefinirURL has to store the environment and message
 * version before DefinirDadosMsg builds the query from them. TratarResposta parses the answer into
 * nfeRetorno_ and copies it to the fields that TextoLogServico prints. The receipt must be set
 * before the exchange, and Clear leaves it in place.
 */
#include "component/TNFeRecibo.h"

#include "component/TNotasFiscais.h"
#include "component/TZeltNFe.h"
#include "component/detail/LoteNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"

namespace jox {

TNFeRecibo::TNFeRecibo(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notasFiscais_(ANotasFiscais) {
  // Named with its class: during construction this level's Clear runs, whatever a derived class
  // overrides.
  TNFeRecibo::Clear();
}

void TNFeRecibo::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeRecibo;
  layout_ = LayNfeRetRecepcao;
  arqEnv_ = "ped-rec";
  arqResp_ = "pro-rec";
  versao_.clear();
  tpAmb_ = ConfiguracoesNFe().WebServices().Ambiente;
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  cUF_ = ConfiguracoesNFe().WebServices().UFCodigo();
  xMsg_.clear();
  cMsg_ = 0;
  // LerXML adds protocols to the list it finds, so a new object is what keeps an earlier answer's
  // protocols out of the next one.
  nfeRetorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

std::string TNFeRecibo::Recibo() const {
  return Trim(recibo_);
}

void TNFeRecibo::PrepararServico() {
  versaoDF_ = lote::VersaoDFDoLote(notasFiscais_, ZeltNFe());
  TNFeWebService::PrepararServico();
  // Below 4.00 the saved header element is put back; from 4.00 on the blank name leaves the SOAP
  // header out.
  headerElement_ = versaoDF_ < ve400 ? oldHeaderElement_ : "";
}

void TNFeRecibo::DefinirURL() {
  const lote::EnderecoLote e =
      lote::DefinirEndereco(notasFiscais_, ZeltNFe(), versaoDF_, LayNfeRetAutorizacao,
                            LayNfeRetRecepcao, servico_, soapAction_);
  tpAmb_ = e.tpAmb;
  layout_ = e.layout;
  url_ = e.url;
  versaoServico_ = e.versaoServico;
}

void TNFeRecibo::DefinirServicoEAction() {
  lote::DefinirServicoEAction(MontarNameSpaceWsdl(), layout_ == LayNfeRetAutorizacao, versaoDF_,
                              "NfeRetRecepcao2", "NfeRetAutorizacao", "NFeRetAutorizacao4",
                              "/nfeRetAutorizacaoLote", servico_, soapAction_);
}

void TNFeRecibo::DefinirDadosMsg() {
  dadosMsg_ = lote::MensagemConsultaRecibo(versaoServico_, tpAmb_, Recibo(),
                                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
}

void TNFeRecibo::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  TZeltIntegrador* integrador = ZeltNFe().Integrador();
  if (!integrador) return;
  integrador->SetParametro("versaoDados", VersaoDFToCodigo(ConfiguracoesNFe().Geral().VersaoDF));
  integrador->SetParametro("homologacao",
                           ConfiguracoesNFe().WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetMetodo("NfeRetAutorizacaoLote12");
}

bool TNFeRecibo::TratarResposta() {
  ExtrairRetWS({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg",
                "nfeRetRecepcao2Result"});
  TRetConsReciDFe& r = *nfeRetorno_;
  r.Leitor.Arquivo = RetWSParaLeitura();
  // An unreadable answer raises the reader's message before any field below is overwritten.
  if (!r.LerXML()) throw EZeltDFeException(r.MsgErro);
  versao_ = r.versao;
  tpAmb_ = r.tpAmb;
  verAplic_ = r.verAplic;
  cStat_ = r.cStat;
  cUF_ = r.cUF;
  xMotivo_ = r.xMotivo;
  cMsg_ = r.cMsg;
  xMsg_ = r.xMsg;
  msg_ = xMotivo_;
  // Only 104, batch processed, counts as success; 105, still processing, gives false and the
  // caller has to ask again.
  return cStat_ == 104;
}

std::string TNFeRecibo::TextoLogServico() {
  using lote::LinhaLog;
  return LinhaLog("Versão Layout", versao_) + LinhaLog("Ambiente", TipoAmbienteToCodigo(tpAmb_)) +
         LinhaLog("Versão Aplicativo", verAplic_) + LinhaLog("Recibo", Recibo()) +
         LinhaLog("Status Código", std::to_string(cStat_)) +
         LinhaLog("Status Descrição", xMotivo_) + LinhaLog("UF", CUFToUF(cUF_));
}

}  // namespace jox
