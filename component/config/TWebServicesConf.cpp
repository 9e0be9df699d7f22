/*
 * Holds the web-service options and loads the table of service addresses. Proxy, time-out, answer
 * limit and SSL type are stored and copied to the owner's TDFeSSL object when they change; state
 * and retry settings stay here. LerParams tries the file first, then the built-in resource, and
 * splits the text into lines for Params.
 */
#include "component/config/TWebServicesConf.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "component/config/IDonoConfiguracoes.h"
#include "component/config/TArquivosConf.h"
#include "component/config/TConfiguracoes.h"
#include "component/config/detail/Recursos.h"
#include "component/ssl/TDFeSSL.h"
#include "model/EZeltDFeException.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"

namespace jox {

namespace {

struct EstadoCodigo {
  std::string_view uf;
  int codigo;
};

constexpr EstadoCodigo kUFs[] = {
    {"AC", 12}, {"AL", 27}, {"AP", 16}, {"AM", 13}, {"BA", 29}, {"CE", 23}, {"DF", 53},
    {"ES", 32}, {"GO", 52}, {"MA", 21}, {"MT", 51}, {"MS", 50}, {"MG", 31}, {"PA", 15},
    {"PB", 25}, {"PR", 41}, {"PE", 26}, {"PI", 22}, {"RJ", 33}, {"RN", 24}, {"RS", 43},
    {"RO", 11}, {"RR", 14}, {"SC", 42}, {"SP", 35}, {"SE", 28}, {"TO", 17}};

// Splits at line feeds and drops one carriage return before each, so Windows and Unix files give
// the same lines. Empty lines are kept, but a final line feed adds none: "a\r\n\nb\n" gives "a",
// "" and "b".
std::vector<std::string> Linhas(std::string_view texto) {
  std::vector<std::string> linhas;
  std::size_t pos = 0;
  while (pos < texto.size()) {
    std::size_t fim = texto.find('\n', pos);
    // The last line may lack a line feed; it then runs to the end of the text, and the next
    // position lies past the end and stops the loop.
    if (fim == std::string_view::npos) fim = texto.size();
    std::string_view linha = texto.substr(pos, fim - pos);
    if (!linha.empty() && linha.back() == '\r') linha.remove_suffix(1);
    linhas.emplace_back(linha);
    pos = fim + 1;
  }
  return linhas;
}

}  // namespace

TDFeSSL* TWebServicesConf::SSLDoDono() const {
  return owner_.Owner() ? &owner_.Owner()->SSL() : nullptr;
}

void TWebServicesConf::SetUF(const std::string& value) {
  for (const EstadoCodigo& u : kUFs) {
    // Abbreviation and code change together, so UFCodigo always belongs to UF: "RJ" sets 33, while
    // "rj" matches no row and leaves both as they were.
    if (u.uf == value) {
      uf_ = value;
      ufCodigo_ = u.codigo;
    }
  }
}

void TWebServicesConf::SetProxyHost(const std::string& value) {
  // An unchanged value returns before the certificate object is touched; the setters that forward
  // below do the same.
  if (value == proxyHost_) return;
  proxyHost_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->ProxyHost = value;
}

void TWebServicesConf::SetProxyPort(const std::string& value) {
  if (value == proxyPort_) return;
  proxyPort_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->ProxyPort = value;
}

void TWebServicesConf::SetProxyUser(const std::string& value) {
  if (value == proxyUser_) return;
  proxyUser_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->ProxyUser = value;
}

void TWebServicesConf::SetProxyPass(const std::string& value) {
  if (value == proxyPass_) return;
  proxyPass_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->ProxyPass = value;
}

void TWebServicesConf::SetTentativas(int value) {
  tentativas_ = value > 0 ? value : 5;
}

void TWebServicesConf::SetIntervaloTentativas(unsigned value) {
  intervaloTentativas_ = value > 1000 ? value : 1000;
}

void TWebServicesConf::SetTimeOut(int value) {
  if (value == timeOut_) return;
  timeOut_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->TimeOut = value;
}

void TWebServicesConf::SetTimeOutPorThread(bool value) {
  if (value == timeOutPorThread_) return;
  timeOutPorThread_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->TimeOutPorThread = value;
}

void TWebServicesConf::SetTamanhoMaximoResposta(std::size_t value) {
  // Zero is replaced before the comparison, so passing 0 while the default is in force counts as
  // no change.
  if (value == 0) value = kTamanhoMaximoRespostaPadrao;
  if (value == tamanhoMaximoResposta_) return;
  tamanhoMaximoResposta_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->TamanhoMaximoResposta = value;
}

void TWebServicesConf::SetSSLType(TSSLType value) {
  if (value == sslType_) return;
  sslType_ = value;
  if (TDFeSSL* ssl = SSLDoDono()) ssl->SSLType = value;
}

std::string TWebServicesConf::CarregarParamsDoArquivo() {
  const std::filesystem::path arquivo = owner_.Arquivos().IniServicos();
  std::error_code ec;
  // The error code overload reports a failed check as false instead of throwing. No configured
  // name, a missing file or a folder of that name all give an empty text, which sends LerParams to
  // the built-in table.
  if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec)) return "";
  try {
    return TextFileBytesToUtf8(ReadFileBytes(arquivo));
  } catch (const EFile& e) {
    // A table that is there and cannot be read is no reason to take the built-in addresses.
    throw EZeltDFeException(e.what());
  }
}

std::string TWebServicesConf::CarregarParamsDoRecurso() {
  // LerRecurso throws for a name it does not know, and the exception passes through LerParams to
  // the caller.
  return detail::LerRecurso(ResourceName);
}

void TWebServicesConf::LerParams() {
  std::string texto = CarregarParamsDoArquivo();
  // An existing file with no content also counts as empty here and gives way to the built-in
  // table.
  if (texto.empty()) texto = CarregarParamsDoRecurso();
  // Assigned only once a text has been loaded, so a read error or an unknown resource leaves the
  // previous table in place.
  params_ = Linhas(texto);
}

}  // namespace jox
