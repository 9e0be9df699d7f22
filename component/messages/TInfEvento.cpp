#include "component/messages/TInfEvento.h"

#include <charconv>

namespace jox {

int TInfEvento::cOrgao() const {
  if (cOrgao_ != 0) return cOrgao_;
  const std::string uf = chNFe.substr(0, 2);
  int valor = 0;
  const auto [fim, erro] = std::from_chars(uf.data(), uf.data() + uf.size(), valor);
  return erro == std::errc() && fim == uf.data() + uf.size() ? valor : 0;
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
