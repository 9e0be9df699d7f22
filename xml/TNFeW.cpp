/*
 * Turns one TNFe into its XML text in Gerador.ArquivoFormatoXML. GerarXml builds the access key
 * first, because the Id attribute, cNF, cDV and the signature's URI come from it, and then writes
 * infNFe, infNFeSupl, the signature and the protocol. The functions in detail receive this writer
 * and append to the same Gerador, so the order of the calls is the order of the elements. The
 * document is not read-only here: key fields and the signature URI are written back into it.
 */
#include "xml/TNFeW.h"

#include <cmath>

#include "model/DocumentUtils.h"
#include "model/EZeltDFeException.h"
#include "model/FiscalHelpers.h"
#include "model/NFeNamespace.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox {
namespace {

// Appends straight to the text, past Gerador, so it checks no sizes and raises no alerts. The
// value is escaped but the tag is not, so tags must be fixed names. An empty value still gives an
// opening and a closing tag.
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

TNFeW::TNFeW(TNFe& nfe) : NFe(nfe) {
  Gerador.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
}

// Depends on infNFe.ID, which GerarXml rewrites; a name asked for earlier reflects the ID held
// until then.
std::string TNFeW::ObterNomeArquivo() const {
  return OnlyNumbers(NFe.infNFe.ID) + "-nfe.xml";
}

bool TNFeW::GerarXml() {
  Gerador.ListaDeAlertas.clear();

  const int versao = NFe.infNFe.VersaoCentesimos();
  Usar_tcDe4 = versao >= 310;
  const std::string versaoAtributo = NFe.infNFe.VersaoStr();  // versao="4.00"
  {
    // Cuts out what stands between the quotes: in versao="4.00" they are at 7 and 12, so four
    // characters from position 8 give 4.00.
    const std::size_t a = versaoAtributo.find('"');
    const std::size_t b = versaoAtributo.find('"', a + 1);
    Versao = versaoAtributo.substr(a + 1, b - a - 1);
  }

  // A filled avulsa CNPJ takes the issuer's place in the key, even though emit is written as well.
  const std::string documento = !NFe.Avulsa.CNPJ.empty() ? NFe.Avulsa.CNPJ : NFe.Emit.CNPJCPF;
  const int tpEmis = ParseInteger<int>(TipoEmissaoToCodigo(NFe.Ide.tpEmis)).value_or(0);
  try {
    ChaveNFe = BuildAccessKey(NFe.Ide.cUF, NFe.Ide.dEmi, documento, NFe.Ide.serie, NFe.Ide.nNF,
                              tpEmis, NFe.Ide.cNF, NFe.Ide.modelo);
  } catch (const EZeltDFeException& e) {
    // A value that does not fit the key is a layout breach like any other: reported, not
    // thrown, and the text is still written.
    ChaveNFe.clear();
    Gerador.wAlerta("A03", "Id", "Chave de acesso da NF-e", e.what());
  }
  // After a failed key the ID is just "NFe", and cDV and cNF keep the values they had.
  NFe.infNFe.ID = "NFe" + ChaveNFe;
  if (!ChaveNFe.empty()) {
    NFe.Ide.cDV = AccessKeyDigit(ChaveNFe);
    // cNF is read back from the key so that the model agrees with the Id. GerarIde takes the code
    // from infNFe.ID too, so this block must come before GerarInfNFe.
    NFe.Ide.cNF = AccessKeyCode(ChaveNFe);
  }

  Gerador.ArquivoFormatoXML.clear();
  // Room for the whole text at once (about 1.2 kB an item): a writer made for each document
  // would otherwise copy its text a dozen times while it grows.
  Gerador.ArquivoFormatoXML.reserve(4096 + 1536 * static_cast<std::size_t>(NFe.Det.Count()));
  Gerador.Opcoes.NivelIdentacao = 0;

  // nProt alone decides on the nfeProc wrapper; a filled XML_prot without nProt writes no
  // protocol.
  const bool comProtocolo = !NFe.procNFe.nProt.empty();
  const std::string xmlns = std::string("xmlns=\"") + kNFeNamespace + "\"";
  if (comProtocolo) Gerador.wGrupo("nfeProc " + versaoAtributo + " " + xmlns);
  Gerador.wGrupo("NFe " + xmlns);
  Gerador.wGrupo("infNFe " + versaoAtributo + " Id=\"" + XmlEscape(NFe.infNFe.ID) + "\"", "A01");
  GerarInfNFe();
  Gerador.wGrupo("/infNFe");

  if (!NFe.infNFeSupl.qrCode.empty()) GerarInfNFeSupl();
  GerarSignature();
  Gerador.wGrupo("/NFe");

  if (comProtocolo) {
    GerarProtNFe();
    Gerador.wGrupo("/nfeProc");
  }
  return Gerador.ListaDeAlertas.empty();
}

std::string TNFeW::GerarGrupoInfNFeSupl() {
  Gerador.ListaDeAlertas.clear();
  Gerador.ArquivoFormatoXML.clear();
  Gerador.Opcoes.NivelIdentacao = 0;
  // The enclosing groups are opened only for the indentation and the alerts' path the group
  // has inside the whole document; their text is left out.
  const bool comProtocolo = !NFe.procNFe.nProt.empty();
  const std::string xmlns = std::string("xmlns=\"") + kNFeNamespace + "\"";
  if (comProtocolo) Gerador.wGrupo("nfeProc " + NFe.infNFe.VersaoStr() + " " + xmlns);
  Gerador.wGrupo("NFe " + xmlns);
  // Marks the end of the wrapper tags, so that the substr below returns the group without them.
  const std::size_t inicio = Gerador.ArquivoFormatoXML.size();
  GerarInfNFeSupl();
  std::string grupo = Gerador.ArquivoFormatoXML.substr(inicio);
  // Closes the wrappers to balance the groups opened above. The closing tags land in the text too,
  // but the assignment that follows replaces it with the group alone.
  Gerador.wGrupo("/NFe");
  if (comProtocolo) Gerador.wGrupo("/nfeProc");
  Gerador.ArquivoFormatoXML = grupo;
  return grupo;
}

void TNFeW::GerarInfNFe() {
  const int versao = NFe.infNFe.VersaoCentesimos();
  detail::GerarIde(*this);
  detail::GerarEmit(*this);
  if (!Trim(NFe.Avulsa.CNPJ).empty()) detail::GerarAvulsa(*this);
  // Model 55 gets dest in every case. An NFC-e gets it only for an identified buyer or an address
  // in EX, so an anonymous sale has no dest at all.
  if (!NFe.Dest.CNPJCPF.empty() || !NFe.Dest.idEstrangeiro.empty() ||
      NFe.Dest.EnderDest.UF == "EX" || NFe.Ide.modelo != 65)
    detail::GerarDest(*this);
  if (!Trim(NFe.Retirada.xLgr).empty()) detail::GerarRetirada(*this);
  if (!Trim(NFe.Entrega.xLgr).empty()) detail::GerarEntrega(*this);
  detail::GerarAutXML(*this);
  for (int i = 0; i < NFe.Det.Count(); ++i) detail::GerarDet(*this, i);
  detail::GerarTotal(*this);
  detail::GerarTransp(*this);
  detail::GerarCobr(*this);
  // With layout 3.10, model 65 gets pag and model 55 does not; from 4.00 on both get it.
  if ((versao >= 300 && NFe.Ide.modelo != 55) || versao >= 400) detail::GerarPag(*this);
  detail::GerarInfAdic(*this);
  detail::GerarExporta(*this);
  detail::GerarCompra(*this);
  detail::GerarCana(*this);
  if (versao >= 400) detail::GerarInfRespTec(*this);
}

void TNFeW::GerarInfNFeSupl() {
  static constexpr char kDescQrCode[] = "Texto com o QR-Code impresso no DANFE NFC-e.";
  const std::string& qrCode = NFe.infNFeSupl.qrCode;
  Gerador.wGrupo("infNFeSupl", "ZX01");
  if (qrCode.find("]]>") != std::string::npos) {
    // The text would close its CDATA section early and inject markup: refused, the element
    // stays empty.
    Gerador.wCampo(tcStr, "ZX02", "qrCode", 0, 600, 1, "", kDescQrCode);
    Gerador.wAlerta("ZX02", "qrCode", kDescQrCode, "Conteúdo inválido");
  } else {
    // The value passed on includes the CDATA wrapper, 12 characters more than the QR code text
    // itself.
    Gerador.wCampo(tcStr, "ZX02", "qrCode", 100, 600, 1, "<![CDATA[" + qrCode + "]]>", kDescQrCode,
                   false);
  }
  if (NFe.infNFe.VersaoCentesimos() >= 400)
    Gerador.wCampo(tcStr, "ZX03", "urlChave", 21, 85, 1, NFe.infNFeSupl.urlChave,
                   "URL de consulta por chave de acesso a ser impressa no DANFE NFC-e");
  Gerador.wGrupo("/infNFeSupl");
}

void TNFeW::GerarSignature() {
  TSignature& sig = NFe.signature;
  // vazios and cheios are not opposites: a signature with only some of its three values is
  // neither, so both conditional options leave it out and only taSempre writes it.
  const bool vazios =
      sig.DigestValue.empty() && sig.SignatureValue.empty() && sig.X509Certificate.empty();
  const bool cheios =
      !sig.DigestValue.empty() && !sig.SignatureValue.empty() && !sig.X509Certificate.empty();
  bool gerar = false;
  switch (Opcoes.GerarTagAssinatura) {
    case taNunca:
      gerar = false;
      break;
    case taSempre:
      gerar = true;
      break;
    case taSomenteSeAssinada:
      gerar = cheios;
      break;
    case taSomenteParaNaoAssinada:
      gerar = vazios;
      break;
  }
  if (!gerar) return;
  // The URI has to name the Id attribute of infNFe, so it is rebuilt from the current ID each time
  // the signature is written.
  sig.URI = "#NFe" + OnlyNumbers(NFe.infNFe.ID);
  sig.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
  sig.GerarXML();
  Gerador.wTexto(sig.Gerador.ArquivoFormatoXML);
}

void TNFeW::GerarProtNFe() {
  const TProcNFe& proc = NFe.procNFe;
  std::string& out = Gerador.ArquivoFormatoXML;
  if (!proc.XML_prot.empty()) {
    // The protocol as SEFAZ sent it: its digest and signature cover these very bytes.
    out += proc.XML_prot;
    return;
  }
  out += "<protNFe ";
  out += NFe.infNFe.VersaoStr();
  out += "><infProt>";
  AppendElemento(out, "tpAmb", TipoAmbienteToCodigo(proc.tpAmb));
  AppendElemento(out, "verAplic", proc.verAplic);
  AppendElemento(out, "chNFe", proc.chNFe);
  std::string dhRecbto = DateTimeToISO(proc.dhRecbto);
  // Layouts before 3.10 take the bare date and time; later ones add the UTC offset of the issuer's
  // state at the moment of receipt.
  if (NFe.infNFe.VersaoCentesimos() >= 310)
    dhRecbto += UtcOffsetForState(CUFToUF(NFe.Ide.cUF), proc.dhRecbto);
  AppendElemento(out, "dhRecbto", dhRecbto);
  AppendElemento(out, "nProt", proc.nProt);
  AppendElemento(out, "digVal", proc.digVal);
  AppendElemento(out, "cStat", std::to_string(proc.cStat));
  AppendElemento(out, "xMotivo", proc.xMotivo);
  // Either value brings out both elements, so a message without a code is written with cMsg 0.
  if (proc.cMsg > 0 || !proc.xMsg.empty()) {
    AppendElemento(out, "cMsg", std::to_string(proc.cMsg));
    AppendElemento(out, "xMsg", proc.xMsg);
  }
  out += "</infProt></protNFe>";
}

}  // namespace jox
