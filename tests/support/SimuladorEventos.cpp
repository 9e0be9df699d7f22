/*
 * Builds event reception services whose answers are derived from the request: in a processed batch
 * each infEvento yields one retEvento that echoes its fields, with code and reason taken from the
 * list the test gave. Both public functions go through the same builder and differ in the WSDL
 * name and in whether the results may be reversed. Nothing is remembered between requests, so an
 * event sent again is answered as if it were new.
 */
#include "support/SimuladorEventos.h"

#include <algorithm>
#include <utility>

namespace jox::test {

namespace {

// The text of the first element `nome` at or after `de` in `xml`; empty when absent.
std::string CampoEm(const std::string& xml, const std::string& nome, std::size_t de = 0) {
  const std::size_t inicio = xml.find("<" + nome + ">", de);
  if (inicio == std::string::npos) return "";
  // The 2 stands for the angle brackets: for tpAmb the text starts 7 characters after the start of
  // the tag, which is matched without attributes.
  const std::size_t valor = inicio + nome.size() + 2;
  return xml.substr(valor, xml.find("</" + nome + ">", valor) - valor);
}

// The authority's name of the registered event, as its answers write it.
std::string EventoRegistrado(const std::string& tpEvento, const std::string& descEvento) {
  if (tpEvento == "110110") return "Carta de Correção registrada";
  return descEvento + " registrado";
}

// An event reception under the WSDL `wsdl`, whose operation is nfeRecepcaoEvento.
SimServicoSefaz Recepcao(const std::string& wsdl, std::vector<SimRespostaEvento> respostas,
                         bool invertido) {
  SimServicoSefaz s;
  s.wsdlNamespace = "http://www.portalfiscal.inf.br/nfe/wsdl/" + wsdl;
  s.soapAction = s.wsdlNamespace + "/nfeRecepcaoEvento";
  s.cStat = 128;
  s.xMotivo = "Lote de Evento Processado";
  s.resposta = [respostas, invertido](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    std::vector<std::string> eventos;
    std::size_t pos = 0;
    // pos stays on the current infEvento while its fields are read; the ++pos then steps off it so
    // that the next search finds the following one.
    for (int i = 0; (pos = m.xml.find("<infEvento", pos)) != std::string::npos; ++i, ++pos) {
      // Answers are paired by position: with two given and three events, the third gets the
      // default 135.
      const SimRespostaEvento r =
          i < static_cast<int>(respostas.size()) ? respostas[i] : SimRespostaEvento{};
      std::string e = "<retEvento versao=\"1.00\"><infEvento><tpAmb>" +
                      CampoEm(m.xml, "tpAmb", pos) +
                      "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cOrgao>" +
                      CampoEm(m.xml, "cOrgao", pos) + "</cOrgao><cStat>" + std::to_string(r.cStat) +
                      "</cStat><xMotivo>" + r.xMotivo + "</xMotivo>";
      if (!r.semIdentificacao)
        e += "<chNFe>" + CampoEm(m.xml, "chNFe", pos) + "</chNFe><tpEvento>" +
             CampoEm(m.xml, "tpEvento", pos) + "</tpEvento><xEvento>" +
             EventoRegistrado(CampoEm(m.xml, "tpEvento", pos), CampoEm(m.xml, "descEvento", pos)) +
             "</xEvento><nSeqEvento>" + CampoEm(m.xml, "nSeqEvento", pos) + "</nSeqEvento>";
      // The EPEC answer names the author's authority.
      if (const std::string autor = CampoEm(m.xml, "cOrgaoAutor", pos); !autor.empty())
        e += "<cOrgaoAutor>" + autor + "</cOrgaoAutor>";
      e += "<dhRegEvento>2026-03-10T10:20:30-03:00</dhRegEvento>";
      // These codes alone carry a protocol. The number follows the event's place in the request:
      // the first gets 135260000001000, the second 135260000001001.
      if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155)
        e += "<nProt>13526000000" + std::to_string(1000 + i) + "</nProt>";
      e += "</infEvento></retEvento>";
      eventos.push_back(e);
    }
    // Reversal comes after the pairing, so each result keeps its own code and protocol and just
    // its place changes.
    if (invertido) std::reverse(eventos.begin(), eventos.end());
    std::string xml =
        "<retEnvEvento versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\"><idLote>" +
        m.Campo("idLote") + "</idLote><tpAmb>" + m.Campo("tpAmb") +
        "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cOrgao>" + m.Campo("cOrgao") +
        "</cOrgao><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo + "</xMotivo>";
    // With another batch code the answer carries the header and no event results.
    if (cStat == 128)
      for (const std::string& e : eventos) xml += e;
    return xml + "</retEnvEvento>";
  };
  return s;
}

}  // namespace

SimServicoSefaz RecepcaoEvento4(std::vector<SimRespostaEvento> respostas, bool invertido) {
  return Recepcao("NFeRecepcaoEvento4", std::move(respostas), invertido);
}

SimServicoSefaz RecepcaoEPEC(std::vector<SimRespostaEvento> respostas) {
  return Recepcao("RecepcaoEvento", std::move(respostas), false);
}

}  // namespace jox::test
