/*
 * Polls the authority for a batch result by receipt and carries the protocols into the documents
 * of the shared list. Executar waits, repeats the base exchange while TratarResposta reports 105,
 * and hands a 104 answer to ProcessarProtocolosDoLote. PrepararServico must fix versaoDF_ before
 * DefinirURL and DefinirServicoEAction use it, and DefinirURL must store tpAmb_ and versaoServico_
 * before DefinirDadosMsg builds the query. Once protocols are joined, cStat_, xMotivo_ and msg_
 * speak of documents and no longer of the batch.
 */
#include "component/TNFeRetRecepcao.h"

#include <algorithm>
#include <thread>

#include "component/TNotasFiscais.h"
#include "component/TZeltNFe.h"
#include "component/detail/LoteNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The authorities ask for at least one second between result queries.
constexpr unsigned kIntervaloMinimo = 1000;

}  // namespace

TNFeRetRecepcao::TNFeRetRecepcao(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner),
      Aguardar([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }),
      notasFiscais_(ANotasFiscais) {
  TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear() {
  // Null on the first call, from the constructor. Later the old answer is the record of which
  // documents received protocols, so they are undone before it is replaced below.
  if (nfeRetorno_) {
    for (int i = 0; i < nfeRetorno_->ProtDFe.Count(); ++i)
      lote::DesfazerProtocolo(notasFiscais_, nfeRetorno_->ProtDFe.Items(i).chDFe);
  }
  TNFeWebService::Clear();
  status_ = stNFeRetRecepcao;
  layout_ = LayNfeRetRecepcao;
  arqEnv_ = "ped-rec";
  arqResp_ = "pro-rec";
  versao_.clear();
  tpAmb_ = ConfiguracoesNFe().WebServices().Ambiente;
  verAplic_.clear();
  cStat_ = 0;
  cUF_ = ConfiguracoesNFe().WebServices().UFCodigo();
  xMotivo_.clear();
  cMsg_ = 0;
  xMsg_.clear();
  nfeRetorno_ = std::make_unique<TRetConsReciDFe>("NFe");
}

std::string TNFeRetRecepcao::Recibo() const {
  return Trim(recibo_);
}

bool TNFeRetRecepcao::Executar() {
  ZeltNFe().SetStatus(stNFeRetRecepcao);
  try {
    TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
    Aguardar(std::chrono::milliseconds(ws.AguardarConsultaRet));
    // The setting may lengthen the pause but not shorten it: 300 becomes 1000 ms, 5000 stays.
    const auto intervalo =
        std::chrono::milliseconds(std::max(ws.IntervaloTentativas(), kIntervaloMinimo));
    int tentativa = 0;
    bool emProcessamento = TNFeWebService::Executar();
    // True means the last answer was 105. With Tentativas at 5, the query above plus five here
    // make six at most; another status ends the loop at once.
    while (emProcessamento && ws.Tentativas() > tentativa) {
      ++tentativa;
      Aguardar(intervalo);
      emProcessamento = TNFeWebService::Executar();
    }
  } catch (...) {
    // Idle is reported on failure too, or the component would stay marked as busy after an
    // exception.
    ZeltNFe().SetStatus(stIdle);
    throw;
  }
  ZeltNFe().SetStatus(stIdle);
  // Read from the parsed answer. Running out of attempts leaves 105 here and gives false without
  // joining anything to the documents.
  if (nfeRetorno_->cStat == 104) return ProcessarProtocolosDoLote();
  return false;
}

bool TNFeRetRecepcao::ProcessarProtocolosDoLote() {
  const TProtDFeCollection& protocolos = nfeRetorno_->ProtDFe;
  // Provisional: the first protocol's reason replaces the batch's, and the list of unconfirmed
  // documents below may replace msg_ again.
  if (protocolos.Count() > 0) msg_ = xMotivo_ = protocolos.Items(0).xMotivo;

  for (int i = 0; i < protocolos.Count(); ++i) {
    const TProtDFeCollectionItem& item = protocolos.Items(i);
    NotaFiscal* nota = lote::NotaDaChave(notasFiscais_, item.chDFe);
    // A protocol whose key matches no document in the list is passed over.
    if (!nota) continue;
    lote::ProtocoloNFe p;
    p.tpAmb = item.tpAmb;
    p.verAplic = item.verAplic;
    p.chNFe = item.chDFe;
    p.dhRecbto = item.dhRecbto;
    p.nProt = item.nProt;
    p.digVal = item.digVal;
    p.cStat = item.cStat;
    p.xMotivo = item.xMotivo;
    p.cMsg = item.cMSg;
    p.xMsg = item.xMsg;
    p.xml = item.XMLprotDFe;
    lote::AplicarProtocolo(*nota, p, versaoServico_, ZeltNFe(),
                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
  }

  // The whole list is looked at, not just the keys answered, so one confirmed document is enough
  // for true while the rest are listed in msg_.
  bool algumaConfirmada = false;
  std::string naoConfirmadas;
  for (std::size_t i = 0; i < notasFiscais_.Count(); ++i) {
    NotaFiscal& nota = notasFiscais_.Items(i);
    if (nota.Confirmada()) {
      algumaConfirmada = true;
    } else {
      // Number, status and message: document 12 refused with 204 reads "12->204-" followed by its
      // message.
      naoConfirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) +
                        "-" + nota.Msg() + "\r\n";
    }
  }
  if (!naoConfirmadas.empty()) msg_ = "Nota(s) não confirmadas:\r\n" + naoConfirmadas;

  // From here cStat_ is the first document's status, such as 100, and not the batch's 104; the
  // batch status stays in nfeRetorno_.
  if (protocolos.Count() > 0) {
    const TProtDFeCollectionItem& primeiro = protocolos.Items(0);
    chaveNFe_ = primeiro.chDFe;
    protocolo_ = primeiro.nProt;
    cStat_ = primeiro.cStat;
  }
  return algumaConfirmada;
}

void TNFeRetRecepcao::PrepararServico() {
  versaoDF_ = lote::VersaoDFDoLote(notasFiscais_, ZeltNFe());
  TNFeWebService::PrepararServico();
  headerElement_ = versaoDF_ < ve400 ? oldHeaderElement_ : "";
}

void TNFeRetRecepcao::DefinirURL() {
  const lote::EnderecoLote e =
      lote::DefinirEndereco(notasFiscais_, ZeltNFe(), versaoDF_, LayNfeRetAutorizacao,
                            LayNfeRetRecepcao, servico_, soapAction_);
  tpAmb_ = e.tpAmb;
  layout_ = e.layout;
  url_ = e.url;
  versaoServico_ = e.versaoServico;
}

void TNFeRetRecepcao::DefinirServicoEAction() {
  lote::DefinirServicoEAction(MontarNameSpaceWsdl(), layout_ == LayNfeRetAutorizacao, versaoDF_,
                              "NfeRetRecepcao2", "NfeRetAutorizacao", "NFeRetAutorizacao4",
                              "/nfeRetAutorizacaoLote", servico_, soapAction_);
}

void TNFeRetRecepcao::DefinirDadosMsg() {
  dadosMsg_ = lote::MensagemConsultaRecibo(versaoServico_, tpAmb_, Recibo(),
                                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
}

void TNFeRetRecepcao::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  TZeltIntegrador* integrador = ZeltNFe().Integrador();
  if (!integrador) return;
  integrador->SetParametro("versaoDados", VersaoDFToCodigo(ConfiguracoesNFe().Geral().VersaoDF));
  integrador->SetParametro("homologacao",
                           ConfiguracoesNFe().WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetMetodo("NfeRetAutorizacaoLote12");
}

bool TNFeRetRecepcao::TratarResposta() {
  ExtrairRetWS({"nfeRetAutorizacaoResult", "nfeRetAutorizacaoLoteResult", "nfeResultMsg",
                "nfeRetRecepcao2Result"});
  TRetConsReciDFe& r = *nfeRetorno_;
  r.Leitor.Arquivo = RetWSParaLeitura();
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
  // Here true means ask again, not success: Executar loops on it.
  return cStat_ == 105;
}

void TNFeRetRecepcao::EncerrarServico() {
  ZeltNFe().SSL().SSLType = oldSSLType_;
  headerElement_ = oldHeaderElement_;
}

std::string TNFeRetRecepcao::TextoLogServico() {
  using lote::LinhaLog;
  return LinhaLog("Versão Layout", versao_) + LinhaLog("Ambiente", TipoAmbienteToCodigo(tpAmb_)) +
         LinhaLog("Versão Aplicativo", verAplic_) + LinhaLog("Recibo", Recibo()) +
         LinhaLog("Status Código", std::to_string(cStat_)) +
         LinhaLog("Status Descrição", xMotivo_) + LinhaLog("UF", CUFToUF(cUF_)) +
         LinhaLog("cMsg", std::to_string(cMsg_)) + LinhaLog("xMsg", xMsg_);
}

std::string TNFeRetRecepcao::PrefixoDataHoraArquivo() {
  return Recibo();
}

}  // namespace jox
