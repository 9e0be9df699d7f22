/*
 * Asks a tax authority whether its NF-e service is up and keeps the answer. The SOAP names are
 * picked from the configured layout, the request XML is generated, and the reply is parsed into
 * situacao_ and the fields beside it, from which the log text is later built. Clear gives those
 * fields their starting values. The request needs versaoServico_ and the reply handling needs
 * url_, both filled by DefinirURL of the base class, so that step has to come before them.
 */
#include "component/services/TNFeStatusServico.h"

#include <algorithm>
#include <cmath>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/MensagemComum.h"
#include "component/messages/TConsStatServ.h"
#include "component/messages/TRetConsStatServ.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The hosts of the SVRS virtual authority, whose status answers have been seen an hour ahead
// outside summer time.
constexpr char kDominioSVRS[] = "svrs.rs.gov.br";

}  // namespace

TNFeStatusServico::TNFeStatusServico(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  // The base constructor has already run its own Clear, but a base constructor cannot reach an
  // override, so the values of this class are set here.
  TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  DefinirValoresServico(stNFeStatusServico, LayNfeStatusServico, "ped-sta", "sta");
  situacao_ = SituacaoInicial();
  dhRecbto_ = 0;
  tMed_ = 0;
  dhRetorno_ = 0;
  xObs_.clear();
}

// Under layout 4.00 a name already present stays, since DefinirURL hands servico_ and soapAction_
// to the address lookup; only an empty one gets the default, and the default action is built on
// whichever service name stands. The older layouts overwrite both names.
void TNFeStatusServico::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  TGeralConfNFe& geral = ConfiguracoesNFe().Geral();
  if (geral.VersaoDF == ve400) {
    if (servico_.empty()) servico_ = wsdl + "NFeStatusServico4";
    if (soapAction_.empty()) soapAction_ = servico_ + "/nfeStatusServicoNF";
  } else if (ConfiguracoesNFe().WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
             geral.VersaoDF == ve310 && geral.FormaEmissao() == teNormal) {
    // Bahia's 3.10 status service kept its first WSDL.
    servico_ = wsdl + "NfeStatusServico";
    soapAction_ = servico_ + "/NfeStatusServicoNF";
  } else {
    servico_ = wsdl + "NfeStatusServico2";
    soapAction_ = servico_;
  }
}

// Version, environment and state must be in place before GerarXML, because the message is taken
// from the generator's output right after it.
void TNFeStatusServico::DefinirDadosMsg() {
  TConsStatServ consulta(versaoServico_, std::string("xmlns=\"") + kNFeNamespace + "\"", "", true);
  CopiarOpcoesGerador(consulta.Gerador.Opcoes);
  consulta.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  consulta.cUF = ConfiguracoesNFe().WebServices().UFCodigo();
  consulta.GerarXML();
  dadosMsg_ = consulta.Gerador.ArquivoFormatoXML;
}

void TNFeStatusServico::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  PassarMetodoIntegrador("NfeStatusServico2Soap12");
}

bool TNFeStatusServico::TratarResposta() {
  ExtrairRetWS({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});

  TRetConsStatServ retorno("");
  retorno.Leitor.Arquivo = RetWSParaLeitura();
  // An unreadable answer ends here, before situacao_ and the other fields are touched.
  if (!retorno.LerXml()) throw EZeltDFeException(retorno.MsgErro);

  situacao_.Copiar(retorno);
  tMed_ = retorno.tMed;
  dhRetorno_ = retorno.dhRetorno;
  xObs_ = retorno.xObs;

  dhRecbto_ = retorno.dhRecbto;
  // Dates count in days, so the difference times 24 * 60 gives minutes. With the clock at 14:02
  // and an answer stamped 15:00 the distance is 58, above 50, and outside summer time the stamp
  // becomes 14:00. A distance of 50.9 truncates to 50 and changes nothing. A zero date means none
  // was read and is left alone. The state comes from situacao_, which is why Copiar runs first.
  if (LowerCase(url_).find(kDominioSVRS) != std::string::npos && dhRecbto_ != 0) {
    const double minutos = std::trunc(std::fabs(dhRecbto_ - Now()) * 24 * 60);
    if (minutos > 50 && !IsSummerTime(CUFToUF(situacao_.cUF), dhRecbto_))
      dhRecbto_ = IncMinute(dhRecbto_, -60);
  }

  msg_ = situacao_.xMotivo + "\r\n" + xObs_;
  TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  // The average time is in seconds and the wait in milliseconds: 2 becomes 2000. Raising a
  // negative value to 0 first matters because the product is unsigned and would wrap to a huge
  // wait.
  if (ws.AjustaAguardaConsultaRet) ws.AguardarConsultaRet = std::max(tMed_, 0) * 1000u;
  // Any other code counts as failure, yet the fields and msg_ are already filled, so the caller
  // can still read the reason.
  return situacao_.cStat == 107;
}

std::string TNFeStatusServico::TextoLogServico() {
  const SituacaoRetorno& s = situacao_;
  return "Versão Layout: " + s.versao + " \r\n" + "Ambiente: " + TipoAmbienteToCodigo(s.tpAmb) +
         "\r\n" + "Versão Aplicativo: " + s.verAplic + " \r\n" +
         "Status Código: " + std::to_string(s.cStat) + "\r\n" + "Status Descrição: " + s.xMotivo +
         "\r\n" + "UF: " + CUFToUF(s.cUF) + "\r\n" +
         "Recebimento: " + detail::DataHoraLog(dhRecbto_) + "\r\n" +
         "Tempo Médio: " + std::to_string(tMed_) + "\r\n" +
         "Retorno: " + detail::DataHoraLog(dhRetorno_) + "\r\n" + "Observação: " + xObs_ + "\r\n";
}

// The text is fixed and the exception's own message is left out of it.
std::string TNFeStatusServico::TextoErroServico(const std::exception& E) {
  (void)E;
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace jox
