/*
 * Asks the authority for the situation of one document by its access key and brings the matching
 * loaded document up to date. SetNFeChave comes before the exchange, because state, model and
 * message are taken from the key. DefinirURL puts state and environment into situacao_, from where
 * header and message read them; TratarResposta then copies the answer over it and picks the
 * protocol that counts. AtualizarNota carries that result into the shared notasFiscais_ list and,
 * depending on the configuration, into files.
 */
#include "component/services/TNFeConsulta.h"

#include <filesystem>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/CodigosStatus.h"
#include "component/detail/MensagemComum.h"
#include "component/documents/TNotasFiscais.h"
#include "component/messages/TConsSitNFe.h"
#include "component/services/IDonoServicos.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/FiscalHelpers.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

// Drops an XML declaration so the text can be placed inside another document, where a declaration
// is not allowed. One without its closing mark leaves the text unchanged.
std::string SemDeclaracaoInicial(const std::string& xml) {
  if (!StartsWith(xml, "<?xml")) return xml;
  const std::size_t fim = xml.find("?>");
  return fim == std::string::npos ? xml : xml.substr(fim + 2);
}

// The content of the first element `nome`, without its own tags; empty when there is none.
std::string ConteudoDe(const std::string& xml, const std::string& nome) {
  std::size_t inicio = xml.find("<" + nome);
  while (inicio != std::string::npos) {
    // The character after the name must end it, so that a longer name with the same beginning is
    // passed over; 0 stands for the end of the text.
    const char depois = inicio + 1 + nome.size() < xml.size() ? xml[inicio + 1 + nome.size()] : 0;
    if (depois == '>' || depois == ' ') break;
    inicio = xml.find("<" + nome, inicio + 1);
  }
  if (inicio == std::string::npos) return "";
  const std::size_t abre = xml.find('>', inicio);
  const std::size_t fecha = xml.find("</" + nome + ">", abre);
  if (abre == std::string::npos || fecha == std::string::npos) return "";
  return xml.substr(abre + 1, fecha - abre - 1);
}

}  // namespace

// The list is held by reference: it must outlive the service, and changes made here show in it.
TNFeConsulta::TNFeConsulta(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais)
    : TNFeWebService(AOwner), notasFiscais_(ANotasFiscais) {
  TNFeConsulta::Clear();
}

// nfeChave_ is kept, so the same key can be queried again after a Clear.
void TNFeConsulta::Clear() {
  TNFeWebService::Clear();
  DefinirValoresServico(stNFeConsulta, LayNfeConsulta, "ped-sit", "sit");
  protocolo_.clear();
  dhRecbto_ = 0;
  situacao_ = SituacaoInicial();
  retNFeDFe_.clear();
  protNFe_ = TProcNFe();
  retCancNFe_ = TRetCancNFe();
  procEventoNFe_.Clear();
}

// Stores the bare digits, so a key typed with blanks or dots is accepted. A refused value raises
// before the assignment and the previous key stays.
void TNFeConsulta::SetNFeChave(const std::string& AValue) {
  if (AValue == nfeChave_) return;
  const std::string digitos = OnlyNumbers(AValue);
  if (!IsValidAccessKey(digitos)) throw EZeltNFeException("Chave \"" + AValue + "\" inválida.");
  nfeChave_ = digitos;
}

