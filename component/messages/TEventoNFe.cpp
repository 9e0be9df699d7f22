/*
 * Builds the batch message of fiscal events and fills the same batch from an event XML or from INI
 * text. Evento is the shared state: the readers add items to it, and GerarXML walks it in order,
 * writing each event's header, author, type-specific details and, when present, its signature.
 * Everything goes to one Gerador, whose alerts pile up across calls because GerarXML does not
 * empty them. Reading an XML adds to the list, while reading an INI replaces it.
 */
#include "component/messages/TEventoNFe.h"

#include <charconv>
#include <cstdio>

#include "component/config/MemIniFile.h"
#include "component/detail/MensagemComum.h"
#include "component/messages/TRetEventoNFe.h"
#include "model/CodigosNFe.h"
#include "model/FiscalHelpers.h"
#include "model/TLeitor.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace {

// The recipient's manifestations. GerarAutor needs to tell them apart because their author is not
// the issuer named in the access key.
bool EhManifestacao(TkdwTpEvento tipo) {
  return tipo == teManifDestConfirmacao || tipo == teManifDestCiencia ||
         tipo == teManifDestDesconhecimento || tipo == teManifDestOperNaoRealizada;
}

// A date-time with the UTC offset of the state whose code is cUF; 91, the national
// environment, counts as DF.
std::string DataHoraComFuso(TDateTime valor, int cUF) {
  const std::string uf = cUF == 91 ? std::string("DF") : CUFToUF(cUF);
  return DateTimeToISO(valor) + UtcOffsetForState(uf, valor);
}

// Pads to at least two digits and never cuts: 3 gives "03" and 100 stays "100".
std::string DoisDigitos(int valor) {
  std::string s = std::to_string(valor);
  return s.size() < 2 ? std::string(2 - s.size(), '0') + s : s;
}

// The byte of the two hexadecimal digits at `p`; false when either is no such digit (from_chars
// takes no sign and no "0x" in base 16).
bool ByteHexadecimal(const char* p, unsigned char& byte) {
  const auto [fim, erro] = std::from_chars(p, p + 2, byte, 16);
  return erro == std::errc() && fim == p + 2;
}

// "\xHH" stands for the byte HH in INI text.
std::string DecodificarBytes(const std::string& texto) {
  std::string out;
  out.reserve(texto.size());
  for (std::size_t i = 0; i < texto.size(); ++i) {
    unsigned char byte = 0;
    // The bound makes sure both digits exist before they are read. A sequence that is cut short or
    // has a bad digit is copied as it stands.
    if (texto[i] == '\\' && i + 3 < texto.size() && texto[i + 1] == 'x' &&
        ByteHexadecimal(texto.data() + i + 2, byte)) {
      out += static_cast<char>(byte);
      // Three here and one from the loop skip the four characters of the sequence.
      i += 3;
    } else {
      out += texto[i];
    }
  }
  return out;
}

bool PareceNomeDeArquivo(const std::string& texto) {
  // Keeps long texts and markup away from the file system. Only a '<' with a '>' after it counts
  // as markup.
  if (texto.empty() || texto.size() >= 255) return false;
  const std::size_t abre = texto.find('<');
  return abre == std::string::npos || texto.find('>', abre) == std::string::npos;
}

int LerInteiroIni(const MemIniFile& ini, std::string_view secao, std::string_view chave,
                  int padrao) {
  // An absent key, an empty value and a value that is no integer all give padrao.
  return ParseInteger<int>(Trim(ini.ReadString(secao, chave))).value_or(padrao);
}

Decimal<4> LerValor(const MemIniFile& ini, std::string_view secao, std::string_view chave) {
  Decimal<4> valor;
  if (!Decimal<4>::TryParse(Trim(ini.ReadString(secao, chave)), valor)) valor = Decimal<4>();
  return valor;
}

