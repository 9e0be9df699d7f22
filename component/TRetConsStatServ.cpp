/*
 * Reads the answer to a status query from the text in Leitor into the fields. A missing root or a
 * failure while reading gives false with the reason in MsgErro, and does not raise.
 */
#include "component/TRetConsStatServ.h"

#include <exception>

#include "component/detail/LeituraRetorno.h"

namespace jox {

using namespace detail;

bool TRetConsStatServ::LerXml() {
  const std::string raiz = "retConsStatServ" + tagGrupoMsg_;
  MsgErro.clear();
  try {
    if (Leitor.rExtrai(1, raiz).empty()) {
      MsgErro = MsgRaizAusente(Leitor, raiz);
      return false;
    }
    versao = Leitor.rAtributo("versao");
    tpAmb = LerTpAmb(Leitor);
    verAplic = LerTexto(Leitor, "verAplic");
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    cUF = LerInteiro(Leitor, "cUF");
    dhRecbto = LerDataHora(Leitor, "dhRecbto");
    tMed = LerInteiro(Leitor, "tMed");
    dhRetorno = LerDataHora(Leitor, "dhRetorno");
    xObs = LerTexto(Leitor, "xObs");
    return true;
  } catch (const std::exception& e) {
    // Fields read before the failure keep their new values, so callers must check the result.
    MsgErro = MsgFalhaLeitura(raiz, e.what());
    return false;
  }
}

}  // namespace jox
