#include "component/services/TNFeEnvEvento.h"

#include <algorithm>

#include "component/config/TConfiguracoesNFe.h"
#include "component/detail/MensagemComum.h"
#include "component/messages/TEventoNFe.h"
#include "component/services/IDonoServicos.h"
#include "component/ssl/TDFeSSL.h"
#include "model/CodigosEventos.h"
#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

// The schema that validates the detail of each event type; other types set none.
struct EsquemaEvento {
  TkdwTpEvento tipo;
  TSchemaNFe esquema;
};
inline constexpr EsquemaEvento kEsquemaEvento[] = {
    {teCCe, schEnvCCe},
    {teCancelamento, schcancNFe},
    {teManifDestConfirmacao, schManifDestConfirmacao},
    {teManifDestCiencia, schManifDestCiencia},
    {teManifDestDesconhecimento, schManifDestDesconhecimento},
    {teManifDestOperNaoRealizada, schManifDestOperNaoRealizada},
    {teEPECNFe, schEnvEPEC},
    {tePedProrrog1, schPedProrrog1},
    {tePedProrrog2, schPedProrrog2},
    {teCanPedProrrog1, schCanPedProrrog1},
    {teCanPedProrrog2, schCanPedProrrog2},
    {teCancSubst, schCancSubst}};

// The types the state authority receives; the others go to the national environment.
inline constexpr TkdwTpEvento kEventosDaUF[] = {teCCe,         teCancelamento,   tePedProrrog1,
                                                tePedProrrog2, teCanPedProrrog1, teCanPedProrrog2,
                                                teCancSubst};

constexpr char kFimEvento[] = "</evento>";

// The n-th (from 1) element `tag`, start and end tags included; empty when there is none.
std::string Grupo(const std::string& texto, const std::string& tag, int n) {
  std::size_t de = 0;
  const std::string abre = "<" + tag;
  const std::string fecha = "</" + tag + ">";
  for (int i = 1;; ++i) {
    std::size_t inicio = texto.find(abre, de);
    while (inicio != std::string::npos) {
      const std::size_t depois = inicio + abre.size();
      if (depois < texto.size() && (texto[depois] == '>' || texto[depois] == ' ')) break;
      inicio = texto.find(abre, depois);
    }
    if (inicio == std::string::npos) return "";
    const std::size_t fim = texto.find(fecha, inicio);
    if (fim == std::string::npos) return "";
    if (i == n) return texto.substr(inicio, fim + fecha.size() - inicio);
    de = fim + fecha.size();
  }
}

// The content of the first element `tag` (without its tags); empty when there is none.
std::string Conteudo(const std::string& grupo, const std::string& tag) {
  const std::string g = Grupo(grupo, tag, 1);
  if (g.empty()) return "";
  const std::size_t inicio = g.find('>') + 1;
  return g.substr(inicio, g.size() - inicio - tag.size() - 3);
}

// The events of the batch text, from the first "<evento " on, each ending with its "</evento>".
std::vector<std::string> CortarEventos(const std::string& envEvento) {
  std::vector<std::string> pedacos;
  std::size_t inicio = envEvento.find("<evento ");
  if (inicio == std::string::npos) return pedacos;
  std::size_t fim;
  while ((fim = envEvento.find(kFimEvento, inicio)) != std::string::npos) {
    fim += std::string_view(kFimEvento).size();
    pedacos.push_back(envEvento.substr(inicio, fim - inicio));
    inicio = fim;
  }
  return pedacos;
}

}  // namespace

TNFeEnvEvento::TNFeEnvEvento(IDonoServicos& AOwner, TEventoNFe& AEvento)
    : TNFeWebService(AOwner), evento_(AEvento) {
  TNFeEnvEvento::Clear();
}

void TNFeEnvEvento::Clear() {
  TNFeWebService::Clear();
  status_ = stNFeEvento;
  layout_ = LayNFeEvento;
  arqEnv_ = "ped-eve";
  arqResp_ = "eve";
  cStat_ = 0;
  xMotivo_.clear();
  tpAmb_ = ConfiguracoesNFe().WebServices().Ambiente;
  eventoRetorno_ = std::make_unique<TRetEventoNFe>();
}

