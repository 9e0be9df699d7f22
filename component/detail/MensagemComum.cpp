#include "component/detail/MensagemComum.h"

#include "model/DateTime.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox::detail {

std::string AtributosNFe(std::string_view versao) {
  return std::string(" xmlns=\"") + kNFeNamespace + "\"" + AtributoVersao(versao);
}

std::string AtributoVersao(std::string_view versao) {
  return " versao=\"" + XmlEscape(versao) + "\"";
}

std::string CarimboAgora() {
  return FormatDateTime("yyyymmddhhnnss", Now());
}

}  // namespace jox::detail
