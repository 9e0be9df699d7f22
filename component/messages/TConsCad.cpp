/*
 * Builds the taxpayer-registry query into Gerador from the public fields, restarting the text on
 * each run.
 */
#include "component/messages/TConsCad.h"

#include "component/detail/MensagemComum.h"

namespace jox {

bool TConsCad::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("ConsCad" + detail::AtributosNFe(Versao));
  Gerador.wGrupo("infCons");
  Gerador.wCampo(tcStr, "GP04", "xServ", 8, 8, 1, "CONS-CAD", "Descrição do serviço");
  Gerador.wCampo(tcStr, "GP05", "UF", 2, 2, 1, UF, "Sigla da UF");
  // The else-if chain keeps the message to one identifier. With all three empty, none is written
  // and nothing here raises an alert for it.
  if (!IE.empty())
    Gerador.wCampo(tcStr, "GP06", "IE", 2, 14, 1, IE, "Inscrição Estadual");
  else if (!CNPJ.empty())
    Gerador.wCampoCNPJCPF("GP07", "CNPJ", CNPJ);
  else if (!CPF.empty())
    Gerador.wCampoCNPJCPF("GP08", "CPF", CPF);
  Gerador.wGrupo("/infCons");
  Gerador.wGrupo("/ConsCad");
  return Gerador.ListaDeAlertas.empty();
}

}  // namespace jox