void TNFeEnvEvento::DefinirURL() {
  versaoServico_.clear();
  url_.clear();
  TConfiguracoesNFe& c = ConfiguracoesNFe();
  double versao = VersaoDFToNumero(c.Geral().VersaoDF);
  std::string modelo = DFeOwner().GetNomeModeloDFe();
  std::string uf = c.WebServices().UF();
  TkdwTpEvento tipo = teNaoMapeado;
  if (evento_.Evento.Count() > 0) {
    const TInfEvento& primeiro = evento_.Evento.Items(0).InfEvento;
    cnpj_ = primeiro.CNPJ;
    ie_ = primeiro.detEvento.IE;
    tpAmb_ = primeiro.tpAmb;
    tipo = primeiro.tpEvento;
    const std::string chave = OnlyNumbers(primeiro.chNFe);
    if (chave.size() >= 22) {
      bool ok;
      const TkdwModeloDF m = FindValueByCode(chave.substr(20, 2), kModeloDF, ok);
      if (ok) modelo = ModeloDFToPrefixo(m);
      uf = CUFToUF(ParseInteger<int>(chave.substr(0, 2)).value_or(0));
    }
  }
  // The service name of the table; the layout's unless the reception has a name of its own.
  std::string servico;
  epec_ = tipo == teEPECNFe;
  if (epec_ && modelo == ModeloDFToPrefixo(moNFCe)) {
    // The NFC-e EPEC goes to its state's own EPEC reception, never to a contingency authority.
    layout_ = LayNFCeEPEC;
  } else if (epec_) {
    // The NF-e EPEC goes to the national environment's EPEC reception, which has an address of
    // its own beside the national event reception.
    layout_ = LayNFeEventoAN;
    uf = "AN";
    servico = LayOutToServico(LayNFCeEPEC);
  } else if (std::find(std::begin(kEventosDaUF), std::end(kEventosDaUF), tipo) ==
             std::end(kEventosDaUF)) {
    // Manifestation is received by the national environment.
    layout_ = LayNFeEventoAN;
    uf = "AN";
  } else if (c.Geral().FormaEmissao() == teSVCAN) {
    uf = "SVC-AN";
  } else if (c.Geral().FormaEmissao() == teSVCRS) {
    uf = "SVC-RS";
  }
  if (servico.empty()) servico = LayOutToServico(layout_);
  DFeOwner().LerServicoDeParams(modelo, uf, tpAmb_, servico, versao, url_, servico_, soapAction_);
  versaoServico_ = DFeOwner().VersaoParaTexto(versao);
}

void TNFeEnvEvento::DefinirServicoEAction() {
  const std::string wsdl = MontarNameSpaceWsdl();
  if (ConfiguracoesNFe().Geral().VersaoDF == ve400) {
    // The EPEC receptions publish the WSDL RecepcaoEvento, the others NFeRecepcaoEvento4.
    if (servico_.empty()) servico_ = wsdl + (epec_ ? "RecepcaoEvento" : "NFeRecepcaoEvento4");
    if (soapAction_.empty()) soapAction_ = servico_ + "/nfeRecepcaoEvento";
  } else {
    servico_ = wsdl + "RecepcaoEvento";
    soapAction_ = servico_;
  }
}

