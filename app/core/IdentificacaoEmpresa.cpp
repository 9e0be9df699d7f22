/*
 * Puts the company's details together from the window state: three fields through shownText, the
 * mail address in E_ID through text.
 */
#include "app/core/IdentificacaoEmpresa.h"

#include "app/core/AppState.h"

namespace jox {

std::string IdentificacaoEmpresa(const AppState& estado) {
  using C = Controle;
  return "A empresa: " + estado.shownText(C::E_CONFIGNOME) + "\r\rContato(s): " +
         estado.shownText(C::E_CONFIGCONTATO) + "\r\rFone(s): " + estado.shownText(C::E_CONFIGFONES) +
         "\r\rEmail..: " + estado.text(C::E_ID);
}

}  // namespace jox
