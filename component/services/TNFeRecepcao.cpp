/*
 * Joins the signed documents of the list into one batch, sends it plain or compressed, and reads
 * the answer in one of two ways. LeituraAssincrona makes that choice, and the reader, the log text
 * and the file prefix all ask it, so they agree on which fields were filled. The asynchronous path
 * ends with a receipt to query later; the synchronous one may bring a protocol, which is applied
 * to its document at once. The receipt is emptied when a new message is built and set again from
 * the answer.
 */
#include "component/services/TNFeRecepcao.h"

#include "component/base/TZeltIntegrador.h"
#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/documents/TNotasFiscais.h"
#include "component/services/IDonoServicos.h"
#include "component/services/detail/LoteNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TProcNFe.h"
#include "model/TextUtils.h"
#include "platform/Hash.h"

namespace jox {

namespace {

constexpr ServicoLote::Nomes kNomesRecepcao{LayNfeAutorizacao, LayNfeRecepcao,
                                            "NfeRecepcao2",    "NfeAutorizacao",
                                            "NFeAutorizacao4", "/nfeAutorizacaoLote"};
// The authorities refuse larger messages; counted in characters after compression and Base64.
constexpr std::size_t kTamanhoMaximoDados = 512000;

}  // namespace

TNFeRecepcao::TNFeRecepcao(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais)
    : ServicoLote(AOwner, ANotasFiscais, kNomesRecepcao) {
  TNFeRecepcao::Clear();
}

void TNFeRecepcao::Clear() {
  ServicoLote::Clear();
  DefinirValoresServico(stNFeRecepcao, LayNfeRecepcao, "env-lot", "rec");
  dhRecbto_ = 0;
  tMed_ = 0;
  chNFe_.clear();
  // New readers replace the old ones, so references obtained earlier from NFeRetornoSincrono or
  // NFeRetorno are no longer valid after this. The batch number and the synchronous and zip
  // choices are kept.
  nfeRetornoSincrono_ = std::make_unique<TRetConsSitNFe>();
  nfeRetorno_ = std::make_unique<TretEnvNFe>();
}

std::string TNFeRecepcao::Lote() const {
  return Trim(lote_);
}

std::string TNFeRecepcao::Recibo() const {
  return Trim(recibo_);
}

void TNFeRecepcao::DefinirServicoEAction() {
  // The base class has to set the action first, because the zip suffix is appended to it.
  ServicoLote::DefinirServicoEAction();
  if (zipado_) {
    soapAction_ += versaoDF_ < ve400 ? "LoteZip" : "ZIP";
    bodyElement_ = "nfeDadosMsgZip";
  } else {
    // Set in both cases, so that a plain send after a zipped one does not keep the zip element
    // name.
    bodyElement_ = "nfeDadosMsg";
  }
}

void TNFeRecepcao::DefinirDadosMsg() {
  // Stays empty for the older layouts, which then get no indSinc element at all, not one with the
  // value 0.
  std::string sincronia;
  if (layout_ == LayNfeAutorizacao || ConfiguracoesNFe().Geral().ModeloDF() == moNFCe ||
      versaoDF_ > ve300)
    sincronia = std::string("<indSinc>") + (sincrono_ ? "1" : "0") + "</indSinc>";

  std::string documentos;
  for (std::size_t i = 0; i < NotasFiscais().Count(); ++i) {
    // Only the NFe element: declarations and text around it stay out of the batch.
    const std::string& assinado = NotasFiscais().Items(i).XMLAssinado();
    // The search is case-sensitive, so an enclosing "<nfeProc" is passed over and the match falls
    // on the NFe element inside it.
    const std::size_t inicio = assinado.find("<NFe");
    // A document whose signed text has no NFe element adds nothing to the batch.
    if (inicio == std::string::npos) continue;
    const std::size_t fim = assinado.find("</NFe>", inicio);
    // The slice stops before the closing tag, which is then added by hand. If the tag is missing,
    // the rest of the text is taken and closed the same way.
    documentos +=
        assinado.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio) +
        "</NFe>";
  }

  dadosMsg_ = std::string("<enviNFe xmlns=\"") + kNFeNamespace + "\" versao=\"" + versaoServico_ +
              "\"><idLote>" + Lote() + "</idLote>" + sincronia + documentos + "</enviNFe>";
  // Compression comes before the size check, so the limit applies to the text that is really sent.
  if (zipado_) dadosMsg_ = Base64Encode(lote::CompactarGzip(dadosMsg_));

  // The limit is 500 * 1024. Exactly 512000 characters pass, while 614400 are reported as 600
  // Kbytes; the division drops any fraction.
  if (const std::size_t tamanho = Utf8Length(dadosMsg_); tamanho > kTamanhoMaximoDados)
    Interromper("Tamanho do XML de Dados superior a 500 Kbytes. Tamanho atual: " +
                std::to_string(tamanho / 1024) + " Kbytes");
  // A receipt left from an earlier batch would otherwise give its name to the files of this
  // request when the send is synchronous.
  recibo_.clear();
}

void TNFeRecepcao::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  TZeltIntegrador* integrador = DFeOwner().Integrador();
  // Having no integrator is a normal case: there is nobody to give the parameters to.
  if (!integrador) return;
  // The first document alone describes the batch. With an empty list just the environment flag and
  // the method are set.
  if (NotasFiscais().Count() > 0) {
    const TNFe& nfe = NotasFiscais().Items(0).NFe();
    integrador->SetParametro("versaoDados", DFeOwner().VersaoParaTexto(nfe.infNFe.Versao()));
    integrador->SetParametro("NumeroNFCe", OnlyNumbers(nfe.infNFe.ID));
    integrador->SetParametro("DataHoraNFCeGerado", FormatDateTime("yyyymmddhhnnss", nfe.Ide.dEmi));
    integrador->SetParametro("ValorNFCe", nfe.Total.ICMSTot.vNF.ToString(2, '.'));
  }
  integrador->SetParametro("homologacao",
                           ConfiguracoesNFe().WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetMetodo("NfeAutorizacaoLote12");
}