void TNFeEnvEvento::DefinirDadosMsg() {
  TEventoNFe lote;
  lote.idLote = idLote_;
  lote.Versao = versaoServico_;
  TSchemaNFe esquema = schErro;
  for (int i = 0; i < evento_.Evento.Count(); ++i) {
    TInfEventoCollectionItem& item = lote.Evento.New();
    item.InfEvento = evento_.Evento.Items(i).InfEvento;
    item.InfEvento.tpAmb = tpAmb_;
    const auto achado =
        std::find_if(std::begin(kEsquemaEvento), std::end(kEsquemaEvento),
                     [&](const EsquemaEvento& e) { return e.tipo == item.InfEvento.tpEvento; });
    if (achado != std::end(kEsquemaEvento)) esquema = achado->esquema;
  }
  CopiarOpcoesGerador(lote.Gerador.Opcoes);
  lote.GerarXML();
  const std::string xml = lote.Gerador.ArquivoFormatoXML;

  const std::size_t primeiro = xml.find("<evento ");
  const std::string cabecalho = xml.substr(0, primeiro == std::string::npos ? 0 : primeiro);
  const std::vector<std::string> eventos = CortarEventos(xml);
  std::string assinados;
  for (const std::string& pedaco : eventos) {
    AssinarFragmento(pedaco, "evento", "", "", "", "Falha ao assinar o Envio de Evento ",
                     "infEvento");
    assinados += dadosMsg_;
  }
  const std::size_t declaracao = assinados.find("?>");
  if (declaracao != std::string::npos)
    dadosMsg_ = assinados.substr(0, declaracao + 2) + cabecalho + assinados.substr(declaracao + 2) +
                "</envEvento>";
  else
    dadosMsg_ = cabecalho + assinados + "</envEvento>";

  // A version the service table does not give as a number names no schema.
  double versao = 0;
  if (!TryStrToFloat(versaoServico_, versao)) versao = 0;
  std::string msg;
  const bool valido =
      DFeOwner().SSL().Validar(dadosMsg_, DFeOwner().GerarNomeArqSchema(layout_, versao), msg);
  if (!valido || esquema == schErro) {
    if (esquema == schErro && msg.empty()) msg = "Schema do Evento não foi definido";
    throw EZeltNFeException("Falha na validação da Mensagem do Evento: " + msg);
  }

  const std::string arquivoEvento = DFeOwner().GerarNomeArqSchemaEvento(esquema, versao);
  for (const std::string& pedaco : eventos) {
    const std::string detalhe = "<detEvento versao=\"" + versaoServico_ + "\" xmlns=\"" +
                                kNFeNamespace + "\">" + Conteudo(pedaco, "detEvento") +
                                "</detEvento>";
    msg.clear();
    if (!DFeOwner().SSL().Validar(detalhe, arquivoEvento, msg))
      throw EZeltNFeException("Falha na validação dos dados do Evento: " + msg);
  }

  // The caller's events carry what was sent for them: their Id and the version written into
  // verEvento, which the printed event shows.
  for (int i = 0; i < evento_.Evento.Count() && i < lote.Evento.Count(); ++i) {
    TInfEvento& enviado = evento_.Evento.Items(i).InfEvento;
    enviado.id = lote.Evento.Items(i).InfEvento.id;
    enviado.versaoEvento = lote.Versao;
  }
}

bool TNFeEnvEvento::TratarResposta() {
  evento_.idLote = idLote_;
  ExtrairRetWS({"nfeRecepcaoEventoResult", "nfeRecepcaoEventoNFResult", "nfeResultMsg"});

  eventoRetorno_ = std::make_unique<TRetEventoNFe>();
  eventoRetorno_->Leitor.Arquivo = RetWSParaLeitura();
  if (!eventoRetorno_->LerXml()) throw EZeltDFeException(eventoRetorno_->MsgErro);
  cStat_ = eventoRetorno_->cStat;
  xMotivo_ = eventoRetorno_->xMotivo;
  msg_ = xMotivo_;
  tpAmb_ = eventoRetorno_->tpAmb;
  // In the owner's hands before any processed event is stored.
  EntregarResposta();
  if (cStat_ != 128) return false;

  // Each answer identifies its event by key, type and sequence; one that names none of them
  // (a refusal of the whole event) answers the event of its own position.
  TRetInfEventoCollection& respostas = eventoRetorno_->retEvento;
  std::vector<bool> usada(respostas.Count(), false);
  for (int i = 0; i < evento_.Evento.Count(); ++i) {
    const TInfEvento& e = evento_.Evento.Items(i).InfEvento;
    int achada = -1;
    for (int j = 0; j < respostas.Count() && achada < 0; ++j) {
      const TRetInfEvento& r = respostas.Items(j).RetInfEvento;
      if (usada[j] || r.chNFe.empty() || r.chNFe != e.chNFe) continue;
      const bool temTipo = r.XML.find("<tpEvento>") != std::string::npos;
      const bool temSeq = r.XML.find("<nSeqEvento>") != std::string::npos;
      if ((temTipo && r.tpEvento != e.tpEvento) || (temSeq && r.nSeqEvento != e.nSeqEvento))
        continue;
      achada = j;
    }
    if (achada < 0 && i < respostas.Count() && !usada[i] &&
        respostas.Items(i).RetInfEvento.chNFe.empty())
      achada = i;
    if (achada < 0) continue;
    usada[achada] = true;
    GuardarProcEvento(i, achada);
  }
  return true;
}

