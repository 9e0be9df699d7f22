/*
 * Plays an authority that remembers: events and inutilizações are registered under the Id of the
 * request, a repeated Id is refused as a duplicate, and a query by key returns the events
 * registered for it. The services share one state guarded by a mutex, and each answer function
 * co-owns it, so a service can outlive the object that made it. A record made by a reception shows
 * in the next query, where a cancellation turns the answer from authorised into cancelled.
 */
#include "support/SimuladorRegistroSefaz.h"

#include <cstdio>

#include "support/SimuladorConsultas.h"

namespace jox::test {

namespace {

// The text of the first element `nome` of `xml`; empty when absent.
std::string Valor(const std::string& xml, const std::string& nome) {
  const std::size_t inicio = xml.find("<" + nome + ">");
  if (inicio == std::string::npos) return "";
  const std::size_t valor = inicio + nome.size() + 2;
  return xml.substr(valor, xml.find("</" + nome + ">", valor) - valor);
}

// Each event of a batch as sent (the signed evento element, tags included).
std::vector<std::string> EventosDoLote(const std::string& envEvento) {
  std::vector<std::string> eventos;
  std::size_t de = 0;
  while (true) {
    const std::size_t inicio = envEvento.find("<evento ", de);
    if (inicio == std::string::npos) return eventos;
    const std::size_t fim = envEvento.find("</evento>", inicio);
    // An event without its closing tag ends the scan, and those before it are still returned.
    if (fim == std::string::npos) return eventos;
    eventos.push_back(envEvento.substr(inicio, fim + 9 - inicio));
    de = fim + 9;
  }
}

std::string Atributo(const std::string& xml, const std::string& nome) {
  const std::size_t inicio = xml.find(nome + "=\"");
  if (inicio == std::string::npos) return "";
  const std::size_t valor = inicio + nome.size() + 2;
  return xml.substr(valor, xml.find('"', valor) - valor);
}

constexpr char kDhRegistro[] = "2024-05-10T15:20:30-03:00";

// A protocol of 15 digits, the n-th she gives.
std::string NovoProtocolo(const char* prefixo, std::size_t n) {
  // Ten prefix digits and n padded to five: the first number is 135260000000001. The length holds
  // up to an n of 99999.
  char texto[32];
  std::snprintf(texto, sizeof texto, "%s%05zu", prefixo, n);
  return texto;
}

}  // namespace

SimuladorRegistroSefaz::SimuladorRegistroSefaz() : estado_(std::make_shared<Estado>()) {}

SimServicoSefaz SimuladorRegistroSefaz::Recepcao4() const { return Recepcao("NFeRecepcaoEvento4"); }

SimServicoSefaz SimuladorRegistroSefaz::RecepcaoEPEC() const { return Recepcao("RecepcaoEvento"); }

// Both receptions write to the same state, so an event registered through one is a duplicate at
// the other.
SimServicoSefaz SimuladorRegistroSefaz::Recepcao(const std::string& wsdl) const {
  SimServicoSefaz s;
  s.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/" + wsdl;
  s.soapAction = s.wsdlNamespace + "/nfeRecepcaoEvento";
  s.cStat = 128;
  s.xMotivo = "Lote de Evento Processado";
  s.resposta = [estado = estado_](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    std::string xml =
        "<retEnvEvento versao=\"1.00\" xmlns=\"" + std::string(kNamespaceNFe) + "\"><idLote>" +
        m.Campo("idLote") + "</idLote><tpAmb>" + m.Campo("tpAmb") +
        "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cOrgao>" + m.Campo("cOrgao") +
        "</cOrgao><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(xMotivo) +
        "</xMotivo>";
    // A batch refused as a whole returns here, so its events are neither registered nor counted in
    // pedidos.
    if (cStat != 128) return xml + "</retEnvEvento>";
    std::lock_guard<std::mutex> lock(estado->mutex);
    for (const std::string& evento : EventosDoLote(m.xml)) {
      const std::string id = Atributo(evento, "Id");
      ++estado->pedidos[id];
      // Checked before the record is added below, so the second of two events with the same Id in
      // one batch is refused too.
      const bool repetido = estado->registros.count(id) > 0;
      std::string protocolo;
      if (!repetido) {
        // Repeated events take no number, so the sequence has no gaps. The size of the list gives
        // the next one: with two given, the third is 135260000000003.
        estado->protocolos.push_back(
            NovoProtocolo("1352600000", estado->protocolos.size() + 1));
        protocolo = estado->protocolos.back();
      }
      const std::string tpEvento = Valor(evento, "tpEvento");
      // An EPEC names an NF-e she does not hold yet.
      const bool epec = tpEvento == "110140";
      // The repeat is tested before the type: an EPEC gets 136 the first time and 573 when sent
      // again.
      std::string ret = "<retEvento versao=\"1.00\"><infEvento><tpAmb>" + Valor(evento, "tpAmb") +
                        "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cOrgao>" +
                        Valor(evento, "cOrgao") + "</cOrgao><cStat>" +
                        (repetido ? "573" : epec ? "136" : "135") + "</cStat><xMotivo>" +
                        (repetido ? EscaparXml(kDuplicidadeEvento)
                         : epec   ? "Evento registrado, mas não vinculado a NF-e"
                                  : "Evento registrado e vinculado a NF-e") +
                        "</xMotivo><chNFe>" + Valor(evento, "chNFe") + "</chNFe><tpEvento>" +
                        tpEvento + "</tpEvento><xEvento>" +
                        (tpEvento == "110110" ? "Carta de Correção registrada"
                                              : Valor(evento, "descEvento") + " registrado") +
                        "</xEvento><nSeqEvento>" + Valor(evento, "nSeqEvento") +
                        "</nSeqEvento>";
      if (const std::string autor = Valor(evento, "cOrgaoAutor"); !autor.empty())
        ret += "<cOrgaoAutor>" + autor + "</cOrgaoAutor>";
      // Her events' schema takes only the offsets of Brazil's time zones.
      ret += std::string("<dhRegEvento>") + kDhRegistro + "</dhRegEvento>";
      if (!repetido) ret += "<nProt>" + protocolo + "</nProt>";
      ret += "</infEvento></retEvento>";
      if (!repetido) {
        // The event is kept as it was sent and the answer as it is given now, so that Consulta4
        // can return the pair unchanged. The 573 of a repeat is not kept and does not disturb the
        // first record.
        estado->registros[id] = {evento, ret, protocolo};
        // An id in ordem must have a record, as Consulta4 fetches it with at(), which throws when
        // it is missing.
        estado->ordem.push_back(id);
      }
      xml += ret;
    }
    return xml + "</retEnvEvento>";
  };
  return s;
}

SimServicoSefaz SimuladorRegistroSefaz::Consulta4(const std::string& digVal) const {
  SimServicoSefaz s;
  s.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/NFeConsultaProtocolo4";
  s.soapAction = s.wsdlNamespace + "/nfeConsultaNF";
  s.cStat = 100;
  s.xMotivo = "Autorizado o uso da NF-e";
  s.resposta = [estado = estado_, digVal](const SimMensagem& m, int cStat,
                                          const std::string& xMotivo) {
    const std::string chave = m.Campo("chNFe");
    std::string eventos;
    bool cancelada = false;
    {
      std::lock_guard<std::mutex> lock(estado->mutex);
      for (const std::string& id : estado->ordem) {
        const Registro& r = estado->registros.at(id);
        // Records of Inutilizacao4 have an empty evento and belong to no key, so they are passed
        // over.
        if (r.evento.empty() || Valor(r.evento, "chNFe") != chave) continue;
        cancelada = cancelada || Valor(r.evento, "tpEvento") == "110111";
        eventos += "<procEventoNFe versao=\"1.00\">" + r.evento + r.retEvento + "</procEventoNFe>";
      }
    }
    std::string motivo = xMotivo;
    // A cancellation changes 100 to 101; another code chosen by the test is kept. cStat is this
    // call's own copy, so the change does not reach the next answer.
    if (cancelada && cStat == 100) {
      cStat = 101;
      motivo = "Cancelamento de NF-e homologado";
    }
    // The authorisation protocol goes in with its default code 100 even under a 101: the
    // cancellation itself is told by the events after it.
    return "<retConsSitNFe versao=\"" + m.versao + "\" xmlns=\"" + kNamespaceNFe + "\"><tpAmb>" +
           m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(motivo) + "</xMotivo><cUF>" +
           chave.substr(0, 2) + "</cUF><dhRecbto>" + AgoraComFuso() + "</dhRecbto><chNFe>" +
           chave + "</chNFe>" + ProtNFeAutorizado(chave, m.Campo("tpAmb"), digVal) + eventos +
           "</retConsSitNFe>";
  };
  return s;
}

SimServicoSefaz SimuladorRegistroSefaz::Inutilizacao4() const {
  SimServicoSefaz s;
  s.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/NFeInutilizacao4";
  s.soapAction = s.wsdlNamespace + "/nfeInutilizacaoNF";
  s.cStat = 102;
  s.xMotivo = "Inutilização de número homologado";
  s.resposta = [estado = estado_](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    const std::string id = Atributo(m.xml, "Id");
    std::string motivo = xMotivo;
    std::string protocolo;
    {
      std::lock_guard<std::mutex> lock(estado->mutex);
      ++estado->pedidos[id];
      // An Id is registered by an answer of 102 alone. A failure chosen by the test leaves no
      // record, so the same request can succeed later; once registered, the next one gets 563.
      if (cStat == 102 && estado->registros.count(id) > 0) {
        cStat = 563;
        motivo = kDuplicidadeInutilizacao;
      } else if (cStat == 102) {
        estado->protocolos.push_back(
            NovoProtocolo("1352600000", estado->protocolos.size() + 1));
        protocolo = estado->protocolos.back();
        // The two empty texts mark a record that is no event; its number comes from the same
        // sequence as those of the events.
        estado->registros[id] = {"", "", protocolo};
        estado->ordem.push_back(id);
      }
    }
    const auto campo = [&](const char* nome) {
      const std::string v = m.Campo(nome);
      return v.empty() ? "" : "<" + std::string(nome) + ">" + v + "</" + nome + ">";
    };
    return "<retInutNFe versao=\"" + m.versao + "\" xmlns=\"" + kNamespaceNFe +
           "\"><infInut><tpAmb>" + m.Campo("tpAmb") +
           "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + EscaparXml(motivo) + "</xMotivo><cUF>" + m.Campo("cUF") +
           "</cUF>" + campo("ano") + campo("CNPJ") + campo("mod") + campo("serie") +
           campo("nNFIni") + campo("nNFFin") + "<dhRecbto>" + AgoraComFuso() + "</dhRecbto>" +
           (protocolo.empty() ? "" : "<nProt>" + protocolo + "</nProt>") +
           "</infInut></retInutNFe>";
  };
  return s;
}

// Refused repeats count as well; an Id not seen gives 0.
int SimuladorRegistroSefaz::Pedidos(const std::string& id) const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  const auto achado = estado_->pedidos.find(id);
  return achado == estado_->pedidos.end() ? 0 : achado->second;
}

std::string SimuladorRegistroSefaz::Protocolo(const std::string& id) const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  const auto achado = estado_->registros.find(id);
  return achado == estado_->registros.end() ? "" : achado->second.protocolo;
}

// Returns a copy taken under the lock, in the order given, with the numbers of events and
// inutilizações together.
std::vector<std::string> SimuladorRegistroSefaz::Protocolos() const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  return estado_->protocolos;
}

}  // namespace jox::test
