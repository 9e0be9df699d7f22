/*
 * Polls for the result of a batch and then gives each protocol to the document with its key.
 * Executar runs the base exchange again while it reports the batch as still in processing, and the
 * last answer stays in nfeRetorno_. ProcessarProtocolosDoLote works from that answer, updates the
 * documents and composes the final message. Clear uses the same answer to undo those updates, so
 * it has to read it before the base class resets.
 */
#include "component/services/TNFeRetRecepcao.h"

#include <algorithm>
#include <map>
#include <thread>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/documents/TNotasFiscais.h"
#include "component/services/IDonoServicos.h"
#include "component/services/detail/LoteNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "model/ScopeGuard.h"
#include "model/TProcNFe.h"

namespace jox {

namespace {

constexpr int kLoteEmProcessamento = 105;
// The authorities ask for at least one second between result queries.
constexpr unsigned kIntervaloMinimo = 1000;

}  // namespace

// The code given to the base class is 105, so a true result of a single exchange means "ask again"
// here, not success.
TNFeRetRecepcao::TNFeRetRecepcao(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais)
    : ConsultaReciboLote(AOwner, ANotasFiscais, kLoteEmProcessamento),
      Aguardar([](std::chrono::milliseconds ms) { std::this_thread::sleep_for(ms); }) {
  TNFeRetRecepcao::Clear();
}

void TNFeRetRecepcao::Clear() {
  // Must come before the base Clear, while the previous answer can still tell which documents
  // received a protocol.
  if (nfeRetorno_) {
    for (int i = 0; i < nfeRetorno_->ProtDFe.Count(); ++i)
      lote::DesfazerProtocolo(NotasFiscais(), nfeRetorno_->ProtDFe.Items(i).chDFe);
  }
  ConsultaReciboLote::Clear();
  protocolosIgnorados_.clear();
  DefinirValoresServico(stNFeRetRecepcao, LayNfeRetRecepcao, "ped-rec", "pro-rec");
}

bool TNFeRetRecepcao::Executar() {
  DFeOwner().SetStatus(stNFeRetRecepcao);
  {
    // The owner shows no exchange once the queries end, whichever way they end.
    ScopeExit ocioso([this]() noexcept { DFeOwner().SetStatus(stIdle); });
    TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
    Aguardar(std::chrono::milliseconds(ws.AguardarConsultaRet));
    // A configured interval of 0 or 500 becomes 1000 ms; 3000 stays 3000.
    const auto intervalo =
        std::chrono::milliseconds(std::max(ws.IntervaloTentativas(), kIntervaloMinimo));
    int tentativa = 0;
    bool emProcessamento = TNFeWebService::Executar();
    // With Tentativas at 2 and a batch that stays in processing, this makes three queries with two
    // waits between them.
    while (emProcessamento && ws.Tentativas() > tentativa) {
      ++tentativa;
      Aguardar(intervalo);
      emProcessamento = TNFeWebService::Executar();
    }
  }
  // Also false when the attempts run out with the batch still in processing; no document has been
  // changed then.
  if (nfeRetorno_->cStat == detail::kLoteProcessado) return ProcessarProtocolosDoLote();
  return false;
}

bool TNFeRetRecepcao::ProcessarProtocolosDoLote() {
  TNotasFiscais& notas = NotasFiscais();
  const TProtDFeCollection& protocolos = nfeRetorno_->ProtDFe;
  // The first protocol's reason is a provisional message, replaced below if any document remains
  // unconfirmed.
  if (protocolos.Count() > 0) msg_ = situacao_.xMotivo = protocolos.Items(0).xMotivo;

  // The method is public and can be called again for the same answer, so the earlier lines must
  // not pile up.
  protocolosIgnorados_.clear();
  // The protocol that confirmed each document in this answer: an authorised document is stored
  // as nfeProc at once, so a later protocol must not mark it otherwise.
  std::map<const NotaFiscal*, const TProtDFeCollectionItem*> confirmadas;
  for (int i = 0; i < protocolos.Count(); ++i) {
    const TProtDFeCollectionItem& item = protocolos.Items(i);
    NotaFiscal* nota = lote::NotaDaChave(notas, item.chDFe);
    if (!nota) continue;
    if (const auto anterior = confirmadas.find(nota); anterior != confirmadas.end()) {
      const TProtDFeCollectionItem& valido = *anterior->second;
      // An exact repeat, with the same code and number, is dropped without a report. If 100
      // confirmed the document and a 204 follows for its key, the difference is recorded.
      if (item.cStat != valido.cStat || item.nProt != valido.nProt) {
        protocolosIgnorados_.push_back(
            "Chave " + nota->NumID() + ": protocolo " +
            (item.nProt.empty() ? "sem número" : item.nProt) + " (" +
            std::to_string(item.cStat) + " - " + item.xMotivo +
            ") ignorado; a NF-e já está confirmada nesta resposta pelo protocolo " + valido.nProt +
            " (" + std::to_string(valido.cStat) + " - " + valido.xMotivo + ")");
        RegistrarLog(protocolosIgnorados_.back(), true);
      }
      continue;
    }
    TProcNFe p;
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
    p.XML_prot = item.XMLprotDFe;
    lote::AplicarProtocolo(*nota, p, versaoServico_, DFeOwner(),
                           [this](TGeradorOpcoes& o) { CopiarOpcoesGerador(o); });
    // Entered only when the protocol confirms the document, so a rejection that comes first does
    // not block a later authorisation for the same key.
    if (detail::CstatConfirmada(item.cStat)) confirmadas.emplace(nota, &item);
  }

  bool algumaConfirmada = false;
  std::string naoConfirmadas;
  // Goes through the whole list, not just the documents named in the answer. One confirmed
  // document is enough for a true result, while each unconfirmed one adds a line such as
  // "12->539-reason".
  for (std::size_t i = 0; i < notas.Count(); ++i) {
    NotaFiscal& nota = notas.Items(i);
    if (nota.Confirmada()) {
      algumaConfirmada = true;
    } else {
      naoConfirmadas += std::to_string(nota.NFe().Ide.nNF) + "->" + std::to_string(nota.cStat()) +
                        "-" + nota.Msg() + "\r\n";
    }
  }
  if (!naoConfirmadas.empty()) msg_ = "Nota(s) não confirmadas:\r\n" + naoConfirmadas;
  for (const std::string& ignorado : protocolosIgnorados_) {
    // The list of unconfirmed documents already ends with a line break; the first protocol's
    // reason may not, and would run into the ignored line.
    if (!msg_.ends_with("\r\n")) msg_ += "\r\n";
    msg_ += ignorado;
  }

  // The first protocol stands for the batch in the public fields. This changes situacao_ but not
  // nfeRetorno_, whose cStat keeps the batch's own code.
  if (protocolos.Count() > 0) {
    const TProtDFeCollectionItem& primeiro = protocolos.Items(0);
    chaveNFe_ = primeiro.chDFe;
    protocolo_ = primeiro.nProt;
    situacao_.cStat = primeiro.cStat;
  }
  return algumaConfirmada;
}

void TNFeRetRecepcao::EncerrarServico() {
  // Happens after each query without reporting idle, so the status does not flicker between
  // attempts.
  DFeOwner().SSL().SSLType = oldSSLType_;
  headerElement_ = oldHeaderElement_;
}

std::string TNFeRetRecepcao::TextoLogServico() {
  using lote::LinhaLog;
  return ConsultaReciboLote::TextoLogServico() + LinhaLog("cMsg", std::to_string(cMsg())) +
         LinhaLog("xMsg", xMsg());
}

std::string TNFeRetRecepcao::PrefixoDataHoraArquivo() {
  // Repeated queries for one receipt share this prefix.
  return Recibo();
}

}  // namespace jox
