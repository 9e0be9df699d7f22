/*
 * Answers batch submissions, result queries and key queries from one shared state, so that what
 * one service receives the others can report. A submission is either answered with its protocols
 * at once or stored under a receipt; the protocols of a stored batch are decided when its result,
 * or one of its keys, is asked for. Tests steer the outcomes through setters that lock the same
 * mutex as the services. Protocols are decided in one place, which also records what was given, so
 * a query by key can repeat it.
 */
#include "support/SimuladorLote.h"

#include <tuple>

namespace jox::test {

namespace {

// The documents of an enviNFe: the key of each infNFe Id and the digest of its signature.
std::vector<std::pair<std::string, std::string>> DocumentosDoLote(const std::string& xml) {
  std::vector<std::pair<std::string, std::string>> docs;
  std::size_t pos = 0;
  while ((pos = xml.find("Id=\"NFe", pos)) != std::string::npos) {
    // The 7 skips the text Id="NFe, and the key is the 44 characters after it.
    const std::string chave = xml.substr(pos + 7, 44);
    const std::size_t d = xml.find("<DigestValue>", pos);
    const std::size_t f = xml.find("</DigestValue>", d);
    docs.emplace_back(chave, d == std::string::npos ? "" : xml.substr(d + 13, f - d - 13));
    pos += 7;
  }
  return docs;
}

// The state of a batch: the one of its first key.
template <typename Documentos>
std::string UFDoLote(const Documentos& documentos) {
  // The first two digits of a key are its state's code; an empty batch, such as the one of an
  // unknown receipt, falls back to 35.
  return documentos.empty() ? "35" : documentos.front().chave.substr(0, 2);
}

}  // namespace

SimuladorLote::SimuladorLote() : estado_(std::make_shared<Estado>()) {}

// A later call for the same key replaces the earlier one. The value is read when the protocol is
// written, so it still applies to a batch that was received but not yet asked about.
void SimuladorLote::ProtocoloPara(const std::string& chave, int cStat, const std::string& xMotivo) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->protocolos[chave] = {cStat, xMotivo};
}

void SimuladorLote::ProtocoloRepetidoPara(const std::string& chave, int cStat,
                                          const std::string& xMotivo, const std::string& nProt) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->repetidos[chave] = {cStat, xMotivo, nProt};
}

void SimuladorLote::ProtocolosEmSequencia(const std::string& chave,
                                          std::vector<std::pair<int, std::string>> protocolos) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  // Later calls add to the end of the key's queue and do not replace what is left in it.
  auto& fila = estado_->sequencias[chave];
  fila.insert(fila.end(), protocolos.begin(), protocolos.end());
}

// Authorisations are recorded even while this is off, so turning it on also affects keys
// authorised before.
void SimuladorLote::DuplicidadeAposAutorizar(bool valor) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->duplicidadeAposAutorizar = valor;
}

int SimuladorLote::ProtocolosDados(const std::string& chave) const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  const auto achado = estado_->protocolosDados.find(chave);
  return achado == estado_->protocolosDados.end() ? 0 : achado->second;
}

void SimuladorLote::Decidir(Estado& estado, const std::string& chave, const std::string& tpAmb,
                            int& cStat, std::string& xMotivo) {
  // Counted before the duplicity check, so a 204 counts too. That check also comes before the
  // queues, so a duplicate takes nothing from them.
  ++estado.protocolosDados[chave];
  // The mark joins environment and key, so a key authorised in environment 2 is no duplicate in
  // environment 1.
  const std::string marca = tpAmb + "/" + chave;
  if (estado.duplicidadeAposAutorizar && estado.autorizadas.count(marca)) {
    cStat = 204;
    xMotivo = "Rejeição: Duplicidade de NF-e";
    return;
  }
  auto fila = estado.sequencias.find(chave);
  // The key's own queue goes first; when it is absent or used up, the queue of the empty key,
  // shared by all keys, is tried.
  if (fila == estado.sequencias.end() || fila->second.empty()) fila = estado.sequencias.find("");
  // With 301 and then 100 queued, the first protocol gets 301, the second 100, and later ones keep
  // the code the caller passed in.
  if (fila != estado.sequencias.end() && !fila->second.empty()) {
    std::tie(cStat, xMotivo) = fila->second.front();
    fila->second.pop_front();
  }
  if (cStat == 100 || cStat == 150) estado.autorizadas.insert(marca);
}

void SimuladorLote::DigestPara(const std::string& chave, const std::string& digVal) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->digests[chave] = digVal;
}

void SimuladorLote::SincronoComRecibo(bool valor) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->sincronoComRecibo = valor;
}

void SimuladorLote::MensagemSefaz(int cMsg, const std::string& xMsg) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  // Stored as ready XML with the message escaped; RespostaResultado pastes it in as it is, and
  // before the first call it is empty and adds nothing.
  estado_->mensagemSefaz =
      "<cMsg>" + std::to_string(cMsg) + "</cMsg><xMsg>" + EscaparXml(xMsg) + "</xMsg>";
}

std::string SimuladorLote::ProtNFeEnviado(const std::string& chave) const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  const auto achado = estado_->enviados.find(chave);
  return achado == estado_->enviados.end() ? "" : achado->second;
}

