/*
 * Queries the national distribution service and turns the returned documents into files named
 * after their keys. The query values from the setters go into the request in DefinirDadosMsg,
 * TratarResposta reads the answer into retDistDFeInt_, and NomeDoArquivo and PastaDoItem decide
 * per item where it lands. An item without XML or without a valid name is skipped while the rest
 * go on. Names and refusals pile up in listaArqs_ and recusados_ until Clear, which leaves the
 * query values alone.
 */
#include "component/services/TDistribuicaoDFe.h"

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/MensagemComum.h"
#include "component/messages/TDistDFeInt.h"
#include "component/services/IDonoServicos.h"
#include "model/CodeTable.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/EZeltDFeException.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

constexpr std::size_t kTamanhoChave = 44;
// "ID", the six-digit event type, the 44-digit key and the two-digit sequence.
constexpr std::size_t kDigitosIdEvento = 6 + kTamanhoChave + 2;

// Equality with the digits-only form rejects a letter, separator or slash anywhere in the text,
// and the size test rejects a short or long one.
bool SoDigitos(const std::string& texto, std::size_t tamanho) {
  return texto.size() == tamanho && OnlyNumbers(texto) == texto;
}

bool EhEvento(TSchemaDFe schema) {
  return schema == schresEvento || schema == schprocEventoNFe;
}

}  // namespace

TDistribuicaoDFe::TDistribuicaoDFe(IDonoServicos& AOwner) : TNFeWebService(AOwner) {
  // The event summaries of an answer name their type by the NF-e code table; without it every
  // event would read as unmapped and could not be named.
  RegisterNFeEventKindParser();
  // Creates the first reader too, so retDistDFeInt() and TextoLogServico have an object to
  // dereference before any answer arrives.
  TDistribuicaoDFe::Clear();
}

void TDistribuicaoDFe::Clear() {
  TNFeWebService::Clear();
  status_ = stDistDFeInt;
  layout_ = LayDistDFeInt;
  arqEnv_ = "con-dist-dfe";
  arqResp_ = "dist-dfe";
  bodyElement_ = "nfeDistDFeInteresse";
  headerElement_.clear();
  nomeArq_.clear();
  listaArqs_.clear();
  recusados_.clear();
  // A fresh reader replaces the old one, so a reference taken from retDistDFeInt() is dead after
  // Clear or after the next answer.
  retDistDFeInt_ = std::make_unique<TRetDistDFeInt>("NFe");
}