// A date-time of INI text: day/month/year or year-month-day ("/" or "-" between the parts),
// optionally followed by hh:nn[:ss]; empty or "0" is no date, and so is a text that is none.
TDateTime LerDataHoraIni(const std::string& texto) {
  const std::string t = Trim(texto);
  if (t.empty() || t == "0") return 0;
  // The date part is cut off only to find where its first separator stands; the numbers themselves
  // are read from the normalised copy below.
  const std::string data = t.substr(0, t.find_first_of(" T"));
  int a = 0, b = 0, c = 0, h = 0, n = 0, s = 0;
  const std::string ta = ReplaceAll(ReplaceAll(t, "T", " "), "/", "-");
  // Three numbers are enough, and the time parts not found stay zero: "05/03/2024 10:20" reads
  // five and leaves the seconds at 0.
  if (std::sscanf(ta.c_str(), "%d-%d-%d %d:%d:%d", &a, &b, &c, &h, &n, &s) < 3) return 0;
  // A separator at position 4 means the year comes first, as in "2024-03-05"; in "05/03/2024" it
  // is at position 2. The month is the middle number either way.
  const bool anoPrimeiro = data.find_first_of("/-") == 4;
  const int ano = anoPrimeiro ? a : c;
  const int dia = anoPrimeiro ? c : a;
  if (!IsValidDate(ano, b, dia) || h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) return 0;
  return EncodeDateTime(ano, b, dia, h, n, s);
}

}  // namespace

bool TEventoNFe::GerarXML() {
  Gerador.ArquivoFormatoXML.clear();
  Gerador.wGrupo("envEvento" + detail::AtributosNFe(Versao));
  Gerador.wCampo(tcInt, "HP03", "idLote", 1, 15, 1, idLote, "Numero do Lote");
  // GerarEvento appends to the same Gerador, so the events must be written between the opening and
  // closing of the batch group.
  for (int i = 0; i < Evento.Count(); ++i) GerarEvento(Evento.Items(i));
  Gerador.wGrupo("/envEvento");
  return Gerador.ListaDeAlertas.empty();
}

void TEventoNFe::GerarEvento(TInfEventoCollectionItem& item) {
  TInfEvento& inf = item.InfEvento;
  // The id is "ID", the 6-digit type, the 44-digit key and a two-digit sequence: 2 + 6 + 44 + 2 =
  // 54 characters. It is stored in the item, so generating overwrites any id that was set or read
  // before.
  inf.id = "ID" + inf.TipoEvento() + OnlyNumbers(inf.chNFe) + DoisDigitos(inf.nSeqEvento);

  Gerador.wGrupo("evento" + detail::AtributosNFe(Versao));
  Gerador.wGrupo("infEvento Id=\"" + XmlEscape(inf.id) + "\"");
  // A shorter id means that a part is missing, most often digits of the key. The alert does not
  // stop the writing.
  if (inf.id.size() < 54) Gerador.wAlerta("HP07", "ID", "", "ID de Evento inválido");
  Gerador.wCampo(tcInt, "HP08", "cOrgao", 1, 2, 1, inf.cOrgao());
  Gerador.wCampo(tcStr, "HP09", "tpAmb", 1, 1, 1, TipoAmbienteToCodigo(inf.tpAmb),
                 "Identificação do Ambiente");
  GerarAutor(inf);
  Gerador.wCampo(tcStr, "HP12", "chNFe", 44, 44, 1, inf.chNFe, "Chave do DFe");
  if (!IsValidAccessKey(inf.chNFe)) Gerador.wAlerta("HP12", "chNFe", "", "Chave de NFe inválida");
  // The local time gets the offset of the state in cOrgao, so that code must be set before
  // generating.
  Gerador.wCampo(tcStr, "HP13", "dhEvento", 1, 50, 1, DataHoraComFuso(inf.dhEvento, inf.cOrgao()));
  Gerador.wCampo(tcInt, "HP14", "tpEvento", 6, 6, 1, inf.TipoEvento());
  Gerador.wCampo(tcInt, "HP15", "nSeqEvento", 1, 2, 1, inf.nSeqEvento);
  Gerador.wCampo(tcStr, "HP16", "verEvento", 1, 4, 1, Versao);
  GerarDetEvento(inf);
  Gerador.wGrupo("/infEvento");
  // A filled URI marks an event that carries a signature. It is written after infEvento is closed,
  // since it is a sibling of the element it refers to.
  if (!item.signature.URI.empty()) {
    // The signature has a generator of its own, which must indent like this one for the joined
    // text to be uniform.
    item.signature.Gerador.Opcoes.IdentarXML = Gerador.Opcoes.IdentarXML;
    item.signature.GerarXML();
    Gerador.wTexto(item.signature.Gerador.ArquivoFormatoXML);
  }
  Gerador.wGrupo("/evento");
}

