/*
 * Reads a batch-result answer whose element names depend on the document suffix: with "NFe" the
 * root is retConsReciNFe, the protocols are protNFe and the key is chNFe. LerRaiz runs the field
 * reading as a callback.
 */
#include "component/messages/TRetConsReciDFe.h"

#include "component/messages/detail/LeituraRetorno.h"

namespace jox {

using detail::LerCabecalho;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerRaiz;
using detail::LerTexto;
using detail::LerTpAmb;

bool TRetConsReciDFe::LerXML() {
  return LerRaiz(Leitor, MsgErro, "retConsReci" + tagGrupoMsg_, [this] {
    nRec = LerTexto(Leitor, "nRec");
    LerCabecalho(Leitor, *this);
    cMsg = LerInteiro(Leitor, "cMsg");
    xMsg = LerTexto(Leitor, "xMsg");

    // Needs the cStat of this answer, so the header must be read before this test.
    if (cStat != 104) return;
    Leitor.rExtraiCada(1, "prot" + tagGrupoMsg_, [this](const std::string& elemento) {
      TProtDFeCollectionItem& item = ProtDFe.New();
      item.XMLprotDFe = elemento;
      // The item already holds its XML here, so a protocol without infProt is still listed, with
      // its other fields at their defaults.
      if (Leitor.rExtrai(2, "infProt").empty()) return true;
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
      return true;
    });
  });
}

}  // namespace jox
