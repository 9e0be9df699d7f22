/*
 * Builds ready SimServicoSefaz values for three NF-e services: number voiding, protocol query and
 * taxpayer registry query. Each factory sets the namespace, the action and the usual code and
 * reason, then a resposta lambda that builds the answer from the request's fields and the code it
 * is called with. That code also decides which optional groups appear, so a scripted turn changes
 * the shape of the answer and not just its cStat. ProtNFeAutorizado and ProcEventoNFe build the
 * protocol and event fragments that a protocol query can return.
 */
#include "support/SimuladorConsultas.h"

namespace jox::test {

namespace {

// A field of the message, when it has one.
std::string CampoOpcional(const SimMensagem& m, const char* nome) {
  // An absent field and an empty one both give no element at all, so the answer never carries an
  // empty tag for them.
  const std::string valor = m.Campo(nome);
  return valor.empty() ? "" : "<" + std::string(nome) + ">" + valor + "</" + nome + ">";
}

}  // namespace

SimServicoSefaz Inutilizacao4(bool comId) {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/NFeInutilizacao4";
  servico.soapAction = servico.wsdlNamespace + "/nfeInutilizacaoNF";
  servico.cStat = 102;
  servico.xMotivo = "Inutilização de número homologado";
  servico.resposta = [comId](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    // Only 102 yields a protocol number. With any other code both nProt and the Id attribute are
    // left out, whatever comId says; with 102, comId decides only whether the Id ("ID" plus the
    // same protocol) is written.
    const bool homologado = cStat == 102;
    return "<retInutNFe versao=\"" + m.versao + "\" xmlns=\"" + kNamespaceNFe + "\"><infInut" +
           (homologado && comId ? std::string(" Id=\"ID") + kProtocoloInutilizacao + "\"" : "") +
           "><tpAmb>" + m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(xMotivo) + "</xMotivo><cUF>" +
           m.Campo("cUF") + "</cUF>" + CampoOpcional(m, "ano") + CampoOpcional(m, "CNPJ") +
           CampoOpcional(m, "mod") + CampoOpcional(m, "serie") + CampoOpcional(m, "nNFIni") +
           CampoOpcional(m, "nNFFin") + "<dhRecbto>" + AgoraComFuso() + "</dhRecbto>" +
           (homologado ? std::string("<nProt>") + kProtocoloInutilizacao + "</nProt>" : "") +
           "</infInut></retInutNFe>";
  };
  return servico;
}

std::string ProtNFeAutorizado(const std::string& chave, const std::string& tpAmb,
                              const std::string& digVal, int cStat, const std::string& xMotivo) {
  // The fragment declares no namespace and relies on the enclosing element for the NF-e one. The
  // reason is escaped here, while chave, tpAmb and digVal go in as given.
  return "<protNFe versao=\"4.00\"><infProt Id=\"ID" + std::string(kProtocoloAutorizacao) +
         "\"><tpAmb>" + tpAmb + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>" + kDhAutorizacao + "</dhRecbto><nProt>" + kProtocoloAutorizacao +
         "</nProt><digVal>" + digVal + "</digVal><cStat>" + std::to_string(cStat) +
         "</cStat><xMotivo>" + EscaparXml(xMotivo) + "</xMotivo></infProt></protNFe>";
}

std::string ProcEventoNFe(const std::string& chave, const std::string& tpEvento,
                          const std::string& nProt) {
  // Any type other than 110111 gets the correction letter's details and wording, though tpEvento
  // itself is written as given.
  const bool cancelamento = tpEvento == "110111";
  // The Id is "ID", the type, the key and a two-digit sequence: with a 6-digit type and a 44-digit
  // key, 54 characters. Its "01" has to agree with the nSeqEvento of 1 below, and the signature's
  // Reference URI repeats the same id.
  const std::string id = "ID" + tpEvento + chave + "01";
  // The nProt inside a cancellation is that of the authorisation being cancelled; the nProt
  // parameter is the event's own registration and goes into retEvento.
  const std::string detalhe =
      cancelamento
          ? std::string("<descEvento>Cancelamento</descEvento><nProt>") + kProtocoloAutorizacao +
                "</nProt><xJust>Pedido cancelado pelo cliente</xJust>"
          : "<descEvento>Carta de Correcao</descEvento><xCorrecao>Endereco de entrega: Rua B, "
            "20</xCorrecao><xCondUso>A Carta de Correcao e disciplinada pelo paragrafo 1o-A do "
            "art. 7o do Convenio S/N</xCondUso>";
  // The event's signature is the company's; only its form matters to the reader.
  return "<procEventoNFe versao=\"1.00\"><evento versao=\"1.00\"><infEvento Id=\"" + id +
         "\"><cOrgao>" + chave.substr(0, 2) +
         "</cOrgao><tpAmb>2</tpAmb><CNPJ>11222333000181</CNPJ>"
         "<chNFe>" +
         chave + "</chNFe><dhEvento>2024-05-11T16:45:00-03:00</dhEvento><tpEvento>" + tpEvento +
         "</tpEvento><nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento>"
         "<detEvento versao=\"1.00\">" +
         detalhe +
         "</detEvento></infEvento>"
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\"><SignedInfo>"
         "<CanonicalizationMethod Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/>"
         "<SignatureMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#rsa-sha1\"/>"
         "<Reference URI=\"#" +
         id +
         "\"><Transforms>"
         "<Transform Algorithm=\"http://www.w3.org/2000/09/xmldsig#enveloped-signature\"/>"
         "<Transform Algorithm=\"http://www.w3.org/TR/2001/REC-xml-c14n-20010315\"/></Transforms>"
         "<DigestMethod Algorithm=\"http://www.w3.org/2000/09/xmldsig#sha1\"/>"
         "<DigestValue>ZGlnZXN0LWRvLWV2ZW50bw==</DigestValue></Reference></SignedInfo>"
         "<SignatureValue>YXNzaW5hdHVyYS1kby1ldmVudG8=</SignatureValue><KeyInfo><X509Data>"
         "<X509Certificate>Y2VydGlmaWNhZG8tZGEtZW1wcmVzYQ==</X509Certificate></X509Data>"
         "</KeyInfo></Signature></evento><retEvento versao=\"1.00\"><infEvento Id=\"ID" +
         nProt + "\"><tpAmb>2</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cOrgao>" +
         chave.substr(0, 2) +
         "</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo>"
         "<chNFe>" +
         chave + "</chNFe><tpEvento>" + tpEvento + "</tpEvento><xEvento>" +
         (cancelamento ? "Cancelamento registrado" : "Carta de Correcao registrada") +
         "</xEvento><nSeqEvento>1</nSeqEvento><dhRegEvento>" + kDhRegistroEvento +
         "</dhRegEvento><nProt>" + nProt + "</nProt></infEvento></retEvento></procEventoNFe>";
}

SimServicoSefaz ConsultaProtocolo4(const std::string& digVal, const std::string& eventos) {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/NFeConsultaProtocolo4";
  servico.soapAction = servico.wsdlNamespace + "/nfeConsultaNF";
  servico.cStat = 100;
  servico.xMotivo = "Autorizado o uso da NF-e";
  // Both strings are captured by value because the lambda outlives this call.
  servico.resposta = [digVal, eventos](const SimMensagem& m, int cStat,
                                       const std::string& xMotivo) {
    const std::string chave = m.Campo("chNFe");
    // A cancelled document's protocol is still its authorisation.
    const bool autorizada = cStat == 100 || cStat == 150;
    const bool cancelada = cStat == 101 || cStat == 151 || cStat == 155;
    // Three outcomes: 100 or 150 puts the answer's own code and reason in the protocol; 101, 151
    // or 155 passes neither, so the protocol takes the declared defaults while the outer cStat
    // still tells of the cancellation; any other code gives no protocol.
    const std::string protocolo =
        autorizada  ? ProtNFeAutorizado(chave, m.Campo("tpAmb"), digVal, cStat, xMotivo)
        : cancelada ? ProtNFeAutorizado(chave, m.Campo("tpAmb"), digVal)
                    : "";
    // The events go out only along with a protocol: for a code such as 217 they are left out even
    // when the factory was given some. The state in cUF comes from the first two digits of the
    // key.
    return "<retConsSitNFe versao=\"" + m.versao + "\" xmlns=\"" + kNamespaceNFe + "\"><tpAmb>" +
           m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + EscaparXml(xMotivo) + "</xMotivo><cUF>" +
           chave.substr(0, 2) + "</cUF><dhRecbto>" + AgoraComFuso() + "</dhRecbto><chNFe>" + chave +
           "</chNFe>" + (protocolo.empty() ? "" : protocolo + eventos) + "</retConsSitNFe>";
  };
  return servico;
}

SimServicoSefaz ConsultaCadastro4() {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNamespaceNFe) + "/wsdl/CadConsultaCadastro4";
  servico.soapAction = servico.wsdlNamespace + "/consultaCadastro";
  servico.cStat = 111;
  servico.xMotivo = "Consulta cadastro com uma ocorrência";
  servico.resposta = [](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    // Echoes the keys the query used, and stays separate from the record below, which fills in the
    // missing ones.
    const std::string chave =
        CampoOpcional(m, "CNPJ") + CampoOpcional(m, "CPF") + CampoOpcional(m, "IE");
    std::string cadastro;
    // 112 gets a single infCad just as 111 does; other codes get none.
    if (cStat == 111 || cStat == 112) {
      // A query by CNPJ alone still needs a registration in its record, so it gets 110042490114;
      // one that gave an IE gets its own back.
      const std::string ie = m.Campo("IE").empty() ? "110042490114" : m.Campo("IE");
      // A CPF in the query wins over a CNPJ. With neither, as in a query by IE, the record shows
      // the fixed CNPJ 11222333000181.
      const std::string doc =
          m.Campo("CPF").empty()
              ? "<CNPJ>" +
                    (m.Campo("CNPJ").empty() ? std::string("11222333000181") : m.Campo("CNPJ")) +
                    "</CNPJ>"
              : CampoOpcional(m, "CPF");
      cadastro = "<infCad><IE>" + ie + "</IE>" + doc + "<UF>" + m.Campo("UF") +
                 "</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
                 "<xNome>EMPRESA TESTE LTDA</xNome><ender><xLgr>RUA DAS FLORES</xLgr><nro>100</nro>"
                 "<xCpl>SALA 2</xCpl><xBairro>CENTRO</xBairro><cMun>3550308</cMun>"
                 "<xMun>SAO PAULO</xMun><CEP>01001000</CEP></ender></infCad>";
    }
    // The version is fixed at 2.00 rather than copied from the request, and cUF stays 35 whatever
    // UF the query names.
    return "<retConsCad versao=\"2.00\" xmlns=\"" + std::string(kNamespaceNFe) +
           "\"><infCons><verAplic>SIMULADOR-1.0</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + EscaparXml(xMotivo) + "</xMotivo><UF>" + m.Campo("UF") + "</UF>" +
           chave + "<dhCons>" + AgoraComFuso() + "</dhCons><cUF>35</cUF>" + cadastro +
           "</infCons></retConsCad>";
  };
  return servico;
}

}  // namespace jox::test
