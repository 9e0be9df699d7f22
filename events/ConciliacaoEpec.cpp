/*
 * Sends the first document in the component's list to the normal authoriser while it stays marked
 * as issued in EPEC contingency, queries it, and turns the answer into lines of text. The report
 * only reads the document and the query service, so it can be built once both hold their final
 * values.
 */
#include "events/ConciliacaoEpec.h"

#include "component/TZeltNFe.h"
#include "component/services/TNFeConsulta.h"
#include "events/RetornoSefaz.h"
#include "model/TextUtils.h"

namespace jox {

std::vector<std::string> RelatorioEnvioConsulta(const TNFe& nfe, const TNFeConsulta& consulta) {
  std::vector<std::string> linhas = {kFecharMensagens, "",
                                     "Informações sobre o envio da N.F.e./N.F.C.e.:",
                                     "     - Numero da N.F.e./N.F.C.e.: " + std::to_string(nfe.Ide.nNF)};
  const std::string emissao = DataHoraDoRetorno(nfe.Ide.dEmi);
  // An emission type other than these three adds no line, so the report is then one line shorter.
  if (nfe.Ide.tpEmis == teNormal)
    linhas.push_back("     - Tipo de emissão: Normal, as: " + emissao);
  else if (nfe.Ide.tpEmis == teDPEC)
    linhas.push_back("     - Tipo de emissão: Em contingência EPEC, as: " + emissao);
  else if (nfe.Ide.tpEmis == teSVCAN)
    linhas.push_back("     - Tipo de emissão: Em contingência SVCAN, as: " + emissao);
  // Lower-casing first lets one replacement drop the prefix in whatever case: "NFe3512" becomes
  // "nfe3512", then "3512".
  linhas.push_back("     - Chave da N.F.e./N.F.C.e.: " + ReplaceAll(LowerCase(nfe.infNFe.ID), "nfe", ""));
  linhas.push_back("     - Destinatário: " + nfe.Dest.xNome);
  linhas.push_back("");
  linhas.push_back("Informações sobre o retorno da SEFAZ:");
  linhas.push_back("     - Data e Hora do Retorno: " + DataHoraDoRetorno(consulta.DhRecbto()));
  linhas.push_back("     - Número do Protocolo: " + consulta.protNFe().nProt);
  linhas.push_back("     - Código cStat: " + std::to_string(consulta.cStat()));
  linhas.push_back("     - Descrição do Motivo: " + consulta.XMotivo());
  return linhas;
}

std::vector<std::string> ConciliarEpec(TZeltNFe& zelt) {
  zelt.Configuracoes().Geral().SetFormaEmissao(teNormal);
  TNFe& nfe = zelt.NotasFiscais().Items(0).NFe();
  nfe.Ide.tpEmis = teDPEC;
  zelt.Enviar("1", false, false, false);
  // Set between the two calls: the query runs with layout 4.00, the send with the version
  // configured before.
  zelt.Configuracoes().Geral().VersaoDF = ve400;
  zelt.Consultar();
  return RelatorioEnvioConsulta(zelt.NotasFiscais().Items(0).NFe(), zelt.WebServices().Consulta());
}

}  // namespace jox
