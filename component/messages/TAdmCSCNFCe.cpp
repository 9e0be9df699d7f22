/*
 * Builds the CSC administration request by writing its tags and fields in order into Gerador, and
 * gives it a file name. Each run restarts the text, and the fields must hold their values before
 * GerarXML is called.
 */
#include "component/messages/TAdmCSCNFCe.h"

#include "component/detail/MensagemComum.h"
#include "model/TextUtils.h"

namespace jox {

bool TAdmCSCNFCe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("admCscNFCe" + detail::AtributosNFe(Versao));
  Gerador.wCampo(tcStr, "AP03", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(tpAmb),
                 "Identificação do Ambiente");
  Gerador.wCampo(tcStr, "AP04", "indOp", 1, 1, 1, IndOperacaoToCodigo(indOP),
                 "Indicador de Operação");
  Gerador.wCampo(tcStr, "AP05", "raizCNPJ", 8, 8, 1, raizCNPJ, "Raiz do CNPJ");
  // Only a revocation names an existing code, so the other operations leave the group out. idCsc
  // goes out as six digits: 7 becomes "000007".
  if (indOP == ioRevogaCSC) {
    Gerador.wGrupo("dadosCsc");
    Gerador.wCampo(tcStr, "AP07", "idCsc", 6, 6, 1, IntToZeroPadded(idCsc, 6),
                   "Identificador do CSC");
    Gerador.wCampo(tcStr, "AP08", "codigoCsc", 16, 16, 1, codigoCsc, "Código do CSC");
    Gerador.wGrupo("/dadosCsc");
  }
  Gerador.wGrupo("/admCscNFCe");
  return Gerador.ListaDeAlertas.empty();
}

std::string TAdmCSCNFCe::ObterNomeArquivo() const {
  return detail::CarimboAgora() + "-ped-csc.xml";
}

}  // namespace jox
