/*
 * Formats the small text pieces that messages, logs and operator texts share: XML attributes, time
 * stamps, sizes and durations.
 */
#include "component/detail/MensagemComum.h"

#include "model/DateTime.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox::detail {

std::string DataHoraLog(TDateTime valor) {
  return valor == 0 ? "" : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

std::string AtributosNFe(std::string_view versao) {
  return std::string(" xmlns=\"") + kNFeNamespace + "\"" + AtributoVersao(versao);
}

std::string AtributoVersao(std::string_view versao) {
  return " versao=\"" + XmlEscape(versao) + "\"";
}

std::string CarimboAgora() {
  return FormatDateTime("yyyymmddhhnnss", Now());
}

std::string TextoTamanho(std::size_t bytes) {
  constexpr std::size_t kMiB = 1024 * 1024;
  // Zero also divides evenly, so without the first test it would read "0 MiB" instead of "0
  // bytes".
  if (bytes > 0 && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
  return std::to_string(bytes) + " bytes";
}

std::string TextoSegundos(std::chrono::milliseconds tempo) {
  const long long ms = tempo.count();
  std::string texto = std::to_string(ms / 1000);
  if (long long resto = ms % 1000; resto != 0) {
    // Adding 1000 keeps the leading zeros: 2050 ms leaves 50, which becomes "1050", "050" and then
    // "05", giving "2,05 s".
    std::string fracao = std::to_string(1000 + resto).substr(1);
    while (fracao.back() == '0') fracao.pop_back();
    texto += "," + fracao;
  }
  return texto + " s";
}

}  // namespace jox::detail
