/*
 * Sends a batch of NF-e documents for authorization and reads the answer, either as a receipt to
 * be queried later or as a final protocol. The batch's version, address and layout are settled
 * first, because the service name, the SOAP action and the message body all depend on them.
 * LeituraAssincrona then decides which of the two answers is parsed, which fields the log shows
 * and how the files are named. A processed protocol in a synchronous answer is applied to the
 * matching document of the list.
 */
#include "component/TNFeRecepcao.h"

#include "component/TNotasFiscais.h"
#include "component/TZeltNFe.h"
#include "component/detail/LoteNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"

namespace jox {

namespace {

// The authorities refuse larger messages; counted in characters after compression and Base64.
constexpr std::size_t kTamanhoMaximoDados = 512000;

}  // namespace

TNFeRecepcao::TNFeRecepcao(TZeltNFe& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notasFiscais_(ANotasFiscais) {
  TNFeRecepcao::Clear();
}

// The base class resets first, so the values set here prevail. Both answer objects are replaced,
// not emptied: a reference taken to an earlier answer does not survive this call.
void TNFeRecepcao::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeRecepcao;
  layout_ = LayNfeRecepcao;
  arqEnv_ = "env-lot";
  arqResp_ = "rec";
  versao_.clear();
  tpAmb_ = ConfiguracoesNFe().WebServices().Ambiente;
  verAplic_.clear();
  cStat_ = 0;
  cUF_ = ConfiguracoesNFe().WebServices().UFCodigo();
  xMotivo_.clear();
  dhRecbto_ = 0;
  tMed_ = 0;
  chNFe_.clear();
  nfeRetornoSincrono_ = std::make_unique<TRetConsSitNFe>();
  nfeRetorno_ = std::make_unique<TretEnvNFe>();
}

std::string TNFeRecepcao::Lote() const {
  return Trim(lote_);
}

std::string TNFeRecepcao::Recibo() const {
  return Trim(recibo_);
}

void TNFeRecepcao::PrepararServico() {
  // Taken from the batch before anything else, since the address, the action suffix and the sync
  // flag all read versaoDF_.
  versaoDF_ = lote::VersaoDFDoLote(notasFiscais_, ZeltNFe());
  TNFeWebService::PrepararServico();
  // The header follows the documents' version, not the configured one.
  headerElement_ = versaoDF_ < ve400 ? oldHeaderElement_ : "";
}

void TNFeRecepcao::DefinirURL() {
  const lote::EnderecoLote e =
      lote::DefinirEndereco(notasFiscais_, ZeltNFe(), versaoDF_, LayNfeAutorizacao, LayNfeRecepcao,
                            servico_, soapAction_);
  modelo_ = e.modelo;
  tpAmb_ = e.tpAmb;
  layout_ = e.layout;
  url_ = e.url;
  versaoServico_ = e.versaoServico;
}

void TNFeRecepcao::DefinirServicoEAction() {
  lote::DefinirServicoEAction(MontarNameSpaceWsdl(), layout_ == LayNfeAutorizacao, versaoDF_,
                              "NfeRecepcao2", "NfeAutorizacao", "NFeAutorizacao4",
                              "/nfeAutorizacaoLote", servico_, soapAction_);
  if (zipado_) {
    // Appended to the action the helper has just filled in: a zipped batch below 4.00 ends in
    // "LoteZip", one from 4.00 on in "ZIP".
    soapAction_ += versaoDF_ < ve400 ? "LoteZip" : "ZIP";
    bodyElement_ = "nfeDadosMsgZip";
  } else {
    bodyElement_ = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  std::string sincronia;
  if (layout_ == LayNfeAutorizacao || ConfiguracoesNFe().Geral().ModeloDF() == moNFCe ||
      versaoDF_ > ve300)
    sincronia = std::string("<indSinc>") + (sincrono_ ? "1" : "0") + "</indSinc>";

  std::string documentos;
  for (std::size_t i = 0; i < notasFiscais_.Count(); ++i) {
    // Only the NFe element: declarations and text around it stay out of the batch.
    const std::string& assinado = notasFiscais_.Items(i).XMLAssinado();
    const std::size_t inicio = assinado.find("<NFe");
    if (inicio == std::string::npos) continue;
    // The cut ends before the closing tag, which is then added back, so text after the element is
    // dropped. A document with no NFe element is skipped without an error.
    const std::size_t fim = assinado.find("</NFe>", inicio);
    documentos +=
        assinado.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio) +
        "</NFe>";
  }

  dadosMsg_ = std::string("<enviNFe xmlns=\"") + kNFeNamespace + "\" versao=\"" + versaoServico_ +
              "\"><idLote>" + Lote() + "</idLote>" + sincronia + documentos + "</enviNFe>";
  if (zipado_) dadosMsg_ = Base64Encode(lote::CompactarGzip(dadosMsg_));

  // Checked on the final text, so a zipped batch is measured as it travels: 512000 characters
  // pass, 512001 raise.
  if (dadosMsg_.size() > kTamanhoMaximoDados)
    LevantarExcecao("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                    std::to_string(dadosMsg_.size() / 1024) + " Kbytes");
  // Emptied so that a receipt from an earlier send cannot name this one's files if no answer is
  // read.
  recibo_.clear();
}

void TNFeRecepcao::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  TZeltIntegrador* integrador = ZeltNFe().Integrador();
  if (!integrador) return;
  // Only the first document describes the batch to the integrator; with an empty list, just the
  // environment and the method are set.
  if (notasFiscais_.Count() > 0) {
    const TNFe& nfe = notasFiscais_.Items(0).NFe();
    integrador->SetParametro("versaoDados", ZeltNFe().VersaoParaTexto(nfe.infNFe.Versao()));
    integrador->SetParametro("NumeroNFCe", OnlyNumbers(nfe.infNFe.ID));
    integrador->SetParametro("DataHoraNFCeGerado", FormatDateTime("yyyymmddhhnnss", nfe.Ide.dEmi));
    integrador->SetParametro("ValorNFCe", nfe.Total.ICMSTot.vNF.ToString(2, '.'));
  }
  integrador->SetParametro("homologacao",
                           ConfiguracoesNFe().WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetMetodo("NfeAutorizacaoLote12");
}

// Without sincrono_ the answer is always read as a receipt. With it, a 3.00 batch is still read
// that way unless its model is NFC-e, while 3.10 and later are read synchronously.
bool TNFeRecepcao::LeituraAssincrona() const {
  return (modelo_ != moNFCe && versaoDF_ < ve310) || !sincrono_;
}

bool TNFeRecepcao::TratarResposta() {
  ExtrairRetWS({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  const std::string texto = RetWSParaLeitura();
  if (!LeituraAssincrona()) return TratarRespostaSincrona(texto);

  TretEnvNFe& r = *nfeRetorno_;
  r.Leitor.Arquivo = texto;
  // An unreadable answer raises before any field is copied.
  if (!r.LerXml()) throw EZeltDFeException(r.MsgErro);
  versao_ = r.versao;
  tpAmb_ = r.tpAmb;
  verAplic_ = r.verAplic;
  cStat_ = r.cStat;
  xMotivo_ = r.xMotivo;
  dhRecbto_ = r.infRec.dhRecbto;
  tMed_ = r.infRec.tMed;
  cUF_ = r.cUF;
  msg_ = xMotivo_;
  recibo_ = r.infRec.nRec;
  // Any other status returns false, with the fields already filled for the caller to report.
  return cStat_ == 103;
}

bool TNFeRecepcao::TratarRespostaSincrona(const std::string& texto) {
  arqResp_ = "pro-lot";
  std::string convertido = texto;
  // The synchronous answer carries the situation answer's fields under another root.
  if (!lote::SubstituirSemCaixa(convertido, "retEnviNFe", "retConsSitNFe"))
    lote::SubstituirSemCaixa(convertido, "retConsReciNFe", "retConsSitNFe");

  TRetConsSitNFe& r = *nfeRetornoSincrono_;
  r.Leitor.Arquivo = convertido;
  if (!r.LerXml()) throw EZeltDFeException(r.MsgErro);
  versao_ = r.versao;
  tpAmb_ = r.tpAmb;
  verAplic_ = r.verAplic;
  recibo_ = r.nRec;
  cUF_ = r.cUF;
  dhRecbto_ = r.dhRecbto;
  chNFe_ = r.protNFe.chNFe;
  // The document's own result takes precedence over the batch's: batch 104 with protocol 100 gives
  // 100, and batch 104 without a protocol status stays 104.
  cStat_ = r.protNFe.cStat > 0 ? r.protNFe.cStat : r.cStat;
  xMotivo_ = !r.protNFe.xMotivo.empty() ? r.protNFe.xMotivo : r.xMotivo;
  msg_ = xMotivo_;
  if (!Recibo().empty()) arqResp_ = "pro-rec";

  // Tests the batch status in r, because cStat_ may already hold the protocol's.
  const bool resultado = r.cStat == 104 && TZeltNFe::CstatProcessado(r.protNFe.cStat);
  if (!resultado) return false;

  // If no document matches the key, nothing is applied and the send still counts as successful.
  if (NotaFiscal* nota = lote::NotaDaChave(notasFiscais_, r.protNFe.chNFe)) {
    lote::ProtocoloNFe p;
    p.tpAmb = r.tpAmb;
    p.verAplic = r.verAplic;
    p.chNFe = r.protNFe.chNFe;
    p.dhRecbto = r.protNFe.dhRecbto;
    p.nProt = r.protNFe.nProt;
    p.digVal = r.protNFe.digVal;
    p.cStat = r.protNFe.cStat;
    p.xMotivo = r.protNFe.xMotivo;
    p.cMsg = r.protNFe.cMsg;
    p.xMsg = r.protNFe.xMsg;
    p.xml = r.XMLprotNFe;
    lote::AplicarProtocolo(*nota, p, versaoServico_, ZeltNFe(),
                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
  }
  return true;
}

std::string TNFeRecepcao::TextoLogServico() {
  using lote::LinhaLog;
  const std::string comum =
      LinhaLog("Versão Layout", versao_) + LinhaLog("Ambiente", TipoAmbienteToCodigo(tpAmb_)) +
      LinhaLog("Versão Aplicativo", verAplic_) + LinhaLog("Status Código", std::to_string(cStat_)) +
      LinhaLog("Status Descrição", xMotivo_) + LinhaLog("UF", CUFToUF(cUF_));
  // Same test as in TratarResposta, so the log shows the fields that reading filled: receipt and
  // mean time, or the document key.
  if (LeituraAssincrona())
    return comum + LinhaLog("Recibo", recibo_) +
           LinhaLog("Recebimento", lote::DataHoraLog(dhRecbto_)) +
           LinhaLog("Tempo Médio", std::to_string(tMed_));
  return comum + LinhaLog("dhRecbto", lote::DataHoraLog(dhRecbto_)) + LinhaLog("chNFe", chNFe_);
}

std::string TNFeRecepcao::PrefixoDataHoraArquivo() {
  // A receipt names the files only when it came in a synchronous answer; otherwise the batch
  // number does.
  if (!LeituraAssincrona() && !Recibo().empty()) return Recibo();
  return Lote();
}

}  // namespace jox