void TNFeConsulta::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  servico_.clear();
  soapAction_.clear();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  // Nothing to ask without a key; the setter's text tells the operator why.
  if (nfeChave_.size() != 44) throw EZeltNFeException("Chave \"" + nfeChave_ + "\" inválida.");
  // The length test guarantees these positions: characters 0-1 hold the state and 20-21 the model,
  // so a key starting with 35 gives cUF 35.
  const TkdwModeloDF modelo = CodigoToModeloDF(nfeChave_.substr(20, 2));
  situacao_.cUF = ParseInteger<int>(nfeChave_.substr(0, 2)).value_or(0);
  double versao = VersaoDFToNumero(c.Geral().VersaoDF);
  // The first loaded document sets the environment; the configured one serves only an empty list.
  // DefinirDadosMsg sends the same field, so address and message agree.
  situacao_.tpAmb =
      notasFiscais_.Count() > 0 ? notasFiscais_.Items(0).NFe().Ide.tpAmb : c.WebServices().Ambiente;
  // The key's own state answers for the document, unless a contingency authority does.
  std::string autorizador = CUFToUF(situacao_.cUF);
  if (c.Geral().FormaEmissao() == teSVCAN) autorizador = "SVC-AN";
  if (c.Geral().FormaEmissao() == teSVCRS) autorizador = "SVC-RS";
  DFeOwner().LerServicoDeParams(ModeloDFToPrefixo(modelo), autorizador, situacao_.tpAmb,
                                LayOutToServico(layout_), versao, url_, servico_, soapAction_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TNFeConsulta::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  TGeralConfNFe& geral = c.Geral();
  // Under 4.00 a name found by the address lookup is kept and just the blanks are filled, so this
  // must follow DefinirURL, which empties both. The other versions overwrite them.
  if (geral.VersaoDF == ve400) {
    if (servico_.empty()) servico_ = wsdl + "NFeConsultaProtocolo4";
    if (soapAction_.empty()) soapAction_ = servico_ + "/nfeConsultaNF";
  } else if (c.WebServices().UFCodigo() == 29 && geral.ModeloDF() == moNFe &&
             geral.VersaoDF == ve310 && geral.FormaEmissao() == teNormal) {
    // Bahia's 3.10 service kept its first WSDL.
    servico_ = wsdl + "NfeConsulta";
    soapAction_ = servico_;
  } else {
    servico_ = wsdl + "NfeConsulta2";
    soapAction_ = servico_;
  }
}

std::string TNFeConsulta::MontarUFCabecalho() {
  return "<cUF>" + std::to_string(situacao_.cUF) + "</cUF>";
}

void TNFeConsulta::DefinirDadosMsg() {
  TConsSitNFe consulta;
  CopiarOpcoesGerador(consulta.Gerador.Opcoes);
  consulta.tpAmb = situacao_.tpAmb;
  consulta.chNFe = nfeChave_;
  consulta.Versao = versaoServico_;
  consulta.GerarXML();
  dadosMsg_ = consulta.Gerador.ArquivoFormatoXML;
}

void TNFeConsulta::PassarParametrosIntegrador() {
  TNFeWebService::PassarParametrosIntegrador();
  PassarMetodoIntegrador("NfeConsulta2Soap12");
}

bool TNFeConsulta::TratarResposta() {
  ExtrairRetWS({"NfeConsultaNF2Result", "NfeConsultaNFResult", "nfeResultMsg"});

  TRetConsSitNFe retorno;
  retorno.Leitor.Arquivo = RetWSParaLeitura();
  // Nothing but the extracted text has changed yet, so an unreadable answer leaves protocol,
  // situation and documents as they were.
  if (!retorno.LerXml()) throw EZeltDFeException(retorno.MsgErro);

  situacao_.Copiar(retorno);
  msg_ = situacao_.xMotivo;

  // Precedence runs from the last cancellation event, over the separate cancellation record, down
  // to the authorisation. With a record and a cancelling event both present, the event's protocol,
  // date and text overwrite the record's.
  bool achouProtocolo = false;
  // Layouts before events reported a cancellation in a record of its own.
  if (retorno.retCancNFe.cStat > 0) {
    retCancNFe_ = retorno.retCancNFe;
    protocolo_ = retCancNFe_.nProt;
    dhRecbto_ = retCancNFe_.dhRecbto;
    msg_ = retorno.xMotivo;
    achouProtocolo = true;
  }

  protNFe_ = retorno.protNFe;

  if (retorno.procEventoNFe.Count() > 0) {
    procEventoNFe_ = retorno.procEventoNFe;
    // A cancellation among the events gives the protocol that counts; the last one wins.
    for (int i = 0; i < procEventoNFe_.Count(); ++i) {
      const TRetInfEventoCollection& resultados = procEventoNFe_.Items(i).RetEventoNFe.retEvento;
      for (int j = 0; j < resultados.Count(); ++j) {
        const TRetInfEvento& r = resultados.Items(j).RetInfEvento;
        if (r.tpEvento == teCancelamento || r.tpEvento == teCancSubst) {
          protocolo_ = r.nProt;
          dhRecbto_ = r.dhRegEvento;
          msg_ = r.xMotivo;
          achouProtocolo = true;
        }
      }
    }
  }

  if (!achouProtocolo && !protNFe_.nProt.empty()) {
    protocolo_ = protNFe_.nProt;
    dhRecbto_ = protNFe_.dhRecbto;
    msg_ = protNFe_.xMotivo;
  }

  AtualizarNota(retorno);
  return Sucesso();
}