void TDistribuicaoDFe::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  double versao = VersaoDFToNumero(c.Geral().VersaoDF);
  // The authority is fixed as AN, whatever state cUFAutor_ holds. url_ is emptied beforehand so
  // that the address of an earlier call cannot pass for this one.
  DFeOwner().LerServicoDeParams(DFeOwner().GetNomeModeloDFe(), "AN", c.WebServices().Ambiente,
                                LayOutToServico(layout_), versao, url_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TDistribuicaoDFe::DefinirServicoEAction() {
  servico_ = MontarNameSpaceWsdl() + "NFeDistribuicaoDFe";
  soapAction_ = servico_ + "/nfeDistDFeInteresse";
}

void TDistribuicaoDFe::DefinirDadosMsg() {
  // versaoServico_ comes from DefinirURL, which therefore has to run first. ultNSU, NSU and key
  // are all handed over, empty or not; no choice between them is made here.
  TDistDFeInt pedido(versaoServico_, std::string("xmlns=\"") + kNFeNamespace + "\"", "nfeDadosMsg",
                     "consChNFe", "chNFe", true);
  CopiarOpcoesGerador(pedido.Gerador.Opcoes);
  pedido.tpAmb = ConfiguracoesNFe().WebServices().Ambiente;
  pedido.cUFAutor = cUFAutor_;
  pedido.CNPJCPF = cnpjcpf_;
  pedido.ultNSU = Trim(ultNSU_);
  pedido.NSU = Trim(nsu_);
  pedido.Chave = Trim(chNFe_);
  pedido.GerarXML();
  dadosMsg_ = pedido.Gerador.ArquivoFormatoXML;
}

void TDistribuicaoDFe::Recusar(const TdocZipCollectionItem& item, const std::string& campo,
                               const std::string& valor) {
  const std::string linha = "Documento do NSU " + item.NSU + " não gravado: " + campo +
                            " inválido(a) no retorno: \"" + valor + "\"";
  recusados_.push_back(linha);
  RegistrarLog(linha);
}

std::string TDistribuicaoDFe::NomeDoArquivo(const TdocZipCollectionItem& item) {
  // Every name is made of answer data; only the digits the layout allows may reach the file
  // system, so that no document lands outside its folder.
  switch (item.schema) {
    case schresNFe:
    case schprocNFe:
      if (!SoDigitos(item.resDFe.chDFe, kTamanhoChave)) {
        Recusar(item, "chave", item.resDFe.chDFe);
        return "";
      }
      // Summary and full document share one key; the different endings keep one from overwriting
      // the other.
      return item.resDFe.chDFe + (item.schema == schresNFe ? "-resNFe.xml" : "-nfe.xml");
    case schresEvento: {
      const TresEvento& e = item.resEvento;
      if (!SoDigitos(e.chDFe, kTamanhoChave)) {
        Recusar(item, "chave", e.chDFe);
        return "";
      }
      const std::string tipo(FindCodeByValue(e.tpEvento, kTpEventoNFe));
      if (!SoDigitos(tipo, 6)) {
        Recusar(item, "tipo de evento", tipo);
        return "";
      }
      // Two digits are all the name has room for: sequence 3 becomes 03, and 6 + 44 + 2 gives the
      // 52-digit stem that a full event takes from its Id.
      if (e.nSeqEvento < 1 || e.nSeqEvento > 99) {
        Recusar(item, "sequência do evento", std::to_string(e.nSeqEvento));
        return "";
      }
      return tipo + e.chDFe + PadLeft(std::to_string(e.nSeqEvento), 2, '0') + "-resEventoNFe.xml";
    }
    case schprocEventoNFe: {
      const std::string& id = item.procEvento.Id;
      if (id.size() != kDigitosIdEvento + 2 || id.compare(0, 2, "ID") != 0 ||
          !SoDigitos(id.substr(2), kDigitosIdEvento)) {
        Recusar(item, "Id do evento", id);
        return "";
      }
      return id.substr(2) + "-procEventoNFe.xml";
    }
    // Other schemas get no name and no entry in recusados_; TratarResposta passes over them.
    default:
      return "";
  }
}

std::filesystem::path TDistribuicaoDFe::PastaDoItem(const TdocZipCollectionItem& item) {
  TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  // The first non-zero date wins: summary emission, summary event, full event. With EmissaoPathNFe
  // off, 0 goes to the path functions as it is.
  TDateTime data = 0;
  if (arquivos.EmissaoPathNFe) {
    data = item.resDFe.dhEmi;
    if (data == 0) data = item.resEvento.dhEvento;
    if (data == 0) data = item.procEvento.dhEvento;
  }
  if (!EhEvento(item.schema))
    return arquivos.GetPathDownload(item.resDFe.xNome, item.resDFe.CNPJCPF, item.resDFe.IE, data);
  const bool resumo = item.schema == schresEvento;
  return arquivos.GetPathDownloadEvento(
      resumo ? item.resEvento.tpEvento : item.procEvento.tpEvento, item.resDFe.xNome,
      resumo ? item.resEvento.CNPJCPF : item.procEvento.CNPJ, item.resDFe.IE, data);
}

bool TDistribuicaoDFe::TratarResposta() {
  ExtrairRetWS({"nfeDistDFeInteresseResult", "nfeResultMsg"});

  // One reading serves both the stored documents (decoded from Base64, so untouched by the
  // entities of the envelope) and what the caller reads afterwards.
  retDistDFeInt_ = std::make_unique<TRetDistDFeInt>("NFe");
  retDistDFeInt_->OnAviso = [this](const std::string& aviso) { RegistrarLog(aviso); };
  retDistDFeInt_->TamanhoMaximo = ConfiguracoesNFe().WebServices().TamanhoMaximoResposta();
  retDistDFeInt_->Leitor.Arquivo = RetWSParaLeitura();
  // Raised before the loop, so an unreadable answer writes no document and leaves the list of
  // names untouched.
  if (!retDistDFeInt_->LerXml()) throw EZeltDFeException(retDistDFeInt_->MsgErro);

  TArquivosConfNFe& arquivos = ConfiguracoesNFe().Arquivos();
  for (int i = 0; i < static_cast<int>(retDistDFeInt_->docZip.Count()); ++i) {
    const TdocZipCollectionItem& item = retDistDFeInt_->docZip.Items(i);
    nomeArq_.clear();
    if (item.XML.empty()) continue;
    nomeArq_ = NomeDoArquivo(item);
    if (nomeArq_.empty()) continue;
    // Listed before the saving switches are looked at, so ListaArqs also names documents that were
    // not written to disk.
    listaArqs_.push_back(nomeArq_);
    if (!arquivos.Salvar) continue;
    if (EhEvento(item.schema) && !arquivos.SalvarEvento) continue;
    DFeOwner().Gravar(nomeArq_, item.XML, PastaDoItem(item), true);
  }

  msg_ = retDistDFeInt_->xMotivo;
  // The verdict follows the loop: documents already stored stay stored when another status makes
  // this false.
  return retDistDFeInt_->cStat == 137 || retDistDFeInt_->cStat == 138;
}

std::string TDistribuicaoDFe::TextoLogServico() {
  const TRetDistDFeInt& r = *retDistDFeInt_;
  return "Versão Layout: " + r.versao + " \r\n" + "Ambiente: " + TipoAmbienteToCodigo(r.tpAmb) +
         " \r\n" + "Versão Aplicativo: " + r.verAplic + " \r\n" +
         "Status Código: " + std::to_string(r.cStat) + " \r\n" + "Status Descrição: " + r.xMotivo +
         " \r\n" + "Resposta: " + detail::DataHoraLog(r.dhResp) + " \r\n" +
         "Último NSU: " + r.ultNSU + " \r\n" + "Máximo NSU: " + r.maxNSU + " \r\n";
}

std::string TDistribuicaoDFe::TextoErroServico(const std::exception& E) {
  (void)E;
  return "WebService Distribuição de DFe:\r\n- Inativo ou Inoperante tente novamente.";
}

}  // namespace jox
