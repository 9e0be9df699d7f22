#include "component/messages/TretEnvNFe.h"

#include <exception>

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerCabecalho;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerRaiz;
using detail::LerTexto;

bool TretEnvNFe::LerXml() {
  return LerRaiz(Leitor, MsgErro, "retEnviNFe", [this] {
    LerCabecalho(Leitor, *this);
    // In layout 4.00 dhRecbto stands outside infRec; the first occurrence anywhere is taken.
    infRec.nRec = LerTexto(Leitor, "nRec");
    infRec.dhRecbto = LerDataHora(Leitor, "dhRecbto");
    infRec.tMed = LerInteiro(Leitor, "tMed");
  });
}

}  // namespace jox
