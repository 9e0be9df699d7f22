/*
 * Reads a batch result: the header fields, then, only for a processed batch, one ProtDFe item per
 * protocol element. LerRaiz is given the root name, such as retConsReciNFe, and the reading to
 * run; the items are added to whatever ProtDFe already holds.
 */
#include "component/TRetConsReciDFe.h"

#include "component/detail/LeituraRetorno.h"

namespace jox {

using namespace detail;

bool TRetConsReciDFe::LerXML() {
  return LerRaiz(Leitor, MsgErro, "retConsReci" + tagGrupoMsg_, [this] {
    nRec = LerTexto(Leitor, "nRec");
    LerCabecalho(Leitor, *this);
    cMsg = LerInteiro(Leitor, "cMsg");
    xMsg = LerTexto(Leitor, "xMsg");

    if (cStat != 104) return;
    const std::string prot = "prot" + tagGrupoMsg_;
    for (int n = 1;; ++n) {
      // Occurrences count from 1, and the first missing one ends the list.
      const std::string elemento = Leitor.rExtrai(1, prot, "", n);
      if (elemento.empty()) break;
      TProtDFeCollectionItem& item = ProtDFe.New();
      item.XMLprotDFe = elemento;
      // Without infProt the item stays in the list with its XML alone.
      if (Leitor.rExtrai(2, "infProt").empty()) continue;
      item.Id = Leitor.rAtributo("Id");
      item.tpAmb = LerTpAmb(Leitor);
      item.verAplic = LerTexto(Leitor, "verAplic");
      item.chDFe = LerTexto(Leitor, "ch" + tagGrupoMsg_);
      item.dhRecbto = LerDataHora(Leitor, "dhRecbto");
      item.nProt = LerTexto(Leitor, "nProt");
      item.digVal = LerTexto(Leitor, "digVal");
      item.cStat = LerInteiro(Leitor, "cStat");
      item.xMotivo = LerTexto(Leitor, "xMotivo");
      item.cMSg = LerInteiro(Leitor, "cMsg");
      item.xMsg = LerTexto(Leitor, "xMsg");
    }
  });
}

}  // namespace jox
