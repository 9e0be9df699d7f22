/*
 * Reads the CSC administration answer into the object's fields: the root is extracted first, then
 * the header values, then the dadosCsc groups. An exception ends the read with false and a
 * message, and fields assigned before it keep their new values.
 */
#include "component/messages/TRetAdmCSCNFCe.h"

#include <exception>

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerInteiro;
using detail::LerTexto;
using detail::LerTpAmb;
using detail::MsgFalhaLeitura;
using detail::MsgRaizAusente;

bool TRetAdmCSCNFCe::LerXml() {
  static constexpr const char* kRaiz = "retAdmCscNFCe";
  MsgErro.clear();
  try {
    if (Leitor.rExtrai(1, kRaiz).empty()) {
      MsgErro = MsgRaizAusente(Leitor, kRaiz);
      return false;
    }
    versao = Leitor.rAtributo("versao");
    tpAmb = LerTpAmb(Leitor);
    indOP = CodigoToIndOperacao(LerTexto(Leitor, "indOp"));
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    int lidos = 0;
    for (int n = 1; !Leitor.rExtrai(2, "dadosCsc", "", n).empty(); ++n, ++lidos) {
      TRetdadosCscCollectionItem& item = dadosCsc.New();
      item.idCsc = LerInteiro(Leitor, "idCsc");
      item.codigoCsc = LerTexto(Leitor, "codigoCsc");
    }
    // lidos counts this read alone, so a reused reader gains another blank item even when earlier
    // ones remain.
    if (lidos == 0) dadosCsc.New();
    return true;
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura(kRaiz, e.what());
    return false;
  }
}

}  // namespace jox