std::string SimuladorLote::Protocolos(Estado& estado, const std::vector<Documento>& documentos,
                                      const std::string& tpAmb, const std::string& versao) {
  std::string texto;
  for (const Documento& d : documentos) {
    // The code is settled in steps: the default 100, then the one set by ProtocoloPara, and last
    // Decidir, which may override both.
    int cStat = 100;
    std::string xMotivo = "Autorizado o uso da NF-e";
    const auto pedido = estado.protocolos.find(d.chave);
    if (pedido != estado.protocolos.end()) std::tie(cStat, xMotivo) = pedido->second;
    Decidir(estado, d.chave, tpAmb, cStat, xMotivo);
    const auto digest = estado.digests.find(d.chave);
    const std::string& digVal = digest != estado.digests.end() ? digest->second : d.digVal;
    auto protocolo = [&](int codigo, const std::string& motivo, const std::string& numero) {
      // A refused document gets no protocol number.
      const std::string nProt = codigo == 100 ? "<nProt>" + numero + "</nProt>" : "";
      return "<protNFe versao=\"" + versao + "\"><infProt><tpAmb>" + tpAmb +
             "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><chNFe>" + d.chave + "</chNFe><dhRecbto>" +
             AgoraComFuso() + "</dhRecbto>" + nProt + "<digVal>" + digVal + "</digVal><cStat>" +
             std::to_string(codigo) + "</cStat><xMotivo>" + EscaparXml(motivo) +
             "</xMotivo></infProt></protNFe>";
    };
    const std::string prot = protocolo(cStat, xMotivo, "135260000000001");
    // A duplicate's refusal leaves the key's protocol as it was: SEFAZ still holds the
    // document it authorised.
    if (cStat != 204 || !estado.enviados.count(d.chave)) estado.enviados[d.chave] = prot;
    // The extra protocol below goes into the answer and not into enviados, so a query by key does
    // not give it back.
    texto += prot;
    const auto repetido = estado.repetidos.find(d.chave);
    if (repetido != estado.repetidos.end())
      texto += protocolo(repetido->second.cStat, repetido->second.xMotivo, repetido->second.nProt);
  }
  return texto;
}

SimServicoSefaz SimuladorLote::Servico(const std::string& wsdlNamespace,
                                       const std::string& soapAction, int cStat,
                                       const std::string& xMotivo, Responder responder) const {
  SimServicoSefaz servico;
  servico.wsdlNamespace = wsdlNamespace;
  servico.soapAction = soapAction;
  servico.cStat = cStat;
  servico.xMotivo = xMotivo;
  // The lambda shares ownership of the state, so a service keeps working after the SimuladorLote
  // that made it is gone.
  servico.resposta = [estado = estado_, responder](const SimMensagem& m, int codigo,
                                                   const std::string& motivo) {
    // The lock is held for the whole answer. The mutex is not recursive, so the responders must
    // not call the public methods that lock it.
    std::lock_guard<std::mutex> lock(estado->mutex);
    return responder(*estado, m, codigo, motivo);
  };
  return servico;
}

std::string SimuladorLote::RespostaEnvio(Estado& estado, const SimMensagem& m, int cStat,
                                         const std::string& xMotivo) {
  std::vector<Documento> documentos;
  for (const auto& [chave, digVal] : DocumentosDoLote(m.xml)) documentos.push_back({chave, digVal});
  const bool sincrono = m.Campo("indSinc") == "1" && !estado.sincronoComRecibo;
  const std::string tpAmb = m.Campo("tpAmb").empty() ? "2" : m.Campo("tpAmb");
  std::string corpo;
  int codigo = cStat;
  std::string motivo = xMotivo;
  // The test reads indSinc itself and not sincrono, so two documents sent with indSinc 1 get 452
  // even when SincronoComRecibo is on. A code other than 103 passes both branches unchanged.
  if (m.Campo("indSinc") == "1" && documentos.size() > 1 && cStat == 103) {
    // A synchronous answer carries one protocol: the authority refuses more documents.
    codigo = 452;
    motivo = "Rejeição: Solicitada resposta síncrona para Lote com mais de uma NF-e (indSinc=1)";
  } else if (sincrono && cStat == 103) {
    codigo = 104;
    motivo = "Lote processado";
  }
  // A single synchronous document is 104 by now and gets its protocol below; with
  // SincronoComRecibo it stayed 103 and gets a receipt. Other codes leave the body empty.
  if (codigo == 103) {
    // Receipts have 15 digits and count up from 351000000001001, as proximoRecibo starts at 1.
    const std::string recibo = "35100000000" + std::to_string(1000 + estado.proximoRecibo++);
    // No protocol is decided yet: the documents wait here, and the entry is not removed once its
    // result is given.
    estado.lotes[recibo] = documentos;
    corpo = "<infRec><nRec>" + recibo + "</nRec><tMed>1</tMed></infRec>";
  } else if (codigo == 104) {
    corpo = Protocolos(estado, documentos, tpAmb, m.versao);
  }
  return "<retEnviNFe versao=\"" + m.versao + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\"><tpAmb>" +
         tpAmb + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" + std::to_string(codigo) +
         "</cStat><xMotivo>" + EscaparXml(motivo) + "</xMotivo><cUF>" + UFDoLote(documentos) +
         "</cUF><dhRecbto>" + AgoraComFuso() + "</dhRecbto>" + corpo + "</retEnviNFe>";
}

