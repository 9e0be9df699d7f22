/*
 * Reads a service-status answer into the object's fields. LerRaiz receives the reader, MsgErro and
 * the root name with its suffix, and the callback fills the header first, then the remaining
 * fields.
 */
#include "component/messages/TRetConsStatServ.h"

#include <exception>

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerCabecalho;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerRaiz;
using detail::LerTexto;

bool TRetConsStatServ::LerXml() {
  return LerRaiz(Leitor, MsgErro, "retConsStatServ" + tagGrupoMsg_, [this] {
    LerCabecalho(Leitor, *this);
    dhRecbto = LerDataHora(Leitor, "dhRecbto");
    tMed = LerInteiro(Leitor, "tMed");
    dhRetorno = LerDataHora(Leitor, "dhRetorno");
    xObs = LerTexto(Leitor, "xObs");
  });
}

}  // namespace jox
