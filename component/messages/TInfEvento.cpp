/*
 * Derives an event's receiving body, type code and descriptions from its fields and the code
 * tables.
 */
#include "component/messages/TInfEvento.h"

#include "platform/ParseNumber.h"

namespace jox {

int TInfEvento::cOrgao() const {
  if (cOrgao_ != 0) return cOrgao_;
  // With nothing set, a key starting "35" gives 35; an unparsable prefix gives 0.
  return ParseInteger<int>(chNFe.substr(0, 2)).value_or(0);
}

std::string TInfEvento::TipoEvento() const {
  return TpEventoToCodigo(tpEvento);
}

std::string TInfEvento::DescEvento() const {
  return FindCodeByValue(tpEvento, kDescEvento);
}

std::string TInfEvento::DescricaoTipoEvento(TkdwTpEvento TipoEvento) {
  std::string texto = FindCodeByValue(TipoEvento, kDescricaoTipoEvento);
  if (texto.empty()) texto = FindCodeByValue(TipoEvento, kDescEvento);
  return texto.empty() ? "Não Definido" : texto;
}

}  // namespace jox