// A cancelled document is a valid answer to the query, so it counts as success like a processed
// one.
bool TNFeConsulta::Sucesso() const {
  return detail::CstatProcessado(situacao_.cStat) || detail::CstatCancelada(situacao_.cStat);
}

void TNFeConsulta::AtualizarNota(const TRetConsSitNFe& retorno) {
  NotaFiscal* nota = nullptr;
  for (std::size_t i = 0; i < notasFiscais_.Count() && !nota; ++i)
    if (notasFiscais_.Items(i).NumID() == nfeChave_) nota = &notasFiscais_.Items(i);
  if (!nota) return;

  TGeralConfNFe& geral = ConfiguracoesNFe().Geral();
  const bool cancelada = detail::CstatCancelada(situacao_.cStat);
  // Example: a cancelled document with AtualizarXMLCancelado off first turns this false, but a
  // processed status in protNFe_ turns it true again, and the authorisation branch below runs.
  // Without a protocol text and without such a status, only the document's status is set.
  bool atualizar = !retorno.XMLprotNFe.empty();
  if (atualizar && cancelada && !geral.AtualizarXMLCancelado) atualizar = false;
  if (!atualizar && detail::CstatProcessado(protNFe_.cStat)) atualizar = true;

  TNFe& nfe = nota->NFe();
  // Compared only when both digests are known, and before any field changes, so a mismatch leaves
  // the document untouched.
  if (geral.ValidarDigest && !protNFe_.digVal.empty() && !nfe.signature.DigestValue.empty() &&
      UpperCase(protNFe_.digVal) != UpperCase(nfe.signature.DigestValue))
    throw EZeltNFeException("DigestValue do documento " + nota->NumID() + " não confere.");

  nfe.procNFe.cStat = situacao_.cStat;

  if (atualizar) {
    TProcNFe& p = nfe.procNFe;
    if (cancelada && geral.AtualizarXMLCancelado) {
      p.tpAmb = situacao_.tpAmb;
      p.verAplic = situacao_.verAplic;
      p.chNFe = retorno.chNfe;
      // Date and protocol are the ones chosen in TratarResposta, a cancellation's where one was
      // found; digest and version still come from the authorisation.
      p.dhRecbto = dhRecbto_;
      p.nProt = protocolo_;
      p.digVal = protNFe_.digVal;
      p.cStat = situacao_.cStat;
      p.xMotivo = situacao_.xMotivo;
      p.Versao = protNFe_.Versao;
      // The writer copies a kept protocol text as it stands; dropping it makes the document
      // carry the cancellation just set instead of its old authorisation.
      p.XML_prot.clear();
      nota->GerarXML();
    } else {
      p.tpAmb = protNFe_.tpAmb;
      p.verAplic = protNFe_.verAplic;
      p.chNFe = protNFe_.chNFe;
      p.dhRecbto = protNFe_.dhRecbto;
      p.nProt = protNFe_.nProt;
      p.digVal = protNFe_.digVal;
      // A cancelled document keeps its authorisation in the XML, but not as its status: the
      // authority's verdict stands.
      p.cStat = cancelada ? situacao_.cStat : protNFe_.cStat;
      p.xMotivo = protNFe_.xMotivo;
      p.Versao = protNFe_.Versao;
      p.cMsg = protNFe_.cMsg;
      p.xMsg = protNFe_.xMsg;
      // So that generating the document again writes the protocol it now holds.
      p.XML_prot = retorno.XMLprotNFe;

      TProcNFe processado;
      // Joins the protocol with the stored text, because a regenerated one could differ from what
      // was signed. The declaration goes since the text ends up nested.
      processado.XML_NFe = SemDeclaracaoInicial(nota->XMLOriginal());
      processado.XML_prot = retorno.XMLprotNFe;
      processado.Versao = protNFe_.Versao.empty() ? versaoServico_ : protNFe_.Versao;
      // A protocol that does not fit the document leaves the stored text as it was.
      if (processado.GerarXML()) nota->SetXMLOriginal(processado.Gerador.ArquivoFormatoXML);
    }
  }

  retNFeDFe_.clear();
  const std::size_t inicioEventos = retWS_.find("<procEventoNFe");
  if (inicioEventos != std::string::npos) {
    const std::size_t fimEventos = retWS_.find("</retConsSitNFe", inicioEventos);
    const std::string eventos =
        retWS_.substr(inicioEventos, fimEventos == std::string::npos ? std::string::npos
                                                                     : fimEventos - inicioEventos);
    // Read after the join above, so it sees a protocol just added; empty when the stored text has
    // no nfeProc element.
    const std::string documento = ConteudoDe(nota->XMLOriginal(), "nfeProc");
    const std::string& versao = situacao_.versao;
    retNFeDFe_ = std::string(detail::kDeclaracaoUTF8) + "<NFeDFe><procNFe versao=\"" + versao +
                 "\">" + documento + "</procNFe><procEventoNFe versao=\"" + versao + "\">" +
                 eventos + "</procEventoNFe></NFeDFe>";
  }

  TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  // The changes in memory stand even when this return skips the files.
  if (!Sucesso() || !arquivos.Salvar || !atualizar) return;

  const TDateTime data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : Now();
  const std::string pasta =
      arquivos.GetPathNFe(data, nfe.Emit.CNPJCPF, nfe.Emit.IE, nfe.Ide.modelo).string();
  if (!retNFeDFe_.empty()) DFeOwner().Gravar(nfeChave_ + "-NFeDFe.xml", retNFeDFe_, pasta, true);

  std::string regravado;
  // An existing file is rewritten where it is. If its name differs from the calculated one,
  // GravarXML runs as well; with equal names it is skipped. Without an existing file regravado
  // stays empty.
  if (!nota->NomeArq().empty() && std::filesystem::exists(nota->NomeArq())) {
    DFeOwner().Gravar(nota->NomeArq(), nota->XMLOriginal(), {}, true);
    regravado = nota->NomeArq();
  }
  if (regravado != nota->CalcularNomeArquivoCompleto()) nota->GravarXML();
}

std::string TNFeConsulta::TextoLogServico() {
  const SituacaoRetorno& s = situacao_;
  // Date and protocol are again the chosen ones, so a cancellation that was found is logged here
  // beside the digest of the authorisation.
  const std::string recebimento = FormatDateTime("dd/mm/yyyy hh:nn:ss", dhRecbto_);
  return "Versão Layout: " + s.versao + " \r\n" + "Identificador: " + nfeChave_ + " \r\n" +
         "Ambiente: " + TipoAmbienteToCodigo(s.tpAmb) + " \r\n" +
         "Versão Aplicativo: " + s.verAplic + " \r\n" +
         "Status Código: " + std::to_string(s.cStat) + " \r\n" + "Status Descrição: " + s.xMotivo +
         " \r\n" + "UF: " + CUFToUF(s.cUF) + " \r\n" + "Chave Acesso: " + nfeChave_ + " \r\n" +
         "Recebimento: " + recebimento + " \r\n" + "Protocolo: " + protocolo_ + " \r\n" +
         "Digest Value: " + protNFe_.digVal + " \r\n";
}

}  // namespace jox
