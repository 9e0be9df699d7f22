// The groups of infNFe after the items: totals, transport, billing, payments, additional
// information, export, purchase, sugar-cane supply and the technical responsible.

#include <cmath>
#include <string>
#include <string_view>

#include "model/DocumentUtils.h"
#include "model/FiscalHelpers.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "xml/TNFeW.h"
#include "xml/detail/NFeWComum.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox::detail {
namespace {

// Used by the xCampo checks of obsCont and obsFisco. Those names are written as attributes inside
// the group tag, not through wCampo, so the two functions test length and presence themselves.
constexpr std::string_view kNenhumValor = "Nenhum valor informado";
constexpr std::string_view kTamanhoMaior = "Tamanho maior que o máximo permitido";

// Text made only of blanks counts as absent. The group guards below rely on this, so a field
// holding just spaces does not open an optional group.
bool preenchido(std::string_view texto) {
  return !Trim(texto).empty();
}

// A money field: tcDe2 of length 1-15.
void valor(TGerador& g, std::string_view id, std::string_view tag, int ocorrencias, Decimal4 v,
           std::string_view descricao) {
  // The limits 1 and 15 are fixed here; callers choose only ocorrencias, where 1 marks a mandatory
  // field and 0 an optional one.
  g.wCampo(tcDe2, id, tag, 1, 15, ocorrencias, v, descricao);
}

// A state field also checks its letters: the 27 states or "EX".
void campoUF(TGerador& g, std::string_view id, std::string_view tag, int min, int max,
             int ocorrencias, const std::string& uf, std::string_view descricao) {
  // The field is written first and checked afterwards, so a wrong state code still reaches the XML
  // and is reported by the alert instead of stopping the generation.
  g.wCampo(tcStr, id, tag, min, max, ocorrencias, uf, descricao);
  // This check ignores ocorrencias: a blank state is not one of the accepted codes, so a caller
  // with an optional state must test it for content before calling.
  if (!IsValidUF(Trim(uf))) g.wAlerta(id, tag, descricao, kConteudoInvalido);
}

// An attribute value as stored, made safe for XML: the text escapes, and what XML 1.0 cannot
// hold at all (control characters, malformed UTF-8) as a blank or U+FFFD, so a stray byte in
// an observation cannot break the document.
std::string AtributoXml(std::string_view valor) {
  std::string limpo;
  limpo.reserve(valor.size());
  for (std::size_t i = 0; i < valor.size();) {
    // The cast matters where char is signed: a byte such as 0xC3 would otherwise be negative, miss
    // the 0x80 test and be taken for a control character.
    const auto c = static_cast<unsigned char>(valor[i]);
    if (c >= 0x80) {
      // This branch has no increment of its own. It relies on Utf8Next moving i past the bytes it
      // consumed; a decoder that left i unchanged would loop forever.
      char32_t ch = Utf8Next(valor, i);
      // Surrogates and the noncharacters U+FFFE and U+FFFF can come out of a decoder as numbers,
      // yet XML 1.0 excludes them from its character range, so they are replaced before being
      // encoded again.
      if ((ch >= 0xD800 && ch <= 0xDFFF) || ch == 0xFFFE || ch == 0xFFFF) ch = 0xFFFD;
      Utf8Append(limpo, ch);
      continue;
    }
    ++i;
    // Tab, line feed and carriage return are the only characters below 0x20 that XML 1.0 allows.
    // For example, byte 0x01 becomes a blank, while 0x09 is kept.
    const bool proibido = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
    limpo.push_back(proibido ? ' ' : static_cast<char>(c));
  }
  // Escaping comes last, on the cleaned text. The loop passes quotes, ampersands and angle
  // brackets through unchanged, so each is escaped once, here.
  return XmlEscape(limpo);
}

// Has no guard: the group is written even when the totals are zero. The order of the calls is the
// order of the elements in the XML, which the NF-e schema fixes, so a new total has to go in at
// its schema position and not at the end.
void GerarICMSTot(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TICMSTot& t = w.NFe.Total.ICMSTot;
  // The layout version is compared as an integer, 310 for 3.10 and 400 for 4.00. The tests are
  // cumulative: a 4.00 document gets the 3.10 fields as well, while one below 3.10 gets neither
  // set.
  const int versao = versaoDe(w);
  g.wGrupo("ICMSTot", "W02");
  valor(g, "W03", "vBC", 1, t.vBC, "Valor da BC do ICMS");
  valor(g, "W04", "vICMS", 1, t.vICMS, "Valor do ICMS");
  if (versao >= 310) {
    valor(g, "W04a", "vICMSDeson", 1, t.vICMSDeson, "Valor do ICMS Desoneração");
    valor(g, "W04c", "vFCPUFDest", 0, t.vFCPUFDest, "Valor do ICMS");
    valor(g, "W04e", "vICMSUFDest", 0, t.vICMSUFDest, "Valor do ICMS");
    valor(g, "W04g", "vICMSUFRemet", 0, t.vICMSUFRemet, "Valor do ICMS");
  }
  // Kept apart from the other 4.00 blocks below because vFCP belongs between the 3.10 fields and
  // vBCST; merging the blocks would change the element order.
  if (versao >= 400)
    valor(g, "W04h", "vFCP", 1, t.vFCP,
          "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
  valor(g, "W05", "vBCST", 1, t.vBCST, "Valor da BC do ICMS ST");
  valor(g, "W06", "vST", 1, t.vST, "Valor TOTAL Icms substituição Tributária");
  if (versao >= 400) {
    valor(g, "W06a", "vFCPST", 1, t.vFCPST, "Valor do FCP retido por Substituição Tributária");
    valor(g, "W06b", "vFCPSTRet", 1, t.vFCPSTRet,
          "Valor do FCP retido por Substituição Tributária");
  }
  valor(g, "W07", "vProd", 1, t.vProd, "Valor Total Bruto dos Produtos ou Serviços");
  valor(g, "W08", "vFrete", 1, t.vFrete, "Valor Total do Frete");
  valor(g, "W09", "vSeg", 1, t.vSeg, "Valor Total do Seguro");
  valor(g, "W10", "vDesc", 1, t.vDesc, "Valor do desconto");
  valor(g, "W11", "vII", 1, t.vII, "Valor do Imposto de Importação");
  valor(g, "W12", "vIPI", 1, t.vIPI, "Valor do Imposto sobre Produtos Industrializados");
  if (versao >= 400) valor(g, "W12a", "vIPIDevol", 1, t.vIPIDevol, "Valor do IPI Devolvido");
  valor(g, "W13", "vPIS", 1, t.vPIS, "Valor do PIS");
  valor(g, "W14", "vCOFINS", 1, t.vCOFINS, "Valor do COFINS");
  valor(g, "W15", "vOutro", 1, t.vOutro, "Outras Despesas Acessórias");
  valor(g, "W16", "vNF", 1, t.vNF, "Valor Total do DF-e");
  valor(g, "W16a", "vTotTrib", 0, t.vTotTrib, "Valor Aproximado Total de Tributos");
  g.wGrupo("/ICMSTot");
}

void GerarISSQNtot(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TISSQNtot& t = w.NFe.Total.ISSQNtot;
  // Only these five values decide whether the group exists. The deductions, discounts and withheld
  // ISS written further down do not open it on their own.
  if (!positivo(t.vServ) && !positivo(t.vBC) && !positivo(t.vISS) && !positivo(t.vPIS) &&
      !positivo(t.vCOFINS))
    return;
  g.wGrupo("ISSQNtot", "W17");
  valor(g, "W18", "vServ", 0, t.vServ,
        "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
        "Serviço");
  valor(g, "W19", "vBC", 0, t.vBC, "Valor da BC do ICMS");
  valor(g, "W20", "vISS", 0, t.vISS, "Valor do Imposto sobre Serviço");
  valor(g, "W21", "vPIS", 0, t.vPIS, "Valor do PIS");
  valor(g, "W22", "vCOFINS", 0, t.vCOFINS, "Valor do COFINS");
  if (versaoDe(w) >= 310) {
    // Mandatory once the group is open in 3.10 or later, unlike the amounts around it, which are
    // passed as optional.
    g.wCampo(tcDat, "W22a", "dCompet", 10, 10, 1, t.dCompet, "Data da Prestação do Serviço");
    valor(g, "W22b", "vDeducao", 0, t.vDeducao, "Valor da Dedução");
    valor(g, "W22c", "vOutro", 0, t.vOutro, "Valor Outras Deduções");
    valor(g, "W22d", "vDescIncond", 0, t.vDescIncond, "Valor Desconto Incondicionado");
    valor(g, "W22e", "vDescCond", 0, t.vDescCond, "Valor Desconto Condicionado");
    valor(g, "W22f", "vISSRet", 0, t.vISSRet, "Valor Retenção ISS");
    // The enumeration has a value for no special regime; in that case the tag is left out instead
    // of being written with a code.
    if (t.cRegTrib != RTISSNenhum)
      g.wCampo(tcStr, "W22g", "cRegTrib", 1, 1, 0, RegTribISSQNToCodigo(t.cRegTrib),
               "Código do Regime Especial de Tributação");
  }
  g.wGrupo("/ISSQNtot");
}

void GerarRetTrib(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TretTrib& t = w.NFe.Total.retTrib;
  // One positive value is enough to open the group. The fields inside are all optional, so a
  // document with only vIRRF filled does not make the others mandatory.
  if (!positivo(t.vRetPIS) && !positivo(t.vRetCOFINS) && !positivo(t.vRetCSLL) &&
      !positivo(t.vBCIRRF) && !positivo(t.vIRRF) && !positivo(t.vBCRetPrev) &&
      !positivo(t.vRetPrev))
    return;
  g.wGrupo("retTrib", "W23");
  valor(g, "W24", "vRetPIS", 0, t.vRetPIS, "Valor Retido do PIS");
  valor(g, "W25", "vRetCOFINS", 0, t.vRetCOFINS, "Valor Retido do COFINS");
  valor(g, "W26", "vRetCSLL", 0, t.vRetCSLL,
        "Valor Retido da CONTRIBUIÇÃO SOCIAL SOBRE O LUCRO LÍQUIDO");
  valor(g, "W27", "vBCIRRF", 0, t.vBCIRRF, "Base de Cálculo do IRRF");
  valor(g, "W28", "vIRRF", 0, t.vIRRF, "Valor do Imposto de Renda Retido na Fonte");
  valor(g, "W29", "vBCRetPrev", 0, t.vBCRetPrev,
        "Base de Cálculo da Retenção da Previdência Social");
  valor(g, "W30", "vRetPrev", 0, t.vRetPrev, "Valor da Retenção da Previdência Social");
  g.wGrupo("/retTrib");
}

void GerarTransporta(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TTransporta& t = w.NFe.Transp.Transporta;
  // Each text field of the carrier takes part in this test, so a carrier known only by its city
  // still gets a group, and a record with nothing filled gets none.
  if (!preenchido(t.CNPJCPF) && !preenchido(t.xNome) && !preenchido(t.IE) &&
      !preenchido(t.xEnder) && !preenchido(t.xMun) && !preenchido(t.UF))
    return;
  g.wGrupo("transporta", "X03");
  if (preenchido(t.CNPJCPF)) g.wCampoCNPJCPF("X04", "X05", t.CNPJCPF);
  g.wCampo(tcStr, "X06", "xNome", 1, 60, 0, t.xNome, "Razão Social ou Nome");
  const std::string ie = Trim(t.IE);
  const bool isento = ie == "ISENTO";
  // ISENTO is the one accepted word and passes unchanged; anything else is reduced to digits, so
  // 12.345-6 becomes 123456. Without the exception ISENTO would be reduced to an empty string. The
  // comparison is exact, capitals included.
  g.wCampo(tcStr, "X07", "IE", 2, 14, 0, isento ? ie : OnlyNumbers(t.IE), "Inscrição Estadual");
  // Runs only when the option asks for it. The check needs the state along with the number,
  // because the rules for a state registration differ from state to state. A failure adds an alert
  // and the group goes on.
  if (w.Opcoes.ValidarInscricoes && !t.IE.empty() && !isento && !IsValidIE(t.IE, t.UF))
    g.wAlerta("X07", "IE", "Inscrição Estadual", kConteudoInvalido);
  g.wCampo(tcStr, "X08", "xEnder", 1, 60, 0, t.xEnder, "Endereço Completo");
  g.wCampo(tcStr, "X09", "xMun", 1, 60, 0, t.xMun, "Nome do Município");
  // The test before the call is needed because campoUF checks the letters even for an optional
  // field; a carrier without a state would otherwise raise an alert.
  if (preenchido(t.UF)) campoUF(g, "X10", "UF", 1, 2, 0, t.UF, "Sigla da UF");
  g.wGrupo("/transporta");
}

void GerarRetTransp(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TretTransp& r = w.NFe.Transp.retTransp;
  // cMunFG is an integer, so zero or less stands for not filled. Once one of the six values is
  // present the group opens, and its fields are then all mandatory.
  if (!positivo(r.vServ) && !positivo(r.vBCRet) && !positivo(r.pICMSRet) && !positivo(r.vICMSRet) &&
      !preenchido(r.CFOP) && r.cMunFG <= 0)
    return;
  g.wGrupo("retTransp", "X11");
  valor(g, "X12", "vServ", 1, r.vServ,
        "Valor total dos Serviços sob não incidência ou não Tributados pelo ICMS  / Valor do "
        "Serviço");
  valor(g, "X13", "vBCRet", 1, r.vBCRet, "BC da Retenção do ICMS");
  g.wCampo(tcDe2, "X14", "pICMSRet", 1, 5, 1, r.pICMSRet, "Alíquota da Retenção");
  valor(g, "X15", "vICMSRet", 1, r.vICMSRet, "Valor do ICMS Retido");
  g.wCampo(tcEsp, "X16", "CFOP", 4, 4, 1, OnlyNumbers(r.CFOP), "CFOP");
  g.wCampo(tcStr, "X17", "cMunFG", 7, 7, 1, std::to_string(r.cMunFG), "Código do Município FG");
  // Checked after the field is written: the code goes out as given, and a bad one, including the
  // zero of a group opened by another value, is reported beside it.
  if (!IsValidMunicipalityCode(r.cMunFG))
    g.wAlerta("X17", "cMunFG", "Código do Município FG", kConteudoInvalido);
  g.wGrupo("/retTransp");
}

void GerarVeicTransp(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TveicTransp& v = w.NFe.Transp.veicTransp;
  // A lone RNTC is enough to open the group. Plate and state are then mandatory, so a record
  // holding only the RNTC passes its empty plate and state through the field checks.
  if (!preenchido(v.placa) && !preenchido(v.UF) && !preenchido(v.RNTC)) return;
  g.wGrupo("veicTransp", "X18");
  g.wCampo(tcStr, "X19", "placa", 6, 7, 1, v.placa, "Placa do Veículo");
  campoUF(g, "X20", "UF", 2, 2, 1, v.UF, "Sigla da UF");
  g.wCampo(tcStr, "X21", "RNTC", 1, 20, 0, v.RNTC,
           "Registro Nacional de Transportador de Carga (ANTT)");
  g.wGrupo("/veicTransp");
}

void GerarReboque(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TreboqueCollection& reboques = w.NFe.Transp.Reboque;
  // The limit of 5 is only reported. The loop below still writes the full list, so six trailers
  // give six groups and nothing is dropped silently.
  alertaLimite(g, "X22", "reboque", reboques.Count(), 5, "Reboque");
  for (int i = 0; i < reboques.Count(); ++i) {
    const TreboqueCollectionItem& r = reboques.Items(i);
    g.wGrupo("reboque", "X22");
    g.wCampo(tcStr, "X23", "placa", 6, 7, 1, r.placa, "Placa do Veículo");
    campoUF(g, "X24", "UF", 2, 2, 1, r.UF, "Sigla da UF");
    g.wCampo(tcStr, "X25", "RNTC", 1, 20, 0, r.RNTC,
             "Registro Nacional de Transportador de Carga (ANTT)");
    g.wGrupo("/reboque");
  }
}

// volume is the zero-based position in Transp.Vol and must be valid. GerarVol calls this while its
// vol group is open, which is what nests the seals under their own volume.
void GerarLacres(TNFeW& w, int volume) {
  TGerador& g = w.Gerador;
  const TLacresCollection& lacres = w.NFe.Transp.Vol.Items(volume).Lacres;
  for (int i = 0; i < lacres.Count(); ++i) {
    g.wGrupo("lacres", "X33");
    g.wCampo(tcStr, "X34", "nLacre", 1, 60, 1, lacres.Items(i).nLacre, "Número dos Lacres");
    g.wGrupo("/lacres");
  }
}

void GerarVol(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TVolCollection& volumes = w.NFe.Transp.Vol;
  for (int i = 0; i < volumes.Count(); ++i) {
    const TVolCollectionItem& v = volumes.Items(i);
    g.wGrupo("vol", "X26");
    g.wCampo(tcInt, "X27", "qVol", 1, 15, 1, v.qVol, "Quantidade de volumes transportados");
    g.wCampo(tcStr, "X28", "esp", 1, 60, 0, v.esp, "Espécie dos volumes transportados");
    g.wCampo(tcStr, "X29", "marca", 1, 60, 0, v.marca, "Marca dos volumes transportados");
    g.wCampo(tcStr, "X30", "nVol", 1, 60, 0, v.nVol, "Numeração dos volumes transportados");
    g.wCampo(tcDe3, "X31", "pesoL", 1, 15, 0, v.pesoL, "Peso Líquido (em kg)");
    g.wCampo(tcDe3, "X32", "pesoB", 1, 15, 0, v.pesoB, "Peso Bruto (em kg)");
    // Has to stay between the weights and the closing tag: the seals are children of this volume
    // and come last in it.
    GerarLacres(w, i);
    g.wGrupo("/vol");
  }
}

// Shared by GerarFat and GerarCobr so that both agree on what counts as an invoice. If they
// differed, cobr could be opened with nothing inside, or an invoice could be lost.
bool temFatura(const TFat& f) {
  return preenchido(f.nFat) || positivo(f.vOrig) || positivo(f.vDesc) || positivo(f.vLiq);
}

void GerarFat(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TFat& f = w.NFe.Cobr.Fat;
  if (!temFatura(f)) return;
  // The fields become mandatory only when the option is on and the layout is 4.00 or later. With
  // the option on in 3.10 the result is still 0.
  const int ocorrencias = w.Opcoes.CamposFatObrigatorios && versaoDe(w) >= 400 ? 1 : 0;
  g.wGrupo("fat", "Y02");
  g.wCampo(tcStr, "Y03", "nFat", 1, 60, ocorrencias, f.nFat, "Número da fatura");
  valor(g, "Y04", "vOrig", ocorrencias, f.vOrig, "Valor Original da Fatura");
  valor(g, "Y05", "vDesc", ocorrencias, f.vDesc, "Valor do desconto");
  valor(g, "Y06", "vLiq", ocorrencias, f.vLiq, "Valor Líquido da Fatura");
  g.wGrupo("/fat");
}

void GerarDup(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TDupCollection& dups = w.NFe.Cobr.Dup;
  // From 4.00 the number and due date of an instalment are mandatory; before that they are
  // optional. The amount is mandatory in either case.
  const int ocorrencias = versaoDe(w) >= 400 ? 1 : 0;
  for (int i = 0; i < dups.Count(); ++i) {
    const TDupCollectionItem& d = dups.Items(i);
    g.wGrupo("dup", "Y07");
    g.wCampo(tcStr, "Y08", "nDup", 1, 60, ocorrencias, d.nDup, "Número da duplicata");
    g.wCampo(tcDat, "Y09", "dVenc", 10, 10, ocorrencias, d.dVenc, "Data de vencimento");
    valor(g, "Y10", "vDup", 1, d.vDup, "Valor da duplicata");
    g.wGrupo("/dup");
  }
  alertaLimite(g, "Y07", "dup", dups.Count(), 120, "Numero do item");
}

void GerarObsCont(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TobsContCollection& lista = w.NFe.InfAdic.obsCont;
  alertaLimite(g, "Z04", "obsCont", lista.Count(), 10, "Observações de interesse do contribuite");
  for (int i = 0; i < lista.Count(); ++i) {
    const TobsContCollectionItem& o = lista.Items(i);
    // The attribute travels inside the group name and becomes part of the opening tag, so
    // AtributoXml must be applied here. The closing call takes the bare name, since an XML end tag
    // carries no attributes.
    g.wGrupo("obsCont xCampo=\"" + AtributoXml(o.xCampo) + "\"", "Z04");
    const std::string campo = Trim(o.xCampo);
    // Counts characters, not bytes: Observação is 10 characters but 12 bytes in UTF-8, so a byte
    // count would reject accented names too early. A name that is too long is reported, not cut.
    if (Utf8Length(campo) > 20)
      g.wAlerta("ZO5", "xCampo", "Identificação do Campo", kTamanhoMaior);
    else if (campo.empty())
      g.wAlerta("ZO5", "xCampo", "Identificação do Campo", kNenhumValor);
    g.wCampo(tcStr, "Z06", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    g.wGrupo("/obsCont");
  }
}

void GerarObsFisco(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TobsFiscoCollection& lista = w.NFe.InfAdic.obsFisco;
  alertaLimite(g, "Z07", "obsFisco", lista.Count(), 10, "Observações de interesse do fisco");
  for (int i = 0; i < lista.Count(); ++i) {
    const TobsFiscoCollectionItem& o = lista.Items(i);
    const std::string campo = Trim(o.xCampo);
    // The trimmed name goes into the attribute, and the same trimmed text is measured below, so
    // the length reported on is the length written before escaping.
    g.wGrupo("obsFisco xCampo=\"" + AtributoXml(campo) + "\"", "Z07");
    if (Utf8Length(campo) > 20)
      g.wAlerta("ZO8", "xCampo", "Identificação do Campo", kTamanhoMaior);
    else if (campo.empty())
      g.wAlerta("ZO8", "xCampo", "Identificação do Campo", kNenhumValor);
    g.wCampo(tcStr, "Z09", "xTexto", 1, 60, 1, o.xTexto, "Conteúdo do Campo");
    g.wGrupo("/obsFisco");
  }
}

void GerarProcRef(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TprocRefCollection& lista = w.NFe.InfAdic.procRef;
  // An empty list writes nothing. Each entry becomes a group with both its fields mandatory, and
  // no limit on the count is checked here.
  for (int i = 0; i < lista.Count(); ++i) {
    const TprocRefCollectionItem& p = lista.Items(i);
    g.wGrupo("procRef", "Z10");
    g.wCampo(tcStr, "Z11", "nProc", 1, 60, 1, p.nProc,
             "Identificador do processo ou ato concessório");
    g.wCampo(tcStr, "Z12", "indProc", 1, 1, 1, IndicadorProcessoToCodigo(p.indProc),
             "Indicador da origem do processo");
    g.wGrupo("/procRef");
  }
}

void GerarForDia(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TForDiaCollection& lista = w.NFe.cana.fordia;
  alertaLimite(g, "ZC04", "forDia", lista.Count(), 31, "Grupo de Fornecimento diário de cana");
  for (int i = 0; i < lista.Count(); ++i) {
    const TForDiaCollectionItem& f = lista.Items(i);
    // The day is an attribute of the opening tag. It comes from a number, so it cannot hold
    // characters that need escaping, and AtributoXml is not used.
    g.wGrupo("forDia dia=\"" + std::to_string(f.dia) + "\"", "ZC04");
    g.wCampo(tcDe10, "ZC06", "qtde", 11, 21, 1, f.qtde, "Quantidade");
    g.wGrupo("/forDia");
  }
}

void GerarDeduc(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TDeducCollection& lista = w.NFe.cana.deduc;
  // As with the other limited lists, going over 10 only concerns the alert; the loop writes each
  // deduction it finds.
  alertaLimite(g, "ZC10", "deduc", lista.Count(), 10, "Grupo de Deduções – Taxas e Contribuições");
  for (int i = 0; i < lista.Count(); ++i) {
    const TDeducCollectionItem& d = lista.Items(i);
    g.wGrupo("deduc", "ZC10");
    g.wCampo(tcStr, "ZC11", "xDed", 1, 60, 1, d.xDed, "Descrição da Dedução");
    valor(g, "ZC12", "vDed", 1, d.vDed, "Valor da Dedução");
    g.wGrupo("/deduc");
  }
}

}  // namespace

// ICMSTot is written unconditionally, while the other two functions decide for themselves whether
// their group appears. total therefore cannot end up empty.
void GerarTotal(TNFeW& w) {
  w.Gerador.wGrupo("total", "W01");
  GerarICMSTot(w);
  GerarISSQNtot(w);
  GerarRetTrib(w);
  w.Gerador.wGrupo("/total");
}

void GerarTransp(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TTransp& t = w.NFe.Transp;
  g.wGrupo("transp", "X01");
  // Written before any test, so transp holds at least the freight mode even when there is no
  // carrier, vehicle or volume.
  g.wCampo(tcStr, "X02", "modFrete", 1, 1, 1, ModalidadeFreteToCodigo(t.modFrete),
           "Modalidade do Frete");
  GerarTransporta(w);
  GerarRetTransp(w);
  GerarVeicTransp(w);
  GerarReboque(w);
  // Wagon and ferry sit between the trailers and the volumes. The helpers around them write
  // straight into the open transp group, so moving a call moves its elements.
  g.wCampo(tcStr, "X25a", "vagao", 1, 20, 0, t.vagao, "Identificação do vagão");
  g.wCampo(tcStr, "X25b", "balsa", 1, 20, 0, t.balsa, "Identificação da balsa");
  GerarVol(w);
  g.wGrupo("/transp");
}

void GerarCobr(TNFeW& w) {
  const TCobr& c = w.NFe.Cobr;
  // Tests the same conditions as the two calls below, so the group opens only when at least one of
  // them will write something. Instalments without an invoice are enough.
  if (!temFatura(c.Fat) && c.Dup.Count() == 0) return;
  w.Gerador.wGrupo("cobr", "Y01");
  GerarFat(w);
  GerarDup(w);
  w.Gerador.wGrupo("/cobr");
}

void GerarPag(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TpagCollection& pag = w.NFe.pag;
  // From 4.00 one pag holds a detPag per payment; before, each payment is a pag of its own.
  const bool v400 = versaoDe(w) >= 400;
  // Opened once, outside the loop. Two payments in 4.00 give one pag with two detPag; in 3.10 they
  // give two pag groups. With an empty list, 4.00 still writes pag and earlier layouts write
  // nothing.
  if (v400) g.wGrupo("pag", "YA01");
  for (int i = 0; i < pag.Count(); ++i) {
    const TpagCollectionItem& p = pag.Items(i);
    if (v400) {
      g.wGrupo("detPag", "YA01a");
      g.wCampo(tcStr, "YA01b", "indPag", 1, 1, 0, IndicadorPagamentoToCodigo(p.indPag),
               "Indicador da forma de pagamento");
    } else {
      g.wGrupo("pag", "YA01");
    }
    g.wCampo(tcStr, "YA02", "tPag", 2, 2, 1, FormaPagamentoToCodigo(p.tPag), "Forma de Pagamento");
    valor(g, "YA03", "vPag", 1, p.vPag, "Valor do Pagamento");
    const bool cartao = p.tPag == fpCartaoCredito || p.tPag == fpCartaoDebito;
    // Credit and debit are the only payment forms that can get a card group, and then only if
    // there is something to state. A card with neither CNPJ nor integration type gets none; a CNPJ
    // alone is enough to open it.
    if (cartao && (!p.CNPJ.empty() || p.tpIntegra != tiNaoInformado)) {
      g.wGrupo("card", "YA04");
      // The group requires its integration type (1 or 2). A card payment that names its
      // acquirer without saying how it was taken is declared not integrated: 1 states a TEF or
      // e-commerce integration, which then makes brand and authorisation mandatory; 2 claims
      // nothing the issuer did not say.
      const TtpIntegra tpIntegra = p.tpIntegra == tiNaoInformado ? tiPagNaoIntegrado : p.tpIntegra;
      g.wCampo(tcStr, "YA04a", "tpIntegra", 1, 1, 1, TpIntegraToCodigo(tpIntegra),
               "Tipo de Integração para pagamento");
      // Brand and authorisation depend on the acquirer's CNPJ. With only an integration type
      // given, the group holds tpIntegra alone, and a stored tBand or cAut is not written.
      if (!p.CNPJ.empty()) {
        g.wCampo(tcStr, "YA05", "CNPJ", 14, 14, 0, p.CNPJ, "CNPJ(MF)");
        g.wCampo(tcStr, "YA06", "tBand", 2, 2, 0, BandeiraCartaoToCodigo(p.tBand),
                 "Bandeira da Operadora de Cartão");
        g.wCampo(tcStr, "YA07", "cAut", 1, 20, 0, p.cAut, "Número da Autorização");
      }
      g.wGrupo("/card");
    }
    // Closes whichever group this pass opened, so the test must match the one at the top of the
    // loop or the tags would no longer pair up.
    g.wGrupo(v400 ? "/detPag" : "/pag");
  }
  if (v400) {
    // The change belongs to the collection, not to a single payment, so it is written once after
    // the last detPag and inside the pag opened before the loop. Earlier layouts do not write it.
    valor(g, "YA09", "vTroco", 0, pag.vTroco, "Valor do Pagamento");
    g.wGrupo("/pag");
  }
  alertaLimite(g, "YA01", "pag", pag.Count(), 100, "");
}

void GerarInfAdic(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TInfAdic& a = w.NFe.InfAdic;
  // Lists count as content too: a single process reference opens the group even when both texts
  // are blank.
  if (!preenchido(a.infAdFisco) && !preenchido(a.infCpl) && a.obsCont.Count() == 0 &&
      a.obsFisco.Count() == 0 && a.procRef.Count() == 0)
    return;
  g.wGrupo("infAdic", "Z01");
  g.wCampo(tcStr, "Z02", "infAdFisco", 1, 2000, 0, a.infAdFisco,
           "Informações adicionais de interesse do Fisco");
  g.wCampo(tcStr, "Z03", "infCpl", 1, 5000, 0, a.infCpl,
           "Informações complementares de interesse do contribuinte");
  GerarObsCont(w);
  GerarObsFisco(w);
  GerarProcRef(w);
  g.wGrupo("/infAdic");
}

void GerarExporta(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TExporta& e = w.NFe.exporta;
  constexpr std::string_view kDescUF = "Sigla da UF onde ocorrerá o embarque dos produtos";
  constexpr std::string_view kDescLocal = "Local onde ocorrerá o embarque dos produtos";
  // The layout decides which pair of model fields is read as well as which tags are written. Below
  // 3.10 it is UFembarq and xLocEmbarq; data held only in the newer pair is not used there.
  if (versaoDe(w) < 310) {
    if (Trim(e.UFembarq).empty() && Trim(e.xLocEmbarq).empty()) return;
    g.wGrupo("exporta", "ZA01");
    campoUF(g, "ZA02", "UFEmbarq", 2, 2, 1, e.UFembarq, kDescUF);
    g.wCampo(tcStr, "ZA03", "xLocEmbarq", 1, 60, 1, e.xLocEmbarq, kDescLocal);
  } else {
    // Either field opens the group, and then both are mandatory. xLocDespacho is optional and does
    // not open it by itself.
    if (Trim(e.UFSaidaPais).empty() && Trim(e.xLocExporta).empty()) return;
    g.wGrupo("exporta", "ZA01");
    campoUF(g, "ZA02", "UFSaidaPais", 2, 2, 1, e.UFSaidaPais, kDescUF);
    g.wCampo(tcStr, "ZA03", "xLocExporta", 1, 60, 1, e.xLocExporta, kDescLocal);
    g.wCampo(tcStr, "ZA04", "xLocDespacho", 1, 60, 0, e.xLocDespacho, "Local de Despacho");
  }
  g.wGrupo("/exporta");
}

void GerarCompra(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TCompra& c = w.NFe.compra;
  // One reference is enough, and the three stay optional inside, so an order number alone gives a
  // group with no demand for a contract.
  if (!preenchido(c.xNEmp) && !preenchido(c.xPed) && !preenchido(c.xCont)) return;
  g.wGrupo("compra", "ZB01");
  g.wCampo(tcStr, "ZB02", "xNEmp", 1, 22, 0, c.xNEmp, "Nota de Empenho");
  g.wCampo(tcStr, "ZB03", "xPed", 1, 60, 0, c.xPed, "Pedido");
  g.wCampo(tcStr, "ZB04", "xCont", 1, 60, 0, c.xCont, "Contrato");
  g.wGrupo("/compra");
}

void GerarCana(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TCana& c = w.NFe.cana;
  // Only the harvest, the reference month and the two lists open the group; totals alone do not.
  // Once it is open, the quantities and amounts below are mandatory.
  if (!preenchido(c.safra) && !preenchido(c.ref) && c.fordia.Count() == 0 && c.deduc.Count() == 0)
    return;
  g.wGrupo("cana", "ZC01");
  g.wCampo(tcStr, "ZC02", "safra", 4, 9, 0, c.safra, "Identificação da safra");
  g.wCampo(tcStr, "ZC03", "ref", 4, 9, 0, c.ref, "Mês e ano de referência");
  // The daily supplies come before the quantity totals, and the deductions between those and the
  // money totals. Both helpers write into the open cana group, so their place here sets the
  // element order.
  GerarForDia(w);
  g.wCampo(tcDe10, "ZC07", "qTotMes", 1, 21, 1, c.qTotMes, "Quantidade Total do Mês");
  g.wCampo(tcDe10, "ZC08", "qTotAnt", 1, 21, 1, c.qTotAnt, "Quantidade Total Anterior");
  g.wCampo(tcDe10, "ZC09", "qTotGer", 1, 21, 1, c.qTotGer, "Quantidade Total Geral");
  GerarDeduc(w);
  valor(g, "ZC13", "vFor", 1, c.vFor, "Valor dos Fornecimentos");
  valor(g, "ZC14", "vTotDed", 1, c.vTotDed, "Valor Total da Dedução");
  valor(g, "ZC15", "vLiqFor", 1, c.vLiqFor, "Valor Líquido dos Fornecimentos");
  g.wGrupo("/cana");
}

void GerarInfRespTec(TNFeW& w) {
  TGerador& g = w.Gerador;
  const TinfRespTec& r = w.NFe.infRespTec;
  // The CNPJ alone decides: without it, a contact, email or telephone is not written. With it,
  // those three become mandatory.
  if (r.CNPJ.empty()) return;
  g.wGrupo("infRespTec", "#081");
  g.wCampoCNPJ("#82", r.CNPJ, 1058, true);
  g.wCampo(tcStr, "#083", "xContato", 2, 60, 1, r.xContato, "Nome do Contato");
  g.wCampo(tcStr, "#084", "email", 6, 60, 1, r.email, "Endereço de Email");
  g.wCampo(tcStr, "#085", "fone", 7, 12, 1, r.fone, "Telefone");
  // The identifier and the hash come from the configuration: a CSRT read back from a stored
  // document would sign another key.
  if (w.IdCSRT != 0 && !w.CSRT.empty()) {
    // Identifier and hash are written as a pair, and only when both the number and the token are
    // configured, so neither can appear without the other.
    g.wCampo(tcInt, "#086", "idCSRT", 2, 2, 1, w.IdCSRT,
             "Identificador CSRT - Código de Segurança do Responsável Técnico");
    // The hash is computed from the document's access key, so ChaveNFe must hold its final value
    // before this runs; a key changed afterwards would leave a hash that no longer matches.
    g.wCampo(tcStr, "#087", "hashCSRT", 28, 28, 1, ComputeCSRTHash(w.CSRT, w.ChaveNFe),
             "Hash do CSRT - Código de Segurança do Responsável Técnico");
  }
  g.wGrupo("/infRespTec");
}

}  // namespace jox::detail