bool TNFeRecepcao::LeituraAssincrona() const {
  // Asking for a synchronous send is not enough: for a model other than NFC-e below version 3.10
  // the answer is still read as asynchronous. NFC-e follows sincrono_ in any version.
  return (modelo_ != moNFCe && versaoDF_ < ve310) || !sincrono_;
}

bool TNFeRecepcao::TratarResposta() {
  ExtrairRetWS({"nfeAutorizacaoLoteResult", "nfeAutorizacaoResult", "nfeAutorizacaoLoteZipResult",
                "nfeResultMsg", "nfeResultMsgZip", "nfeRecepcaoLote2Result"});
  const std::string texto = RetWSParaLeitura();
  // Both readers get the same extracted text, but they fill different objects, so just one of
  // NFeRetorno and NFeRetornoSincrono reflects this answer.
  if (!LeituraAssincrona()) return TratarRespostaSincrona(texto);

  TretEnvNFe& r = *nfeRetorno_;
  r.Leitor.Arquivo = texto;
  if (!r.LerXml()) throw EZeltDFeException(r.MsgErro);
  situacao_.Copiar(r);
  dhRecbto_ = r.infRec.dhRecbto;
  tMed_ = r.infRec.tMed;
  msg_ = r.xMotivo;
  recibo_ = r.infRec.nRec;
  return r.cStat == detail::kLoteRecebido;
}

bool TNFeRecepcao::TratarRespostaSincrona(const std::string& texto) {
  // The response file is labelled as a batch answer until a receipt is found below. The label then
  // changes together with the prefix from PrefixoDataHoraArquivo, which switches from batch number
  // to receipt.
  arqResp_ = "pro-lot";
  std::string convertido = texto;
  // The synchronous answer carries the situation answer's fields under another root.
  if (!lote::SubstituirSemCaixa(convertido, "retEnviNFe", "retConsSitNFe"))
    lote::SubstituirSemCaixa(convertido, "retConsReciNFe", "retConsSitNFe");

  TRetConsSitNFe& r = *nfeRetornoSincrono_;
  r.Leitor.Arquivo = convertido;
  if (!r.LerXml()) throw EZeltDFeException(r.MsgErro);
  // The outcome that matters is the document's: the protocol's code and reason when it has them.
  situacao_.Copiar(r);
  // A batch answered 104 whose protocol says 100 is reported as 100. Without a protocol code the
  // batch's own code stays, which is what explains a refusal of the whole batch.
  if (r.protNFe.cStat > 0) situacao_.cStat = r.protNFe.cStat;
  if (!r.protNFe.xMotivo.empty()) situacao_.xMotivo = r.protNFe.xMotivo;
  msg_ = situacao_.xMotivo;
  recibo_ = r.nRec;
  dhRecbto_ = r.dhRecbto;
  chNFe_ = r.protNFe.chNFe;
  if (!Recibo().empty()) arqResp_ = "pro-rec";

  // An authority may keep a synchronous batch for later (103 with a receipt): accepted, so that
  // Envia fetches its result instead of reporting a received batch as a failure.
  if (r.cStat == detail::kLoteRecebido && !Recibo().empty()) return true;
  // Tests r.cStat and not situacao_.cStat, which may already hold the protocol's code and would
  // then no longer show that the batch was processed.
  const bool resultado =
      r.cStat == detail::kLoteProcessado && detail::CstatProcessado(r.protNFe.cStat);
  if (!resultado) return false;

  // A protocol whose key matches no document in the list is not applied, but the result is still
  // true.
  if (NotaFiscal* nota = lote::NotaDaChave(NotasFiscais(), r.protNFe.chNFe)) {
    TProcNFe p;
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
    p.XML_prot = r.XMLprotNFe;
    lote::AplicarProtocolo(*nota, p, versaoServico_, DFeOwner(),
                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
  }
  return true;
}

std::string TNFeRecepcao::TextoLogServico() {
  using lote::LinhaLog;
  const SituacaoRetorno& s = situacao_;
  const std::string comum =
      LinhaLog("Versão Layout", s.versao) + LinhaLog("Ambiente", TipoAmbienteToCodigo(s.tpAmb)) +
      LinhaLog("Versão Aplicativo", s.verAplic) +
      LinhaLog("Status Código", std::to_string(s.cStat)) + LinhaLog("Status Descrição", s.xMotivo) +
      LinhaLog("UF", CUFToUF(s.cUF));
  // Each branch logs what its own reader filled: the receipt and mean time come from the
  // asynchronous answer, the document key from the synchronous one.
  if (LeituraAssincrona())
    return comum + LinhaLog("Recibo", recibo_) +
           LinhaLog("Recebimento", lote::DataHoraLog(dhRecbto_)) +
           LinhaLog("Tempo Médio", std::to_string(tMed_));
  return comum + LinhaLog("dhRecbto", lote::DataHoraLog(dhRecbto_)) + LinhaLog("chNFe", chNFe_);
}

std::string TNFeRecepcao::PrefixoDataHoraArquivo() {
  // While the request is being built and sent there is no receipt, so it is filed under the batch
  // number.
  if (!LeituraAssincrona() && !Recibo().empty()) return Recibo();
  return Lote();
}

}  // namespace jox
