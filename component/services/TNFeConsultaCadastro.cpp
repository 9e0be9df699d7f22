/*
 * Queries a state's taxpayer registry and keeps the answer in fields that callers read afterwards.
 * The setters leave at most one identifier filled. DefinirURL settles the state and service
 * version, which the later steps use to build the SOAP names, the header and the request.
 * TratarResposta then parses the reply and copies its results. Mato Grosso at layout 4.00 needs
 * its own body element, swapped in by PrepararServico and put back by EncerrarServico.
 */
#include "component/services/TNFeConsultaCadastro.h"

#include "component/config/TConfiguracoesNFe.h"
#include "component/messages/TConsCad.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"

namespace jox {

TNFeConsultaCadastro::TNFeConsultaCadastro(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  TNFeConsultaCadastro::Clear();
}

// Resets the service names and the last answer, but leaves uf_, ie_, cnpj_ and cpf_ alone, so the
// same query can be sent again.
void TNFeConsultaCadastro::Clear() {
  TNFeWebService::Clear();
  DefinirValoresServico(stNFeCadastro, LayNfeCadastro, "ped-cad", "cad");
  versao_.clear();
  verAplic_.clear();
  cStat_ = 0;
  xMotivo_.clear();
  cUF_ = ConfiguracoesNFe().WebServices().UFCodigo();
  dhCons_ = 0;
  retConsCad_ = TRetConsCad();
}

// An empty value clears only this field: after SetCNPJ with a number, SetIE("") leaves that CNPJ
// in place.
void TNFeConsultaCadastro::SetIE(const std::string& value) {
  ie_ = value;
  if (!value.empty()) {
    cnpj_.clear();
    cpf_.clear();
  }
}

void TNFeConsultaCadastro::SetCNPJ(const std::string& value) {
  cnpj_ = value;
  if (!value.empty()) {
    ie_.clear();
    cpf_.clear();
  }
}

void TNFeConsultaCadastro::SetCPF(const std::string& value) {
  cpf_ = value;
  if (!value.empty()) {
    ie_.clear();
    cnpj_.clear();
  }
}

bool TNFeConsultaCadastro::MatoGrosso400() const {
  return ConfiguracoesNFe().Geral().VersaoDF == ve400 && UpperCase(uf_) == "MT";
}

void TNFeConsultaCadastro::PrepararServico() {
  TNFeWebService::PrepararServico();
  // Saved before the override so that EncerrarServico can restore it; without the pair, the Mato
  // Grosso element would remain for a later query to another state.
  oldBodyElement_ = bodyElement_;
  if (MatoGrosso400()) bodyElement_ = "consultaCadastro";
}

void TNFeConsultaCadastro::EncerrarServico() {
  TNFeWebService::EncerrarServico();
  bodyElement_ = oldBodyElement_;
}

void TNFeConsultaCadastro::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  servico_.clear();
  soapAction_.clear();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  if (uf_.empty()) uf_ = c.WebServices().UF();
  double versao = VersaoDFToNumero(c.Geral().VersaoDF);
  // The queried state's own service answers, never a contingency authority.
  DFeOwner().LerServicoDeParams(DFeOwner().GetNomeModeloDFe(), uf_, c.WebServices().Ambiente,
                                LayOutToServico(layout_), versao, url_, servico_, soapAction_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TNFeConsultaCadastro::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  if (ConfiguracoesNFe().Geral().VersaoDF == ve400) {
    // Names found in the service table win; only blanks are filled. The action is built from
    // servico_, so servico_ must be settled first.
    if (servico_.empty()) servico_ = wsdl + "CadConsultaCadastro4";
    if (soapAction_.empty()) soapAction_ = servico_ + "/consultaCadastro";
  } else {
    servico_ = wsdl + "CadConsultaCadastro2";
    soapAction_ = servico_;
  }
}

std::string TNFeConsultaCadastro::MontarUFCabecalho() {
  return "<cUF>" + std::to_string(UFToCUF(UpperCase(uf_))) + "</cUF>";
}

void TNFeConsultaCadastro::DefinirDadosMsg() {
  TConsCad consulta;
  CopiarOpcoesGerador(consulta.Gerador.Opcoes);
  consulta.UF = uf_;
  consulta.IE = ie_;
  consulta.CNPJ = cnpj_;
  consulta.CPF = cpf_;
  // Mato Grosso gets 2.00 at every configured layout, while the wrapper below depends on 4.00 too.
  // With uf_ "mt" at ve400 both apply; at another layout only the version changes.
  consulta.Versao = UpperCase(uf_) == "MT" ? "2.00" : versaoServico_;
  consulta.GerarXML();
  dadosMsg_ = consulta.Gerador.ArquivoFormatoXML;
  if (MatoGrosso400()) dadosMsg_ = "<nfeDadosMsg>" + dadosMsg_ + "</nfeDadosMsg>";
}

void TNFeConsultaCadastro::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  PassarMetodoIntegrador("CadConsultaCadastro2Soap12");
}

bool TNFeConsultaCadastro::TratarResposta() {
  ExtrairRetWS({"consultaCadastro2Result", "nfeResultMsg", "consultaCadastro4Result"});

  retConsCad_.Leitor.Arquivo = RetWSParaLeitura();
  // An unreadable answer raises here, before any result field is overwritten.
  if (!retConsCad_.LerXML()) throw EZeltDFeException(retConsCad_.MsgErro);

  versao_ = retConsCad_.versao;
  verAplic_ = retConsCad_.verAplic;
  cStat_ = retConsCad_.cStat;
  xMotivo_ = retConsCad_.xMotivo;
  dhCons_ = retConsCad_.dhCons;
  cUF_ = retConsCad_.cUF;
  msg_ = xMotivo_;
  // Other codes return false, yet the fields and msg_ are already filled, so the caller can still
  // read the reason.
  return cStat_ == 111 || cStat_ == 112;
}

std::string TNFeConsultaCadastro::TextoLogServico() {
  return "Versão Layout: " + versao_ + " \r\n" + "Versão Aplicativo: " + verAplic_ + " \r\n" +
         "Status Código: " + std::to_string(cStat_) + " \r\n" + "Status Descrição: " + xMotivo_ +
         " \r\n" + "UF: " + CUFToUF(cUF_) + " \r\n" +
         "Consulta: " + FormatDateTime("dd/mm/yyyy hh:nn:ss", dhCons_) + " \r\n";
}

}  // namespace jox
