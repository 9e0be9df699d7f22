/*
 * Holds the steps the NF-e services have in common around one exchange. PrepararServico saves the
 * SSL type and SOAP header and announces the status; EncerrarServico puts them back and returns
 * the component to idle, so the two work as a pair. Between them, DefinirURL looks up address and
 * version by layout_, and TransmitirEnvelope decides whether the integrator takes part. A derived
 * service supplies its status, layout and file names through DefinirValoresServico.
 */
#include "component/services/TNFeWebService.h"

#include "component/base/TZeltIntegrador.h"
#include "component/config/TConfiguracoesNFe.h"
#include "component/services/IDonoServicos.h"
#include "component/ssl/TDFeSSL.h"
#include "model/ScopeGuard.h"
#include "model/TextUtils.h"

namespace jox {

TNFeWebService::TNFeWebService(IDonoServicos& AOwner)
    : TDFeWebService(AOwner), configuracoesNFe_(AOwner.Configuracoes()) {
  layout_ = LayNfeStatusServico;
  TNFeWebService::Clear();
}

void TNFeWebService::Clear() {
  TDFeWebService::Clear();
  status_ = stIdle;
  DFeOwner().SSL().UseCertificateHTTP = true;
}

// The header is saved before layout 4.00 empties it; in the reverse order EncerrarServico would
// restore an empty one and a later exchange in an older layout would go without its header.
void TNFeWebService::PrepararServico() {
  TDFeWebService::PrepararServico();
  oldSSLType_ = DFeOwner().SSL().SSLType;
  oldHeaderElement_ = headerElement_;
  // Layout 4.00 dropped the SOAP header.
  if (configuracoesNFe_.Geral().VersaoDF == ve400) headerElement_.clear();
  DFeOwner().SetStatus(status_);
}

// Version and address are emptied first so that nothing of an earlier exchange survives the
// lookup. The text version is made from versao only after the lookup has had it.
void TNFeWebService::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  double versao = VersaoDFToNumero(configuracoesNFe_.Geral().VersaoDF);
  DFeOwner().LerServicoDeParams(layout_, versao, url_, servico_, soapAction_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TNFeWebService::PassarParametrosIntegrador() {
  TDFeWebService::PassarParametrosIntegrador();
  if (TZeltIntegrador* integrador = DFeOwner().Integrador())
    integrador->SetNomeComponente(
        UpperCase(ModeloDFToPrefixo(configuracoesNFe_.Geral().ModeloDF())));
}

// With no integrator, or for a model other than NF-e, the base class transmits with the component
// as it stands.
void TNFeWebService::TransmitirEnvelope() {
  TZeltIntegrador* integrador = DFeOwner().Integrador();
  if (!integrador || configuracoesNFe_.Geral().ModeloDF() != moNFe) {
    TDFeWebService::TransmitirEnvelope();
    return;
  }
  // The NF-e goes by the transport itself; the integrator is linked again however it ends.
  DFeOwner().SetIntegrador(nullptr);
  // Runs on return and on exception alike; without it one failed transmission would leave the
  // component with no integrator for the exchanges that follow.
  ScopeExit religar([&]() noexcept { DFeOwner().SetIntegrador(integrador); });
  TDFeWebService::TransmitirEnvelope();
}

// Relies on PrepararServico having run: the saved values start as LT_all and an empty header, and
// would otherwise replace the ones in use.
void TNFeWebService::EncerrarServico() {
  DFeOwner().SSL().SSLType = oldSSLType_;
  headerElement_ = oldHeaderElement_;
  DFeOwner().SetStatus(stIdle);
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

// Does nothing when no integrator is linked, so services can call it unconditionally.
void TNFeWebService::PassarMetodoIntegrador(const std::string& AMetodo) {
  TZeltIntegrador* integrador = DFeOwner().Integrador();
  if (!integrador) return;
  integrador->SetMetodo(AMetodo);
  integrador->SetParametro("homologacao",
                           configuracoesNFe_.WebServices().Ambiente == taHomologacao ? "1" : "0");
  integrador->SetParametro("versaoDados", VersaoDFToCodigo(configuracoesNFe_.Geral().VersaoDF));
}

// The version found by DefinirURL is reused; the table is asked again only when that is empty, and
// the result is kept for later use.
std::string TNFeWebService::GerarVersaoDadosSoap() {
  if (versaoServico_.empty()) versaoServico_ = DFeOwner().LerVersaoDeParams(layout_);
  return "<versaoDados>" + versaoServico_ + "</versaoDados>";
}

}  // namespace jox