void TEventoNFe::GerarAutor(const TInfEvento& inf) {
  // The author is the CNPJ given, else the one inside the access key. Only 11 or 14 digits produce
  // a field; with any other length neither an author nor an alert is written.
  const std::string chave = OnlyNumbers(inf.chNFe);
  std::string autor = OnlyNumbers(inf.CNPJ);
  if (autor.empty()) autor = AccessKeyCNPJ(chave);
  // Series 910 to 969 are issued by persons: the 14 digits carry the CPF after three zeros.
  if (autor.size() == 14 && chave.size() >= 25 && !EhManifestacao(inf.tpEvento)) {
    // The series follows state (2), year and month (4), CNPJ (14) and model (2), hence position
    // 22. Comparing as text works because both sides have three digits. In that range
    // "00012345678909" becomes "12345678909", which is then written as a CPF.
    const std::string serie = chave.substr(22, 3);
    if (serie >= "910" && serie <= "969") autor = autor.substr(3);
  }
  if (autor.size() == 11) {
    Gerador.wCampo(tcStr, "HP11", "CPF", 11, 11, 1, autor, "CPF");
    if (!IsValidCPF(autor)) Gerador.wAlerta("HP11", "CPF", "", "Conteúdo inválido");
  } else if (autor.size() == 14) {
    Gerador.wCampo(tcStr, "HP10", "CNPJ", 14, 14, 1, autor, "CNPJ(MF)");
    if (!IsValidCNPJ(autor)) Gerador.wAlerta("HP10", "CNPJ", "", "Conteúdo inválido");
  }
}

void TEventoNFe::GerarDetEvento(const TInfEvento& inf) {
  const TDetEvento& det = inf.detEvento;
  Gerador.wGrupo("detEvento" + detail::AtributoVersao(Versao));
  Gerador.wCampo(tcStr, "HP19", "descEvento", 4, 60, 1, inf.DescEvento());
  // Each type has its own fields in the order written here, and that order is part of the layout.
  // Types without a case, such as the confirmation by the recipient, carry only descEvento.
  switch (inf.tpEvento) {
    case teCCe:
      Gerador.wCampo(tcStr, "HP20", "xCorrecao", 15, 1000, 1, det.xCorrecao);
      Gerador.wCampo(tcStr, "HP20a", "xCondUso", 1, 5000, 1, det.xCondUso());
      break;
    case teCancelamento:
      Gerador.wCampo(tcStr, "HP20", "nProt", 15, 15, 1, det.nProt);
      Gerador.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, det.xJust);
      break;
    case teManifDestOperNaoRealizada:
      Gerador.wCampo(tcStr, "HP21", "xJust", 15, 255, 1, det.xJust);
      break;
    case teEPECNFe:
      Gerador.wCampo(tcInt, "P20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
      Gerador.wCampo(tcStr, "P21", "tpAutor", 1, 1, 1, TipoAutorToCodigo(det.tpAutor));
      Gerador.wCampo(tcStr, "P22", "verAplic", 1, 20, 1, det.verAplic);
      // The emission time takes its offset from the author's state, not from cOrgao as dhEvento
      // does.
      Gerador.wCampo(tcStr, "P23", "dhEmi", 1, 50, 1, DataHoraComFuso(det.dhEmi, det.cOrgaoAutor));
      Gerador.wCampo(tcStr, "P24", "tpNF", 1, 1, 1, TipoNFeToCodigo(det.tpNF));
      Gerador.wCampo(tcStr, "P25", "IE", 2, 14, 1, det.IE);
      GerarDestEPEC(inf);
      break;
    case tePedProrrog1:
    case tePedProrrog2:
      Gerador.wCampo(tcStr, "P19", "nProt", 15, 15, 1, det.nProt);
      // One group per item, in list order, with the item number as an attribute. An empty list
      // writes no group and raises no alert here.
      for (int i = 0; i < det.itemPedido.Count(); ++i) {
        const TitemPedido& item = det.itemPedido.Items(i);
        Gerador.wGrupo("itemPedido numItem=\"" + std::to_string(item.numItem) + "\"");
        Gerador.wCampo(tcDe2, "P22", "qtdeItem", 1, 15, 1, item.qtdeItem, "***");
        Gerador.wGrupo("/itemPedido");
      }
      break;
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      Gerador.wCampo(tcStr, "P19", "idPedidoCancelado", 54, 54, 1, det.idPedidoCancelado);
      Gerador.wCampo(tcStr, "P20", "nProt", 15, 15, 1, det.nProt);
      break;
    case teCancSubst:
      Gerador.wCampo(tcInt, "HP20", "cOrgaoAutor", 1, 2, 1, det.cOrgaoAutor);
      // The author type is a constant for this event; det.tpAutor is not read.
      Gerador.wCampo(tcInt, "HP21", "tpAutor", 1, 1, 1, 1);
      Gerador.wCampo(tcStr, "HP22", "verAplic", 1, 20, 1, det.verAplic);
      Gerador.wCampo(tcStr, "HP23", "nProt", 15, 15, 1, det.nProt);
      Gerador.wCampo(tcStr, "HP30", "xJust", 15, 255, 1, det.xJust);
      Gerador.wCampo(tcStr, "HP31", "chNFeRef", 44, 44, 1, det.chNFeRef, "Chave do DFe");
      // The replacing document's key is checked apart from chNFe, which GerarEvento has already
      // checked.
      if (!IsValidAccessKey(det.chNFeRef))
        Gerador.wAlerta("HP31", "chNFeRef", "", "Chave de NFe Refenciada inválida");
      break;
    default:
      break;
  }
  Gerador.wGrupo("/detEvento");
}

