#include "component/services/TNFeEnvioWebService.h"

#include <cctype>
#include <string_view>

#include "component/services/IDonoServicos.h"

namespace jox {

namespace {

// The versao attribute of the first element of `xml` (past the declaration, comments and
// processing instructions); empty when that element has none.
std::string VersaoDaRaiz(std::string_view xml) {
  std::size_t inicio = 0;
  while (true) {
    inicio = xml.find('<', inicio);
    if (inicio == std::string_view::npos || inicio + 1 >= xml.size()) return "";
    const char c = xml[inicio + 1];
    if (c != '?' && c != '!') break;
    ++inicio;
  }
  const std::size_t fim = xml.find('>', inicio);
  const std::string_view tag =
      xml.substr(inicio, fim == std::string_view::npos ? std::string_view::npos : fim - inicio);
  constexpr std::string_view kNome = "versao";
  for (std::size_t pos = tag.find(kNome); pos != std::string_view::npos;
       pos = tag.find(kNome, pos + 1)) {
    // Only the whole attribute name counts ("xversao" or a prefixed name do not).
    if (!std::isspace(static_cast<unsigned char>(tag[pos - 1]))) continue;
    std::size_t i = pos + kNome.size();
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i]))) ++i;
    if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) continue;
    const std::size_t aspas = tag.find(tag[i], i + 1);
    if (aspas == std::string_view::npos) return "";
    return std::string(tag.substr(i + 1, aspas - i - 1));
  }
  return "";
}

}  // namespace

TNFeEnvioWebService::TNFeEnvioWebService(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  TNFeEnvioWebService::Clear();
}

void TNFeEnvioWebService::Clear() {
  TNFeWebService::Clear();
  status_ = stEnvioWebService;
  // Nothing of this exchange is saved.
  arqEnv_.clear();
  arqResp_.clear();
  versao_.clear();
}

void TNFeEnvioWebService::DefinirURL() {
  url_ = urlEnvio_;
}

void TNFeEnvioWebService::DefinirServicoEAction() {
  soapAction_ = soapActionEnvio_;
  servico_ = soapActionEnvio_;
}

void TNFeEnvioWebService::DefinirDadosMsg() {
  dadosMsg_ = xmlEnvio_;
  versao_ = VersaoDaRaiz(xmlEnvio_);
}

bool TNFeEnvioWebService::TratarResposta() {
  // The body as SEFAZ writes it ("soap:Body"), else under whatever prefix the server chose.
  ExtrairRetWS({"soap:Body", "Body"});
  return true;
}

std::string TNFeEnvioWebService::GerarVersaoDadosSoap() {
  return "<versaoDados>" + versao_ + "</versaoDados>";
}

std::string TNFeEnvioWebService::TextoErroServico(const std::exception& E) {
  (void)E;
  return "WebService: " + servico_ + "\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace jox
