#include "component/TRetConsReciDFe.h"

#include <exception>

#include "component/detail/LeituraRetorno.h"

namespace jox {

using namespace detail;

bool TRetConsReciDFe::LerXML() {
  const std::string raiz = "retConsReci" + tagGrupoMsg_;
  MsgErro.clear();
  try {
    if (Leitor.rExtrai(1, raiz).empty()) {
      MsgErro = MsgRaizAusente(Leitor, raiz);
      return false;
    }
    versao = Leitor.rAtributo("versao");
    tpAmb = LerTpAmb(Leitor);
    verAplic = LerTexto(Leitor, "verAplic");
    nRec = LerTexto(Leitor, "nRec");
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    cUF = LerInteiro(Leitor, "cUF");
    cMsg = LerInteiro(Leitor, "cMsg");
    xMsg = LerTexto(Leitor, "xMsg");

    if (cStat == 104) {
      const std::string prot = "prot" + tagGrupoMsg_;
      for (int n = 1;; ++n) {
        const std::string elemento = Leitor.rExtrai(1, prot, "", n);
        if (elemento.empty()) break;
        TProtDFeCollectionItem& item = ProtDFe.New();
        item.XMLprotDFe = elemento;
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
    }
    return true;
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura(raiz, e.what());
    return false;
  }
}

}  // namespace jox
