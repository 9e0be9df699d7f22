/*
 * Plays the distribution service in two halves: one builds the answer a test wants, with its
 * documents gzipped and Base64-coded, and the other is a handler that checks a request and returns
 * that answer. A test first builds the retDistDFeInt text and then hands it to the handler, which
 * keeps a copy and sends it unchanged to each request that passes. The checks before the schema
 * work by plain text search, so the request must match the expected tags exactly.
 */
#include "support/SimuladorDistribuicao.h"

#include <zlib.h>

#include <stdexcept>

#include "platform/Hash.h"

namespace jox::test {

namespace {

constexpr char kWsdl[] = "http://www.portalfiscal.inf.br/nfe/wsdl/NFeDistribuicaoDFe";

std::string Gzip(const std::string& dados) {
  // The whole input is compressed in one deflate call, so the buffer must hold the worst case from
  // the start; the extra 64 bytes leave room for the gzip header and trailer, which are longer
  // than the zlib ones.
  std::string saida(compressBound(static_cast<uLong>(dados.size())) + 64, '\0');
  z_stream zs{};
  // Adding 16 to MAX_WBITS makes zlib write a gzip wrapper instead of its own.
  if (deflateInit2(&zs, 6, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("deflateInit2 falhou");
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(dados.data()));
  zs.avail_in = static_cast<uInt>(dados.size());
  zs.next_out = reinterpret_cast<Bytef*>(saida.data());
  zs.avail_out = static_cast<uInt>(saida.size());
  const int rc = deflate(&zs, Z_FINISH);
  // The size is cut to what was written and deflateEnd releases the stream before rc is checked,
  // so the throw leaks nothing.
  saida.resize(zs.total_out);
  deflateEnd(&zs);
  if (rc != Z_STREAM_END) throw std::runtime_error("deflate falhou");
  return saida;
}

SimResponse Falha(const std::string& motivo) {
  SimResponse r;
  r.status = 500;
  r.body =
      "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
      "<soap12:Fault><soap12:Reason><soap12:Text xml:lang=\"pt-BR\">" +
      motivo + "</soap12:Text></soap12:Reason></soap12:Fault></soap12:Body></soap12:Envelope>";
  return r;
}

}  // namespace

std::string EmpacotarDocZip(const std::string& xml) {
  return Base64Encode(Gzip(xml));
}

std::string RetDistDFeInt(int cStat, const std::string& xMotivo, const std::string& ultNSU,
                          const std::string& maxNSU,
                          const std::vector<SimDocumentoDistribuicao>& documentos) {
  std::string xml =
      "<retDistDFeInt xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\">"
      "<tpAmb>2</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
      std::to_string(cStat) + "</cStat><xMotivo>" + xMotivo +
      "</xMotivo><dhResp>2026-03-10T10:20:30-03:00</dhResp><ultNSU>" + ultNSU +
      "</ultNSU><maxNSU>" + maxNSU + "</maxNSU>";
  // An answer without documents leaves out loteDistDFeInt altogether instead of writing it empty.
  if (!documentos.empty()) {
    xml += "<loteDistDFeInt>";
    for (const SimDocumentoDistribuicao& d : documentos)
      xml += "<docZip NSU=\"" + d.nsu + "\" schema=\"" + d.schema + "\">" + EmpacotarDocZip(d.xml) +
             "</docZip>";
    xml += "</loteDistDFeInt>";
  }
  return xml + "</retDistDFeInt>";
}

SimHandler DistribuicaoDFe(SefazSimulator& sim, std::string retorno) {
  return [&sim, retorno](const SimRequest& request) {
    const std::string& corpo = request.body;
    if (corpo.find("Header") != std::string::npos)
      return Falha("envelope: a distribuição não leva cabeçalho");
    // The match is literal: xmlns in double quotes and nfeDadosMsg right after the tag, with no
    // space between.
    const std::string abre =
        std::string("<nfeDistDFeInteresse xmlns=\"") + kWsdl + "\"><nfeDadosMsg>";
    const std::size_t inicio = corpo.find(abre);
    if (corpo.find("<soap12:Body>") == std::string::npos || inicio == std::string::npos)
      return Falha("envelope: Body sem nfeDistDFeInteresse/nfeDadosMsg em " + std::string(kWsdl));
    const std::size_t de = inicio + abre.size();
    const std::size_t ate = corpo.find("</nfeDadosMsg>", de);
    if (ate == std::string::npos) return Falha("envelope: nfeDadosMsg sem fim");
    // What is validated is the text strictly between the nfeDadosMsg tags. The simulator is held
    // by reference, so it must outlive this handler.
    const std::string erro = sim.ValidarSchema(corpo.substr(de, ate - de), "distDFeInt_v1.01.xsd");
    if (!erro.empty()) return Falha("schema distDFeInt_v1.01.xsd: " + erro);
    SimResponse r;
    r.body =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
        "<soap12:Envelope xmlns:soap12=\"http://www.w3.org/2003/05/soap-envelope\"><soap12:Body>"
        "<nfeDistDFeInteresseResponse xmlns=\"" +
        std::string(kWsdl) + "\"><nfeDistDFeInteresseResult>" + retorno +
        "</nfeDistDFeInteresseResult></nfeDistDFeInteresseResponse></soap12:Body>"
        "</soap12:Envelope>";
    return r;
  };
}

}  // namespace jox::test