void TEventoNFe::GerarDocumentoDest(const TDestinatario& dest) {
  // A foreign id, or the state "EX", takes precedence, and CNPJCPF is then ignored even when
  // filled.
  if (!dest.idEstrangeiro.empty() || dest.UF == "EX") {
    Gerador.wCampo(tcStr, "P30", "idEstrangeiro", 5, 20, 1, dest.idEstrangeiro);
    return;
  }
  // The number of digits decides between CPF and CNPJ, so punctuation in the field does no harm.
  // Any other length writes no document.
  const std::string doc = OnlyNumbers(dest.CNPJCPF);
  if (doc.size() == 11) {
    Gerador.wCampo(tcStr, "P29", "CPF", 11, 11, 1, doc, "CPF");
    if (!IsValidCPF(doc)) Gerador.wAlerta("P29", "CPF", "", "Conteúdo inválido");
  } else if (doc.size() == 14) {
    Gerador.wCampo(tcStr, "P28", "CNPJ", 14, 14, 1, doc, "CNPJ(MF)");
    if (!IsValidCNPJ(doc)) Gerador.wAlerta("P28", "CNPJ", "", "Conteúdo inválido");
  }
}

void TEventoNFe::GerarDestEPEC(const TInfEvento& inf) {
  const TDestinatario& dest = inf.detEvento.dest;
  const TDetEvento& det = inf.detEvento;
  const std::string chave = OnlyNumbers(inf.chNFe);
  // Positions 20 and 21 of the key hold the model. The size test comes first because substr throws
  // when it starts beyond the end; a short key gives an empty model and takes the second layout.
  const std::string modelo = chave.size() >= 22 ? chave.substr(20, 2) : std::string();
  // Model 55 requires the recipient and keeps the totals, vST included, inside its group.
  if (modelo == "55") {
    Gerador.wGrupo("dest");
    Gerador.wCampo(tcStr, "P27", "UF", 2, 2, 1, dest.UF);
    GerarDocumentoDest(dest);
    if (!dest.IE.empty()) Gerador.wCampo(tcStr, "P31", "IE", 2, 14, 1, dest.IE);
    Gerador.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, det.vNF, "Valor Total do DF-e");
    Gerador.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, det.vICMS, "Valor do ICMS");
    Gerador.wCampo(tcDe2, "P34", "vST", 1, 15, 1, det.vST,
                   "Valor TOTAL Icms substituição Tributária");
    Gerador.wGrupo("/dest");
    return;
  }
  // For the other models the recipient is optional and is written only with both a state and a
  // document. The totals follow outside the group, without vST.
  if (!dest.UF.empty() && (!dest.CNPJCPF.empty() || !dest.idEstrangeiro.empty())) {
    Gerador.wGrupo("dest");
    Gerador.wCampo(tcStr, "P27", "UF", 2, 2, 1, dest.UF);
    GerarDocumentoDest(dest);
    Gerador.wGrupo("/dest");
  }
  Gerador.wCampo(tcDe2, "P32", "vNF", 1, 15, 1, det.vNF, "Valor Total do DF-e");
  Gerador.wCampo(tcDe2, "P33", "vICMS", 1, 15, 1, det.vICMS, "Valor do ICMS");
}

