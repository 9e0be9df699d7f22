#include "support/SimuladorLote.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <tuple>

namespace jox::test {

namespace {

constexpr char kNFe[] = "http://www.portalfiscal.inf.br/nfe";

std::string Escapado(const std::string& texto) {
  std::string r;
  for (char c : texto) {
    if (c == '&')
      r += "&amp;";
    else if (c == '<')
      r += "&lt;";
    else if (c == '>')
      r += "&gt;";
    else
      r += c;
  }
  return r;
}

std::string Agora() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &local);
  const long minutos = std::labs(local.tm_gmtoff / 60);
  char fuso[8];
  std::snprintf(fuso, sizeof fuso, "%c%02ld:%02ld", local.tm_gmtoff < 0 ? '-' : '+',
                minutos / 60 % 100, minutos % 60);
  return std::string(texto) + fuso;
}

// The documents of an enviNFe: the key of each infNFe Id and the digest of its signature.
std::vector<std::pair<std::string, std::string>> DocumentosDoLote(const std::string& xml) {
  std::vector<std::pair<std::string, std::string>> docs;
  std::size_t pos = 0;
  while ((pos = xml.find("Id=\"NFe", pos)) != std::string::npos) {
    const std::string chave = xml.substr(pos + 7, 44);
    const std::size_t d = xml.find("<DigestValue>", pos);
    const std::size_t f = xml.find("</DigestValue>", d);
    docs.emplace_back(chave, d == std::string::npos ? "" : xml.substr(d + 13, f - d - 13));
    pos += 7;
  }
  return docs;
}

}  // namespace

SimuladorLote::SimuladorLote() : estado_(std::make_shared<Estado>()) {}

void SimuladorLote::ProtocoloPara(const std::string& chave, int cStat, const std::string& xMotivo) {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  estado_->protocolos[chave] = {cStat, xMotivo};
}

std::string SimuladorLote::ProtNFeEnviado(const std::string& chave) const {
  std::lock_guard<std::mutex> lock(estado_->mutex);
  const auto achado = estado_->enviados.find(chave);
  return achado == estado_->enviados.end() ? "" : achado->second;
}

std::string SimuladorLote::Protocolos(Estado& estado, const std::vector<Documento>& documentos,
                                      const std::string& tpAmb) {
  std::string texto;
  for (const Documento& d : documentos) {
    int cStat = 100;
    std::string xMotivo = "Autorizado o uso da NF-e";
    const auto pedido = estado.protocolos.find(d.chave);
    if (pedido != estado.protocolos.end()) std::tie(cStat, xMotivo) = pedido->second;
    // A refused document gets no protocol number.
    const std::string nProt = cStat == 100 ? "<nProt>135260000000001</nProt>" : "";
    const std::string prot = "<protNFe versao=\"4.00\"><infProt><tpAmb>" + tpAmb +
                             "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><chNFe>" + d.chave +
                             "</chNFe><dhRecbto>" + Agora() + "</dhRecbto>" + nProt + "<digVal>" +
                             d.digVal + "</digVal><cStat>" + std::to_string(cStat) +
                             "</cStat><xMotivo>" + Escapado(xMotivo) +
                             "</xMotivo></infProt></protNFe>";
    estado.enviados[d.chave] = prot;
    texto += prot;
  }
  return texto;
}

SimServicoSefaz SimuladorLote::Autorizacao4() const {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNFe) + "/wsdl/NFeAutorizacao4";
  servico.soapAction = servico.wsdlNamespace + "/nfeAutorizacaoLote";
  servico.cStat = 103;
  servico.xMotivo = "Lote recebido com sucesso";
  std::shared_ptr<Estado> estado = estado_;
  servico.resposta = [estado](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    std::lock_guard<std::mutex> lock(estado->mutex);
    std::vector<Documento> documentos;
    for (const auto& [chave, digVal] : DocumentosDoLote(m.xml))
      documentos.push_back({chave, digVal});
    const bool sincrono = m.Campo("indSinc") == "1";
    std::string corpo;
    int codigo = cStat;
    std::string motivo = xMotivo;
    if (sincrono && cStat == 103) {
      codigo = 104;
      motivo = "Lote processado";
    }
    const std::string cabeca = "<retEnviNFe versao=\"4.00\" xmlns=\"" + std::string(kNFe) +
                               "\"><tpAmb>2</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
                               std::to_string(codigo) + "</cStat><xMotivo>" + Escapado(motivo) +
                               "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() + "</dhRecbto>";
    if (codigo == 103) {
      const std::string recibo = "35100000000" + std::to_string(1000 + estado->proximoRecibo++);
      estado->lotes[recibo] = documentos;
      corpo = "<infRec><nRec>" + recibo + "</nRec><tMed>1</tMed></infRec>";
    } else if (codigo == 104) {
      corpo = Protocolos(*estado, documentos, "2");
    }
    return cabeca + corpo + "</retEnviNFe>";
  };
  return servico;
}

SimServicoSefaz SimuladorLote::RetAutorizacao4() const {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNFe) + "/wsdl/NFeRetAutorizacao4";
  servico.soapAction = servico.wsdlNamespace + "/nfeRetAutorizacaoLote";
  servico.cStat = 104;
  servico.xMotivo = "Lote processado";
  std::shared_ptr<Estado> estado = estado_;
  servico.resposta = [estado](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    std::lock_guard<std::mutex> lock(estado->mutex);
    const std::string recibo = m.Campo("nRec");
    std::string motivo = xMotivo;
    if (cStat == 105 && motivo == "Rejeição") motivo = "Lote em processamento";
    std::string protocolos;
    if (cStat == 104) {
      const auto lote = estado->lotes.find(recibo);
      if (lote != estado->lotes.end())
        protocolos = Protocolos(*estado, lote->second, m.Campo("tpAmb"));
    }
    return "<retConsReciNFe versao=\"4.00\" xmlns=\"" + std::string(kNFe) + "\"><tpAmb>" +
           m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><nRec>" + recibo +
           "</nRec><cStat>" + std::to_string(cStat) + "</cStat><xMotivo>" + Escapado(motivo) +
           "</xMotivo><cUF>35</cUF><dhRecbto>" + Agora() + "</dhRecbto>" + protocolos +
           "</retConsReciNFe>";
  };
  return servico;
}

}  // namespace jox::test
