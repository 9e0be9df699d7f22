#include "model/TProcNFe.h"

#include <algorithm>
#include <optional>

#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TLeitor.h"
#include "model/TextUtils.h"
#include "platform/FileBytes.h"
#include "platform/ParseNumber.h"

namespace jox {
namespace {

constexpr char kArquivoNaoEncontrado[] = "Arquivo não encontrado";
constexpr char kAlertaNenhumValor[] = "Nenhum valor informado";

// The file's text, or false when there is no such file; a file that exists but cannot be read
// is an error of its own, not a missing document.
bool LerTexto(const std::string& caminho, std::string& texto) {
  if (caminho.empty()) return false;
  ReadError erro;
  const std::optional<std::string> bytes = TryReadFileBytes(caminho, &erro);
  if (!bytes) {
    using K = ReadError::Kind;
    if (erro.kind == K::Missing || erro.kind == K::Folder || erro.kind == K::NotRegular)
      return false;
    throw EZeltDFeException("Não foi possível ler o arquivo \"" + caminho + "\"");
  }
  texto = TextFileBytesToUtf8(*bytes);
  return true;
}

// The key after the first Id="NFe of a signed document, empty when there is none.
std::string ChaveDoDocumento(std::string_view xml) {
  static constexpr std::string_view kMarca = "Id=\"NFe";
  const std::size_t p = xml.find(kMarca);
  if (p == std::string_view::npos) return "";
  const std::size_t inicio = p + kMarca.size();
  const std::size_t fim = xml.find('"', inicio);
  if (fim == std::string_view::npos) return "";
  return std::string(xml.substr(inicio, fim - inicio));
}

// The content of the first element `tag` of the text, trimmed.
std::string PrimeiroConteudo(std::string_view xml, std::string_view tag) {
  const std::string abre = "<" + std::string(tag) + ">";
  const std::string fecha = "</" + std::string(tag) + ">";
  const std::size_t p = xml.find(abre);
  if (p == std::string_view::npos) return "";
  const std::size_t inicio = p + abre.size();
  const std::size_t fim = xml.find(fecha, inicio);
  if (fim == std::string_view::npos) return "";
  return Trim(xml.substr(inicio, fim - inicio));
}

void AppendElemento(std::string& out, std::string_view tag, std::string_view valor) {
  out += '<';
  out += tag;
  out += '>';
  out += XmlEscape(valor);
  out += "</";
  out += tag;
  out += '>';
}

}  // namespace

void TProcNFe::Assign(const TProcNFe& source) {
  if (this == &source) return;
  PathNFe = source.PathNFe;
  PathRetConsReciNFe = source.PathRetConsReciNFe;
  PathRetConsSitNFe = source.PathRetConsSitNFe;
  tpAmb = source.tpAmb;
  verAplic = source.verAplic;
  chNFe = source.chNFe;
  dhRecbto = source.dhRecbto;
  nProt = source.nProt;
  digVal = source.digVal;
  cStat = source.cStat;
  xMotivo = source.xMotivo;
  Versao = source.Versao;
  cMsg = source.cMsg;
  xMsg = source.xMsg;
  XML_NFe = source.XML_NFe;
  XML_prot = source.XML_prot;
}

bool TProcNFe::operator==(const TProcNFe& o) const {
  return PathNFe == o.PathNFe && PathRetConsReciNFe == o.PathRetConsReciNFe &&
         PathRetConsSitNFe == o.PathRetConsSitNFe && tpAmb == o.tpAmb && verAplic == o.verAplic &&
         chNFe == o.chNFe && dhRecbto == o.dhRecbto && nProt == o.nProt && digVal == o.digVal &&
         cStat == o.cStat && xMotivo == o.xMotivo && Versao == o.Versao && cMsg == o.cMsg &&
         xMsg == o.xMsg && XML_NFe == o.XML_NFe && XML_prot == o.XML_prot;
}

bool TProcNFe::GerarXML() {
  TGerador& g = Gerador;
  g.ListaDeAlertas.clear();

  if (XML_NFe.empty() && XML_prot.empty()) LerArquivos();

  // A document or protocol that is missing, or a protocol of another document, is a failure:
  // nfeProc is never written around half of its content.
  std::size_t nfeInicio = std::string::npos;
  std::size_t nfeFim = std::string::npos;
  if (g.ListaDeAlertas.empty()) {
    if (XML_NFe.empty()) g.wAlerta("XR04", "NFE", "NFE", kAlertaNenhumValor);
    if (XML_prot.empty())
      g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kAlertaNenhumValor);
  }
  if (g.ListaDeAlertas.empty()) {
    nfeInicio = XML_NFe.find("<NFe xmlns");
    if (nfeInicio != std::string::npos) nfeFim = XML_NFe.find("</NFe>", nfeInicio);
    if (nfeFim == std::string::npos) g.wAlerta("XR04", "NFE", "NFE", "Conteúdo inválido");
    const std::string chave = ChaveDoDocumento(XML_NFe);
    if (Trim(chave).empty())
      g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kAlertaNenhumValor);
    else if (PrimeiroConteudo(XML_prot, "chNFe") != chave)
      g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", "Conteúdo inválido");
  }

  if (g.ListaDeAlertas.empty()) {
    g.ArquivoFormatoXML.clear();
    g.Opcoes.NivelIdentacao = 0;
    g.wGrupo("?xml version=\"1.0\" encoding=\"UTF-8\"?", "", false);
    g.wGrupo(std::string("nfeProc versao=\"") + XmlEscape(Versao) + "\" xmlns=\"" + kNFeNamespace +
             "\"");
    g.wTexto(std::string_view(XML_NFe).substr(nfeInicio, nfeFim + 6 - nfeInicio));
    g.wTexto(XML_prot);
    g.wGrupo("/nfeProc");
  }
  return g.ListaDeAlertas.empty();
}

