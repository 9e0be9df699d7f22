/*
 * Turns the build's macros into the network settings used at start-up.
 */
#include <sstream>

#include "app/startup/AcessoRede.h"
#include "platform/ParseNumber.h"

namespace jox {

ConfiguracaoRede ConfiguracaoDestaCompilacao() {
  ConfiguracaoRede c;
  c.boletim = {JOX_BOLETIM_PRIMARIO, JOX_BOLETIM_TESTE1, JOX_BOLETIM_TESTE2,
               JOX_BOLETIM_SECUNDARIO};
  c.ecoHora = JOX_ECO_HORA;
  c.pastaCa = JOX_CA_REDE;
  std::istringstream sites(JOX_SITES_INTERNET);
  std::vector<std::string> lidos;
  for (std::string site; sites >> site;) lidos.push_back(site);
  // An empty list, like a port below that does not parse or lies outside 1 to 65535, keeps the
  // default in ConfiguracaoRede.
  if (!lidos.empty()) c.sitesTeste = lidos;
  if (const auto porta = ParseInteger<int>(JOX_PORTA_DAYTIME, 1, 65535)) c.portaDaytime = *porta;
  return c;
}

}  // namespace jox
