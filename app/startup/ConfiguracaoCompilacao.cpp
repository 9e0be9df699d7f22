#include <cstdlib>
#include <sstream>

#include "app/startup/AcessoRede.h"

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
  if (!lidos.empty()) c.sitesTeste = lidos;
  const int porta = std::atoi(JOX_PORTA_DAYTIME);
  if (porta > 0 && porta < 65536) c.portaDaytime = porta;
  return c;
}

}  // namespace jox