void TProcNFe::LerArquivos() {
  TGerador& g = Gerador;
  std::string textoNFe;
  if (!LerTexto(PathNFe, textoNFe)) g.wAlerta("XR04", "NFE", "NFE", kArquivoNaoEncontrado);

  chNFe = ChaveDoDocumento(textoNFe);
  if (Trim(chNFe).empty())
    g.wAlerta("XR01", "ID/NFE", "Numero da chave da NFe", kAlertaNenhumValor);

  const bool recibo = !PathRetConsReciNFe.empty();
  const bool situacao = !PathRetConsSitNFe.empty();
  std::string protocolo;
  if (!recibo && !situacao) {
    // Built from the fields only when there is a protocol number: a key alone is no protocol.
    if (!Trim(nProt).empty())
      protocolo = MontarProtocolo();
    else if (!chNFe.empty())
      g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kAlertaNenhumValor);
    else
      g.wAlerta("XR06", "RECIBO/SITUAÇÃO", "RECIBO/SITUAÇÃO", kArquivoNaoEncontrado);
  } else if (recibo && !situacao) {
    std::string texto;
    if (!LerTexto(PathRetConsReciNFe, texto))
      g.wAlerta("XR06", "PROTOCOLO", "PROTOCOLO", kArquivoNaoEncontrado);
    else
      ProtocoloDoRetorno(texto);
    protocolo = XML_prot;
  } else if (situacao && !recibo) {
    std::string texto;
    if (!LerTexto(PathRetConsSitNFe, texto))
      g.wAlerta("XR06", "SITUAÇÃO", "SITUAÇÃO", kArquivoNaoEncontrado);
    else
      ProtocoloDoRetorno(texto);
    protocolo = XML_prot;
  }
  XML_NFe = std::move(textoNFe);
  XML_prot = std::move(protocolo);
}

// The authorisation protocol of this document in a batch-result or situation answer: the
// first protNFe whose chNFe is the document's key and that holds a protocol number, kept as
// stored. A situation answer may also carry the cancellation; only protNFe is ever taken,
// and the number set before the call never stands in for a matching key.
void TProcNFe::ProtocoloDoRetorno(const std::string& texto) {
  TGerador& g = Gerador;
  TLeitor leitor;
  leitor.Arquivo = texto;
  const std::size_t alertasAntes = g.ListaDeAlertas.size();
  bool achado = false;
  leitor.rExtraiCada(1, "protNFe", [&](const std::string& grupo) {
    const std::string chave = Trim(leitor.rCampo(tcStr, "chNFe").Texto());
    const std::string numero = Trim(leitor.rCampo(tcStr, "nProt").Texto());
    if (!chNFe.empty() && chave == chNFe && !numero.empty()) {
      nProt = numero;
      XML_prot = grupo;
      g.ListaDeAlertas.resize(alertasAntes);
      achado = true;
      return false;
    }
    g.wAlerta("XR01", "PROTOCOLO/NFe", "Numero do protocolo", kAlertaNenhumValor);
    return true;
  });
  if (!achado) XML_prot.clear();
}

std::string TProcNFe::MontarProtocolo() const {
  std::string uf = verAplic.substr(0, std::min<std::size_t>(2, verAplic.size()));
  if (uf == "SV") uf = CUFToUF(ParseInteger<int>(chNFe.substr(0, 2)).value_or(0));
  std::string dh = DateTimeToISO(dhRecbto);
  if (Versao >= "3.10") dh += UtcOffsetForState(uf, dhRecbto);

  std::string out = "<protNFe versao=\"" + XmlEscape(Versao) + "\"><infProt Id=\"";
  out += XmlEscape(nProt.find("ID") != std::string::npos ? nProt : "ID" + nProt);
  out += "\">";
  AppendElemento(out, "tpAmb", TipoAmbienteToCodigo(tpAmb));
  AppendElemento(out, "verAplic", verAplic);
  AppendElemento(out, "chNFe", chNFe);
  AppendElemento(out, "dhRecbto", dh);
  AppendElemento(out, "nProt", nProt);
  AppendElemento(out, "digVal", digVal);
  AppendElemento(out, "cStat", std::to_string(cStat));
  AppendElemento(out, "xMotivo", xMotivo);
  AppendElemento(out, "cMsg", std::to_string(cMsg));
  AppendElemento(out, "xMsg", xMsg);
  out += "</infProt></protNFe>";
  return out;
}

}  // namespace jox
