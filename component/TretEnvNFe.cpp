/*
 * Reads SEFAZ's answer to a sent batch from Leitor into the object's fields. Without the root
 * element no field is touched, so earlier values stay; an exception midway keeps those read so
 * far. Both cases give false with the reason in MsgErro, which is emptied at the start.
 */
#include "component/TretEnvNFe.h"

#include <exception>

#include "component/detail/LeituraRetorno.h"

namespace jox {

using namespace detail;

bool TretEnvNFe::LerXml() {
  static constexpr const char* kRaiz = "retEnviNFe";
  MsgErro.clear();
  try {
    if (Leitor.rExtrai(1, kRaiz).empty()) {
      MsgErro = MsgRaizAusente(Leitor, kRaiz);
      return false;
    }
    versao = Leitor.rAtributo("versao");
    tpAmb = LerTpAmb(Leitor);
    verAplic = LerTexto(Leitor, "verAplic");
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    cUF = LerInteiro(Leitor, "cUF");
    // In layout 4.00 dhRecbto stands outside infRec; the first occurrence anywhere is taken.
    infRec.nRec = LerTexto(Leitor, "nRec");
    infRec.dhRecbto = LerDataHora(Leitor, "dhRecbto");
    infRec.tMed = LerInteiro(Leitor, "tMed");
    return true;
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura(kRaiz, e.what());
    return false;
  }
}

}  // namespace jox
