/*
 * Checks the tax part of an NF-e or NFC-e as TNFeW writes it: which ICMS group a tax situation
 * selects, which fields it holds at each layout version, and which alerts invalid values raise. A
 * test starts from a factory document, changes the first item or the header, generates the XML
 * through Gerar and compares text fragments and alert lists. Two tables drive most of the work:
 * one compares whole ICMS groups exactly, the other pairs a broken value with the alert it must
 * raise. The remaining tests cover the optional blocks around ICMS, where one field decides
 * whether the whole block appears.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeFactoryTotais.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

using test::CasoAlerta;
using test::D;
using test::Geracao;
using test::Gerar;
using test::Trecho;
using test::Variante;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// The ICMS group of the first item: an inner group may also be named ICMS, so it runs to the
// last closing ICMS tag of the item's taxes.
std::string GrupoICMS(const std::string& xml) {
  // Narrowing to the taxes of the first item first keeps the backward search below from reaching
  // the closing tag of a later item.
  const std::string imposto = Trecho(xml, "<imposto>", "</imposto>");
  // The search includes the closing bracket, so it stops at the outer ICMS tag and not at names
  // such as ICMS00 or ICMSPart.
  const auto a = imposto.find("<ICMS>");
  const auto b = imposto.rfind("</ICMS>");
  // A document without an ICMS group gives an empty string, which then differs from the non-empty
  // groups in the case table and shows up as a failed comparison.
  if (a == std::string::npos || b == std::string::npos) return {};
  // The 7 is the length of the closing ICMS tag, so the result includes it and can be compared
  // with a complete group.
  return imposto.substr(a, b + 7 - a);
}

// The alerts raised inside the first item's tax groups; documents of old layouts raise alerts
// of their own elsewhere.
std::vector<std::string> AlertasDosImpostos(const std::vector<std::string>& alertas) {
  // Alerts keep the order in which they were raised, and the caller compares whole vectors, so
  // order and count matter as well as text.
  std::vector<std::string> r;
  // The path at the start of an alert selects it: the taxes and the returned-goods block of item 1
  // pass, while other items and other parts of the document are dropped.
  for (const auto& a : alertas)
    if (a.starts_with("TAG:<det nItem=\"1\"><imposto") ||
        a.starts_with("TAG:<det nItem=\"1\"><impostoDevol"))
      r.push_back(a);
  return r;
}

// --- Every ICMS situation of the 4.00 schema, written into a schema-valid document ------------

class TNFeWImpostoSchema : public ::testing::TestWithParam<Variante> {};

// Runs once for each Variante listed below; the document builder and the expected fragments both
// travel in the parameter.
TEST_P(TNFeWImpostoSchema, ValidaSemAlertas) {
  test::EsperarVarianteValida(GetParam());
}

// Each entry gives a name, the factory function that builds the document and the fragments looked
// for in its XML. The last argument turns entries into test names, which GoogleTest requires to be
// unique and free of spaces, hence names such as RegimeNormal. A fragment that joins several tags
// also fixes their order and that nothing stands between them.
INSTANTIATE_TEST_SUITE_P(
    TNFeWImposto, TNFeWImpostoSchema,
    ::testing::Values(
        Variante{"RegimeNormal",
                 test::NFeImpostoRegimeNormal,
                 {"<vTotTrib>5.55</vTotTrib>",
                  "<ICMS00><orig>0</orig><CST>00</CST>",
                  "<pFCP>2.0000</pFCP><vFCP>0.40</vFCP></ICMS00>",
                  "<ICMS10>",
                  "<vBCFCP>20.00</vBCFCP>",
                  "<vBCFCPST>25.20</vBCFCPST>",
                  "<ICMS20>",
                  "<motDesICMS>3</motDesICMS>",
                  "<ICMS30><orig>0</orig><CST>30</CST><modBCST>4</modBCST><pRedBCST>",
                  "<ICMS40><orig>0</orig><CST>40</CST></ICMS40>",
                  "<CST>41</CST><vICMSDeson>1.00</vICMSDeson><motDesICMS>1</motDesICMS>",
                  "<CST>50</CST></ICMS40>",
                  "<ICMS51>",
                  "<vICMSOp>3.60</vICMSOp><pDif>33.3300</pDif>",
                  "<ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>22.00</vBCSTRet>",
                  "<vICMSSubstituto>3.60</vICMSSubstituto>",
                  "<pICMSEfet>18.0000</pICMSEfet>",
                  "<ICMS70>",
                  "<ICMS90>",
                  "<ICMSPart><orig>0</orig><CST>10</CST>",
                  "<pRedBC>10.00</pRedBC>",
                  "<pBCOp>100.0000</pBCOp><UFST>PR</UFST></ICMSPart>",
                  "<ICMSPart><orig>0</orig><CST>90</CST>",
                  "<ICMSST><orig>0</orig><CST>41</CST>",
                  "<ICMSST><orig>0</orig><CST>60</CST>",
                  "<vICMSSTDest>2.64</vICMSSTDest>",
                  "<ICMSUFDest>",
                  "<vFCPUFDest>0.40</vFCPUFDest>"}},
        Variante{"SimplesNacional",
                 test::NFeImpostoSimplesNacional,
                 {"<ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>2.5000</pCredSN>",
                  "<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", "<CSOSN>103</CSOSN>",
                  "<CSOSN>300</CSOSN>", "<CSOSN>400</CSOSN>", "<ICMSSN201>",
                  "<ICMSSN202><orig>0</orig><CSOSN>202</CSOSN>", "<CSOSN>203</CSOSN>",
                  "<ICMSSN500>", "<ICMSSN900>"}},
        Variante{"NFCeICMS60", test::NFeTotaisNFCe, {"<ICMS60>", "<vFCPSTRet>0.44</vFCPSTRet>"}}),
    test::NomeDaVariante());

// --- Exact ICMS groups, typed from the layout rules -------------------------------------------

constexpr const char* kICMS00 =
    "<orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC><pICMS>18.0000</pICMS>"
    "<vICMS>3.60</vICMS>";

// The ST of an item: margin mode, base 25.20 at 18%.
void ST(TICMS& icms) {
  // The value is the tax on the ST base less the item's own ICMS: 18% of 25.20 is 4.536, minus
  // 3.60 leaves 0.936, rounded to 0.94. Other fields of the item stay as they were, so callers can
  // set them before or after this call.
  icms.modBCST = dbisMargemValorAgregado;
  icms.vBCST = D("25.20");
  icms.pICMSST = D("18.00");
  icms.vICMSST = D("0.94");
}

// Fills the ST withheld earlier, with figures that agree: 18% of 22.00 is 3.96, and taking off the
// substitute's 3.60 leaves the 0.36 withheld. Several cases set all four fields just to show which
// of them a given group leaves out.
void Retido(TICMS& icms) {
  icms.vBCSTRet = D("22.00");
  icms.pST = D("18.00");
  icms.vICMSSubstituto = D("3.60");
  icms.vICMSSTRet = D("0.36");
}

// Adds the withheld FCP, 2% of 22.00 = 0.44, and the amounts due to the destination. Cases that
// share this data but differ in CST, version or model show that the group written, not the data
// present, decides what appears.
void RetidoComFCP(TICMS& icms) {
  Retido(icms);
  icms.vBCFCPSTRet = D("22.00");
  icms.pFCPSTRet = D("2.00");
  icms.vFCPSTRet = D("0.44");
  icms.vBCSTDest = D("22.00");
  icms.vICMSSTDest = D("2.64");
}

// The effective base is the item's 20.00 reduced by 10%, giving 18.00, and 18% of that is 3.24.
void Efetivo(TICMS& icms) {
  icms.pRedBCEfet = D("10.00");
  icms.vBCEfet = D("18.00");
  icms.pICMSEfet = D("18.00");
  icms.vICMSEfet = D("3.24");
}

// One row of the exact-group table. The function pointer accepts only lambdas without captures, so
// a row must get everything it needs from the document passed in. An empty alert list means that
// the item's taxes must raise none. The last two fields have defaults and may be left out, but a
// row that sets nfce must also spell out forcar, because aggregate values are given in order.
struct CasoICMS {
  const char* nome;
  double versao;
  void (*preparar)(TNFe&);
  const char* esperado;
  std::vector<std::string> alertas;
  TForcarGeracaoTag forcar = fgtNunca;
  bool nfce = false;
};

// Returns a reference into the document, so assigning through it changes what will be generated.
// The document must have at least one item and must outlive the reference.
TICMS& ICMSDe(TNFe& nfe) {
  return nfe.Det.Items(0).Imposto.ICMS;
}

const CasoICMS kCasosICMS[] = {
    {"ICMS00 com pFCP em 4.00 escreve pFCP e vFCP zero",
     4.00,
     [](TNFe& n) { ICMSDe(n).pFCP = D("2"); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS><pFCP>2.0000</pFCP><vFCP>0.00</vFCP></ICMS00>"
     "</ICMS>",
     {}},
    {"ICMS00 sem FCP",
     4.00,
     [](TNFe&) {},
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS></ICMS00></ICMS>",
     {}},
    {"ICMS00 em 3.10 nunca tem FCP",
     3.10,
     [](TNFe& n) { ICMSDe(n).pFCP = D("2"); },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS></ICMS00></ICMS>",
     {}},
    {"ICMS00 em 2.00 tem taxas de duas casas",
     2.00,
     [](TNFe&) {},
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.00</pICMS><vICMS>3.60</vICMS></ICMS00></ICMS>",
     {}},
    {"ICMS41 sem desoneracao",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cst41; },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>",
     {}},
    {"ICMS41 desonerado",
     4.00,
     [](TNFe& n) {
       // A non-zero exempted value is what separates this row from the previous one: 12.5 comes
       // out as 12.50, followed by the reason code 1.
       ICMSDe(n).CST = cst41;
       ICMSDe(n).vICMSDeson = D("12.5");
       ICMSDe(n).motDesICMS = mdiTaxi;
     },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>12.50</vICMSDeson>"
     "<motDesICMS>1</motDesICMS></ICMS40></ICMS>",
     {}},
    {"ICMS41 em 2.00 sem vICMS",
     2.00,
     [](TNFe& n) {
       // The base item carries a vICMS of 3.60, so it must be zeroed here or the group would show
       // it, as the next row does with 3.00. The exempted value is set to prove that layout 2.00
       // leaves it out.
       ICMSDe(n).CST = cst41;
       ICMSDe(n).vICMS = D("0");
       ICMSDe(n).vICMSDeson = D("12.5");
     },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST></ICMS40></ICMS>",
     {}},
    {"ICMS41 em 2.00 com vICMS",
     2.00,
     [](TNFe& n) {
       // In layout 2.00 the value of an exempt item travels in vICMS itself, with the reason after
       // it.
       ICMSDe(n).CST = cst41;
       ICMSDe(n).vICMS = D("3");
       ICMSDe(n).motDesICMS = mdiSuframa;
     },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMS>3.00</vICMS><motDesICMS>7</motDesICMS>"
     "</ICMS40></ICMS>",
     {}},
    {"ICMS41 em 2.00 com motivo de dois digitos",
     2.00,
     [](TNFe& n) {
       // The reason code 10 has two digits, one more than this field allows at 2.00. The value is
       // still written in full, and the alert quotes it in brackets.
       ICMSDe(n).CST = cst41;
       ICMSDe(n).vICMS = D("3");
       ICMSDe(n).motDesICMS = mdiDeficienteCondutor;
     },
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMS>3.00</vICMS><motDesICMS>10</motDesICMS>"
     "</ICMS40></ICMS>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS40> ID:N28/motDesICMS(Motivo da desoneração do "
      "ICMS) - Tamanho maior que o máximo permitido [10]."}},
    {"cstRep60 em 3.10 e ICMS60 com o FCP-ST retido",
     3.10,
     [](TNFe& n) {
       // Assigning an empty TICMS clears the base item's rate and values, so the group can only
       // show what this row sets. At 3.10 cstRep60 lands in ICMS60, and pST and vICMSSubstituto
       // are left out although Retido fills them.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep60;
       RetidoComFCP(ICMSDe(n));
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>22.00</vBCSTRet>"
     "<vICMSSTRet>0.36</vICMSSTRet><vBCFCPSTRet>22.00</vBCFCPSTRet>"
     "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.44</vFCPSTRet><vBCSTDest>22.00</vBCSTDest>"
     "<vICMSSTDest>2.64</vICMSSTDest></ICMS60></ICMS>",
     {}},
    {"cstRep60 em 4.00 e ICMSST",
     4.00,
     [](TNFe& n) {
       // The same situation code as in the previous row now selects ICMSST, because the version is
       // 4.00. Here the withheld, FCP, destination and effective fields all appear, which makes
       // this the row that fixes their relative order.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep60;
       RetidoComFCP(ICMSDe(n));
       Efetivo(ICMSDe(n));
     },
     "<ICMS><ICMSST><orig>0</orig><CST>60</CST><vBCSTRet>22.00</vBCSTRet><pST>18.0000</pST>"
     "<vICMSSubstituto>3.60</vICMSSubstituto><vICMSSTRet>0.36</vICMSSTRet>"
     "<vBCFCPSTRet>22.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.44</vFCPSTRet>"
     "<vBCSTDest>22.00</vBCSTDest><vICMSSTDest>2.64</vICMSSTDest>"
     "<pRedBCEfet>10.0000</pRedBCEfet><vBCEfet>18.00</vBCEfet><pICMSEfet>18.0000</pICMSEfet>"
     "<vICMSEfet>3.24</vICMSEfet></ICMSST></ICMS>",
     {}},
    {"cst60 em 3.10 sem o FCP-ST retido",
     3.10,
     [](TNFe& n) {
       // Same data and version as the cstRep60 row at 3.10, but plain cst60 writes just the
       // withheld base and value; the FCP and destination fields are dropped.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cst60;
       RetidoComFCP(ICMSDe(n));
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>22.00</vBCSTRet>"
     "<vICMSSTRet>0.36</vICMSSTRet></ICMS60></ICMS>",
     {}},
    {"ICMS60 de NF-e a consumidor final",
     4.00,
     [](TNFe& n) {
       // For a final consumer the withheld ST values are left out although they are set, and the
       // effective ones remain.
       n.Ide.indFinal = cfConsumidorFinal;
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cst60;
       Retido(ICMSDe(n));
       Efetivo(ICMSDe(n));
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><pRedBCEfet>10.0000</pRedBCEfet>"
     "<vBCEfet>18.00</vBCEfet><pICMSEfet>18.0000</pICMSEfet><vICMSEfet>3.24</vICMSEfet>"
     "</ICMS60></ICMS>",
     {}},
    {"ICMS60 de NFC-e",
     4.00,
     [](TNFe& n) {
       // With the NFC-e model the FCP withheld is kept while the ST base, rate and values, and the
       // destination amounts, are left out.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cst60;
       RetidoComFCP(ICMSDe(n));
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCFCPSTRet>22.00</vBCFCPSTRet>"
     "<pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>0.44</vFCPSTRet></ICMS60></ICMS>",
     {},
     fgtNunca,
     true},
    {"ICMS60 forcado sempre",
     4.00,
     [](TNFe& n) {
       // Just the base and the value are set; with fgtSempre the missing rate and substitute value
       // are written as zeros instead of being omitted.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cst60;
       ICMSDe(n).vBCSTRet = D("22");
       ICMSDe(n).vICMSSTRet = D("0.36");
     },
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>22.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.36</vICMSSTRet></ICMS60></ICMS>",
     {},
     fgtSempre},
    {"ICMSST forcado em homologacao",
     4.00,
     [](TNFe& n) {
       // The row leaves tpAmb as the factory set it, so the zeros for pST and vICMSSubstituto
       // depend on the base document not being in production.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep41;
       ICMSDe(n).vBCSTRet = D("22");
       ICMSDe(n).vICMSSTRet = D("0.36");
     },
     "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>22.00</vBCSTRet><pST>0.0000</pST>"
     "<vICMSSubstituto>0.00</vICMSSubstituto><vICMSSTRet>0.36</vICMSSTRet>"
     "<vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest></ICMSST></ICMS>",
     {},
     fgtSomenteHomologacao},
    {"ICMSST nao forcado em producao",
     4.00,
     [](TNFe& n) {
       // The counterpart of the previous row: in production the option no longer applies, so pST
       // and vICMSSubstituto disappear. The two destination fields stay as 0.00, since they don't
       // depend on the option.
       n.Ide.tpAmb = taProducao;
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep41;
       ICMSDe(n).vBCSTRet = D("22");
       ICMSDe(n).vICMSSTRet = D("0.36");
     },
     "<ICMS><ICMSST><orig>0</orig><CST>41</CST><vBCSTRet>22.00</vBCSTRet>"
     "<vICMSSTRet>0.36</vICMSSTRet><vBCSTDest>0.00</vBCSTDest><vICMSSTDest>0.00</vICMSSTDest>"
     "</ICMSST></ICMS>",
     {},
     fgtSomenteHomologacao},
    {"ICMS51 sem modBC em 2.00",
     2.00,
     [](TNFe& n) {
       // The figures chain together: 18% of 20.00 is 3.60, 33.33% of that is 1.20 deferred, and
       // 2.40 remains. An absent modBC is simply skipped here and raises no alert, whereas in
       // ICMS00 it gives an empty tag and an alert. pRedBC is written as 0.00 even though it was
       // never set.
       TICMS& i = ICMSDe(n);
       i.CST = cst51;
       i.modBC = dbiNenhum;
       i.vICMSOp = D("3.60");
       i.pDif = D("33.33");
       i.vICMSDif = D("1.20");
       i.vICMS = D("2.40");
     },
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><pRedBC>0.00</pRedBC><vBC>20.00</vBC>"
     "<pICMS>18.00</pICMS><vICMSOp>3.60</vICMSOp><pDif>33.33</pDif><vICMSDif>1.20</vICMSDif>"
     "<vICMS>2.40</vICMS></ICMS51></ICMS>",
     {}},
    {"ICMS10 sem partilha",
     4.00,
     [](TNFe& n) {
       // pRedBC is set on purpose: ICMS10 has no such field, so the value must not leak into the
       // group.
       ICMSDe(n).CST = cst10;
       ICMSDe(n).pRedBC = D("10");
       ST(ICMSDe(n));
     },
     "<ICMS><ICMS10><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS><modBCST>4</modBCST><vBCST>25.20</vBCST>"
     "<pICMSST>18.0000</pICMSST><vICMSST>0.94</vICMSST></ICMS10></ICMS>",
     {}},
    {"ICMSPart de cstPart10 sem UFST",
     4.00,
     [](TNFe& n) {
       // With the same data as the row above, the sharing variant writes CST 10 inside ICMSPart
       // and does include pRedBC, placed after vBC. The missing pBCOp becomes 0.0000, while the
       // missing UFST leaves an empty tag and raises the alert.
       ICMSDe(n).CST = cstPart10;
       ICMSDe(n).pRedBC = D("10");
       ST(ICMSDe(n));
     },
     "<ICMS><ICMSPart><orig>0</orig><CST>10</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pRedBC>10.00</pRedBC><pICMS>18.0000</pICMS><vICMS>3.60</vICMS><modBCST>4</modBCST>"
     "<vBCST>25.20</vBCST><pICMSST>18.0000</pICMSST><vICMSST>0.94</vICMSST>"
     "<pBCOp>0.0000</pBCOp><UFST/></ICMSPart></ICMS>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSPart> ID:N24/UFST(UF para qual é devido o ICMS "
      "ST) - Nenhum valor informado."}},
    {"ICMS90 zerado",
     4.00,
     [](TNFe& n) {
       // The rate of 18 and the modBC of the base item are still there, but with base and value
       // both zero the whole block of own ICMS is skipped.
       ICMSDe(n).CST = cst90;
       ICMSDe(n).vBC = D("0");
       ICMSDe(n).vICMS = D("0");
     },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST></ICMS90></ICMS>",
     {}},
    {"ICMS90 zerado e desonerado em 3.10",
     3.10,
     [](TNFe& n) {
       // The exemption is independent of the own-ICMS block: that one vanishes with its zeros, and
       // the 2.00 and its reason are still written.
       ICMSDe(n).CST = cst90;
       ICMSDe(n).vBC = D("0");
       ICMSDe(n).vICMS = D("0");
       ICMSDe(n).vICMSDeson = D("2");
       ICMSDe(n).motDesICMS = mdiOutros;
     },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><vICMSDeson>2.00</vICMSDeson>"
     "<motDesICMS>9</motDesICMS></ICMS90></ICMS>",
     {}},
    {"ICMS90 com ST tem pMVAST de duas casas",
     4.00,
     [](TNFe& n) {
       // pMVAST keeps two decimals at 4.00, next to a pICMSST with four; treating all percentages
       // alike would break this row.
       ICMSDe(n).CST = cst90;
       ST(ICMSDe(n));
       ICMSDe(n).pMVAST = D("40");
     },
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS><modBCST>4</modBCST><pMVAST>40.00</pMVAST>"
     "<vBCST>25.20</vBCST><pICMSST>18.0000</pICMSST><vICMSST>0.94</vICMSST></ICMS90></ICMS>",
     {}},
    {"ICMS70 desonerado ja em 3.00",
     3.00,
     [](TNFe& n) {
       // The exemption fields already appear at 3.00 in this group, unlike in ICMS20, which the
       // next row checks at the same version.
       ICMSDe(n).CST = cst70;
       ICMSDe(n).pRedBC = D("10");
       ST(ICMSDe(n));
       ICMSDe(n).vICMSDeson = D("1");
       ICMSDe(n).motDesICMS = mdiOutros;
     },
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
     "<vBC>20.00</vBC><pICMS>18.00</pICMS><vICMS>3.60</vICMS><modBCST>4</modBCST>"
     "<vBCST>25.20</vBCST><pICMSST>18.00</pICMSST><vICMSST>0.94</vICMSST>"
     "<vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS70></ICMS>",
     {}},
    {"ICMS20 em 3.00 sem desoneracao",
     3.00,
     [](TNFe& n) {
       // The exempted value is set but must stay out of ICMS20 at 3.00.
       ICMSDe(n).CST = cst20;
       ICMSDe(n).pRedBC = D("10");
       ICMSDe(n).vICMSDeson = D("1");
     },
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.00</pRedBC>"
     "<vBC>20.00</vBC><pICMS>18.00</pICMS><vICMS>3.60</vICMS></ICMS20></ICMS>",
     {}},
    {"cst45",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cst45; },
     "<ICMS><ICMS><orig>0</orig><CST>45</CST></ICMS></ICMS>",
     {}},
    {"cst80",
     4.00,
     [](TNFe& n) {
       // CST 80 writes only the origin and the code, so a non-default origin is used to show that
       // it comes from the item: the enum value is written as 8.
       ICMSDe(n).CST = cst80;
       ICMSDe(n).orig = oeNacionalConteudoImportacaoSuperior70;
     },
     "<ICMS><ICMS80><orig>8</orig><CST>80</CST></ICMS80></ICMS>",
     {}},
    {"cst81",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cst81; },
     "<ICMS><ICMS81><orig>0</orig><CST>81</CST></ICMS81></ICMS>",
     {}},
    {"cstICMSOutraUF",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cstICMSOutraUF; },
     "<ICMS><ICMS><orig>0</orig><CST>90</CST></ICMS></ICMS>",
     {}},
    {"cstICMSSN",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cstICMSSN; },
     "<ICMS><ICMS><orig>0</orig><CST>SN</CST></ICMS></ICMS>",
     {}},
    {"cstVazio",
     4.00,
     [](TNFe& n) { ICMSDe(n).CST = cstVazio; },
     "<ICMS><ICMS><orig>0</orig><CST/></ICMS></ICMS>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS> ID:N12/CST(Código da situação tributária) - "
      "Nenhum valor informado."}},
    {"Simples Nacional ignora o CST",
     4.00,
     [](TNFe& n) {
       // The issuer's tax regime chooses between CST and CSOSN. A CST 10 is left in place to prove
       // that it has no influence once the regime is Simples Nacional.
       n.Emit.CRT = crtSimplesNacional;
       ICMSDe(n).CST = cst10;
       ICMSDe(n).CSOSN = csosn102;
     },
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>",
     {}},
    {"csosnVazio",
     4.00,
     [](TNFe& n) {
       // Without a code the group name has no digits after ICMSSN and the field is written as 0.
       // The alert therefore complains about the minimum size, not about a missing value as it
       // does for cstVazio.
       n.Emit.CRT = crtSimplesNacional;
       ICMSDe(n).CSOSN = csosnVazio;
     },
     "<ICMS><ICMSSN><orig>0</orig><CSOSN>0</CSOSN></ICMSSN></ICMS>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSSN> ID:N12a/CSOSN(Código de Situação da "
      "Operação – Simples Nacional) - Tamanho menor que o mínimo permitido [0]."}},
    {"ICMSSN900 zerado",
     4.00,
     [](TNFe& n) {
       // A modBC alone isn't enough to open the own-ICMS block when base and value are zero, so
       // only the origin and the code remain.
       n.Emit.CRT = crtSimplesNacional;
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CSOSN = csosn900;
       ICMSDe(n).modBC = dbiValorOperacao;
     },
     "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900></ICMS>",
     {}},
    {"Excesso de receita segue o regime normal",
     4.00,
     [](TNFe& n) {
       // This regime takes the CST path, so the CSOSN is ignored and the base item's CST 00 shows
       // through.
       n.Emit.CRT = crtSimplesExcessoReceita;
       ICMSDe(n).CSOSN = csosn101;
     },
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>20.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>3.60</vICMS></ICMS00></ICMS>",
     {}},
};

// The version is set before the row's preparation, and a new document is built for each row so
// that no change carries over. Checks are EXPECT, so one failing row doesn't hide the following
// ones, and the trace names the row that failed.
TEST(TNFeWImposto, GruposDeICMS) {
  for (const auto& c : kCasosICMS) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = c.nfce ? test::NFeBase65() : test::NFeBase55();
    nfe.infNFe.SetVersao(c.versao);
    c.preparar(nfe);
    // The callback gives access to the writer itself, where the option lives; the document has no
    // place for it.
    const Geracao g = Gerar(nfe, [&](TNFeW& w) { w.Opcoes.ForcarGerarTagRejeicao938 = c.forcar; });
    EXPECT_EQ(GrupoICMS(g.xml), c.esperado);
    EXPECT_EQ(AlertasDosImpostos(g.alertas), c.alertas);
    // Finding the closing tag of the document shows that writing went on to the end, even in rows
    // that raise alerts.
    EXPECT_THAT(g.xml, HasSubstr("</NFe>"));
  }
}

// Breaches become alerts with the field's id, tag and description; the XML stays complete.
const CasoAlerta kCasosAlertaImposto[] = {
    {"modBC vazio em ICMS00",
     [](TNFe& n) { ICMSDe(n).modBC = dbiNenhum; },
     "<modBC/>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS00> ID:N13/modBC(Modalidade de determinação da "
      "BC do ICMS) - Nenhum valor informado."}},
    {"vBC longo demais",
     [](TNFe& n) { ICMSDe(n).vBC = D("100000000000000"); },
     "<vBC>100000000000000.00</vBC>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS00> ID:N15/vBC(Valor da BC do ICMS) - Tamanho "
      "maior que o máximo permitido [100000000000000]."}},
    {"pICMS de quatro digitos",
     [](TNFe& n) { ICMSDe(n).pICMS = D("1000"); },
     "<pICMS>1000.0000</pICMS>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS00> ID:N16/pICMS(Alíquota do imposto) - "
      "Tamanho maior que o máximo permitido [1000]."}},
    {"pST de ICMSSN500 tem o id N26.1",
     [](TNFe& n) {
       // A CSOSN only counts under the Simples Nacional regime, so the regime must be set too.
       // Retido supplies the companion values first and the rate is then overwritten with 1000;
       // reversing the two would restore 18.00 and raise no alert.
       n.Emit.CRT = crtSimplesNacional;
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CSOSN = csosn500;
       Retido(ICMSDe(n));
       ICMSDe(n).pST = D("1000");
     },
     "<pST>1000.0000</pST>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSSN500> ID:N26.1/pST(Alíquota suportada pelo "
      "Consumidor Final) - Tamanho maior que o máximo permitido [1000]."}},
    {"vBCSTRet de ICMSST tem a sua descricao",
     [](TNFe& n) {
       // The amount has fifteen digits before the decimal point. It still reaches the XML with its
       // two decimals, while the alert quotes it without them.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep41;
       ICMSDe(n).vBCSTRet = D("100000000000000");
     },
     "<vBCSTRet>100000000000000.00</vBCSTRet>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSST> ID:N26/vBCSTRet(BC do ICMS ST retido) - "
      "Tamanho maior que o máximo permitido [100000000000000]."}},
    {"vFCPSTRet de ICMSST tem o id N27c",
     [](TNFe& n) {
       // Only the FCP value is set, which is enough for ICMSST to write it.
       ICMSDe(n) = TICMS{};
       ICMSDe(n).CST = cstRep41;
       ICMSDe(n).vFCPSTRet = D("100000000000000");
     },
     "<vFCPSTRet>100000000000000.00</vFCPSTRet>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMSST> ID:N27c/vFCPSTRet(Valor do ICMS relativo ao "
      "Fundo de Combate à Pobreza (FCP)) - Tamanho maior que o máximo permitido "
      "[100000000000000]."}},
    {"vICMSDeson de ICMS40 tem o id N13a",
     [](TNFe& n) {
       // The oversized value is also what makes the exemption appear in the group, since a zero
       // would leave it out.
       ICMSDe(n).CST = cst40;
       ICMSDe(n).vICMSDeson = D("100000000000000");
     },
     "<vICMSDeson>100000000000000.00</vICMSDeson>",
     {"TAG:<det nItem=\"1\"><imposto><ICMS><ICMS40> ID:N13a/vICMSDeson(Valor do ICMS "
      "Desoneração) - Tamanho maior que o máximo permitido [100000000000000]."}},
    {"pICMSInter de ICMSUFDest",
     [](TNFe& n) {
       // The sharing percentage must be filled in first, because without it the whole group is
       // omitted and the oversized pICMSInter would never be written or checked.
       TICMSUFDest& uf = n.Det.Items(0).Imposto.ICMSUFDest;
       uf.pICMSInterPart = D("100");
       uf.pICMSInter = D("1000");
     },
     "<pICMSInter>1000.00</pICMSInter>",
     {"TAG:<det nItem=\"1\"><imposto><ICMSUFDest> ID:NA09/pICMSInter(Alíquota interestadual das "
      "UF envolvidas) - Tamanho maior que o máximo permitido [1000]."}},
    {"pDevol de impostoDevol",
     [](TNFe& n) {
       // pDevol does two jobs: being non-zero it opens the block, and being 1000 it exceeds the
       // allowed size. The alert's path starts at impostoDevol because that block stands beside
       // imposto, not inside it.
       n.Det.Items(0).pDevol = D("1000");
       n.Det.Items(0).vIPIDevol = D("5");
     },
     "<pDevol>1000.00</pDevol>",
     {"TAG:<det nItem=\"1\"><impostoDevol> ID:U51/pDevol(Percentual da Mercadoria Devolvida) - "
      "Tamanho maior que o máximo permitido [1000]."}},
};

// Each row goes through the shared helper with its name, change, expected fragment and expected
// alerts.
TEST(TNFeWImposto, CamposForaDoLeiauteGeramAlertas) {
  for (const auto& c : kCasosAlertaImposto) test::EsperarAlertas(c);
}

// --- imposto, ICMSUFDest and impostoDevol -----------------------------------------------------

TEST(TNFeWImposto, TotalAproximadoDeTributosSoQuandoInformado) {
  // The total is absent from the unchanged base item; once set, it must come before ICMS, and 5.5
  // is padded to 5.50.
  TNFe nfe = test::NFeBase55();
  EXPECT_THAT(Trecho(Gerar(nfe).xml, "<imposto>", "</imposto>"), Not(HasSubstr("vTotTrib")));
  nfe.Det.Items(0).Imposto.vTotTrib = D("5.5");
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<imposto><vTotTrib>5.50</vTotTrib><ICMS>"));
}

TEST(TNFeWImposto, PartilhaInterestadual) {
  TNFe nfe = test::NFeBase55();
  // The reference points into nfe, so later assignments through it are seen by the next Gerar
  // call.
  TICMSUFDest& uf = nfe.Det.Items(0).Imposto.ICMSUFDest;
  // The amounts agree with each other: 2% of 20.00 is 0.40, and the difference between 18% and 12%
  // of 20.00 is 1.20.
  uf.vBCUFDest = D("20");
  uf.vBCFCPUFDest = D("20");
  uf.pFCPUFDest = D("2");
  uf.pICMSUFDest = D("18");
  uf.pICMSInter = D("12");
  uf.vFCPUFDest = D("0.4");
  uf.vICMSUFDest = D("1.2");
  // Without the sharing percentage there is no group, whatever the other values.
  EXPECT_THAT(Gerar(nfe).xml, Not(HasSubstr("ICMSUFDest")));

  // This one assignment opens the group with all the values set above. vICMSUFRemet was never set
  // and is still written as 0.00. pICMSInter has two decimals, while the percentages around it
  // have four.
  uf.pICMSInterPart = D("100");
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("</COFINS><ICMSUFDest><vBCUFDest>20.00</vBCUFDest>"
                               "<vBCFCPUFDest>20.00</vBCFCPUFDest><pFCPUFDest>2.0000</pFCPUFDest>"
                               "<pICMSUFDest>18.0000</pICMSUFDest><pICMSInter>12.00</pICMSInter>"
                               "<pICMSInterPart>100.0000</pICMSInterPart>"
                               "<vFCPUFDest>0.40</vFCPUFDest><vICMSUFDest>1.20</vICMSUFDest>"
                               "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest></imposto>"));

  // The same document at 3.10 loses vBCFCPUFDest although it is still set: the fragment below has
  // pFCPUFDest directly after vBCUFDest.
  nfe.infNFe.SetVersao(3.10);
  g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<ICMSUFDest><vBCUFDest>20.00</vBCUFDest>"
                               "<pFCPUFDest>2.0000</pFCPUFDest>"));
}

TEST(TNFeWImposto, DevolucaoSoComPercentual) {
  TNFe nfe = test::NFeBase55();
  // An IPI amount alone doesn't open the block; the percentage does that further down, and the
  // same 5 then appears as 5.00.
  nfe.Det.Items(0).vIPIDevol = D("5");
  EXPECT_THAT(Gerar(nfe).xml, Not(HasSubstr("impostoDevol")));

  nfe.Det.Items(0).pDevol = D("100");
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("</imposto><impostoDevol><pDevol>100.00</pDevol><IPI>"
                               "<vIPIDevol>5.00</vIPIDevol></IPI></impostoDevol></det>"));
}

TEST(TNFeWImposto, ItemDeServicoNaoTemICMSNemII) {
  TNFe nfe = test::NFeBase55();
  TDetCollectionItem& item = nfe.Det.Items(0);
  item.Prod.CFOP = "3102";  // an import item would have II
  // At 4.00 the service list code alone turns the item into a service, even though the base item's
  // ICMS data is still in place.
  item.Imposto.ISSQN.cListServ = "14.01";

  // Keeps a copy of the item's taxes, so the checks below all look at the same generated document.
  std::string imposto = Trecho(Gerar(nfe).xml, "<imposto>", "</imposto>");
  EXPECT_THAT(imposto, Not(HasSubstr("<ICMS>")));
  EXPECT_THAT(imposto, Not(HasSubstr("<II>")));
  // Both groups must exist before their positions are compared. find returns npos, the largest
  // value, for a missing tag, so without these assertions a missing ISSQN would pass the order
  // check.
  ASSERT_THAT(imposto, HasSubstr("<IPI>"));
  ASSERT_THAT(imposto, HasSubstr("<ISSQN>"));
  EXPECT_LT(imposto.find("<IPI>"), imposto.find("<ISSQN>"));

  // Below 3.10 only the situation code makes a service item, and 2.00 has no IPI beside it.
  nfe.infNFe.SetVersao(2.00);
  // The service list code is still set, yet ICMS is back, because 2.00 doesn't take that code as a
  // sign of a service.
  imposto = Trecho(Gerar(nfe).xml, "<imposto>", "</imposto>");
  EXPECT_THAT(imposto, HasSubstr("<ICMS>"));
  // With the situation code set, the item counts as a service at 2.00 as well: ISSQN replaces
  // ICMS, and IPI goes too, unlike at 4.00 where it precedes ISSQN.
  item.Imposto.ISSQN.cSitTrib = ISSQNcSitTribNORMAL;
  imposto = Trecho(Gerar(nfe).xml, "<imposto>", "</imposto>");
  EXPECT_THAT(imposto, Not(HasSubstr("<ICMS>")));
  EXPECT_THAT(imposto, Not(HasSubstr("<IPI>")));
  EXPECT_THAT(imposto, HasSubstr("<ISSQN>"));
}

}  // namespace
}  // namespace jox
