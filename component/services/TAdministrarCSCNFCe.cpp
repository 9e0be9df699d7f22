/*
 * Sends one operation on the NFC-e security codes and reads its result. DefinirDadosMsg copies the
 * values given by the caller into the request, and TratarResposta parses the reply into a new
 * retAdmCSCNFCe_, which the log text then reads.
 */
#include "component/services/TAdministrarCSCNFCe.h"

#include "component/config/TConfiguracoesNFe.h"
#include "component/messages/TAdmCSCNFCe.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/NFeNamespace.h"

namespace jox {

TAdministrarCSCNFCe::TAdministrarCSCNFCe(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  // The base constructor cannot reach this override, so it is run here; without it retAdmCSCNFCe_
  // would be null.
  TAdministrarCSCNFCe::Clear();
}

void TAdministrarCSCNFCe::Clear() {
  TNFeWebService::Clear();
  status_ = stAdmCSCNFCe;
  layout_ = LayAdministrarCSCNFCe;
  arqEnv_ = "ped-csc";
  arqResp_ = "csc";
  retAdmCSCNFCe_ = std::make_unique<TRetAdmCSCNFCe>();
}

void TAdministrarCSCNFCe::DefinirServicoEAction() {
  servico_ = MontarNameSpaceWsdl() + "CscNFCe";
  // Built on servico_, which must therefore be set first.
  soapAction_ = servico_ + "/admCscNFCe";
}

void TAdministrarCSCNFCe::DefinirDadosMsg() {
  TAdmCSCNFCe pedido;
  CopiarOpcoesGerador(pedido.Gerador.Opcoes);
  pedido.Versao = versaoServico_;
  pedido.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  pedido.raizCNPJ = raizCNPJ_;
  pedido.indOP = indOP_;
  pedido.idCsc = idCsc_;
  pedido.codigoCsc = codigoCsc_;
  pedido.GerarXML();
  dadosMsg_ = pedido.Gerador.ArquivoFormatoXML;
}

bool TAdministrarCSCNFCe::TratarResposta() {
  ExtrairRetWS({"cscNFCeResult", "nfeResultMsg"});

  // A new reader, so that no field of an earlier answer survives in this one.
  retAdmCSCNFCe_ = std::make_unique<TRetAdmCSCNFCe>();
  retAdmCSCNFCe_->Leitor.Arquivo = RetWSParaLeitura();
  if (!retAdmCSCNFCe_->LerXml()) throw EZeltDFeException(retAdmCSCNFCe_->MsgErro);

  msg_ = retAdmCSCNFCe_->xMotivo;
  // 150 and 153 both count as success, 149 and 154 do not; a refusal gives false with its reason
  // in msg_, not an exception.
  return retAdmCSCNFCe_->cStat >= 150 && retAdmCSCNFCe_->cStat <= 153;
}

std::string TAdministrarCSCNFCe::TextoLogServico() {
  const TRetAdmCSCNFCe& r = *retAdmCSCNFCe_;
  return "Versão Layout: " + r.versao + " \r\n" + "Ambiente: " + TipoAmbienteToCodigo(r.tpAmb) +
         " \r\n" + "Status Código: " + std::to_string(r.cStat) + " \r\n" +
         "Status Descrição: " + r.xMotivo + " \r\n";
}

// The text is the same whatever the failure was; the exception itself still reaches the owner
// through LevantarExcecao.
std::string TAdministrarCSCNFCe::TextoErroServico(const std::exception& E) {
  (void)E;
  return "WebService Administrar CSC da NFC-e:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace jox
