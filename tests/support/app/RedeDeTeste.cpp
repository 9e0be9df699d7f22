#include "support/app/RedeDeTeste.h"

#include <chrono>

#include "support/TestSupport.h"

namespace jox::test {

RedeDeTeste::RedeDeTeste() {
  // Any answer counts for the probe; the test decides the rest.
  fabricante.Serve("/", "ok");
  config.sitesTeste = {fabricante.Url("/"), fabricante.Url("/")};
  config.ecoHora = fabricante.Url("/time/now");
  config.portaDaytime = daytime.Port();
  // Past any handshake on a busy machine; the tests of a silent server set their own.
  config.tempoLimite = kEsperaFolgada;
}

AcessoRede RedeDeTeste::acesso() { return AcessoRede{http_, cliente_, status, config}; }

void RedeDeTeste::apontar(AppState& estado) const {
  estado.setText(Controle::E_GETPRIMARIO, fabricante.Url(kPrimario));
  estado.setText(Controle::E_GETPRIMARIOT1, fabricante.Url(std::string(kPrimario) + "?t1"));
  estado.setText(Controle::E_GETPRIMARIOT2, fabricante.Url(std::string(kPrimario) + "?t2"));
  estado.setText(Controle::E_GETSECUNDARIO, fabricante.Url(kSecundario));
}

}  // namespace jox::test
