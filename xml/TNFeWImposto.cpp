// Taxes of an item: the imposto group, the ICMS group of every tax situation, the interstate
// sharing (ICMSUFDest) and the devolution group (impostoDevol).

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "model/CodeTable.h"
#include "model/CodigosTributos.h"
#include "xml/TNFeW.h"
#include "xml/detail/NFeWComum.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox::detail {
namespace {

// Stops at the first value that passes positivo and gives false for an empty list. The ICMS groups
// use it to decide on a whole block at once: with vBC 0 and vICMS 18 it returns true, so the block
// is written with its zero base as well.
bool algumPositivo(std::initializer_list<Decimal4> valores) {
  for (Decimal4 v : valores)
    if (positivo(v)) return true;
  return false;
}

// How a field of the ICMS groups is written: a code (tcStr), a money value (tcDe2, 1-15), a
// rate (tcDe4 of length 1-7 from layout 3.10, tcDe2 of length 1-5 before) or a tcDe2 value of
// length 1-5 in every layout.
enum class Forma { Codigo, Valor, Taxa, Curto };
// Whether the field is required; Forcado follows the 938 option.
enum class Ocorrencia { Obrig, Opc, Forcado };

// One row of the field catalogue. The builders below fill it by position, and id and tag have the
// same type, so a swapped pair still compiles. The views point at string literals, which live as
// long as the program.
struct Campo {
  std::string_view id;
  std::string_view tag;
  Forma forma;
  // Smallest and largest length handed to wCampo. CampoNumerico ignores both for Forma::Taxa,
  // whose limits depend on the layout.
  int min;
  int max;
  Ocorrencia ocorrencia;
  std::string_view descricao;
};

// The argument is a copy, so the catalogue constant keeps its own id and the caller gets a changed
// field. The modifiers below work the same way and can be nested in either order, except that
// opcional and forcado set the same member, so the outer one wins.
constexpr Campo comId(Campo c, std::string_view id) {
  c.id = id;
  return c;
}
constexpr Campo opcional(Campo c) {
  c.ocorrencia = Ocorrencia::Opc;
  return c;
}
// Leaves the occurrence open until run time: EscritorICMS::ocorrencias turns it into 1 or 0 from
// the 938 option.
constexpr Campo forcado(Campo c) {
  c.ocorrencia = Ocorrencia::Forcado;
  return c;
}
// A rate switched to Forma::Curto also needs comTamanho, because Taxa stores 0 and 0 as lengths
// and CampoNumerico passes the stored lengths on once the form is no longer Taxa.
constexpr Campo comForma(Campo c, Forma forma) {
  c.forma = forma;
  return c;
}
constexpr Campo comDescricao(Campo c, std::string_view descricao) {
  c.descricao = descricao;
  return c;
}
constexpr Campo comTamanho(Campo c, int min, int max) {
  c.min = min;
  c.max = max;
  return c;
}

// Fields built here are required until opcional or forcado says otherwise; the same holds for the
// three builders that follow.
constexpr Campo Codigo(std::string_view id, std::string_view tag, int min, int max,
                       std::string_view descricao) {
  return {id, tag, Forma::Codigo, min, max, Ocorrencia::Obrig, descricao};
}
constexpr Campo Valor(std::string_view id, std::string_view tag, std::string_view descricao) {
  return {id, tag, Forma::Valor, 1, 15, Ocorrencia::Obrig, descricao};
}
// The zero lengths stay unused while the form is Taxa, since CampoNumerico then picks 1-7 or 1-5
// from Usar_tcDe4.
constexpr Campo Taxa(std::string_view id, std::string_view tag, std::string_view descricao) {
  return {id, tag, Forma::Taxa, 0, 0, Ocorrencia::Obrig, descricao};
}
constexpr Campo Curto(std::string_view id, std::string_view tag, std::string_view descricao) {
  return {id, tag, Forma::Curto, 1, 5, Ocorrencia::Obrig, descricao};
}

// The field catalogue of the ICMS groups, with the attributes every group uses unless it
// names another.
constexpr Campo kOrig = Codigo("N11", "orig", 1, 1, "Origem da mercadoria");
constexpr Campo kCST = Codigo("N12", "CST", 2, 2, "Código da situação tributária");
constexpr Campo kCSOSN =
    Codigo("N12a", "CSOSN", 3, 3, "Código de Situação da Operação – Simples Nacional");
constexpr Campo kModBC = Codigo("N13", "modBC", 1, 1, "Modalidade de determinação da BC do ICMS");
constexpr Campo kVBC = Valor("N15", "vBC", "Valor da BC do ICMS");
constexpr Campo kPRedBC = Taxa("N14", "pRedBC", "Percentual da Redução de BC");
constexpr Campo kPICMS = Taxa("N16", "pICMS", "Alíquota do imposto");
constexpr Campo kVICMSOp = Valor("N16a", "vICMSOp", "Valor do ICMS");
constexpr Campo kPDif = Taxa("N16b", "pDif", "Alíquota do imposto");
constexpr Campo kVICMSDif = Valor("N16c", "vICMSDif", "Valor do ICMS");
constexpr Campo kVICMS = Valor("N17", "vICMS", "Valor do ICMS");
constexpr Campo kVBCFCP = Valor("N17a", "vBCFCP", "Valor da Base de Cálculo do FCP");
constexpr Campo kPFCP =
    Taxa("N17b", "pFCP", "Percentual do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
constexpr Campo kVFCP =
    Valor("N17c", "vFCP", "Valor do ICMS relativo ao Fundo de Combate à Pobreza (FCP)");
constexpr Campo kModBCST =
    Codigo("N18", "modBCST", 1, 1, "Modalidade de determinação da BC do ICMS ST");
// Optional already in the catalogue, so blocoST passes occurrence 0 for it in every group;
// pRedBCST below behaves the same.
constexpr Campo kPMVAST =
    opcional(Taxa("N19", "pMVAST", "Percentual da margem de valor Adicionado do ICMS ST"));
constexpr Campo kPRedBCST =
    opcional(Taxa("N20", "pRedBCST", "Percentual da Redução de BC do ICMS ST"));
constexpr Campo kVBCST = Valor("N21", "vBCST", "Valor da BC do ICMS ST");
constexpr Campo kPICMSST = Taxa("N22", "pICMSST", "Alíquota do imposto do ICMS ST");
constexpr Campo kVICMSST = Valor("N23", "vICMSST", "Valor do ICMS Substituição Tributaria");
constexpr Campo kVBCFCPST =
    Valor("N23a", "vBCFCPST", "Valor da Base de Cálculo do FCP por Substituição Tributária");
constexpr Campo kPFCPST =
    Taxa("N23b", "pFCPST", "Percentual do FCP retido por Substituição Tributária");
constexpr Campo kVFCPST =
    Valor("N23d", "vFCPST", "Valor do FCP retido por Substituição Tributária");
constexpr Campo kPBCOp = Taxa("N25", "pBCOp", "Percentual da BC operação própria");
constexpr Campo kUFST = Codigo("N24", "UFST", 2, 2, "UF para qual é devido o ICMS ST");
// This id serves the groups that go through blocoDesoneracao; icms40 writes the same tag under
// N13a and the motive under N13b.
constexpr Campo kVICMSDeson = Valor("N27a", "vICMSDeson", "Valor do ICMS Desoneração");
constexpr Campo kMotDesICMS = Codigo("N28", "motDesICMS", 1, 2, "Motivo da desoneração do ICMS");
constexpr Campo kVBCSTRet = Valor("N26", "vBCSTRet", "Valor da BC do ICMS ST Retido");
// Required in the catalogue. blocoRetido replaces the id with the one its caller passes, and
// icmsST makes the field follow the 938 option.
constexpr Campo kPST = Taxa("N26a", "pST", "Alíquota suportada pelo Consumidor Final");
// The option is built into the constant, so both blocoRetido and icmsST follow it without a
// modifier of their own.
constexpr Campo kVICMSSubstituto =
    forcado(Valor("N26b", "vICMSSubstituto", "Valor do ICMS Substituto"));
constexpr Campo kVICMSSTRet =
    Valor("N27", "vICMSSTRet", "Valor do ICMS Substituição Tributaria Retido");
constexpr Campo kVBCFCPSTRet =
    Valor("N27a", "vBCFCPSTRet", "Valor da Base de Cálculo do FCP por Substituição Tributária");
constexpr Campo kPFCPSTRet =
    Taxa("N27b", "pFCPSTRet", "Percentual do FCP retido anteriormente por Substituição Tributária");
constexpr Campo kVFCPSTRet =
    Valor("N27d", "vFCPSTRet", "Valor do FCP retido por Substituição Tributária");
constexpr Campo kVBCSTDest = Valor("N31", "vBCSTDest", "BC do ICMS ST da UF de destino");
constexpr Campo kVICMSSTDest = Valor("N32", "vICMSSTDest", "BC do ICMS ST da UF de destino");
constexpr Campo kPRedBCEfet =
    Taxa("N34", "pRedBCEfet", "Percentual de redução da base de cálculo efetiva");
constexpr Campo kVBCEfet = Valor("N35", "vBCEfet", "Valor da base de cálculo efetiva");
constexpr Campo kPICMSEfet = Taxa("N36", "pICMSEfet", "Alíquota do ICMS efetiva");
constexpr Campo kVICMSEfet = Valor("N37", "vICMSEfet", "Valor do ICMS efetivo");
constexpr Campo kPCredSN =
    Taxa("N29", "pCredSN", "Alíquota aplicável de cálculo do crédito (Simples Nacional).");
constexpr Campo kVCredICMSSN = Valor("N30", "vCredICMSSN",
                                     "Valor crédito do ICMS que pode ser aproveitado nos termos do "
                                     "art. 23 da LC 123 (Simples Nacional)");

// The fields of ICMSUFDest.
constexpr Campo kVBCUFDest =
    Valor("NA03", "vBCUFDest", "Valor da BC do ICMS na UF do destinatário");
constexpr Campo kVBCFCPUFDest =
    Valor("NA04", "vBCFCPUFDest", "Valor da BC do ICMS na UF do destinatário");
constexpr Campo kPFCPUFDest =
    Taxa("NA05", "pFCPUFDest", "Alíquota do ICMS realtivo ao Fundo de Combate à Pobreza");
constexpr Campo kPICMSUFDest =
    Taxa("NA07", "pICMSUFDest", "Alíquota interna da UF do destinatário");
// Stays tcDe2 with length 1-5 even when Usar_tcDe4 is on, unlike the other rates of this group.
constexpr Campo kPICMSInter =
    Curto("NA09", "pICMSInter", "Alíquota interestadual das UF envolvidas");
constexpr Campo kPICMSInterPart =
    Taxa("NA11", "pICMSInterPart", "Percentual provisório de partilha entre os Estados");
constexpr Campo kVFCPUFDest =
    Valor("NA13", "vFCPUFDest", "Valor do ICMS realtivo ao Fundo de Combate à Pobreza");
constexpr Campo kVICMSUFDest =
    Valor("NA15", "vICMSUFDest", "Valor do ICMS de partilha para a UF do destinatário");
constexpr Campo kVICMSUFRemet =
    Valor("NA17", "vICMSUFRemet", "Valor do ICMS de partilha para a UF do remetente");

// The name suffix of the situation group under the regimes other than the Simples Nacional;
// cstRep60 depends on the layout and is settled by SufixoGrupoICMS.
inline constexpr CodePair<TkdwCSTIcms> kSufixoGrupoICMS[] = {
    {"00", cst00}, {"10", cst10},       {"20", cst20},       {"30", cst30},
    {"40", cst40}, {"40", cst41},       {"40", cst50},       {"51", cst51},
    {"60", cst60}, {"70", cst70},       {"80", cst80},       {"81", cst81},
    {"90", cst90}, {"Part", cstPart10}, {"Part", cstPart90}, {"ST", cstRep41}};

// The name suffix of the situation group ("ICMS" + suffix) for the regimes other than the
// Simples Nacional.
std::string SufixoGrupoICMS(const TNFeW& w, TkdwCSTIcms cst) {
  // The same situation changes its group with the layout: 400 gives "ST" and so ICMSST, while 310
  // gives "60" and so ICMS60. The fields inside come from icmsST in both cases.
  if (cst == cstRep60) return versaoDe(w) >= 400 ? "ST" : "60";
  // Several situations share a suffix, such as cst40, cst41 and cst50 with "40", so the group name
  // alone does not tell the CST. A new situation needs a row in the table as well as a case in
  // regimeNormal.
  return FindCodeByValue(cst, kSufixoGrupoICMS);
}

// Whether the fields whose absence SEFAZ rejects with code 938 are written even when 0.
bool ForcarTagRejeicao938(const TNFeW& w) {
  // The environment is read from the document being written, so the two middle options can give
  // different answers for two documents under the same configuration.
  const TkdwTipoAmbiente ambiente = w.NFe.Ide.tpAmb;
  // There is no default label; a value outside the listed ones leaves the switch and ends in
  // false, like fgtNunca.
  switch (w.Opcoes.ForcarGerarTagRejeicao938) {
    case fgtSempre:
      return true;
    case fgtSomenteProducao:
      return ambiente == taProducao;
    case fgtSomenteHomologacao:
      return ambiente == taHomologacao;
    case fgtNunca:
      break;
  }
  return false;
}

// A money value, a rate or a short value of the catalogue.
void CampoNumerico(TNFeW& w, const Campo& c, int ocorrencias, Decimal4 valor) {
  // Rates are settled first because their type and lengths come from Usar_tcDe4 and not from the
  // field. Money and short values share the last branch and differ only in the lengths they carry,
  // 1-15 against 1-5.
  if (c.forma == Forma::Taxa && w.Usar_tcDe4)
    w.Gerador.wCampo(tcDe4, c.id, c.tag, 1, 7, ocorrencias, valor, c.descricao);
  else if (c.forma == Forma::Taxa)
    w.Gerador.wCampo(tcDe2, c.id, c.tag, 1, 5, ocorrencias, valor, c.descricao);
  else
    w.Gerador.wCampo(tcDe2, c.id, c.tag, c.min, c.max, ocorrencias, valor, c.descricao);
}

// Writes the fields of one item's ICMS, with the layout and document facts the groups need.
class EscritorICMS {
 public:
  // versao_ and forcar_ are worked out once here, so every field of the item sees the same layout
  // and option. w and icms are held by reference and must outlive the writer; GerarICMS builds it
  // as a temporary and calls Gerar in the same statement.
  EscritorICMS(TNFeW& w, const TICMS& icms)
      : w_(w), g_(w.Gerador), icms_(icms), versao_(versaoDe(w)), forcar_(ForcarTagRejeicao938(w)) {}

  void Gerar();

 private:
  int ocorrencias(const Campo& c) const;
  void campo(const Campo& c, Decimal4 valor);
  // The overload is chosen by the type of the value, not by the form of the field: text always
  // goes out as tcStr with the lengths of the catalogue, so only fields built with Codigo belong
  // here.
  void campo(const Campo& c, std::string_view valor);

  void regimeNormal();
  void simplesNacional();

  void blocoFCP(bool opcionais);
  void blocoST(bool pMVASTCurto);
  void blocoFCPST(bool opcionais);
  void blocoDesoneracao(int aPartirDe);
  void blocoRetido(std::string_view idPST);
  void blocoFCPSTRetido();
  void blocoEfetivo();
  void caudaPartilha(TkdwCSTIcms cstPartilha);
  bool condicaoPartilha(TkdwCSTIcms cstPartilha) const;
  void basePropria();

  void icms00();
  void icms10();
  void icms20();
  void icms30();
  void icms40();
  void icms51();
  void icms60();
  void icms70();
  void icms90();
  void icmsST();

  TNFeW& w_;
  TGerador& g_;
  const TICMS& icms_;
  // Layout version times 100, so 400 stands for 4.00 and 310 for 3.10.
  const int versao_;
  const bool forcar_;
};

// The conditional binds more loosely than the ||, so the whole test selects 1 or 0. Obrig gives 1,
// Opc gives 0, and Forcado gives 1 only while forcar_ is set.
int EscritorICMS::ocorrencias(const Campo& c) const {
  return c.ocorrencia == Ocorrencia::Obrig || (c.ocorrencia == Ocorrencia::Forcado && forcar_) ? 1
                                                                                               : 0;
}

void EscritorICMS::campo(const Campo& c, Decimal4 valor) {
  CampoNumerico(w_, c, ocorrencias(c), valor);
}

void EscritorICMS::campo(const Campo& c, std::string_view valor) {
  g_.wCampo(tcStr, c.id, c.tag, c.min, c.max, ocorrencias(c), valor, c.descricao);
}

// The ICMS wrapper is opened and closed here, while each regime method opens and closes the
// situation group inside it, so the field methods must not touch either tag.
void EscritorICMS::Gerar() {
  g_.wGrupo("ICMS", "N01");
  // The regime of the issuer decides which code counts: CSOSN for crtSimplesNacional, CST for the
  // rest. The other code is not read, even when the model has it filled.
  if (w_.NFe.Emit.CRT == crtSimplesNacional)
    simplesNacional();
  else
    regimeNormal();
  g_.wGrupo("/ICMS");
}

void EscritorICMS::regimeNormal() {
  const TkdwCSTIcms cst = icms_.CST;
  // The name is kept because the closing tag at the end must repeat it exactly.
  const std::string grupo = "ICMS" + SufixoGrupoICMS(w_, cst);
  g_.wGrupo(grupo, "N" + CSTIcmsToIdGrupo(cst));
  // Origin and situation code open every group, before the fields of the situation. Elements
  // appear in the XML in the order of the calls, so moving a call moves its element.
  campo(kOrig, OrigemMercadoriaToCodigo(icms_.orig));
  campo(kCST, CSTIcmsToCodigo(cst));
  switch (cst) {
    case cst00:
      icms00();
      break;
    case cst10:
    // Shares the method of cst10 but not its group name, which is ICMSPart; icms10 looks at the
    // CST again to add the sharing fields.
    case cstPart10:
      icms10();
      break;
    case cst20:
      icms20();
      break;
    case cst30:
      icms30();
      break;
    case cst40:
    case cst41:
    case cst50:
      icms40();
      break;
    case cst51:
      icms51();
      break;
    case cst60:
      icms60();
      break;
    case cst70:
      icms70();
      break;
    case cst90:
    // Also lands in an ICMSPart group; icms90 keeps the exemption fields out of it by testing for
    // cst90.
    case cstPart90:
      icms90();
      break;
    case cstRep41:
    case cstRep60:
      icmsST();
      break;
    case cst45:
    case cst80:
    case cst81:
    case cstICMSOutraUF:
    case cstICMSSN:
    case cstVazio:
      break;
  }
  g_.wGrupo("/" + grupo);
}

void EscritorICMS::simplesNacional() {
  const TkdwCSOSNIcms csosn = icms_.CSOSN;
  const std::string grupo = "ICMSSN" + CSOSNIcmsToSufixoGrupo(csosn);
  g_.wGrupo(grupo, "N" + CSOSNIcmsToIdGrupo(csosn));
  campo(kOrig, OrigemMercadoriaToCodigo(icms_.orig));
  campo(kCSOSN, CSOSNIcmsToCodigo(csosn));
  switch (csosn) {
    // Only the credit of the Simples Nacional is written; no base or tax of the own operation goes
    // with it.
    case csosn101:
      campo(kPCredSN, icms_.pCredSN);
      campo(kVCredICMSSN, icms_.vCredICMSSN);
      break;
    case csosn201:
      // The credit pair comes after the ST and FCP ST blocks, an order that CSOSN 900 below keeps
      // too.
      blocoST(false);
      blocoFCPST(true);
      campo(kPCredSN, icms_.pCredSN);
      campo(kVCredICMSSN, icms_.vCredICMSSN);
      break;
    // Same ST fields as 201 but without the credit pair, and with the FCP ST fields required
    // instead of optional.
    case csosn202:
    case csosn203:
      blocoST(false);
      blocoFCPST(false);
      break;
    case csosn500:
      blocoRetido("N26.1");
      // The layout is tested here because blocoFCPSTRetido and blocoEfetivo look only at their
      // values, not at the version.
      if (versao_ >= 400) {
        blocoFCPSTRetido();
        blocoEfetivo();
      }
      break;
    case csosn900:
      // CSOSN 900 takes its blocks one by one. With vBC 100, vICMS 18 and no ST value, basePropria
      // is written and blocoST is left out; with all four at zero both are left out.
      if (algumPositivo({icms_.vBC, icms_.vICMS})) basePropria();
      if (algumPositivo({icms_.vBCST, icms_.vICMSST})) blocoST(false);
      // Needs no test at the call, since the method checks the layout and its own values.
      blocoFCPST(false);
      // The rate alone opens the pair, so a vCredICMSSN without a positive pCredSN is not written.
      if (positivo(icms_.pCredSN)) {
        campo(kPCredSN, icms_.pCredSN);
        campo(kVCredICMSSN, icms_.vCredICMSSN);
      }
      break;
    // These codes need nothing beyond the origin and the CSOSN already written above.
    case csosn102:
    case csosn103:
    case csosn300:
    case csosn400:
    case csosnVazio:
      break;
  }
  g_.wGrupo("/" + grupo);
}

// vBCFCP, pFCP and vFCP, from layout 4.00 and only when one of them holds a value.
void EscritorICMS::blocoFCP(bool opcionais) {
  if (versao_ < 400 || !algumPositivo({icms_.vBCFCP, icms_.pFCP, icms_.vFCP})) return;
  // The flag changes the occurrence of all three fields together. ICMS90 asks for optional ones;
  // the other callers ask for required ones, so a zero member goes out beside a filled one.
  campo(opcionais ? opcional(kVBCFCP) : kVBCFCP, icms_.vBCFCP);
  campo(opcionais ? opcional(kPFCP) : kPFCP, icms_.pFCP);
  campo(opcionais ? opcional(kVFCP) : kVFCP, icms_.vFCP);
}

// Has no test of its own: each call writes the block, so callers for which ST may be absent must
// test first, as the 90 and 900 groups do.
void EscritorICMS::blocoST(bool pMVASTCurto) {
  campo(kModBCST, DeterminacaoBaseIcmsSTToCodigo(icms_.modBCST));
  // ICMS90 asks for the short form, which keeps pMVAST at two decimals whatever Usar_tcDe4 says.
  // comTamanho supplies 1-5 because the constant, built as a rate, carries 0 and 0.
  campo(pMVASTCurto ? comTamanho(comForma(kPMVAST, Forma::Curto), 1, 5) : kPMVAST, icms_.pMVAST);
  campo(kPRedBCST, icms_.pRedBCST);
  campo(kVBCST, icms_.vBCST);
  campo(kPICMSST, icms_.pICMSST);
  campo(kVICMSST, icms_.vICMSST);
}

// Same rule as blocoFCP, for the ST values: nothing below 4.00, and nothing when base, rate and
// value are all without a positive amount.
void EscritorICMS::blocoFCPST(bool opcionais) {
  if (versao_ < 400 || !algumPositivo({icms_.vBCFCPST, icms_.pFCPST, icms_.vFCPST})) return;
  campo(opcionais ? opcional(kVBCFCPST) : kVBCFCPST, icms_.vBCFCPST);
  campo(opcionais ? opcional(kPFCPST) : kPFCPST, icms_.pFCPST);
  campo(opcionais ? opcional(kVFCPST) : kVFCPST, icms_.vFCPST);
}

// aPartirDe is the first layout in which the calling group has these fields, 300 for ICMS70 and
// 310 for the others.
void EscritorICMS::blocoDesoneracao(int aPartirDe) {
  if (versao_ < aPartirDe || !positivo(icms_.vICMSDeson)) return;
  campo(kVICMSDeson, icms_.vICMSDeson);
  // The motive depends on the value: with vICMSDeson at zero, a filled motDesICMS is not written.
  campo(kMotDesICMS, MotivoDesoneracaoICMSToCodigo(icms_.motDesICMS));
}

// The ST retained before: SEFAZ wants it only from a taxpayer who sells on, so a sale to a
// final consumer or an NFC-e leaves it out.
void EscritorICMS::blocoRetido(std::string_view idPST) {
  if (w_.NFe.Ide.indFinal == cfConsumidorFinal || w_.NFe.Ide.modelo != 55) return;
  campo(kVBCSTRet, icms_.vBCSTRet);
  // Both fields sit between the retained base and the retained value, which is why the version
  // test splits the block instead of following it.
  if (versao_ >= 400) {
    campo(comId(kPST, idPST), icms_.pST);
    campo(kVICMSSubstituto, icms_.vICMSSubstituto);
  }
  campo(kVICMSSTRet, icms_.vICMSSTRet);
}

void EscritorICMS::blocoFCPSTRetido() {
  // One positive value is enough to write all three fields as required, so the group never carries
  // a rate without its base and value.
  if (!algumPositivo({icms_.vBCFCPSTRet, icms_.pFCPSTRet, icms_.vFCPSTRet})) return;
  campo(kVBCFCPSTRet, icms_.vBCFCPSTRet);
  campo(kPFCPSTRet, icms_.pFCPSTRet);
  campo(kVFCPSTRet, icms_.vFCPSTRet);
}

void EscritorICMS::blocoEfetivo() {
  // The same all-or-nothing rule for the four fields of the effective tax.
  if (!algumPositivo({icms_.pRedBCEfet, icms_.vBCEfet, icms_.pICMSEfet, icms_.vICMSEfet})) return;
  campo(kPRedBCEfet, icms_.pRedBCEfet);
  campo(kVBCEfet, icms_.vBCEfet);
  campo(kPICMSEfet, icms_.pICMSEfet);
  campo(kVICMSEfet, icms_.vICMSEfet);
}

// A filled UFST or a pBCOp other than zero is enough, even when the CST is not the sharing one.
// icms10 asks the same question for pRedBC, so the reduction and the closing pair appear together.
bool EscritorICMS::condicaoPartilha(TkdwCSTIcms cstPartilha) const {
  return !icms_.UFST.empty() || !icms_.pBCOp.IsZero() || icms_.CST == cstPartilha;
}

// cstPartilha is the sharing situation of the calling group, cstPart10 or cstPart90. The pair is
// written last, after all other blocks of the group.
void EscritorICMS::caudaPartilha(TkdwCSTIcms cstPartilha) {
  if (!condicaoPartilha(cstPartilha)) return;
  campo(kPBCOp, icms_.pBCOp);
  campo(kUFST, icms_.UFST);
}

// The own operation's base of ICMS90 and ICMSSN900.
void EscritorICMS::basePropria() {
  campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  campo(kVBC, icms_.vBC);
  campo(opcional(kPRedBC), icms_.pRedBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMS, icms_.vICMS);
}

void EscritorICMS::icms00() {
  campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  campo(kVBC, icms_.vBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMS, icms_.vICMS);
  // This group has no vBCFCP, so that field is neither written nor tested here, and blocoFCP
  // cannot be used in its place.
  if (versao_ >= 400 && algumPositivo({icms_.pFCP, icms_.vFCP})) {
    campo(kPFCP, icms_.pFCP);
    campo(kVFCP, icms_.vFCP);
  }
}

void EscritorICMS::icms10() {
  campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  campo(kVBC, icms_.vBC);
  // Unlike in ICMS20 and ICMS70, the reduction follows vBC here, goes out with two decimals and
  // exists only under the sharing condition.
  if (condicaoPartilha(cstPart10))
    campo(opcional(comForma(comTamanho(kPRedBC, 1, 5), Forma::Curto)), icms_.pRedBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMS, icms_.vICMS);
  blocoFCP(false);
  blocoST(false);
  blocoFCPST(false);
  caudaPartilha(cstPart10);
}

void EscritorICMS::icms20() {
  campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  campo(kPRedBC, icms_.pRedBC);
  campo(kVBC, icms_.vBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMS, icms_.vICMS);
  blocoFCP(false);
  // The threshold means that the pair is written from layout 3.10 on and only for a positive
  // vICMSDeson.
  blocoDesoneracao(310);
}

// No field of the own operation is written: the group starts straight with the ST block, whose
// fields go out even when their values are zero.
void EscritorICMS::icms30() {
  blocoST(false);
  blocoFCPST(false);
  blocoDesoneracao(310);
}

void EscritorICMS::icms40() {
  // Below 3.10 the relieved amount travels in vICMS, and a one-digit motive joins it only when
  // that amount is positive.
  if (versao_ < 310) {
    campo(opcional(kVICMS), icms_.vICMS);
    if (positivo(icms_.vICMS))
      campo(opcional(comTamanho(kMotDesICMS, 1, 1)),
            MotivoDesoneracaoICMSToCodigo(icms_.motDesICMS));
  } else if (positivo(icms_.vICMSDeson)) {
    // From 3.10 on the amount has its own tag. blocoDesoneracao is not used because the two fields
    // have different ids in this group.
    campo(comId(kVICMSDeson, "N13a"), icms_.vICMSDeson);
    campo(comId(kMotDesICMS, "N13b"), MotivoDesoneracaoICMSToCodigo(icms_.motDesICMS));
  }
}

void EscritorICMS::icms51() {
  // A deferral without a base mode has no modBC at all.
  if (icms_.modBC != dbiNenhum) campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  // The amounts are written as the model holds them. vICMS is not derived here from vICMSOp and
  // vICMSDif, so whoever fills the model must keep the three consistent.
  campo(kPRedBC, icms_.pRedBC);
  campo(kVBC, icms_.vBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMSOp, icms_.vICMSOp);
  campo(kPDif, icms_.pDif);
  campo(kVICMSDif, icms_.vICMSDif);
  campo(kVICMS, icms_.vICMS);
  blocoFCP(false);
}

void EscritorICMS::icms60() {
  // Before 2.00 the group reuses the ordinary ST tags for the retained amounts and has nothing
  // more, hence the early return.
  if (versao_ < 200) {
    campo(kVBCST, icms_.vBCST);
    campo(kVICMSST, icms_.vICMSST);
    return;
  }
  // Passing the constant's own id leaves pST as it stands in the catalogue; CSOSN 500 is the
  // caller that changes it.
  blocoRetido(kPST.id);
  if (versao_ >= 400) {
    blocoFCPSTRetido();
    blocoEfetivo();
  }
}

void EscritorICMS::icms70() {
  campo(kModBC, DeterminacaoBaseIcmsToCodigo(icms_.modBC));
  campo(kPRedBC, icms_.pRedBC);
  campo(kVBC, icms_.vBC);
  campo(kPICMS, icms_.pICMS);
  campo(kVICMS, icms_.vICMS);
  blocoFCP(false);
  blocoST(false);
  blocoFCPST(false);
  // The lower threshold applies to this group alone: a 3.00 document writes the exemption here but
  // not in ICMS20, ICMS30 or ICMS90.
  blocoDesoneracao(300);
}

void EscritorICMS::icms90() {
  // Each part is tested on its own, so an item with only ST values gets no empty base of the own
  // operation, and an item with no values at all keeps just orig and CST.
  if (algumPositivo({icms_.vBC, icms_.vICMS})) basePropria();
  blocoFCP(true);
  if (algumPositivo({icms_.vBCST, icms_.vICMSST})) blocoST(true);
  blocoFCPST(true);
  // The sharing variant runs through this method too, and its group does not carry the exemption
  // pair.
  if (icms_.CST == cst90) blocoDesoneracao(310);
  caudaPartilha(cstPart90);
}

// ICMS retained before and repassed (ICMSST), also the ICMS60 group of cstRep60 below 4.00.
void EscritorICMS::icmsST() {
  // Written without the recipient and model tests of blocoRetido, so a sale to a final consumer
  // carries these fields as well.
  campo(comDescricao(kVBCSTRet, "BC do ICMS ST retido"), icms_.vBCSTRet);
  if (versao_ >= 400) {
    campo(forcado(kPST), icms_.pST);
    campo(kVICMSSubstituto, icms_.vICMSSubstituto);
  }
  campo(kVICMSSTRet, icms_.vICMSSTRet);
  // The three fields are tested together but written as optional, with the descriptions and the id
  // this group uses instead of those in the catalogue.
  if (algumPositivo({icms_.vBCFCPSTRet, icms_.pFCPSTRet, icms_.vFCPSTRet})) {
    campo(opcional(comDescricao(kVBCFCPSTRet, "Valor da Base de Cálculo do FCP")),
          icms_.vBCFCPSTRet);
    campo(opcional(comDescricao(kPFCPSTRet, kPFCP.descricao)), icms_.pFCPSTRet);
    campo(opcional(comDescricao(comId(kVFCPSTRet, "N27c"), kVFCP.descricao)), icms_.vFCPSTRet);
  }
  campo(kVBCSTDest, icms_.vBCSTDest);
  campo(kVICMSSTDest, icms_.vICMSSTDest);
  blocoEfetivo();
}

// i is a zero-based index into Det, not the item number, and must be below its Count.
void GerarICMS(TNFeW& w, int i) {
  EscritorICMS(w, w.NFe.Det.Items(i).Imposto.ICMS).Gerar();
}

void GerarICMSUFDest(TNFeW& w, int i) {
  const TICMSUFDest& uf = w.NFe.Det.Items(i).Imposto.ICMSUFDest;
  TGerador& g = w.Gerador;
  // Every field of the group is required.
  auto campo = [&w](const Campo& c, Decimal4 valor) { CampoNumerico(w, c, 1, valor); };
  g.wGrupo("ICMSUFDest", "NA01");
  campo(kVBCUFDest, uf.vBCUFDest);
  // The FCP base is the one field of the group that depends on the layout; the others go out in
  // every version.
  if (versaoDe(w) >= 400) campo(kVBCFCPUFDest, uf.vBCFCPUFDest);
  campo(kPFCPUFDest, uf.pFCPUFDest);
  campo(kPICMSUFDest, uf.pICMSUFDest);
  campo(kPICMSInter, uf.pICMSInter);
  campo(kPICMSInterPart, uf.pICMSInterPart);
  campo(kVFCPUFDest, uf.vFCPUFDest);
  campo(kVICMSUFDest, uf.vICMSUFDest);
  campo(kVICMSUFRemet, uf.vICMSUFRemet);
  g.wGrupo("/ICMSUFDest");
}

}  // namespace

// Writes the taxes of item i in the order of the calls; the first half depends on whether the item
// is a service, the second is common to goods and services.
void GerarImposto(TNFeW& w, int i) {
  TGerador& g = w.Gerador;
  const TDetCollectionItem& det = w.NFe.Det.Items(i);
  const TImposto& imposto = det.Imposto;
  const int versao = versaoDe(w);

  g.wGrupo("imposto", "M01");
  g.wCampo(tcDe2, "M02", "vTotTrib", 1, 15, 0, imposto.vTotTrib,
           "Valor Aproximado Total de Tributos");
  // A service is known by its ISSQN situation or, in layouts above 3.00, by a filled cListServ
  // alone. With cListServ filled and no situation, a 3.10 item counts as a service and a 3.00 item
  // does not.
  const bool servico = imposto.ISSQN.cSitTrib != ISSQNcSitTribVazio ||
                       (versao > 300 && !imposto.ISSQN.cListServ.empty());
  if (servico) {
    // A service item pays ISSQN instead of ICMS; IPI exists beside it from 3.00 on.
    if (versao >= 300) GerarIPI(w, i);
    GerarISSQN(w, i);
  } else {
    // Goods take all three taxes; import tax is never written for a service.
    GerarICMS(w, i);
    GerarIPI(w, i);
    GerarII(w, i);
  }
  GerarPIS(w, i);
  GerarPISST(w, i);
  GerarCOFINS(w, i);
  GerarCOFINSST(w, i);
  // The sharing percentage decides on the whole group: with pICMSInterPart at zero, the other
  // interstate values in the model are not written.
  if (positivo(imposto.ICMSUFDest.pICMSInterPart)) GerarICMSUFDest(w, i);
  g.wGrupo("/imposto");
}

// Tests nothing itself. GerarDet calls it only for a positive pDevol; both fields are then
// required, so a zero vIPIDevol still goes out.
void GerarImpostoDevol(TNFeW& w, int i) {
  TGerador& g = w.Gerador;
  const TDetCollectionItem& det = w.NFe.Det.Items(i);
  g.wGrupo("impostoDevol", "U50");
  g.wCampo(tcDe2, "U51", "pDevol", 1, 5, 1, det.pDevol, "Percentual da Mercadoria Devolvida");
  g.wGrupo("IPI", "U60");
  g.wCampo(tcDe2, "U61", "vIPIDevol", 1, 15, 1, det.vIPIDevol, "Valor do IPI Devolvido");
  g.wGrupo("/IPI");
  g.wGrupo("/impostoDevol");
}

}  // namespace jox::detail
