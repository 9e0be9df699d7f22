/*
 * Voids a range of document numbers in one exchange: it finds the service, builds and signs the
 * request, reads the answer and files the proof. The steps depend on each other through shared
 * fields. DefinirURL sets the version and may leave the service names empty, DefinirServicoEAction
 * then completes them, and DefinirDadosMsg writes that version into the request and records its
 * Id. The digits of that Id name the saved files, so the message has to be built before anything
 * is saved. TratarResposta joins the signed request to the answer received.
 */
#include "component/services/TNFeInutilizacao.h"

#include <filesystem>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/MensagemComum.h"
#include "component/detail/Pastas.h"
#include "component/messages/TRetInutNFe.h"
#include "component/messages/TinutNFe.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox {

// The qualified call makes it plain that this class's Clear runs here, since virtual dispatch
// during construction goes no further down than the class being built.
TNFeInutilizacao::TNFeInutilizacao(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  TNFeInutilizacao::Clear();
}

// Resets what an answer fills in. The public inputs, the justification and id_ are left as they
// are, so the object can be used again without setting them anew.
void TNFeInutilizacao::Clear() {
  TNFeWebService::Clear();
  DefinirValoresServico(stNFeInutilizacao, LayNfeInutilizacao, "ped-inu", "inu");
  protocolo_.clear();
  situacao_ = SituacaoInicial();
  dhRecbto_ = 0;
  nomeArquivo_.clear();
  xmlProcInutNFe_.clear();
}

void TNFeInutilizacao::SetJustificativa(const std::string& AValue) {
  // Trimming comes first so that padding cannot make up the 15 characters. Utf8Length counts
  // characters, not bytes: "ção" counts as 3 although it takes 5 bytes in UTF-8.
  const std::string texto = Trim(AValue);
  if (texto.empty())
    LevantarExcecao(
        "Informar uma Justificativa para Inutilização de numeração da Nota Fiscal Eletronica");
  else if (Utf8Length(texto) < 15)
    LevantarExcecao(
        "A Justificativa para Inutilização de numeração da Nota Fiscal Eletronica deve ter no "
        "minimo 15 caracteres");
  justificativa_ = texto;
}

void TNFeInutilizacao::DefinirURL() {
  // Only 55 and 65 are accepted, so the default Modelo of 0 throws here, before any service field
  // is touched.
  TkdwModeloDF modelo;
  if (Modelo == 55)
    modelo = moNFe;
  else if (Modelo == 65)
    modelo = moNFCe;
  else
    throw EZeltNFeException("Modelo Inválido: " + std::to_string(Modelo));

  // Emptied before the lookup because DefinirServicoEAction treats a non-empty name as one found
  // for this exchange; a value left from an earlier one would be kept by mistake.
  versaoServico_.clear();
  url_.clear();
  servico_.clear();
  soapAction_.clear();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  double versao = VersaoDFToNumero(c.Geral().VersaoDF);
  // The range belongs to the issuer's own state: no contingency authority voids numbers.
  DFeOwner().LerServicoDeParams(ModeloDFToPrefixo(modelo), c.WebServices().UF(),
                                c.WebServices().Ambiente, LayOutToServico(layout_), versao, url_,
                                servico_, soapAction_);
  // Taken from versao after the lookup, so the request and the processed answer carry the version
  // the lookup ends with.
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TNFeInutilizacao::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  TGeralConfNFe& geral = c.Geral();
  if (geral.VersaoDF == ve400) {
    // In version 4.00 the names found by the lookup win and just the gaps are filled. The action
    // builds on servico_, so the service name must be settled first.
    if (servico_.empty()) servico_ = wsdl + "NFeInutilizacao4";
    if (soapAction_.empty()) soapAction_ = servico_ + "/nfeInutilizacaoNF";
  } else if (c.WebServices().UFCodigo() == 29 && Modelo == 55 && geral.VersaoDF == ve310 &&
             geral.FormaEmissao() == teNormal) {
    // Bahia's 3.10 service kept its first WSDL.
    if (servico_.empty()) servico_ = wsdl + "NfeInutilizacao";
    // Here a service name from the lookup is kept, but the action is always rebuilt from it.
    soapAction_ = servico_ + "/NfeInutilizacao";
  } else {
    // In the remaining cases both names are overwritten, whatever the lookup returned, and the
    // action equals the service name.
    servico_ = wsdl + "NfeInutilizacao2";
    soapAction_ = servico_;
  }
}

void TNFeInutilizacao::DefinirDadosMsg() {
  TinutNFe inut;
  CopiarOpcoesGerador(inut.Gerador.Opcoes);
  TWebServicesConf& ws = ConfiguracoesNFe().WebServices();
  inut.tpAmb = ws.Ambiente;
  inut.cUF = ws.UFCodigo();
  inut.ano = Ano;
  inut.CNPJ = CNPJ;
  inut.modelo = Modelo;
  inut.serie = Serie;
  inut.nNFIni = NumeroInicial;
  inut.nNFFin = NumeroFinal;
  inut.xJust = justificativa_;
  // Needs DefinirURL to have run, since that is where versaoServico_ is set.
  inut.Versao = versaoServico_;
  // The XML must be complete before it is signed: the signature covers the infInut content, and a
  // later change there would invalidate it.
  inut.GerarXML();
  AssinarFragmento(inut.Gerador.ArquivoFormatoXML, "inutNFe", "", "", "",
                   "Falha ao assinar Inutilização Nota Fiscal Eletrônica ", "infInut");
  id_ = inut.ID;
}

