#include "component/services/TNFeWebService.h"

#include "component/TZeltNFe.h"
#include "model/TextUtils.h"

namespace jox {

TNFeWebService::TNFeWebService(TZeltNFe& AOwner)
    : TDFeWebService(AOwner), zeltNFe_(AOwner), configuracoesNFe_(AOwner.Configuracoes()) {
  layout_ = LayNfeStatusServico;
  TNFeWebService::Clear();
}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  status_ = stIdle;
  zeltNFe_.SSL().UseCertificateHTTP = true;
}

void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  oldSSLType_ = zeltNFe_.SSL().SSLType;
  oldHeaderElement_ = headerElement_;
  // Layout 4.00 dropped the SOAP header.
  if (configuracoesNFe_.Geral().VersaoDF == ve400) headerElement_.clear();
  zeltNFe_.SetStatus(status_);
}

void TNFeWebService::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  double versao = VersaoDFToNumero(configuracoesNFe_.Geral().VersaoDF);
  zeltNFe_.LerServicoDeParams(layout_, versao, url_, servico_, soapAction_);
  versaoServico_ = zeltNFe_.VersaoParaTexto(versao);
}

void TNFeWebService::PassarParametrosIntegrador() {
  TDFeWebService::PassarParametrosIntegrador();
  if (TZeltIntegrador* integrador = zeltNFe_.Integrador())
    integrador->SetNomeComponente(
        UpperCase(ModeloDFToPrefixo(configuracoesNFe_.Geral().ModeloDF())));
}

void TNFeWebService::TransmitirEnvelope() {
  TZeltIntegrador* integrador = zeltNFe_.Integrador();
  if (!integrador || configuracoesNFe_.Geral().ModeloDF() != moNFe) {
    TDFeWebService::TransmitirEnvelope();
    return;
  }
  zeltNFe_.SetIntegrador(nullptr);
  try {
    TDFeWebService::TransmitirEnvelope();
  } catch (...) {
    zeltNFe_.SetIntegrador(integrador);
    throw;
  }
  zeltNFe_.SetIntegrador(integrador);
}

void TNFeWebService::EncerrarServico() {
  zeltNFe_.SSL().SSLType = oldSSLType_;
  headerElement_ = oldHeaderElement_;
  zeltNFe_.SetStatus(stIdle);
}

void TNFeWebService::DefinirValoresServico(TStatusZeltNFe AStatus, TLayOut ALayout,
                                           const std::string& AArqEnv,
                                           const std::string& AArqResp) {
  status_ = AStatus;
  layout_ = ALayout;
  arqEnv_ = AArqEnv;
  arqResp_ = AArqResp;
}

TNFeWebService::SituacaoRetorno TNFeWebService::SituacaoInicial() const {
  SituacaoRetorno situacao;
  situacao.tpAmb = configuracoesNFe_.WebServices().Ambiente;
  situacao.cUF = configuracoesNFe_.WebServices().UFCodigo();
  return situacao;
}

void TNFeWebService::PassarMetodoIntegrador(const std::string& AMetodo) {
  TZeltIntegrador* integrador = zeltNFe_.Integrador();
  if (!integrador) return;
  integrador->SetMetodo(AMetodo);
  integrador->SetParametro("homologacao",
                           configuracoesNFe_.WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetParametro("versaoDados", VersaoDFToCodigo(configuracoesNFe_.Geral().VersaoDF));
}

std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (versaoServico_.empty()) versaoServico_ = zeltNFe_.LerVersaoDeParams(layout_);
  return "<versaoDados>" + versaoServico_ + "</versaoDados>";
}

}  // namespace jox
