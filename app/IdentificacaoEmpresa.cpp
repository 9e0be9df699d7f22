/*
 * Joins four settings controls into the company's identification text, a doubled carriage return
 * leaving a blank line between the labelled entries.
 */
#include "app/IdentificacaoEmpresa.h"

#include "app/AppState.h"

namespace jox {

std::string IdentificacaoEmpresa(const AppState& estado) {
  using C = Controle;
  return "A empresa: " + estado.text(C::E_CONFIGNOME) + "\r\rContato(s): " +
         estado.text(C::E_CONFIGCONTATO) + "\r\rFone(s): " + estado.text(C::E_CONFIGFONES) +
         "\r\rEmail..: " + estado.text(C::E_ID);
}

}  // namespace jox
