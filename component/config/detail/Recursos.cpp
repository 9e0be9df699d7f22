/*
 * Returns the built-in table of service addresses by name, as one text for TWebServicesConf to
 * split into lines.
 */
#include "component/config/detail/Recursos.h"

#include <string_view>

#include "model/EZeltDFeException.h"
#include "model/TextUtils.h"

namespace jox::detail {

namespace {

#include "component/config/detail/ServicosNFe.ini.inc"

}  // namespace

std::string LerRecurso(std::string_view nome) {
  if (SameText(nome, "ZELTNFESERVICOS")) {
    std::string texto;
    // The parts are joined in order with nothing between them, so line breaks must be inside the
    // parts.
    for (std::string_view parte : kServicosNFeIni) texto += parte;
    return texto;
  }
  throw EZeltDFeException("Recurso não encontrado: " + std::string(nome));
}

}  // namespace jox::detail
