/*
 * Builds the query for a batch's result from its receipt number, and names the file after that
 * receipt. The constructor fixes version, namespace and root suffix, while environment and receipt
 * are set before each run.
 */
#include "component/messages/TConsReciDFe.h"

#include <utility>

#include "component/detail/MensagemComum.h"
#include "model/TextUtils.h"

namespace jox {

TConsReciDFe::TConsReciDFe(std::string AVersao, std::string ANameSpace, std::string AtagGrupoMsg)
    : versao_(std::move(AVersao)),
      nameSpace_(std::move(ANameSpace)),
      tagGrupoMsg_(std::move(AtagGrupoMsg)) {}

bool TConsReciDFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("consReci" + tagGrupoMsg_ + " " + nameSpace_ + detail::AtributoVersao(versao_));
  Gerador.wCampo(tcStr, "BP03", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcEsp, "BP04", "nRec", 15, 15, 1, nRec, "Numero do recibo");
  // The closing name repeats the suffix but not the attributes, so it must change together with
  // the opening one.
  Gerador.wGrupo("/consReci" + tagGrupoMsg_);
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsReciDFe::ObterNomeArquivo() const {
  return OnlyNumbers(nRec) + "-ped-rec.xml";
}

}  // namespace jox
