/*
 * Asks the authority whether its service is running and keeps the answer. DefinirServicoEAction
 * picks the service name by layout version, DefinirDadosMsg builds the query from the configured
 * environment and state, and TratarResposta reads the reply, adjusts its receipt time for one
 * group of hosts and tells whether the status is 107. It can also write the reported average time
 * into the shared configuration, from which the wait before a batch result query is taken.
 */
#include "component/TNFeStatusServico.h"

#include <algorithm>
#include <cmath>

#include "component/TConsStatServ.h"
#include "component/TRetConsStatServ.h"
#include "component/TZeltNFe.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

// The hosts of the SVRS virtual authority, whose status answers have been seen an hour ahead
// outside summer time.
constexpr char kDominioSVRS[] = "svrs.rs.gov.br";

std::string DataHoraLog(TDateTime valor) {
  // Zero stands for no date and is printed blank rather than as a date.
  return valor == 0 ? "" : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

}  // namespace

TNFeStatusServico::TNFeStatusServico(TZeltNFe& AOwner) : TNFeWebService(AOwner) {
  TNFeStatusServico::Clear();
}

void TNFeStatusServico::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeStatusServico;
  layout_ = LayNfeStatusServico;
  arqEnv_ = "ped-sta";
  arqResp_ = "sta";
  versao_.clear();
  tpAmb_ = ConfiguracoesNFe().WebServices().Ambiente;
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  cUF_ = ConfiguracoesNFe().WebServices().UFCodigo();
  dhRecbto_ = 0;
  tMed_ = 0;
  dhRetorno_ = 0;
  xObs_.clear();
}

void TNFeStatusServico::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  TGeralConfNFe& geral = ConfiguracoesNFe().Geral();
  if (geral.VersaoDF == ve400) {
    // Values already present win. The action is built on the service name, so a name filled in
    // beforehand shapes the action too.
    if (servico_.empty()) servico_ = wsdl + "NFeStatusServico4";
    if (soapAction_.empty()) soapAction_ = servico_ + "/nfeStatusServicoNF";
  } else if (ConfiguracoesNFe().WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
             geral.VersaoDF == ve310 && geral.FormaEmissao() == teNormal) {
    // Bahia's 3.10 status service kept its first WSDL.
    servico_ = wsdl + "NfeStatusServico";
    soapAction_ = servico_ + "/NfeStatusServicoNF";
  } else {
    // Here the service name itself serves as the action.
    servico_ = wsdl + "NfeStatusServico2";
    soapAction_ = servico_;
  }
}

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
  TZeltIntegrador* integrador = ZeltNFe().Integrador();
  if (!integrador) return;
  integrador->SetMetodo("NfeStatusServico2Soap12");
  integrador->SetParametro("homologacao",
                           ConfiguracoesNFe().WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetParametro("versaoDados", VersaoDFToCodigo(ConfiguracoesNFe().Geral().VersaoDF));
}

bool TNFeStatusServico::TratarResposta() {
  ExtrairRetWS({"nfeStatusServicoNF2Result", "NfeStatusServicoNFResult", "nfeResultMsg"});

  TRetConsStatServ retorno("");
  retorno.Leitor.Arquivo = RetWSParaLeitura();
  // An answer that cannot be read raises here, before any field changes.
  if (!retorno.LerXml()) throw EZeltDFeException(retorno.MsgErro);

  versao_ = retorno.versao;
  tpAmb_ = retorno.tpAmb;
  verAplic_ = retorno.verAplic;
  cStat_ = retorno.cStat;
  xMotivo_ = retorno.xMotivo;
  cUF_ = retorno.cUF;
  tMed_ = retorno.tMed;
  dhRetorno_ = retorno.dhRetorno;
  xObs_ = retorno.xObs;

  dhRecbto_ = retorno.dhRecbto;
  // TDateTime counts days, so the factor 24 * 60 gives minutes. With the clock at 10:00, an answer
  // stamped 11:00 differs by 60, above 50, and is stored as 10:00 outside summer time; one stamped
  // 10:03 is kept. cUF_ must already hold the answer's state, as the summer time test uses it.
  if (LowerCase(url_).find(kDominioSVRS) != std::string::npos && dhRecbto_ != 0) {
    const double minutos = std::trunc(std::fabs(dhRecbto_ - Now()) * 24 * 60);
    if (minutos > 50 && !IsSummerTime(CUFToUF(cUF_), dhRecbto_))
      dhRecbto_ = IncMinute(dhRecbto_, -60);
  }

  msg_ = xMotivo_ + "\r\n" + xObs_;
  TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  // Seconds to milliseconds: an average of 2 sets 2000, a negative one 0. This changes the
  // configuration itself, so TNFeRetRecepcao::Executar waits that long before its first query.
  if (ws.AjustaAguardaConsultaRet) ws.AguardarConsultaRet = std::max(tMed_, 0) * 1000u;
  return cStat_ == 107;
}

std::string TNFeStatusServico::TextoLogServico() {
  return "Versão Layout: " + versao_ + " \r\n" + "Ambiente: " + TipoAmbienteToCodigo(tpAmb_) +
         "\r\n" + "Versão Aplicativo: " + verAplic_ + " \r\n" +
         "Status Código: " + std::to_string(cStat_) + "\r\n" + "Status Descrição: " + xMotivo_ +
         "\r\n" + "UF: " + CUFToUF(cUF_) + "\r\n" + "Recebimento: " + DataHoraLog(dhRecbto_) +
         "\r\n" + "Tempo Médio: " + std::to_string(tMed_) + "\r\n" +
         "Retorno: " + DataHoraLog(dhRetorno_) + "\r\n" + "Observação: " + xObs_ + "\r\n";
}

std::string TNFeStatusServico::TextoErroServico(const std::exception& E) {
  (void)E;
  // The same text for every failure; the exception's own message is not included.
  return "WebService Consulta Status serviço:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace jox
