/*
 * Checks how the item, tax, totals, transport, billing and payment records of a TXT end up in the
 * document model and in its XML. Most tests pass a few records to Gerar, which appends them to a
 * fixture's opening records plus one product, imports the result for preview and returns the
 * unsigned XML. The tests then compare either a whole XML element, cut out by Elemento, or fields
 * of the model reached through Item and NFe. Tests that need another product record, several items
 * or an import that fails build their own lines and call Importar directly. The component, context
 * and recorded window are shared by all the imports of one test, so what an earlier import set
 * there matters to a later one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "txt/ImportacaoFixture.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The product is consistent in itself: 2.0000 units at 50.0000000000 make 100.00, in the
// commercial and in the taxable unit alike. Tests that replace or read back these values rely on
// it.
constexpr char kProduto[] =
    "I|001|SEM GTIN|PRODUTO TESTE|61091000||5102|UN|2.0000|50.0000000000|100.00|SEM GTIN|UN|"
    "2.0000|50.0000000000|||||1|";

// The tests read note 0 after every import, also when they import several times, so they depend on
// each import taking the place of the one before.
class ImportadorItensTest : public test::ImportacaoFixture {
 protected:
  // The fixture's identification and parties, one item and the records of the case, imported
  // for preview; the XML is generated without signing.
  std::string Gerar(const std::vector<std::string>& registros, bool simples = false) {
    auto linhas = Fixture("nfe_partes.txt");
    // The index is fixed: the issuer's "C" record must stay the fourth line of the fixture. The
    // cases with CSOSN codes ask for this replacement, whose last field is 1.
    if (simples) linhas[3] = "C|EMPRESA TESTE LTDA|LOJA TESTE|110042490114||||1|";
    // "H" opens the item, so it has to precede the product and the records of the case, which all
    // belong to that item.
    linhas.push_back("H|1||");
    linhas.push_back(kProduto);
    linhas.insert(linhas.end(), registros.begin(), registros.end());
    // This stays set for the rest of the test, so a later direct call of Importar is a preview as
    // well.
    contexto_.previa = true;
    // The importer holds a reference to janela_, so assigning a new value clears the records
    // without breaking that link. Messages of an earlier import would otherwise fail the check
    // below.
    janela_ = test::JanelaGravada();
    Importar(linhas);
    // Every call also asserts that the import raised no message. Records that are meant to fail
    // therefore cannot go through this helper.
    EXPECT_THAT(janela_.mensagens, IsEmpty());
    return zelt_.NotasFiscais().Items(0).GerarXML();
  }
  // Fetch the item again after each import instead of keeping a reference from the previous one.
  TDetCollectionItem& Item(int i = 0) { return NFe().Det.Items(i); }
};

// One row of the fragment table: the records to append, the tag of the element to cut out of the
// XML and the exact text expected there. The name only labels a failure. simples comes last and
// has a default, so rows that do not need the other issuer record leave it out.
struct CasoItem {
  const char* nome;
  std::vector<std::string> registros;
  const char* elemento;
  const char* esperado;
  bool simples = false;
};

// Each TXT fragment with the XML the document must carry, written from the official layout
// (rates with the four decimals the layout allows them).
const CasoItem kCasos[] = {
    {"CST 00",
     {"N|", "N02|0|00|3|100.00|18.00|18.00|2.00|2.00|"},
     "ICMS",
     "<ICMS><ICMS00><orig>0</orig><CST>00</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pFCP>2.0000</pFCP><vFCP>2.00</vFCP></ICMS00></"
     "ICMS>"},
    {"CST 10",
     {"N03|1|10|3|100.00|18.00|18.00|100.00|2.00|2.00|4|40.00|10.00|140.00|18.00|7.20|140.00|"
      "2.00|0.80|"},
     "ICMS",
     "<ICMS><ICMS10><orig>1</orig><CST>10</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>2.0000</pFCP>"
     "<vFCP>2.00</vFCP><modBCST>4</modBCST><pMVAST>40.0000</pMVAST><pRedBCST>10.0000</pRedBCST>"
     "<vBCST>140.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>7.20</vICMSST>"
     "<vBCFCPST>140.00</vBCFCPST><pFCPST>2.0000</pFCPST><vFCPST>0.80</vFCPST></ICMS10></ICMS>"},
    {"CST 20 with relief",
     {"N04|0|20|3|10.00|90.00|18.00|16.20|90.00|1.00|0.90|1.80|9|"},
     "ICMS",
     "<ICMS><ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC><pRedBC>10.0000</pRedBC>"
     "<vBC>90.00</vBC><pICMS>18.0000</pICMS><vICMS>16.20</vICMS><vBCFCP>90.00</vBCFCP>"
     "<pFCP>1.0000</pFCP><vFCP>0.90</vFCP><vICMSDeson>1.80</vICMSDeson><motDesICMS>9</motDesICMS>"
     "</ICMS20></ICMS>"},
    {"CST 30 with relief",
     {"N05|2|30|6|30.00|5.00|130.00|12.00|15.60|130.00|1.00|1.30|3.00|7|"},
     "ICMS",
     "<ICMS><ICMS30><orig>2</orig><CST>30</CST><modBCST>6</modBCST><pMVAST>30.0000</pMVAST>"
     "<pRedBCST>5.0000</pRedBCST><vBCST>130.00</vBCST><pICMSST>12.0000</pICMSST>"
     "<vICMSST>15.60</vICMSST><vBCFCPST>130.00</vBCFCPST><pFCPST>1.0000</pFCPST>"
     "<vFCPST>1.30</vFCPST><vICMSDeson>3.00</vICMSDeson><motDesICMS>7</motDesICMS>"
     "</ICMS30></ICMS>"},
    {"CST 40", {"N06|0|40|"}, "ICMS", "<ICMS><ICMS40><orig>0</orig><CST>40</CST></ICMS40></ICMS>"},
    {"CST 41 with relief",
     {"N06|0|41|5.00|7|"},
     "ICMS",
     "<ICMS><ICMS40><orig>0</orig><CST>41</CST><vICMSDeson>5.00</vICMSDeson>"
     "<motDesICMS>7</motDesICMS></ICMS40></ICMS>"},
    {"CST 50", {"N06|0|50|"}, "ICMS", "<ICMS><ICMS40><orig>0</orig><CST>50</CST></ICMS40></ICMS>"},
    {"CST 51",
     {"N07|0|51|3|0|100.00|18.00|18.00|33.33|6.00|12.00|100.00|1.00|1.00|"},
     "ICMS",
     "<ICMS><ICMS51><orig>0</orig><CST>51</CST><modBC>3</modBC><pRedBC>0.0000</pRedBC>"
     "<vBC>100.00</vBC><pICMS>18.0000</pICMS><vICMSOp>18.00</vICMSOp><pDif>33.3300</pDif>"
     "<vICMSDif>6.00</vICMSDif><vICMS>12.00</vICMS><vBCFCP>100.00</vBCFCP><pFCP>1.0000</pFCP>"
     "<vFCP>1.00</vFCP></ICMS51></ICMS>"},
    {"CST 60 with retention",
     {"N08|0|60|80.00|18.00|14.40|80.00|2.00|1.60|"},
     "ICMS",
     "<ICMS><ICMS60><orig>0</orig><CST>60</CST><vBCSTRet>80.00</vBCSTRet><pST>18.0000</pST>"
     "<vICMSSTRet>14.40</vICMSSTRet>"
     "<vBCFCPSTRet>80.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.60</vFCPSTRet>"
     "</ICMS60></ICMS>"},
    {"CST 70 with relief",
     {"N09|0|70|3|20.00|80.00|18.00|14.40|80.00|1.00|0.80|4|30.00|0|104.00|18.00|4.32|104.00|"
      "1.00|0.24|2.00|9|"},
     "ICMS",
     "<ICMS><ICMS70><orig>0</orig><CST>70</CST><modBC>3</modBC><pRedBC>20.0000</pRedBC>"
     "<vBC>80.00</vBC><pICMS>18.0000</pICMS><vICMS>14.40</vICMS><vBCFCP>80.00</vBCFCP>"
     "<pFCP>1.0000</pFCP><vFCP>0.80</vFCP><modBCST>4</modBCST><pMVAST>30.0000</pMVAST>"
     "<vBCST>104.00</vBCST><pICMSST>18.0000</pICMSST><vICMSST>4.32</vICMSST>"
     "<vBCFCPST>104.00</vBCFCPST><pFCPST>1.0000</pFCPST><vFCPST>0.24</vFCPST>"
     "<vICMSDeson>2.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS70></ICMS>"},
    {"CST 90, base before reduction",
     {"N10|0|90|3|100.00|10.00|18.00|18.00|||||||||||||1.00|9|"},
     "ICMS",
     "<ICMS><ICMS90><orig>0</orig><CST>90</CST><modBC>3</modBC><vBC>100.00</vBC>"
     "<pRedBC>10.0000</pRedBC><pICMS>18.0000</pICMS><vICMS>18.00</vICMS>"
     "<vICMSDeson>1.00</vICMSDeson><motDesICMS>9</motDesICMS></ICMS90></ICMS>"},
    {"CSOSN 101",
     {"N10C|0|101|1.25|1.25|"},
     "ICMS",
     "<ICMS><ICMSSN101><orig>0</orig><CSOSN>101</CSOSN><pCredSN>1.2500</pCredSN>"
     "<vCredICMSSN>1.25</vCredICMSSN></ICMSSN101></ICMS>",
     true},
    {"CSOSN 102",
     {"N10D|0|102|"},
     "ICMS",
     "<ICMS><ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102></ICMS>",
     true},
    {"CSOSN 201",
     {"N10E|0|201|4|30.00||130.00|18.00|5.40|130.00|1.00|1.30|1.25|1.25|"},
     "ICMS",
     "<ICMS><ICMSSN201><orig>0</orig><CSOSN>201</CSOSN><modBCST>4</modBCST>"
     "<pMVAST>30.0000</pMVAST><vBCST>130.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>5.40</vICMSST><vBCFCPST>130.00</vBCFCPST><pFCPST>1.0000</pFCPST>"
     "<vFCPST>1.30</vFCPST><pCredSN>1.2500</pCredSN><vCredICMSSN>1.25</vCredICMSSN>"
     "</ICMSSN201></ICMS>",
     true},
    {"CSOSN 202",
     {"N10F|0|202|4|30.00||130.00|18.00|5.40|||||"},
     "ICMS",
     "<ICMS><ICMSSN202><orig>0</orig><CSOSN>202</CSOSN><modBCST>4</modBCST>"
     "<pMVAST>30.0000</pMVAST><vBCST>130.00</vBCST><pICMSST>18.0000</pICMSST>"
     "<vICMSST>5.40</vICMSST></ICMSSN202></ICMS>",
     true},
    {"CSOSN 500 with retention",
     {"N10G|0|500|80.00|18.00|14.40|80.00|2.00|1.60|"},
     "ICMS",
     "<ICMS><ICMSSN500><orig>0</orig><CSOSN>500</CSOSN><vBCSTRet>80.00</vBCSTRet>"
     "<pST>18.0000</pST><vICMSSTRet>14.40</vICMSSTRet>"
     "<vBCFCPSTRet>80.00</vBCFCPSTRet><pFCPSTRet>2.0000</pFCPSTRet><vFCPSTRet>1.60</vFCPSTRet>"
     "</ICMSSN500></ICMS>",
     true},
    {"CSOSN 900",
     {"N10H|0|900|3|100.00||18.00|18.00||||||||||1.25|1.25|"},
     "ICMS",
     "<ICMS><ICMSSN900><orig>0</orig><CSOSN>900</CSOSN><modBC>3</modBC><vBC>100.00</vBC>"
     "<pICMS>18.0000</pICMS><vICMS>18.00</vICMS><pCredSN>1.2500</pCredSN>"
     "<vCredICMSSN>1.25</vCredICMSSN></ICMSSN900></ICMS>",
     true},
    {"NA",
     {"N02|0|00|3|100.00|12.00|12.00|||",
      "NA|100.00|100.00|2.00|18.00|12.00|100.00|2.00|6.00|0.00|"},
     "ICMSUFDest",
     "<ICMSUFDest><vBCUFDest>100.00</vBCUFDest><vBCFCPUFDest>100.00</vBCFCPUFDest>"
     "<pFCPUFDest>2.0000</pFCPUFDest><pICMSUFDest>18.0000</pICMSUFDest>"
     "<pICMSInter>12.00</pICMSInter><pICMSInterPart>100.0000</pICMSInterPart>"
     "<vFCPUFDest>2.00</vFCPUFDest><vICMSUFDest>6.00</vICMSUFDest>"
     "<vICMSUFRemet>0.00</vICMSUFRemet></ICMSUFDest>"},
    {"IPI taxed",
     {"N06|0|41|", "O||||0|999|", "O07|50|10.00|", "O10|100.00|10.00|"},
     "IPI",
     "<IPI><cEnq>999</cEnq><IPITrib><CST>50</CST><vBC>100.00</vBC><pIPI>10.0000</pIPI>"
     "<vIPI>10.00</vIPI></IPITrib></IPI>"},
    {"IPI by unit",
     {"N06|0|41|", "O||11444777000161|SELO1|1000|999|", "O07|99|4.00|", "O11|2.0000|2.0000|"},
     "IPI",
     "<IPI><CNPJProd>11444777000161</CNPJProd><cSelo>SELO1</cSelo><qSelo>1000</qSelo>"
     "<cEnq>999</cEnq><IPITrib><CST>99</CST><qUnid>2.0000</qUnid><vUnid>2.0000</vUnid>"
     "<vIPI>4.00</vIPI></IPITrib></IPI>"},
    {"IPI not taxed",
     {"N06|0|41|", "O||||||999|", "O08|53|"},
     "IPI",
     "<IPI><cEnq>999</cEnq><IPINT><CST>53</CST></IPINT></IPI>"},
    {"II",
     {"N06|0|41|", "II|100.00|10.00|20.00|3.00|"},
     "II",
     "<II><vBC>100.00</vBC><vDespAdu>10.00</vDespAdu><vII>20.00</vII><vIOF>3.00</vIOF></II>"},
    {"PIS by rate",
     {"N06|0|41|", "Q|", "Q02|01|100.00|1.65|1.65|"},
     "PIS",
     "<PIS><PISAliq><CST>01</CST><vBC>100.00</vBC><pPIS>1.6500</pPIS><vPIS>1.65</vPIS>"
     "</PISAliq></PIS>"},
    {"PIS by quantity",
     {"N06|0|41|", "Q03|03|2.0000|0.5000|1.00|"},
     "PIS",
     "<PIS><PISQtde><CST>03</CST><qBCProd>2.0000</qBCProd><vAliqProd>0.5000</vAliqProd>"
     "<vPIS>1.00</vPIS></PISQtde></PIS>"},
    {"PIS not taxed", {"N06|0|41|", "Q04|07|"}, "PIS", "<PIS><PISNT><CST>07</CST></PISNT></PIS>"},
    {"PIS other, base and rate completed",
     {"N06|0|41|", "Q05|99|||0.65|", "Q07|100.00|0.65|"},
     "PIS",
     "<PIS><PISOutr><CST>99</CST><vBC>100.00</vBC><pPIS>0.6500</pPIS><vPIS>0.65</vPIS>"
     "</PISOutr></PIS>"},
    {"COFINS by rate",
     {"N06|0|41|", "S|", "S02|02|100.00|7.60|7.60|"},
     "COFINS",
     "<COFINS><COFINSAliq><CST>02</CST><vBC>100.00</vBC><pCOFINS>7.6000</pCOFINS>"
     "<vCOFINS>7.60</vCOFINS></COFINSAliq></COFINS>"},
    {"COFINS by quantity",
     {"N06|0|41|", "S03|03|2.0000|1.0000|2.00|"},
     "COFINS",
     "<COFINS><COFINSQtde><CST>03</CST><qBCProd>2.0000</qBCProd>"
     "<vAliqProd>1.0000</vAliqProd><vCOFINS>2.00</vCOFINS></COFINSQtde></COFINS>"},
    {"COFINS not taxed",
     {"N06|0|41|", "S04|06|"},
     "COFINS",
     "<COFINS><COFINSNT><CST>06</CST></COFINSNT></COFINS>"},
    {"COFINS other by quantity",
     {"N06|0|41|", "S05|49|||2.00|", "S09|2.0000|1.0000|"},
     "COFINS",
     "<COFINS><COFINSOutr><CST>49</CST><qBCProd>2.0000</qBCProd><vAliqProd>1.0000</vAliqProd>"
     "<vCOFINS>2.00</vCOFINS></COFINSOutr></COFINS>"},
    {"import declaration with additions",
     {"I18|2412345678|2024-04-30|SANTOS|SP|2024-05-02|1|150.00|1|||EXP01|", "I25|1|1|FAB01|5.00||",
      "I25|1|2|FAB02|||"},
     "DI",
     "<DI><nDI>2412345678</nDI><dDI>2024-04-30</dDI><xLocDesemb>SANTOS</xLocDesemb>"
     "<UFDesemb>SP</UFDesemb><dDesemb>2024-05-02</dDesemb><tpViaTransp>1</tpViaTransp>"
     "<vAFRMM>150.00</vAFRMM><tpIntermedio>1</tpIntermedio><cExportador>EXP01</cExportador>"
     "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic><cFabricante>FAB01</cFabricante>"
     "<vDescDI>5.00</vDescDI></adi><adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic>"
     "<cFabricante>FAB02</cFabricante></adi></DI>"},
    {"traceability",
     {"I80|LOTE01|10.000|2024-01-15|2025-01-15| AG1 |"},
     "rastro",
     "<rastro><nLote>LOTE01</nLote><qLote>10.000</qLote><dFab>2024-01-15</dFab>"
     "<dVal>2025-01-15</dVal><cAgreg>AG1</cAgreg></rastro>"},
    {"fuel",
     {"LA|320102001|GASOLINA C COMUM|||||CODIF1|20.0000|SP|"},
     "comb",
     "<comb><cProdANP>320102001</cProdANP><descANP>GASOLINA C COMUM</descANP>"
     "<CODIF>CODIF1</CODIF><qTemp>20.0000</qTemp><UFCons>SP</UFCons></comb>"},
};

// The whole element is compared as text, so a missing, additional or misplaced child fails the
// case, and an absent element gives "" and fails too. In "PIS other, base and rate completed", Q05
// brings the CST and the value 0.65 with base and rate empty, and Q07 then supplies 100.00 and
// 0.65. The XML must hold all of them in one PISOutr group.
TEST_F(ImportadorItensTest, FragmentTable) {
  for (const CasoItem& caso : kCasos) {
    // All the cases run in one test, so the trace is what tells which row a mismatch belongs to.
    SCOPED_TRACE(caso.nome);
    const std::string xml = Gerar(caso.registros, caso.simples);
    EXPECT_EQ(Elemento(xml, caso.elemento), caso.esperado);
  }
}

TEST_F(ImportadorItensTest, ProductRules) {
  // Several records touch the same product, so their order counts: I05 sets order PED1 and item 10
  // before I60 changes only the item, to 20. Likewise I05C comes after the product's own 100.00
  // and overrides it.
  Gerar({"I05|PED1|10|", "I05C|1234567|99.50|", "I05D|s|", "I05E|11444777000161|", "I05F|SP123456|",
         "I60||20|", "M|12.34|"});
  const TProd& p = Item().Prod;
  EXPECT_EQ(p.vProd, Decimal4::Parse("99.50"));  // I05C replaces the product's value
  EXPECT_EQ(p.CEST, "1234567");
  // The record carries a lower-case "s", so the flag is accepted in either case.
  EXPECT_EQ(p.indEscala, ieRelevante);
  EXPECT_EQ(p.CNPJFab, "11444777000161");
  EXPECT_EQ(p.cBenef, "SP123456");
  EXPECT_EQ(p.xPed, "PED1");  // I60 keeps what its empty field does not replace
  EXPECT_EQ(p.nItemPed, "20");
  EXPECT_EQ(Item().Imposto.vTotTrib, Decimal4::Parse("12.34"));
  // The TXT says 2.0000; the comparison is by value, not by the digits written.
  EXPECT_EQ(p.qCom, Decimal4::Parse("2"));
  EXPECT_EQ(p.vUnCom, 50.0);

  // An empty flag counts as "N": only an explicit yes makes the scale relevant.
  const std::pair<const char*, TkdwIndEscala> escalas[] = {{"N", ieNaoRelevante},
                                                           {"", ieNaoRelevante}};
  for (const auto& [campo, valor] : escalas) {
    Gerar({std::string("I05D|") + campo + "|"});
    EXPECT_EQ(Item().Prod.indEscala, valor);
  }
  // Here the order number is empty from the start, so there is no earlier value to keep, unlike
  // the I60 record above.
  Gerar({"I05|||"});
  EXPECT_EQ(Item().Prod.xPed, "");
}

// A code that contains "jox" is replaced, whatever its case and wherever it stands: "789jox123"
// and "JOX" both become "SEM GTIN", as does an empty field. The numeric code passes through
// unchanged.
TEST_F(ImportadorItensTest, GtinMarkedUnknownOrEmptyIsWrittenSemGtin) {
  const std::pair<const char*, const char*> casos[] = {{"7891234567895", "7891234567895"},
                                                       {"789jox123", "SEM GTIN"},
                                                       {"JOX", "SEM GTIN"},
                                                       {"", "SEM GTIN"}};
  for (const auto& [campo, gtin] : casos) {
    SCOPED_TRACE(campo);
    auto linhas = Fixture("nfe_partes.txt");
    linhas.push_back("H|1||");
    // The code goes into both GTIN fields of the record, the commercial and the taxable one,
    // because the rule has to hold for each of them. Gerar cannot be used here, as its product
    // record is fixed.
    linhas.push_back(std::string("I|001|") + campo + "|P|61091000||5102|UN|1|1|1|" + campo +
                     "|UN|1|1|||||1|");
    contexto_.previa = true;
    Importar(linhas);
    EXPECT_EQ(Item().Prod.cEAN, gtin);
    EXPECT_EQ(Item().Prod.cEANTrib, gtin);
  }
}

TEST_F(ImportadorItensTest, IcmsRecordRules) {
  // The comparisons with TICMS() in this test mean "left as a new object has it", so they keep
  // holding if the default value changes.
  Gerar({"N02|0|41|"});
  EXPECT_EQ(Item().Imposto.ICMS.CST, cst00);  // the id decides, not field 3
  // 45 is not a code that N06 takes, so the CST is left at its default and no message is raised.
  // The fragment table has the codes 40, 41 and 50, which it does take.
  Gerar({"N06|0|45|"});
  EXPECT_EQ(Item().Imposto.ICMS.CST, TICMS().CST);
  // The same method code 6 is ignored in N09 but accepted in N03 just below: each record has its
  // own table of codes. It is field 12 here and field 11 in N03.
  Gerar({"N09|0|70|3||||||||6|"});
  EXPECT_EQ(Item().Imposto.ICMS.modBCST, TICMS().modBCST);
  Gerar({"N03|0|10|3|||||||6|"});
  EXPECT_EQ(Item().Imposto.ICMS.modBCST, dbisValordaOperacao);
  // Of N10A only the origin is taken; the CST and the base 100.00 leave no trace in the item.
  Gerar({"N10A|2|10|3|100.00|"});
  EXPECT_EQ(Item().Imposto.ICMS.orig, oeEstrangeiraAdquiridaBrasil);
  EXPECT_EQ(Item().Imposto.ICMS.vBC, Decimal4());
  EXPECT_EQ(Item().Imposto.ICMS.CST, TICMS().CST);
  // NA with an empty field 2 is no ICMS record.
  auto linhas = Fixture("nfe_partes.txt");
  // No product record follows, so NA is the tenth line of the TXT, which is the line the message
  // must name.
  linhas.push_back("H|1||");
  linhas.push_back("NA||100.00|");
  contexto_.previa = true;
  Importar(linhas);
  // The window was renewed by the last Gerar and nothing was recorded since, so this message has
  // to be the only one.
  EXPECT_THAT(janela_.mensagens,
              ElementsAre("Erro grave, no arquivo 0000123.txt 1 registro não era esperado !!!"
                          "\rLinha 10, Registro: NA"));
}

// Each tax record accepts only its own codes: O07 takes 00 but not 51, and Q05 takes 70 but not
// 68. A code it does not take leaves the default in place and raises no message.
TEST_F(ImportadorItensTest, OtherTaxRules) {
  Gerar({"O07|00|1.00|"});
  EXPECT_EQ(Item().Imposto.IPI.CST, ipi00);
  Gerar({"O07|51|1.00|"});
  EXPECT_EQ(Item().Imposto.IPI.CST, TIPI().CST);
  // The seal count must be a plain whole number. "1000" is read here, while "1.000" is one of the
  // failures tested further down.
  Gerar({"O||||1000||"});
  EXPECT_EQ(Item().Imposto.IPI.qSelo, 1000);
  Gerar({"Q05|70|||"});
  EXPECT_EQ(Item().Imposto.PIS.CST, pis70);
  Gerar({"Q05|68|||"});
  EXPECT_EQ(Item().Imposto.PIS.CST, TPIS().CST);
  Gerar({"UA|50.00|5.00|"});
  EXPECT_EQ(Item().pDevol, Decimal4::Parse("50"));
  EXPECT_EQ(Item().vIPIDevol, Decimal4::Parse("5"));
}

TEST_F(ImportadorItensTest, ImportDeclarationRules) {
  // Both declarations come before both additions, which is the arrangement that shows where the
  // additions go.
  Gerar({"I18|DI1|||||||||||", "I18|DI2|||||||||||", "I25|1|1||||", "I25|2|1||||"});
  const TProd& p = Item().Prod;
  ASSERT_EQ(p.DI.Count(), 2);
  EXPECT_EQ(p.DI.Items(0).adi.Count(), 2);  // every addition lands in the first declaration
  EXPECT_EQ(p.DI.Items(1).adi.Count(), 0);
  // The transport field of the declaration is empty, so the value stays the one a new declaration
  // starts with.
  EXPECT_EQ(p.DI.Items(0).tpViaTransp, TDICollectionItem().tpViaTransp);
}

// Covers records that stop the import with an error, and the text the window is then told to
// search for so the user can find the bad field.
TEST_F(ImportadorItensTest, FailuresOfItemRecords) {
  struct Caso {
    std::vector<std::string> registros;
    std::string erro;
    // This is the field as the TXT has it. The error text shows the point as a comma, so "1.5x" is
    // searched for while "'1,5x'" is reported.
    std::string busca;
  };
  const Caso casos[] = {
      {{"O||||1.000||"}, "'1,000' não é um valor inteiro válido", "1.000"},
      {{"UA||5.00|"}, "'' não é um valor de ponto flutuante válido", ""},
      {{"I25|1|1||||"},
       "O registro I25 da linha 11 não tem a declaração de importação (registro I18) do seu item",
       ""},
      {{"N06|0|41|", "YA02|0||10.00|"}, "'' não é um valor inteiro válido", ""},
      {{"I|1||||||UN|1.5x|"}, "'1,5x' não é um valor de ponto flutuante válido", "1.5x"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.erro);
    auto linhas = Fixture("nfe_partes.txt");
    linhas.push_back("H|1||");
    linhas.push_back(kProduto);
    linhas.insert(linhas.end(), c.registros.begin(), c.registros.end());
    // A new window starts with the search text "(não definido)", so an expected "" proves that the
    // import did set an empty search text.
    janela_ = test::JanelaGravada();
    Importar(linhas);
    EXPECT_EQ(janela_.erros, std::vector<std::string>{c.erro});
    EXPECT_EQ(janela_.busca, c.busca);
    // Each failure is reported once in the error list and also leaves exactly one message.
    ASSERT_EQ(janela_.mensagens.size(), 1u);
  }
}

// The notes about the FCP amounts are put before the text given in the "H" record. Amounts use a
// point for thousands and a comma for decimals, so 1234.50 becomes "1.234,50".
TEST_F(ImportadorItensTest, ItemNotesBeforeTheItemsText) {
  auto linhas = Fixture("nfe_partes.txt");
  linhas.push_back("H|1|TEXTO DO ITEM|");
  linhas.push_back(kProduto);
  linhas.push_back("N02|0|00|3|1234.50|2.00|24.69|2.00|24.69|");
  // N02 and N03 both state the 2.00 rate and the 24.69 value, which is 2% of 1234.50, yet the
  // expected text has each of them once. The base notes need N03, since N02 has no field for them.
  linhas.push_back("N03|0|10|3||||1234.50|2.00|24.69|||||||1000.00|1.00|10.00|");
  linhas.push_back("Q04|07|");
  linhas.push_back("S04|07|");
  contexto_.previa = true;
  Importar(linhas);
  EXPECT_EQ(Item().infAdProd,
            "(vBCFCP=R$ 1.234,50) (pFCP= 2,00%) (vFCP=R$ 24,69) (vBCFCPST=R$ 1.000,00) "
            "(pFCPST= 1,00%) (vFCPST=R$ 10,00) TEXTO DO ITEM");

  // The second import is still a preview, because contexto_.previa was set above. The FCP value is
  // 0, so only the rate is noted, and with no item text the space after the note remains.
  linhas = Fixture("nfe_partes.txt");
  linhas.push_back("H|1||");
  linhas.push_back(kProduto);
  linhas.push_back("N02|0|00|3|100.00|18.00|18.00|2.00|0|");
  linhas.push_back("O||||||999|");
  Importar(linhas);
  EXPECT_EQ(Item().infAdProd, "(pFCP= 2,00%) ");
}

TEST_F(ImportadorItensTest, ItemsWithoutATaxRecordAfterTheirIcmsKeepTheirNotesAndText) {
  // An NFC-e whose items carry only ICMS records: every item keeps its text.
  auto linhas = Fixture("nfe_partes.txt");
  // The first two items are followed by another "H" record, but the third is the last thing in the
  // TXT. Its notes must therefore be completed without any later record to trigger it.
  for (int n = 1; n <= 3; ++n) {
    linhas.push_back("H|" + std::to_string(n) + "|TEXTO " + std::to_string(n) + "|");
    linhas.push_back(kProduto);
    linhas.push_back("N02|0|00|3|100.00|18.00|18.00|2.00|2.00|");
  }
  contexto_.previa = true;
  Importar(linhas);
  // This is an ASSERT because the loop below indexes three items.
  ASSERT_EQ(NFe().Det.Count(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(Item(i).infAdProd, "(pFCP= 2,00%) (vFCP=R$ 2,00) TEXTO " + std::to_string(i + 1));
}

// One import covers the records that follow the items, each checked against its complete XML
// element. "Z" has to come after W02 here, since the notes on the totals are made from amounts
// already read.
TEST_F(ImportadorItensTest, TotalsTransportBillingPaymentNotesAndExport) {
  const std::string xml =
      Gerar({"N06|0|41|", "W|",
             "W02|100.00|18.00|1.50|0|0|0|0|0|0|5.00|0|100.00|10.00|1.00|2.00|0|0|0|1.65|7.60|3.00|"
             "117.00|12.34|",
             "X|2|", "X03|TRANSPORTADORA LTDA|110042490114|RUA X, 10|SAO PAULO|SP|",
             "X04|11444777000161|", "X18|ABC1D23|SP|RNTC1|", "X26|2|CAIXA|ACME|1-2|10.500|11.250|",
             "X26|1|PALETE|||5|6|", "Y02|FAT001|117.00|0|117.00|", "Y07|001|2024-06-10|58.50|",
             "Y07|002|2024-07-10|58.50|", "YA02||15|117.00||||", "YA02|0|3|0.00|1|||",
             "Z|TEXTO DO FISCO|INFORMACOES COMPLEMENTARES|", "ZA|SP|SANTOS|CAMPINAS|"});
  // The values are those of the W02 record, 117.00 for vNF included. Its fields 5 to 7 are zero
  // and have no element here, whereas other zeros, such as vBCST and vST, are written as 0.00.
  EXPECT_EQ(Elemento(xml, "ICMSTot"),
            "<ICMSTot><vBC>100.00</vBC><vICMS>18.00</vICMS><vICMSDeson>1.50</vICMSDeson>"
            "<vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
            "<vST>0.00</vST><vFCPST>5.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
            "<vProd>100.00</vProd><vFrete>10.00</vFrete><vSeg>1.00</vSeg><vDesc>2.00</vDesc>"
            "<vII>0.00</vII><vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>1.65</vPIS>"
            "<vCOFINS>7.60</vCOFINS><vOutro>3.00</vOutro><vNF>117.00</vNF>"
            "<vTotTrib>12.34</vTotTrib></ICMSTot>");
  // X04 arrives after X03, yet its CNPJ is written before the name, so the XML follows the
  // layout's order and not that of the records. The second volume has no brand or number and those
  // elements are left out; its weights 5 and 6 gain three decimals.
  EXPECT_EQ(Elemento(xml, "transp"),
            "<transp><modFrete>2</modFrete><transporta><CNPJ>11444777000161</CNPJ>"
            "<xNome>TRANSPORTADORA LTDA</xNome><IE>110042490114</IE><xEnder>RUA X, 10</xEnder>"
            "<xMun>SAO PAULO</xMun><UF>SP</UF></transporta><veicTransp><placa>ABC1D23</placa>"
            "<UF>SP</UF><RNTC>RNTC1</RNTC></veicTransp><vol><qVol>2</qVol><esp>CAIXA</esp>"
            "<marca>ACME</marca><nVol>1-2</nVol><pesoL>10.500</pesoL><pesoB>11.250</pesoB></vol>"
            "<vol><qVol>1</qVol><esp>PALETE</esp><pesoL>5.000</pesoL><pesoB>6.000</pesoB></vol>"
            "</transp>");
  // The invoice discount of 0 is still written, as 0.00. The two instalments of 58.50 add up to
  // the 117.00 of the invoice.
  EXPECT_EQ(Elemento(xml, "cobr"),
            "<cobr><fat><nFat>FAT001</nFat><vOrig>117.00</vOrig><vDesc>0.00</vDesc>"
            "<vLiq>117.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc>"
            "<vDup>58.50</vDup></dup><dup><nDup>002</nDup><dVenc>2024-07-10</dVenc>"
            "<vDup>58.50</vDup></dup></cobr>");
  // Type "3" is written with two digits, and a payment of 0.00 is kept. The 1 in the second
  // record's fifth field does not produce a card group.
  EXPECT_EQ(Elemento(xml, "pag"),
            "<pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>117.00</vPag></detPag>"
            "<detPag><indPag>0</indPag><tPag>03</tPag><vPag>0.00</vPag></detPag></pag>");
  // Field 2 of "Z" never reaches the XML; the totals' notes carry the currency symbol.
  EXPECT_EQ(Elemento(xml, "infAdic"),
            "<infAdic><infAdFisco>(W06a=R$ 5,00)</infAdFisco>"
            "<infCpl>INFORMACOES COMPLEMENTARES</infCpl></infAdic>");
  // The model keeps the space that follows each note, while the XML above has the text without it.
  EXPECT_EQ(NFe().InfAdic.infAdFisco, "(W06a=R$ 5,00) ");
  EXPECT_EQ(Elemento(xml, "exporta"),
            "<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>SANTOS</xLocExporta>"
            "<xLocDespacho>CAMPINAS</xLocDespacho></exporta>");
  EXPECT_EQ(NFe().pag.Items(0).indPag, ipPrazo);  // an empty indicator
  EXPECT_EQ(NFe().pag.Items(0).tpIntegra, tiNaoInformado);
}

// Both counts are far above 2147483647, the largest value of a 32-bit integer. They only survive
// if every step from the TXT to the XML uses a 64-bit type.
TEST_F(ImportadorItensTest, CountsOfTheLayoutsWholeRange) {
  // Volumes of 15 digits and seals of 12, as the layout allows them.
  const std::string xml = Gerar(
      {"N06|0|41|", "O||||999999999999|999|", "O08|53|", "X|2|", "X26|999999999999999|CX||||"});
  EXPECT_EQ(NFe().Transp.Vol.Items(0).qVol, 999999999999999LL);
  EXPECT_EQ(Item().Imposto.IPI.qSelo, 999999999999LL);
  EXPECT_THAT(xml, ::testing::HasSubstr("<qVol>999999999999999</qVol>"));
  EXPECT_THAT(xml, ::testing::HasSubstr("<qSelo>999999999999</qSelo>"));
}

TEST_F(ImportadorItensTest, CardPaymentFields) {
  // The integration type is never taken from the TXT.
  Gerar({"N06|0|41|", "YA02|1|4|10.00|1|11444777000161|2|"});
  // Field 5 of the record holds 1, but the model still says not informed. The CNPJ and the brand
  // after it are read from their own fields, so they must not shift.
  const TpagCollectionItem& p = NFe().pag.Items(0);
  EXPECT_EQ(p.indPag, ipPrazo);
  EXPECT_EQ(p.tPag, fpCartaoDebito);
  EXPECT_EQ(p.tpIntegra, tiNaoInformado);
  EXPECT_EQ(p.CNPJ, "11444777000161");
  EXPECT_EQ(p.tBand, bcMasterCard);
}

// "014" checks that the type is read as a number: the leading zero is dropped and the code comes
// back as "14".
TEST_F(ImportadorItensTest, PaymentTypesOfTheCurrentLayoutReachTheDocument) {
  // The codes below were added to the layout after the importer's first table: a PIX sale read
  // as cash would be a wrong declaration.
  const std::pair<const char*, const char*> casos[] = {
      {"16", "16"}, {"17", "17"}, {"18", "18"}, {"19", "19"}, {"20", "20"}, {"014", "14"}};
  for (const auto& [txt, codigo] : casos) {
    Gerar({"N06|0|41|", std::string("YA02|0|") + txt + "|10.00||||"});
    EXPECT_EQ(FormaPagamentoToCodigo(NFe().pag.Items(0).tPag), codigo) << txt;
  }
}

// 21 is one above the highest code of the previous test. Unlike an empty type it raises no error,
// and the rest of the record is still read, as the indicator 0 shows.
TEST_F(ImportadorItensTest, PaymentTypeOutsideTheTableKeepsTheDefault) {
  Gerar({"N06|0|41|", "YA02|0|21|10.00||||"});
  EXPECT_EQ(NFe().pag.Items(0).tPag, TpagCollectionItem().tPag);
  EXPECT_EQ(NFe().pag.Items(0).indPag, ipVista);
}

TEST_F(ImportadorItensTest, TotalsNotesNeedTheTotalsFirst) {
  // "Z" comes before W02 here, so the 3.10 is not yet known when the notes are made and none is
  // written, not even after the totals arrive.
  Gerar({"N06|0|41|", "Z||OBS|", "W02|0|0|0|0|0|0|3.10|0|0|0|0|100.00|"});
  EXPECT_EQ(NFe().InfAdic.infAdFisco, "");
  // Field 8 gives the W04h note and field 12 the W06b note. The zero in field 11, which gives W06a
  // in the test of the totals, leaves no note.
  Gerar({"N06|0|41|", "W02|0|0|0|0|0|0|1234.5|0|0|0|2|100.00|", "Z||OBS|"});
  EXPECT_EQ(NFe().InfAdic.infAdFisco, "(W04h=R$ 1.234,50) (W06b=R$ 2,00) ");
}

}  // namespace
}  // namespace jox
