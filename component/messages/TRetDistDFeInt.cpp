/*
 * Reads a retDistDFeInt answer in two stages: LerXml takes the header fields, then walks the
 * docZip elements, decompressing each and passing its text to lerDocumento, which fills the part
 * of the item that matches the kind of document found. Each item is built locally and joins the
 * docZip list only once its outcome is settled. Trouble with a single document goes through avisar
 * and the loop carries on, whereas a bad header field or an exhausted total size ends the read
 * with an exception.
 */
#include "component/messages/TRetDistDFeInt.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "component/detail/MensagemComum.h"
#include "component/messages/detail/DocZip.h"
#include "component/messages/detail/LeituraRetorno.h"
#include "model/CodigosNFe.h"
#include "model/TextUtils.h"
#include "xml/ConferenciaNFe.h"

namespace jox {

using detail::DescompactarDocZip;
using detail::LerData;
using detail::LerDataHora;
using detail::LerInteiro;
using detail::LerTexto;
using detail::LerTextoDecodificado;
using detail::LerTpAmb;
using detail::MsgFalhaLeitura;
using detail::MsgRaizAusente;
using detail::TextoTamanho;
using detail::kLimiteDocZip;

namespace {

constexpr std::string_view kDeclaracao = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// Text that already starts with an XML declaration is returned unchanged, so the result never
// carries two of them.
std::string comDeclaracao(const std::string& elemento) {
  if (elemento.starts_with("<?xml")) return elemento;
  return std::string(kDeclaracao) + elemento;
}

// The ok flag is not looked at, so whatever value the converter returns for an unknown code is the
// one kept.
TkdwTpEvento lerTpEvento(const TLeitor& leitor, const std::string& tpDFe) {
  bool ok;
  return CodigoToTpEventoDFe(LerTexto(leitor, "tpEvento"), tpDFe, ok);
}

// A two-decimal money value kept exact; a content that is not a number reads as zero.
Decimal4 lerValor(const TLeitor& leitor, std::string_view tag) {
  Decimal4 valor;
  if (!Decimal4::TryParse(LerTexto(leitor, tag), valor)) valor = Decimal4();
  return valor;
}

// The protocol status of a full document gives its situation; any other status leaves the
// situation as it was.
constexpr std::pair<int, TSituacaoDFe> kSituacaoPorStatus[] = {
    {100, snAutorizado}, {101, snCancelado}, {110, snDenegado}, {132, snEncerrado}};

std::string lerCNPJCPF(const TLeitor& leitor) {
  return leitor.rCampoCNPJCPF();
}

}  // namespace

// The text is moved into Avisos first, so the callback must be given Avisos.back(): texto no
// longer holds the message by then.
void TRetDistDFeInt::avisar(std::string texto) {
  Avisos.push_back(std::move(texto));
  if (OnAviso) OnAviso(Avisos.back());
}

void TRetDistDFeInt::lerDocumento(TdocZipCollectionItem& item, const std::string& documento) const {
  TLeitor doc;
  doc.Arquivo = documento;
  const std::string& tp = tpDFe_;

  if (!doc.rExtrai(1, "res" + tp).empty()) {
    item.XML = comDeclaracao(doc.Grupo);
    TresDFe& r = item.resDFe;
    r.chDFe = LerTexto(doc, "ch" + tp);
    r.CNPJCPF = lerCNPJCPF(doc);
    r.xNome = LerTextoDecodificado(doc, "xNome");
    r.IE = LerTexto(doc, "IE");
    r.dhEmi = LerDataHora(doc, "dhEmi");
    r.tpNF = CodigoToTipoNFe(LerTexto(doc, "tpNF"));
    r.vNF = lerValor(doc, "vNF");
    r.digVal = LerTexto(doc, "digVal");
    r.dhRecbto = LerDataHora(doc, "dhRecbto");
    r.nProt = LerTexto(doc, "nProt");
    r.cSitDFe = CodigoToSituacaoDFe(LerTexto(doc, "cSit" + tp));
  }

  if (!doc.rExtrai(1, "resEvento").empty()) {
    item.XML = comDeclaracao(doc.Grupo);
    TresEvento& r = item.resEvento;
    r.cOrgao = LerInteiro(doc, "cOrgao");
    r.CNPJCPF = lerCNPJCPF(doc);
    r.chDFe = LerTexto(doc, "ch" + tp);
    r.dhEvento = LerDataHora(doc, "dhEvento");
    r.tpEvento = lerTpEvento(doc, tp);
    r.nSeqEvento = LerInteiro(doc, "nSeqEvento");
    r.xEvento = LerTextoDecodificado(doc, "xEvento");
    r.dhRecbto = LerDataHora(doc, "dhRecbto");
    r.nProt = LerTexto(doc, "nProt");
  }

  const std::string proc = LowerCase(tp) + "Proc";
  // The second name is tried only when the first is absent. The element found stays the reader's
  // current group, which the copy into item.XML relies on.
  if (!doc.rExtrai(1, proc).empty() || !doc.rExtrai(1, LowerCase(tp) + "OSProc").empty()) {
    // A whole NF-e is summarised from what its signature covers, as when it is loaded later.
    if (tp == "NFe") ConferirLeituraNFe(documento);
    // Must be taken before the extractions below, since each one that succeeds replaces doc.Grupo
    // with a smaller element.
    item.XML = comDeclaracao(doc.Grupo);
    TresDFe& r = item.resDFe;
    // Each part is the first element of its name in the whole document.
    if (!doc.rExtrai(1, tp == "CTe" ? std::string("infCte") : "inf" + tp).empty()) {
      // The key is cut out of the Id attribute: for "NFe" the marker is Id="NFe, and the 44
      // characters after it are the key without its prefix. Without the marker chDFe stays as it
      // was.
      const std::string marca = "Id=\"" + tp;
      const std::size_t p = doc.Grupo.find(marca);
      if (p != std::string::npos) r.chDFe = doc.Grupo.substr(p + marca.size(), 44);
    }
    if (!doc.rExtrai(1, "emit").empty()) {
      r.CNPJCPF = lerCNPJCPF(doc);
      r.xNome = LerTextoDecodificado(doc, "xNome");
      r.IE = LerTexto(doc, "IE");
    }
    if (!doc.rExtrai(1, "ide").empty()) {
      r.dhEmi = LerDataHora(doc, "dhEmi");
      if (r.dhEmi == 0) r.dhEmi = LerData(doc, "dEmi");  // layouts before 3.10
      r.tpNF = CodigoToTipoNFe(LerTexto(doc, "tpNF"));
    }
    if (!doc.rExtrai(1, "total").empty()) r.vNF = lerValor(doc, "vNF");
    // A document with no total, or one whose vNF reads as zero, takes its value from vTPrest
    // inside vPrest when that element exists.
    if (r.vNF.IsZero() && !doc.rExtrai(1, "vPrest").empty()) r.vNF = lerValor(doc, "vTPrest");
    if (!doc.rExtrai(1, "infProt").empty()) {
      r.digVal = LerTexto(doc, "digVal");
      r.dhRecbto = LerDataHora(doc, "dhRecbto");
      r.nProt = LerTexto(doc, "nProt");
      // For example, status 101 sets snCancelado, while a status outside the table changes
      // nothing.
      const int status = LerInteiro(doc, "cStat");
      for (const auto& [codigo, situacao] : kSituacaoPorStatus)
        if (codigo == status) r.cSitDFe = situacao;
    }
  }

  if (!doc.rExtrai(1, "procEvento" + tp).empty()) {
    item.XML = comDeclaracao(doc.Grupo);
    TprocEvento& e = item.procEvento;
    e.Id = doc.rAtributo("Id");
    e.cOrgao = LerInteiro(doc, "cOrgao");
    e.tpAmb = LerTpAmb(doc);
    e.CNPJ = LerTexto(doc, "CNPJ");
    e.chDFe = LerTexto(doc, "ch" + tp);
    e.dhEvento = LerDataHora(doc, "dhEvento");
    e.tpEvento = lerTpEvento(doc, tp);
    e.nSeqEvento = LerInteiro(doc, "nSeqEvento");
    e.verEvento = LerTexto(doc, "verEvento");

    // The fields directly below are read while detEvento is the current group; the level 3
    // extractions come afterwards because they narrow the reader to CTe, emit or one
    // itensAverbados.
    if (!doc.rExtrai(2, "detEvento").empty()) {
      TprocEvento_DetEvento& d = e.detEvento;
      d.versao = doc.rAtributo("versao");
      d.nProt = LerTexto(doc, "nProt");
      d.xJust = LerTextoDecodificado(doc, "xJust");
      d.xCorrecao = LerTextoDecodificado(doc, "xCorrecao");
      d.descEvento = LerTextoDecodificado(doc, "descEvento");
      d.tpAutor = LerInteiro(doc, "tpAutor");
      d.verAplic = LerTexto(doc, "verAplic");
      if (!doc.rExtrai(3, "CTe").empty()) {
        d.CTe.chCTe = LerTexto(doc, "chCTe");
        d.CTe.modal = CodigoToModal(LerTexto(doc, "modal"));
        d.CTe.dhEmi = LerDataHora(doc, "dhEmi");
        d.CTe.nProt = LerTexto(doc, "nProt");
        d.CTe.dhRecbto = LerDataHora(doc, "dhRecbto");
      }
      if (!doc.rExtrai(3, "emit").empty()) {
        d.emit.CNPJ = LerTexto(doc, "CNPJ");
        d.emit.IE = LerTexto(doc, "IE");
        d.emit.xNome = LerTextoDecodificado(doc, "xNome");
      }
      // Items are numbered from 1 and the first number with no element ends the loop, so an event
      // without items adds none.
      for (int n = 1; !doc.rExtrai(3, "itensAverbados", "", n).empty(); ++n) {
        TitensAverbadosCollectionItem& a = d.itensAverbados.New();
        a.dhEmbarque = LerDataHora(doc, "dhEmbarque");
        a.dhAverbacao = LerDataHora(doc, "dhAverbacao");
        a.nDue = LerTexto(doc, "nDue");
        a.nItem = LerInteiro(doc, "nItem");
        a.nItemDue = LerInteiro(doc, "nItemDue");
        a.qItem = LerInteiro(doc, "qItem");
        a.motAlteracao = LerInteiro(doc, "motAlteracao");
      }
    }

    // The answer part goes by either of two names; the suffixed one is tried only if plain
    // retEvento is not there. It is stored apart from the request fields, so both sides of the
    // event remain available.
    if (!doc.rExtrai(2, "retEvento").empty() || !doc.rExtrai(2, "retEvento" + tp).empty()) {
      TprocEvento_RetInfEvento& r = e.RetinfEvento;
      r.Id = doc.rAtributo("Id");
      r.tpAmb = LerTpAmb(doc);
      r.verAplic = LerTexto(doc, "verAplic");
      r.cOrgao = LerInteiro(doc, "cOrgao");
      r.cStat = LerInteiro(doc, "cStat");
      r.xMotivo = LerTextoDecodificado(doc, "xMotivo");
      r.chDFe = LerTexto(doc, "ch" + tp);
      r.tpEvento = lerTpEvento(doc, tp);
      r.xEvento = LerTextoDecodificado(doc, "xEvento");
      r.nSeqEvento = LerInteiro(doc, "nSeqEvento");
      r.CNPJDest = LerTexto(doc, "CNPJDest");
      r.dhRegEvento = LerDataHora(doc, "dhRegEvento");
      r.nProt = LerTexto(doc, "nProt");
    }
  }
}

// A missing root is reported by returning false with MsgErro set; failures after that point either
// become an entry in Avisos or leave as an exception.
bool TRetDistDFeInt::LerXml() {
  static constexpr const char* kRaiz = "retDistDFeInt";
  MsgErro.clear();
  Avisos.clear();
  XML = Leitor.Arquivo;
  if (Leitor.rExtrai(1, kRaiz).empty()) {
    MsgErro = MsgRaizAusente(Leitor, kRaiz);
    return false;
  }
  // The header is read while the root is the current group, before the loop moves the reader to
  // the docZip elements. On failure MsgErro gets the message that names the root, while the
  // exception carries the original text.
  try {
    versao = Leitor.rAtributo("versao", kRaiz);
    tpAmb = LerTpAmb(Leitor);
    verAplic = LerTexto(Leitor, "verAplic");
    cStat = LerInteiro(Leitor, "cStat");
    xMotivo = LerTexto(Leitor, "xMotivo");
    dhResp = LerDataHora(Leitor, "dhResp");
    ultNSU = LerTexto(Leitor, "ultNSU");
    maxNSU = LerTexto(Leitor, "maxNSU");
  } catch (const std::exception& e) {
    MsgErro = MsgFalhaLeitura(kRaiz, e.what());
    throw std::runtime_error(e.what());
  }

  std::size_t descompactado = 0;
  for (int n = 1;; ++n) {
    const std::string elemento = Leitor.rExtrai(2, "docZip", "", n);
    if (elemento.empty()) break;
    TdocZipCollectionItem item;
    item.NSU = Leitor.rAtributo("NSU");
    item.schemaTexto = Leitor.rAtributo("schema");
    // Takes what lies between the end of the opening tag and the closing tag. In <docZip
    // NSU="1">AB</docZip> the first ">" is at 15 and "</docZip" at 18, so 18 - 15 - 1 = 2
    // characters are copied from position 16. An element without a closing tag leaves InfZip
    // empty.
    const std::size_t inicio = elemento.find('>');
    const std::size_t fim = elemento.find("</docZip");
    if (inicio != std::string::npos && fim != std::string::npos && fim > inicio)
      item.InfZip = elemento.substr(inicio + 1, fim - inicio - 1);
    // Built before the item can be moved into the list, because the warnings are written after
    // that move too.
    const std::string documentoNSU = "Documento NSU " + item.NSU;

    try {
      item.schema = NomeToSchemaDFe(item.schemaTexto);
    } catch (const std::exception& e) {
      item.schemaConhecido = false;
      docZip.New() = std::move(item);
      avisar(documentoNSU + " não lido: " + e.what());
      continue;
    }
    // Each document within its own limit and all of them within the answer's: many documents
    // of a small answer could otherwise fill the memory.
    const std::size_t restante = TamanhoMaximo > descompactado ? TamanhoMaximo - descompactado : 0;
    // Records which limit applies to this document: the smaller remainder of the total, or the
    // fixed limit per document. The handler below needs it to tell the two cases apart.
    const bool peloTotal = restante < kLimiteDocZip;
    try {
      const Inflated documento = DescompactarDocZip(item.InfZip, peloTotal ? restante : kLimiteDocZip);
      // Counted as soon as the data is decompressed, so a document that lerDocumento then fails to
      // read still uses up part of the total.
      descompactado += documento.data.size();
      if (!documento.checksumOk)
        avisar(documentoNSU +
               ": o código de verificação do conteúdo compactado não confere; documento lido "
               "assim mesmo.");
      lerDocumento(item, documento.data);
    } catch (const InflateError& e) {
      // Only running out of the shared total ends the whole read. A document that exceeds its own
      // limit, or whose compressed data is bad, is skipped with a warning and the next one is
      // tried.
      if (peloTotal && e.limitExceeded()) {
        MsgErro = "Resposta da distribuição de DF-e recusada: os documentos descompactados "
                  "passam do limite de " +
                  TextoTamanho(TamanhoMaximo) + " por resposta (" + documentoNSU +
                  "; Configuracoes.WebServices.TamanhoMaximoResposta)";
        throw std::runtime_error(MsgErro);
      }
      avisar(documentoNSU + " ignorado: " + e.what());
      continue;
    } catch (const std::exception& e) {
      avisar(documentoNSU + " ignorado: " + e.what());
      continue;
    }
    // Reached only after a complete read; an exception in lerDocumento drops the local item, so no
    // half-filled entry gets into the list.
    docZip.New() = std::move(item);
  }
  return true;
}

bool TRetDistDFeInt::LerXMLFromFile(const std::filesystem::path& CaminhoArquivo) {
  Leitor.CarregarArquivo(CaminhoArquivo);
  return LerXml();
}

}  // namespace jox
