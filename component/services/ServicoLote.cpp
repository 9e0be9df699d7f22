/*
 * Settles version, address and SOAP names for the services that deal with a batch of documents.
 * PrepararServico picks versaoDF_ before it calls the base, because the base then runs DefinirURL
 * and DefinirServicoEAction, which both depend on it. DefinirURL chooses layout_, and
 * DefinirServicoEAction derives the names from that choice.
 */
#include "component/services/ServicoLote.h"

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/documents/TNotasFiscais.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltNFeException.h"
#include "model/FiscalHelpers.h"

namespace jox {

// The document list is held by reference and must outlive the service; nomes_ copies only the
// pointers, so the names must be static text.
ServicoLote::ServicoLote(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais, const Nomes& nomes)
    : TNFeWebService(AOwner), notasFiscais_(ANotasFiscais), nomes_(nomes) {}

void ServicoLote::Clear() {
  TNFeWebService::Clear();
  situacao_ = SituacaoInicial();
}

void ServicoLote::PrepararServico() {
  versaoDF_ = ConfiguracoesNFe().Geral().VersaoDF;
  if (notasFiscais_.Count() > 0) {
    bool ok = false;
    const TkdwVersaoDF versao = NumeroToVersaoDF(notasFiscais_.Items(0).NFe().infNFe.Versao(), ok);
    // A document version that NumeroToVersaoDF does not recognise leaves the configured one in
    // force.
    if (ok) versaoDF_ = versao;
  }
  TNFeWebService::PrepararServico();
  // The header follows the documents' version, not the configured one.
  headerElement_ = versaoDF_ < ve400 ? oldHeaderElement_ : "";
}

void ServicoLote::DefinirURL() {
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  int cUF;
  if (notasFiscais_.Count() > 0) {
    const TNFe& primeira = notasFiscais_.Items(0).NFe();
    modelo_ = CodigoToModeloDF(std::to_string(primeira.Ide.modelo));
    cUF = primeira.Ide.cUF;
    if (primeira.Ide.tpAmb != c.WebServices().Ambiente)
      throw EZeltNFeException(
          "Ambiente do XML (tpAmb) é diferente do configurado no Componente "
          "(Configuracoes.WebServices.Ambiente)");
  } else {
    modelo_ = c.Geral().ModeloDF();
    cUF = c.WebServices().UFCodigo();
  }
  situacao_.tpAmb = c.WebServices().Ambiente;
  versaoServico_.clear();
  url_.clear();
  layout_ = detail::EhAutorizacao(versaoDF_, modelo_, cUF) ? nomes_.layoutAutorizacao
                                                           : nomes_.layoutAntigo;

  std::string autoridade = CUFToUF(cUF);
  // In these two contingency modes the virtual authority takes the place of the state when the
  // address is looked up.
  if (c.Geral().FormaEmissao() == teSVCAN) autoridade = "SVC-AN";
  if (c.Geral().FormaEmissao() == teSVCRS) autoridade = "SVC-RS";

  // Passed by reference, so the table may change it; versaoServico_ is formatted only after the
  // call for that reason.
  double versao = VersaoDFToNumero(versaoDF_);
  servico_.clear();
  soapAction_.clear();
  DFeOwner().LerServicoDeParams(ModeloDFToPrefixo(modelo_), autoridade, situacao_.tpAmb,
                                LayOutToServico(layout_), versao, url_, servico_, soapAction_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

// Old layout, or authorisation below 4.00: the action equals the service name. At 4.00 only the
// empty values are filled, so an action that is missing is built on the service name the table
// gave.
void ServicoLote::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  if (layout_ != nomes_.layoutAutorizacao) {
    servico_ = wsdl + nomes_.servicoAntigo;
    soapAction_ = servico_;
  } else if (versaoDF_ < ve400) {
    servico_ = wsdl + nomes_.servicoAutorizacao;
    soapAction_ = servico_;
  } else {
    // At 4.00 the address table may name them; these are the national names.
    if (servico_.empty()) servico_ = wsdl + nomes_.servico4;
    if (soapAction_.empty()) soapAction_ = servico_ + nomes_.metodo4;
  }
}

}  // namespace jox
