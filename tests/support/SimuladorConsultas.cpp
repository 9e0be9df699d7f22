#include "support/SimuladorConsultas.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace jox::test {

namespace {

constexpr char kNFe[] = "http://www.portalfiscal.inf.br/nfe";

std::string Escapar(const std::string& texto) {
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

// A field of the message, when it has one.
std::string CampoOpcional(const SimMensagem& m, const char* nome) {
  const std::string valor = m.Campo(nome);
  return valor.empty() ? "" : "<" + std::string(nome) + ">" + valor + "</" + nome + ">";
}

}  // namespace

std::string DataHoraComFusoAgora() {
  const std::time_t agora = std::time(nullptr);
  std::tm local{};
  localtime_r(&agora, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y-%m-%dT%H:%M:%S", &local);
  const long minutos = local.tm_gmtoff / 60;
  char fuso[8];
  std::snprintf(fuso, sizeof fuso, "%c%02ld:%02ld", minutos < 0 ? '-' : '+',
                std::labs(minutos) / 60 % 100, std::labs(minutos) % 60);
  return std::string(texto) + fuso;
}

SimServicoSefaz Inutilizacao4() {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNFe) + "/wsdl/NFeInutilizacao4";
  servico.soapAction = servico.wsdlNamespace + "/nfeInutilizacaoNF";
  servico.cStat = 102;
  servico.xMotivo = "Inutilização de número homologado";
  servico.resposta = [](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    const bool homologado = cStat == 102;
    return "<retInutNFe versao=\"" + m.versao + "\" xmlns=\"" + kNFe + "\"><infInut" +
           (homologado ? std::string(" Id=\"ID") + kProtocoloInutilizacao + "\"" : "") +
           "><tpAmb>" + m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + Escapar(xMotivo) + "</xMotivo><cUF>" +
           m.Campo("cUF") + "</cUF>" + CampoOpcional(m, "ano") + CampoOpcional(m, "CNPJ") +
           CampoOpcional(m, "mod") + CampoOpcional(m, "serie") + CampoOpcional(m, "nNFIni") +
           CampoOpcional(m, "nNFFin") + "<dhRecbto>" + DataHoraComFusoAgora() + "</dhRecbto>" +
           (homologado ? std::string("<nProt>") + kProtocoloInutilizacao + "</nProt>" : "") +
           "</infInut></retInutNFe>";
  };
  return servico;
}

SimServicoSefaz ConsultaProtocolo4(const std::string& digVal) {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNFe) + "/wsdl/NFeConsultaProtocolo4";
  servico.soapAction = servico.wsdlNamespace + "/nfeConsultaNF";
  servico.cStat = 100;
  servico.xMotivo = "Autorizado o uso da NF-e";
  servico.resposta = [digVal](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    const std::string chave = m.Campo("chNFe");
    const std::string agora = DataHoraComFusoAgora();
    std::string protocolo;
    if (cStat == 100 || cStat == 150) {
      protocolo = "<protNFe versao=\"4.00\"><infProt Id=\"ID" + std::string(kProtocoloAutorizacao) +
                  "\"><tpAmb>" + m.Campo("tpAmb") +
                  "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><chNFe>" + chave +
                  "</chNFe><dhRecbto>" + agora + "</dhRecbto><nProt>" + kProtocoloAutorizacao +
                  "</nProt><digVal>" + digVal + "</digVal><cStat>" + std::to_string(cStat) +
                  "</cStat><xMotivo>" + Escapar(xMotivo) + "</xMotivo></infProt></protNFe>";
    }
    return "<retConsSitNFe versao=\"" + m.versao + "\" xmlns=\"" + kNFe + "\"><tpAmb>" +
           m.Campo("tpAmb") + "</tpAmb><verAplic>SIMULADOR-1.0</verAplic><cStat>" +
           std::to_string(cStat) + "</cStat><xMotivo>" + Escapar(xMotivo) + "</xMotivo><cUF>" +
           chave.substr(0, 2) + "</cUF><dhRecbto>" + agora + "</dhRecbto><chNFe>" + chave +
           "</chNFe>" + protocolo + "</retConsSitNFe>";
  };
  return servico;
}

SimServicoSefaz ConsultaCadastro4() {
  SimServicoSefaz servico;
  servico.wsdlNamespace = std::string(kNFe) + "/wsdl/CadConsultaCadastro4";
  servico.soapAction = servico.wsdlNamespace + "/consultaCadastro";
  servico.cStat = 111;
  servico.xMotivo = "Consulta cadastro com uma ocorrência";
  servico.resposta = [](const SimMensagem& m, int cStat, const std::string& xMotivo) {
    const std::string chave =
        CampoOpcional(m, "CNPJ") + CampoOpcional(m, "CPF") + CampoOpcional(m, "IE");
    std::string cadastro;
    if (cStat == 111 || cStat == 112) {
      const std::string ie = m.Campo("IE").empty() ? "110042490114" : m.Campo("IE");
      const std::string doc =
          m.Campo("CPF").empty()
              ? "<CNPJ>" +
                    (m.Campo("CNPJ").empty() ? std::string("11222333000181") : m.Campo("CNPJ")) +
                    "</CNPJ>"
              : CampoOpcional(m, "CPF");
      cadastro = "<infCad><IE>" + ie + "</IE>" + doc + "<UF>" + m.Campo("UF") +
                 "</UF><cSit>1</cSit><indCredNFe>1</indCredNFe><indCredCTe>4</indCredCTe>"
                 "<xNome>EMPRESA TESTE LTDA</xNome></infCad>";
    }
    return "<retConsCad versao=\"2.00\" xmlns=\"" + std::string(kNFe) +
           "\"><infCons><verAplic>SIMULADOR-1.0</verAplic><cStat>" + std::to_string(cStat) +
           "</cStat><xMotivo>" + Escapar(xMotivo) + "</xMotivo><UF>" + m.Campo("UF") + "</UF>" +
           chave + "<dhCons>" + DataHoraComFusoAgora() + "</dhCons><cUF>35</cUF>" + cadastro +
           "</infCons></retConsCad>";
  };
  return servico;
}

}  // namespace jox::test