std::string TEventoNFe::ObterNomeArquivo(TkdwTpEvento tpEvento) const {
  // The first event's key names the whole file. An empty list gives an empty key, so the name is
  // then just the suffix.
  const auto chave = [this] {
    return Evento.Count() > 0 ? Evento.Items(0).InfEvento.chNFe : std::string();
  };
  // Some types are named by batch and others by key: batch 7 of correction letters gives
  // "7-cce.xml". A new event type needs a case here, or asking for its name raises an exception.
  switch (tpEvento) {
    case teCCe:
      return std::to_string(idLote) + "-cce.xml";
    case teCancelamento:
    case teCancSubst:
      return std::to_string(idLote) + "-can-eve.xml";
    case teManifDestConfirmacao:
    case teManifDestCiencia:
    case teManifDestDesconhecimento:
    case teManifDestOperNaoRealizada:
      return std::to_string(idLote) + "-man-des.xml";
    case teEPECNFe:
      return chave() + "-ped-epec.xml";
    case tePedProrrog1:
    case tePedProrrog2:
      return chave() + "-ped-prorr.xml";
    case teCanPedProrrog1:
    case teCanPedProrrog2:
      return chave() + "-can-prorr.xml";
    default:
      throw EventoException("Obter nome do arquivo de Evento não Implementado!");
  }
}

bool TEventoNFe::LerXML(const std::filesystem::path& CaminhoArquivo) {
  TLeitor arquivo;
  arquivo.CarregarArquivo(CaminhoArquivo);
  return LerXMLFromString(arquivo.Arquivo);
}

bool TEventoNFe::LerXMLFromString(const std::string& AXML) {
  TRetEventoNFe ret;
  ret.Leitor.Arquivo = AXML;
  const bool result = ret.LerXml();

  // One event is added to those already in the list, and this happens even when the reader
  // reported failure. A caller that wants only this event must clear Evento first.
  TInfEventoCollectionItem& item = Evento.New();
  TInfEvento& inf = item.InfEvento;
  const TInfEvento& lido = ret.InfEvento;
  inf.id = lido.id;
  inf.SetcOrgao(lido.cOrgao());
  inf.tpAmb = lido.tpAmb;
  inf.CNPJ = lido.CNPJ;
  inf.chNFe = lido.chNFe;
  inf.dhEvento = lido.dhEvento;
  inf.tpEvento = lido.tpEvento;
  inf.nSeqEvento = lido.nSeqEvento;
  inf.versaoEvento = lido.versaoEvento;
  inf.detEvento = lido.detEvento;
  // The copy above brings the condition of use as read, possibly empty. Passing it through the
  // setter puts the standard text in place of an empty one.
  inf.detEvento.SetxCondUso(lido.detEvento.xCondUso());
  // Keeping the signature lets GerarXML write it again with the event.
  item.signature = ret.signature;

  // Only the first result is taken, since one event is added per reading. Without a result,
  // RetInfEvento keeps its initial values.
  if (ret.retEvento.Count() > 0) {
    const TRetInfEvento& r = ret.retEvento.Items(0).RetInfEvento;
    TRetInfEvento& d = item.RetInfEvento;
    d.Id = r.Id;
    d.tpAmb = r.tpAmb;
    d.verAplic = r.verAplic;
    d.cOrgao = r.cOrgao;
    d.cStat = r.cStat;
    d.xMotivo = r.xMotivo;
    d.chNFe = r.chNFe;
    d.tpEvento = r.tpEvento;
    d.xEvento = r.xEvento;
    d.nSeqEvento = r.nSeqEvento;
    d.cOrgaoAutor = r.cOrgaoAutor;
    d.CNPJDest = r.CNPJDest;
    d.emailDest = r.emailDest;
    d.dhRegEvento = r.dhRegEvento;
    d.nProt = r.nProt;
    d.XML = r.XML;
  }
  return result;
}