void TNFeInutilizacao::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  PassarMetodoIntegrador("NfeInutilizacao2Soap12");
}

std::string TNFeInutilizacao::PastaInutilizacao(TConfiguracoesNFe& configuracoes,
                                                const std::string& cnpj) {
  // Without separation by CNPJ an empty one is passed on, so the folder does not depend on the
  // issuer.
  TArquivosConfNFe& arquivos = configuracoes.Arquivos();
  return arquivos.GetPathInu(arquivos.SepararPorCNPJ ? cnpj : "").string();
}

std::string TNFeInutilizacao::MontarProcInutNFe(const std::string& versao,
                                                const std::string& pedido,
                                                const std::string& resposta) {
  // Both parts are pasted in as they are. Neither may bring its own XML declaration, because XML
  // allows one only at the very start of a document.
  return std::string(detail::kDeclaracaoUTF8) + "<ProcInutNFe versao=\"" + versao + "\" xmlns=\"" +
         kNFeNamespace + "\">" + pedido + resposta + "</ProcInutNFe>";
}

// The second copies are records of the exchange too: one that cannot be written is told and
// never fails it.
void TNFeInutilizacao::GravarRequisicao() {
  TNFeWebService::GravarRequisicao();
  if (ConfiguracoesNFe().Geral().Salvar)
    DFeOwner().GravarTroca(PrefixoDataHoraArquivo() + "-ped-inu.xml", dadosMsg_,
                           PastaInutilizacao());
}

void TNFeInutilizacao::GravarRetorno() {
  TNFeWebService::GravarRetorno();
  if (ConfiguracoesNFe().Geral().Salvar)
    DFeOwner().GravarTroca(PrefixoDataHoraArquivo() + "-inu.xml", retWS_, PastaInutilizacao());
}

bool TNFeInutilizacao::TratarResposta() {
  ExtrairRetWS({"nfeInutilizacaoNF2Result", "nfeInutilizacaoNFResult", "nfeResultMsg"});

  TRetInutNFe retorno;
  retorno.Leitor.Arquivo = RetWSParaLeitura();
  // An unreadable answer throws before any result field is changed, so no status from it is
  // reported.
  if (!retorno.LerXml()) throw EZeltDFeException(retorno.MsgErro);
  situacao_.Copiar(retorno);
  dhRecbto_ = retorno.dhRecbto;
  protocolo_ = retorno.nProt;
  msg_ = situacao_.xMotivo;
  // In the owner's hands before the processed answer is stored.
  EntregarResposta();

  // A range voided before (563) still gets its processed answer: it is the proof of the
  // voiding that the operator needs to keep.
  const int cStat = situacao_.cStat;
  if (cStat == 102 || cStat == 563) {
    // Built whether or not it will be written to disk, so XML_ProcInutNFe has it even with saving
    // turned off.
    xmlProcInutNFe_ = MontarProcInutNFe(versaoServico_, dadosMsg_, retWS_);
    const std::string pasta = PastaInutilizacao();
    const std::string nome = PrefixoDataHoraArquivo() + "-procInutNFe.xml";
    nomeArquivo_ = detail::ComSeparadorFinal(pasta) + nome;
    // A range asked again after its homologation answers 563: that answer never takes the place
    // of the homologated proof filed under the same name.
    std::error_code ec;
    // The error_code overload keeps a failed disk check from throwing; such a check counts as "no
    // file there". A 102 is written regardless of what exists.
    const bool guardada = cStat == 563 && std::filesystem::exists(nomeArquivo_, ec);
    if (ConfiguracoesNFe().Arquivos().Salvar && !guardada)
      DFeOwner().Gravar(nome, xmlProcInutNFe_, pasta, true);
  }
  // A 563 therefore returns false even though its processed answer was built above: this request
  // did not void the range.
  return cStat == 102;
}

std::string TNFeInutilizacao::TextoLogServico() {
  // A zero date means no receipt time was read; it is logged as blank instead of as the zero date.
  const std::string recebimento =
      dhRecbto_ == 0 ? "" : FormatDateTime("dd/mm/yyyy hh:nn:ss", dhRecbto_);
  const SituacaoRetorno& s = situacao_;
  return "Versão Layout: " + s.versao + " \r\n" + "Ambiente: " + TipoAmbienteToCodigo(s.tpAmb) +
         " \r\n" + "Versão Aplicativo: " + s.verAplic + " \r\n" +
         "Status Código: " + std::to_string(s.cStat) + " \r\n" + "Status Descrição: " + s.xMotivo +
         " \r\n" + "UF: " + CUFToUF(s.cUF) + " \r\n" + "Recebimento: " + recebimento + " \r\n";
}

std::string TNFeInutilizacao::PrefixoDataHoraArquivo() {
  // An Id such as "ID4126" gives "4126". It is empty until a first message has been built.
  return Trim(OnlyNumbers(id_));
}

}  // namespace jox