void TNFeEnvEvento::GuardarProcEvento(int posEvento, int posRetorno) {
  TInfEventoCollectionItem& item = evento_.Evento.Items(posEvento);
  TRetInfEvento& r = eventoRetorno_->retEvento.Items(posRetorno).RetInfEvento;
  TRetInfEvento& ret = item.RetInfEvento;
  ret.tpAmb = r.tpAmb;
  ret.nProt = r.nProt;
  ret.dhRegEvento = r.dhRegEvento;
  ret.cStat = r.cStat;
  ret.xMotivo = r.xMotivo;

  std::string proc;
  if (r.cStat == 135 || r.cStat == 136 || r.cStat == 155) {
    proc = MontarProcEvento(DFeOwner().LerVersaoDeParams(LayNFeEvento), dadosMsg_, posEvento + 1,
                            retWS_, posRetorno + 1);
    if (ConfiguracoesNFe().Arquivos().Salvar) {
      const std::string nome = NomeProcEvento(item.InfEvento.id);
      const TkdwTpEvento tipo = evento_.Evento.Items(0).InfEvento.tpEvento;
      const std::filesystem::path pasta = ConfiguracoesNFe().Arquivos().GetPathEvento(
          tipo, item.InfEvento.CNPJ, item.InfEvento.detEvento.IE, 0);
      DFeOwner().Gravar(nome, proc, pasta, true);
      r.NomeArquivo = (pasta / nome).string();
      ret.NomeArquivo = r.NomeArquivo;
    }
  }
  // Kept as stored: decoding the entities of a whole document would break one whose texts
  // hold "&" or "<".
  r.XML = proc;
  ret.XML = proc;
}

std::string TNFeEnvEvento::MontarProcEvento(const std::string& versao, const std::string& pedido,
                                            int n, const std::string& resposta, int j) {
  const std::string v = "\"" + versao + "\"";
  return "<procEventoNFe versao=" + v + " xmlns=\"" + kNFeNamespace + "\">" + "<evento versao=" +
         v + ">" + Grupo(pedido, "infEvento", n) +
         "<Signature xmlns=\"http://www.w3.org/2000/09/xmldsig#\">" + Grupo(pedido, "SignedInfo", n) +
         Grupo(pedido, "SignatureValue", n) + Grupo(pedido, "KeyInfo", n) + "</Signature></evento>" +
         "<retEvento versao=" + v + ">" + Grupo(resposta, "infEvento", j) +
         "</retEvento></procEventoNFe>";
}

std::string TNFeEnvEvento::NomeProcEvento(const std::string& id) {
  return OnlyNumbers(id) + "-procEventoNFe.xml";
}

std::filesystem::path TNFeEnvEvento::PastaEventos() {
  const TkdwTpEvento tipo =
      evento_.Evento.Count() > 0 ? evento_.Evento.Items(0).InfEvento.tpEvento : teNaoMapeado;
  return ConfiguracoesNFe().Arquivos().GetPathEvento(tipo, cnpj_, ie_, 0);
}

void TNFeEnvEvento::Salvar(const std::string& sufixo, const std::string& xml,
                           const std::string& soap) {
  // Records of the exchange: one that cannot be written is told and never fails the exchange,
  // whose answer SEFAZ may already have registered.
  const std::string prefixo = std::to_string(idLote_);
  if (ConfiguracoesNFe().Geral().Salvar)
    DFeOwner().GravarTroca(prefixo + "-" + sufixo + ".xml", xml, PastaEventos());
  if (ConfiguracoesNFe().WebServices().Salvar)
    DFeOwner().GravarTroca(prefixo + "-" + sufixo + "-soap.xml", soap, PastaEventos());
}

void TNFeEnvEvento::GravarRequisicao() {
  Salvar(arqEnv_, dadosMsg_, envelopeSoap_);
}

void TNFeEnvEvento::GravarRetorno() {
  Salvar(arqResp_, retWS_, retornoWS_);
}

std::string TNFeEnvEvento::TextoLogServico() {
  const TRetEventoNFe& r = *eventoRetorno_;
  std::string texto = "Versão Layout: " + r.versao + " \r\n" +
                      "Ambiente: " + TipoAmbienteToCodigo(r.tpAmb) + " \r\n" +
                      "Versão Aplicativo: " + r.verAplic + " \r\n" +
                      "Status Código: " + std::to_string(r.cStat) + " \r\n" +
                      "Status Descrição: " + r.xMotivo + " \r\n";
  if (r.retEvento.Count() > 0)
    texto += "Recebimento: " + detail::DataHoraLog(r.retEvento.Items(0).RetInfEvento.dhRegEvento) +
             " \r\n";
  return texto;
}

}  // namespace jox