bool TEventoNFe::LerFromIni(const std::string& AIniString, bool CCe) {
  MemIniFile ini;
  // INI text needs a section and a key, so the three characters together tell it from a file name.
  // They are looked for anywhere and in any order.
  const bool ehTexto = AIniString.find('[') != std::string::npos &&
                       AIniString.find(']') != std::string::npos &&
                       AIniString.find('=') != std::string::npos;
  if (ehTexto) {
    // The byte sequences are decoded only in text passed directly; a file's content is used as
    // loaded.
    ini.SetText(DecodificarBytes(AIniString));
  } else {
    std::error_code erro;
    // The name test runs first, so unsuitable text never reaches the file system. The error code
    // form reports a failed lookup as false, which leads to the same exception as a missing file.
    if (!PareceNomeDeArquivo(AIniString) || !std::filesystem::is_regular_file(AIniString, erro))
      throw EventoException("Arquivo INI de eventos não encontrado: " + AIniString);
    TLeitor arquivo;
    arquivo.CarregarArquivo(AIniString);
    ini.SetText(arquivo.Arquivo);
  }
  // The old events go only after the source was found and loaded, so a missing file leaves the
  // batch as it was.
  Evento.Clear();
  // The number in EVENTO has priority, and the one in CCE serves as its default.
  const std::string lote =
      Trim(ini.ReadString("EVENTO", "idLote", ini.ReadString("CCE", "idLote")));
  // What is no batch number of up to 15 digits counts as none given.
  idLote = ParseInteger<std::int64_t>(lote, 0, 999'999'999'999'999).value_or(0);

  // Sections are read as EVENTO001, EVENTO002 and so on until one has no chNFe or has "FIM" there.
  // A gap ends the reading: with 001 and 003 present, only 001 is taken.
  for (int n = 1;; ++n) {
    const std::string secao = "EVENTO" + IntToZeroPadded(n, 3);
    const std::string chave = ini.ReadString(secao, "chNFe");
    if (chave.empty() || chave == "FIM") break;
    TInfEvento& inf = Evento.New().InfEvento;
    inf.SetcOrgao(LerInteiroIni(ini, secao, "cOrgao", 0));
    inf.CNPJ = ini.ReadString(secao, "CNPJ");
    inf.chNFe = chave;
    inf.dhEvento = LerDataHoraIni(ini.ReadString(secao, "dhEvento"));
    bool ok;
    // With CCe set, every section is a correction letter, whatever its tpEvento says.
    inf.tpEvento = CCe ? teCCe : CodigoToTpEventoNFe(Trim(ini.ReadString(secao, "tpEvento")), ok);
    inf.nSeqEvento = LerInteiroIni(ini, secao, "nSeqEvento", 1);
    // This value stays in the item only; GerarEvento writes verEvento from the batch's Versao.
    inf.versaoEvento = ini.ReadString(secao, "versaoEvento", "1.00");

    TDetEvento& det = inf.detEvento;
    if (inf.tpEvento == teEPECNFe) {
      det.cOrgaoAutor = LerInteiroIni(ini, secao, "cOrgaoAutor", 0);
      det.tpAutor = CodigoToTipoAutor(ini.ReadString(secao, "tpAutor", "1"));
      det.verAplic = ini.ReadString(secao, "verAplic", "1.0");
      det.dhEmi = LerDataHoraIni(ini.ReadString(secao, "dhEmi"));
      det.tpNF = CodigoToTipoNFe(ini.ReadString(secao, "tpNF", "1"));
      det.IE = ini.ReadString(secao, "IE");
      // The recipient comes from the single DEST section, so all EPEC events of one INI share it.
      det.dest.UF = ini.ReadString("DEST", "DestUF");
      det.dest.CNPJCPF = ini.ReadString("DEST", "DestCNPJCPF");
      det.dest.IE = ini.ReadString("DEST", "DestIE");
      det.vNF = LerValor(ini, secao, "vNF");
      det.vICMS = LerValor(ini, secao, "vICMS");
      det.vST = LerValor(ini, secao, "vST");
    } else {
      // The remaining types share one set of keys. Those a type does not use are stored too, but
      // GerarDetEvento leaves them out.
      det.xCorrecao = ini.ReadString(secao, "xCorrecao");
      det.SetxCondUso(ini.ReadString(secao, "xCondUso"));
      det.nProt = ini.ReadString(secao, "nProt");
      det.xJust = ini.ReadString(secao, "xJust");
      det.cOrgaoAutor = LerInteiroIni(ini, secao, "cOrgaoAutor", 0);
      det.verAplic = ini.ReadString(secao, "verAplic", "1.0");
      det.chNFeRef = ini.ReadString(secao, "chNFeRef");
    }
  }
  // Failures leave as exceptions. A source without a first event section also ends here, with an
  // empty list.
  return true;
}

}  // namespace jox