std::string SimuladorLote::RespostaResultado(Estado& estado, const SimMensagem& m, int cStat,
                                             const std::string& xMotivo) {
  const std::string recibo = m.Campo("nRec");
  std::string motivo = xMotivo;
  if (cStat == 105 && motivo == "Rejeição") motivo = "Lote em processamento";
  const auto lote = estado.lotes.find(recibo);
  const std::vector<Documento> documentos =
      lote != estado.lotes.end() ? lote->second : std::vector<Documento>{};
  // Protocolos counts what it gives and takes from the queues, so it runs for 104 alone: a 105
  // leaves the queues as they were for the next try.
  const std::string protocolos =
      cStat == 104 ? Protocolos(estado, documentos, m.Campo("tpAmb"), m.versao) : "";
  return "<retConsReciNFe versao=\"" + m.versao + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\"><tpAmb>" +
         m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><nRec>" + recibo +
         "</nRec><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(motivo) +
         "</xMotivo><cUF>" + UFDoLote(documentos) + "</cUF><dhRecbto>" + AgoraComFuso() +
         "</dhRecbto>" + estado.mensagemSefaz + protocolos + "</retConsReciNFe>";
}

SimServicoSefaz SimuladorLote::Autorizacao4() const {
  const std::string ns = std::string(kNamespaceNFe) + "/wsdl/NFeAutorizacao4";
  SimServicoSefaz servico =
      Servico(ns, ns + "/nfeAutorizacaoLote", 103, "Lote recebido com sucesso", RespostaEnvio);
  servico.soapActionZip = ns + "/nfeAutorizacaoLoteZIP";
  return servico;
}

SimServicoSefaz SimuladorLote::RetAutorizacao4() const {
  const std::string ns = std::string(kNamespaceNFe) + "/wsdl/NFeRetAutorizacao4";
  return Servico(ns, ns + "/nfeRetAutorizacaoLote", 104, "Lote processado", RespostaResultado);
}

std::string SimuladorLote::RespostaConsulta(Estado& estado, const SimMensagem& m, int cStat,
                                            const std::string& xMotivo) {
  const std::string chave = m.Campo("chNFe");
  // A document of a batch received and not yet asked about has been processed all the same, as
  // the authority processes every batch it receives: its protocol is given now.
  if (!estado.enviados.count(chave))
    for (const auto& [recibo, documentos] : estado.lotes)
      for (const Documento& d : documentos)
        if (d.chave == chave && !estado.enviados.count(chave))
          Protocolos(estado, {d}, m.Campo("tpAmb"), m.versao);
  // Looked up after the loop above, whose call to Protocolos is made for its entry in enviados;
  // the text it returns is dropped.
  const auto enviado = estado.enviados.find(chave);
  int codigo = cStat;
  std::string motivo = xMotivo;
  if (enviado == estado.enviados.end() && codigo == 100) {
    codigo = 217;
    motivo = "Rejeição: NF-e não consta na base de dados da SEFAZ";
  }
  // An authorisation or cancellation code carries the stored protNFe just as it was recorded, so
  // the cStat inside it can differ from the code of the query.
  const bool comProtocolo = enviado != estado.enviados.end() &&
                            (codigo == 100 || codigo == 150 || codigo == 101 || codigo == 151 || codigo == 155);
  return "<retConsSitNFe versao=\"" + m.versao + "\" xmlns=\"" + std::string(kNamespaceNFe) + "\"><tpAmb>" +
         m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
         std::to_string(codigo) + "</cStat><xMotivo>" + EscaparXml(motivo) + "</xMotivo><cUF>" +
         chave.substr(0, 2) + "</cUF><dhRecbto>" + AgoraComFuso() + "</dhRecbto><chNFe>" + chave +
         "</chNFe>" + (comProtocolo ? enviado->second : std::string()) + "</retConsSitNFe>";
}

SimServicoSefaz SimuladorLote::Consulta4() const {
  const std::string ns = std::string(kNamespaceNFe) + "/wsdl/NFeConsultaProtocolo4";
  return Servico(ns, ns + "/nfeConsultaNF", 100, "Autorizado o uso da NF-e", RespostaConsulta);
}

SimServicoSefaz SimuladorLote::Recepcao(const std::string& wsdl) const {
  const std::string ns = std::string(kNamespaceNFe) + "/wsdl/" + wsdl;
  return Servico(ns, ns, 103, "Lote recebido com sucesso", RespostaEnvio);
}

SimServicoSefaz SimuladorLote::RetRecepcao(const std::string& wsdl) const {
  const std::string ns = std::string(kNamespaceNFe) + "/wsdl/" + wsdl;
  return Servico(ns, ns, 104, "Lote processado", RespostaResultado);
}

}  // namespace jox::test
