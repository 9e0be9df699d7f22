/*
 * Builds the query for one document's protocol from its access key and names the file after the
 * digits of that key, so an empty key leaves only the suffix "-ped-sit.xml". Each run restarts the
 * text.
 */
#include "component/messages/TConsSitNFe.h"

#include "component/detail/MensagemComum.h"
#include "model/TextUtils.h"

namespace jox {

bool TConsSitNFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("consSitNFe" + detail::AtributosNFe(Versao));
  Gerador.wCampo(tcStr, "EP03", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "EP04", "xServ", 9, 9, 1, "CONSULTAR", "Descrição do serviço");
  Gerador.wCampo(tcEsp, "EP05", "chNFe", 44, 44, 1, chNFe, "Chave da NFe");
  Gerador.wGrupo("/consSitNFe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TConsSitNFe::ObterNomeArquivo() const {
  return OnlyNumbers(chNFe) + "-ped-sit.xml";
}

}  // namespace jox
