/*
 * Checks how the product part of each item of an NF-e or NFC-e is written to XML, from import,
 * export, medicine, vehicle, weapon and fuel groups to number formats and alerts. A test takes a
 * ready note from the factory, changes a few fields of the model, runs it through Gerar, and
 * compares the resulting xml, alertas and ok with text typed by hand. The parameterized suite
 * passes whole sample notes to a shared check, while the plain tests pin exact fragments, so a
 * change in tag order or decimals breaks them. The later table of broken fields relies on one
 * rule: bad content adds alerts but does not stop the writing. Each test builds its own note, so
 * no state passes between tests.
 */
#include <functional>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

using test::AlertasCom;
using test::Contar;
using test::D;
using test::Geracao;
using test::Gerar;
using test::Item;
using test::Trecho;
using test::Variante;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Empty fixture: it exists only to bind the Variante parameter type, so that one TEST_P body can
// run for each kind of item.
class TNFeWItensSchema : public ::testing::TestWithParam<Variante> {};

TEST_P(TNFeWItensSchema, ValidaSemAlertas) {
  test::EsperarVarianteValida(GetParam());
}

// A Variante holds a case name, a factory function and the tags that the case is about. The
// function is passed uncalled, so no note is built while the tests are being registered. The last
// argument turns each case into a test name, and GoogleTest needs those names to be unique within
// the suite and made of plain identifier characters.
INSTANTIATE_TEST_SUITE_P(
    TNFeWItens, TNFeWItensSchema,
    ::testing::Values(
        Variante{"Importacao", test::NFeItensImportacao, {"<DI>", "<adi>", "<II>"}},
        Variante{
            "Exportacao",
            test::NFeItensExportacao,
            {"<NVE>", "<CEST>", "<indEscala>", "<CNPJFab>", "<cBenef>", "<exportInd>", "<nFCI>"}},
        Variante{"Medicamento", test::NFeItensMedicamento, {"<rastro>", "<med>"}},
        Variante{"Veiculo", test::NFeItensVeiculo, {"<veicProd>"}},
        Variante{"Arma", test::NFeItensArma, {"<arma>"}},
        Variante{"Combustivel", test::NFeItensCombustivel, {"<comb>", "<CIDE>", "<encerrante>"}},
        Variante{"RECOPI", test::NFeItensRECOPI, {"<nRECOPI>"}}),
    test::NomeDaVariante());

// Fragments below are typed from the layout tables: tags, order and formats.

TEST(TNFeWItens, ProdCompletoDeExportacao) {
  TNFe nfe = test::NFeItensExportacao();
  // The number comes from the factory instead of being typed here, so the expected text follows
  // the helper. The comparison holds only while the fixture fills its nDraw fields from the same
  // value.
  const std::string draw = test::NumeroDrawbackValido();
  const Geracao g = Gerar(nfe);
  // The whole prod element is compared, so an extra, missing or moved tag fails. The three
  // detExport entries cover three shapes: drawback plus exportInd, drawback alone, and an entry
  // with nothing filled in, which still yields an empty detExport pair instead of being skipped.
  EXPECT_EQ(Trecho(g.xml, "<prod>", "</prod>"),
            "<prod><cProd>CAM-001</cProd><cEAN>SEM GTIN</cEAN><xProd>CAMISETA DE ALGODAO</xProd>"
            "<NCM>61091000</NCM><NVE>AA0001</NVE><NVE>BC1234</NVE><CEST>2803800</CEST>"
            "<indEscala>N</indEscala><CNPJFab>45997418000153</CNPJFab><cBenef>SP800001</cBenef>"
            "<EXTIPI>01</EXTIPI><CFOP>7101</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
            "<vUnCom>10.0000000000</vUnCom><vProd>20.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
            "<uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>10.0000000000</vUnTrib>"
            "<vFrete>5.00</vFrete><vSeg>1.00</vSeg><vDesc>2.00</vDesc><vOutro>0.50</vOutro>"
            "<indTot>1</indTot>"
            "<detExport><nDraw>" +
                draw + "</nDraw><exportInd><nRE>" + test::NumeroREValido() + "</nRE><chNFe>" +
                test::kChaveBase55 +
                "</chNFe><qExport>2.0000</qExport></exportInd></detExport>"
                "<detExport><nDraw>" +
                draw +
                "</nDraw></detExport><detExport></detExport>"
                "<xPed>PED-2024-77</xPed><nItemPed>12</nItemPed>"
                "<nFCI>B01F70AF-10BF-4B1F-848C-65FF57F616FE</nFCI></prod>");
}

TEST(TNFeWItens, DeclaracoesDeImportacaoComAdicoes) {
  TNFe nfe = test::NFeItensImportacao();
  const std::string di = test::NumeroDIValido();
  const Geracao g = Gerar(nfe);
  // The road transport leaves its zero AFRMM out; the sea transport carries it.
  EXPECT_EQ(Trecho(g.xml, "<DI>", "</prod>"),
            "<DI><nDI>" + di +
                "</nDI><dDI>2024-05-02</dDI><xLocDesemb>PORTO DE SANTOS</xLocDesemb>"
                "<UFDesemb>SP</UFDesemb><dDesemb>2024-05-06</dDesemb><tpViaTransp>1</tpViaTransp>"
                "<vAFRMM>25.00</vAFRMM><tpIntermedio>2</tpIntermedio><CNPJ>45997418000153</CNPJ>"
                "<UFTerceiro>RJ</UFTerceiro><cExportador>EXP-0042</cExportador>"
                "<adi><nAdicao>1</nAdicao><nSeqAdic>1</nSeqAdic>"
                "<cFabricante>FABRICA SHENZHEN</cFabricante><vDescDI>1.50</vDescDI><nDraw>" +
                test::NumeroDrawbackValido() +
                "</nDraw></adi>"
                "<adi><nAdicao>1</nAdicao><nSeqAdic>2</nSeqAdic>"
                "<cFabricante>FABRICA SHENZHEN</cFabricante></adi></DI><DI><nDI>" +
                di +
                "</nDI><dDI>2024-05-03</dDI><xLocDesemb>URUGUAIANA</xLocDesemb>"
                "<UFDesemb>RS</UFDesemb><dDesemb>2024-05-04</dDesemb><tpViaTransp>7</tpViaTransp>"
                "<tpIntermedio>1</tpIntermedio><cExportador>EXP-0043</cExportador>"
                "<adi><nAdicao>2</nAdicao><nSeqAdic>1</nSeqAdic>"
                "<cFabricante>FABRICA MONTEVIDEO</cFabricante></adi></DI></prod>");
}

TEST(TNFeWItens, AFRMMZeroObrigatorioSoNaViaMaritima) {
  TNFe nfe = test::NFeItensImportacao();
  // A default Decimal4 is zero. On the first declaration, which has tpViaTransp 1, that zero must
  // still come out as 0.00, whereas the second one, with tpViaTransp 7, goes straight to
  // tpIntermedio.
  nfe.Det.Items(0).Prod.DI.Items(0).vAFRMM = Decimal4();
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<tpViaTransp>1</tpViaTransp><vAFRMM>0.00</vAFRMM>"
                               "<tpIntermedio>2</tpIntermedio>"));
  EXPECT_THAT(g.xml, HasSubstr("<tpViaTransp>7</tpViaTransp><tpIntermedio>1</tpIntermedio>"));
  EXPECT_THAT(g.alertas, IsEmpty());
}

TEST(TNFeWItens, RastroEMedicamentos) {
  TNFe nfe = test::NFeItensMedicamento();
  const Geracao g = Gerar(nfe);
  // The first item has two batches, and the second batch has no cAgreg, so that tag must vanish
  // instead of being written empty. Quantities carry three decimals: 1.5 becomes 1.500. The
  // closing prod tag in the fragment proves that nothing follows med.
  EXPECT_THAT(Item(g.xml, 1),
              HasSubstr("<indTot>1</indTot>"
                        "<rastro><nLote>L2024A</nLote><qLote>1.500</qLote><dFab>2024-01-15</dFab>"
                        "<dVal>2026-01-15</dVal><cAgreg>AGR01</cAgreg></rastro>"
                        "<rastro><nLote>L2024B</nLote><qLote>0.500</qLote><dFab>2024-02-01</dFab>"
                        "<dVal>2026-02-01</dVal></rastro>"
                        "<med><cProdANVISA>1234567890123</cProdANVISA><vPMC>35.90</vPMC></med>"
                        "</prod>"));
  // With ISENTO as the code, xMotivoIsencao appears between the code and the price. The first item
  // has a numeric code and goes directly from cProdANVISA to vPMC.
  EXPECT_THAT(Item(g.xml, 2),
              HasSubstr("<med><cProdANVISA>ISENTO</cProdANVISA>"
                        "<xMotivoIsencao>MEDICAMENTO ISENTO DE REGISTRO</xMotivoIsencao>"
                        "<vPMC>12.00</vPMC></med></prod>"));
}

TEST(TNFeWItens, MedicamentosAbaixoDe400TrazemOLoteEAceitamVarios) {
  TNFe nfe = test::NFeItensMedicamento();
  // The version is changed after the note is built for another layout, so the batch fields that
  // med needs at 3.10 must be filled in by the lines below.
  nfe.infNFe.SetVersao(3.10);
  // Item 2 loses its medicine so that the search for ID:K alerts at the end concerns only the two
  // entries of item 1.
  nfe.Det.Items(1).Prod.med.Clear();
  TmedCollection& med = nfe.Det.Items(0).Prod.med;
  med.Items(0).nLote = "L1";
  med.Items(0).qLote = D("3");
  med.Items(0).dFab = EncodeDate(2019, 1, 2);
  med.Items(0).dVal = EncodeDate(2021, 1, 2);
  med.New() = med.Items(0);
  const Geracao g = Gerar(nfe);
  // Below 4.00 the batch data sits inside med itself and cProdANVISA is not written. The same text
  // is expected twice in a row because the entry is duplicated above. At 4.00 a second med raises
  // the limit alert, as the table of broken fields shows.
  const std::string umMed =
      "<med><nLote>L1</nLote><qLote>3.000</qLote><dFab>2019-01-02</dFab>"
      "<dVal>2021-01-02</dVal><vPMC>35.90</vPMC></med>";
  // No batches (rastro) below 4.00 either.
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<indTot>1</indTot>" + umMed + umMed + "</prod>"));
  EXPECT_THAT(AlertasCom(g.alertas, "ID:K"), IsEmpty());
}

TEST(TNFeWItens, Veiculo) {
  TNFe nfe = test::NFeItensVeiculo();
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1),
              HasSubstr("<indTot>1</indTot><veicProd><tpOp>1</tpOp>"
                        "<chassi>9BWZZZ377VT004251</chassi><cCor>0001</cCor><xCor>PRATA</xCor>"
                        "<pot>110</pot><cilin>1598</cilin><pesoL>1100</pesoL><pesoB>1500</pesoB>"
                        "<nSerie>123456789</nSerie><tpComb>16</tpComb><nMotor>CFZ123456</nMotor>"
                        "<CMT>1500.0000</CMT><dist>2470</dist><anoMod>2024</anoMod>"
                        "<anoFab>2023</anoFab><tpPint>M</tpPint><tpVeic>6</tpVeic>"
                        "<espVeic>1</espVeic><VIN>N</VIN><condVeic>1</condVeic><cMod>123456</cMod>"
                        "<cCorDENATRAN>10</cCorDENATRAN><lota>5</lota><tpRest>0</tpRest>"
                        "</veicProd></prod>"));
}

TEST(TNFeWItens, VeiculoSemChassiNaoEscreveOGrupo) {
  TNFe nfe = test::NFeItensVeiculo();
  // The chassis is what decides whether veicProd is written. Three spaces must count as empty, so
  // the group disappears even though the other vehicle fields are still filled in.
  nfe.Det.Items(0).Prod.veicProd.chassi = "   ";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, Not(HasSubstr("veicProd")));
}

TEST(TNFeWItens, Armas) {
  TNFe nfe = test::NFeItensArma();
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1),
              HasSubstr("<indTot>1</indTot>"
                        "<arma><tpArma>0</tpArma><nSerie>SN123</nSerie><nCano>CN456</nCano>"
                        "<descr>PISTOLA CALIBRE .380</descr></arma>"
                        "<arma><tpArma>1</tpArma><nSerie>SN124</nSerie><nCano>CN457</nCano>"
                        "<descr>CARABINA CALIBRE 5.56</descr></arma></prod>"));
}

TEST(TNFeWItens, CombustivelGLPComCIDEEEncerrante) {
  TNFe nfe = test::NFeItensCombustivel();
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1),
              HasSubstr("<indTot>1</indTot><comb><cProdANP>210203001</cProdANP>"
                        "<descANP>GLP</descANP><pGLP>60.0000</pGLP><pGNn>30.5000</pGNn>"
                        "<pGNi>9.5000</pGNi><vPart>120.00</vPart><CODIF>123456789</CODIF>"
                        "<qTemp>13.0000</qTemp><UFCons>SP</UFCons>"
                        "<CIDE><qBCProd>13.0000</qBCProd><vAliqProd>0.1000</vAliqProd>"
                        "<vCIDE>1.30</vCIDE></CIDE>"
                        "<encerrante><nBico>1</nBico><nBomba>2</nBomba><nTanque>3</nTanque>"
                        "<vEncIni>1000.000</vEncIni><vEncFin>1013.000</vEncFin></encerrante>"
                        "</comb></prod>"));
  // Not GLP: no percentages; no CODIF, qTemp, CIDE or encerrante without values.
  EXPECT_THAT(Item(g.xml, 2), HasSubstr("<indTot>1</indTot><comb><cProdANP>320102001</cProdANP>"
                                        "<descANP>GASOLINA C COMUM</descANP><UFCons>RJ</UFCons>"
                                        "</comb></prod>"));
}

TEST(TNFeWItens, PercentuaisDoGLP) {
  TNFe nfe = test::NFeItensCombustivel();
  // A reference into the note, so the assignments below change what Gerar will read. The three
  // percentages do not add up to 100, and this test looks only at their format, not at the alerts.
  TComb& glp = nfe.Det.Items(0).Prod.comb;
  glp.pGLP = D("100");
  glp.pGNn = D("99.5");
  glp.pGNi = Decimal4();
  const Geracao g = Gerar(nfe);
  // 100 with two decimals (optional); anything else with four and required, 0 included.
  EXPECT_THAT(g.xml, HasSubstr("<descANP>GLP</descANP><pGLP>100.00</pGLP><pGNn>99.5000</pGNn>"
                               "<pGNi>0.0000</pGNi><vPart>120.00</vPart>"));
}

TEST(TNFeWItens, CombustivelSemCodigoANPNaoEscreveOGrupo) {
  TNFe nfe = test::NFeItensCombustivel();
  // A zero cProdANP switches the whole comb group off. Both items must be cleared because the
  // search below covers the complete XML.
  nfe.Det.Items(0).Prod.comb.cProdANP = 0;
  nfe.Det.Items(1).Prod.comb.cProdANP = 0;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, Not(HasSubstr("<comb>")));
}

TEST(TNFeWItens, LeiauteAnteriorA200) {
  TNFe nfe = test::NFeItensCombustivel();
  nfe.infNFe.SetVersao(1.10);
  // The second item is used because it is the non-GLP fuel, which starts without CIDE values, so
  // the groups expected below come from the assignments made here.
  TDetCollectionItem& item = nfe.Det.Items(1);
  TComb& comb = item.Prod.comb;
  comb.pMixGN = D("12.5");
  comb.CIDE.vCIDE = D("0.50");
  comb.ICMS.vBCICMS = D("100");
  comb.ICMS.vICMS = D("18");
  comb.ICMSInter.vICMSSTDest = D("9");
  comb.ICMSCons.UFcons = "MG";
  // Vehicle data is copied into the fuel item so that one note exercises both old layouts. Below
  // 2.00 the values that the Veiculo test sees as cilin 1598 and CMT 1500.0000 appear as CM3 and
  // CMKG, and veicProd ends at cMod.
  item.Prod.veicProd = test::NFeItensVeiculo().Det.Items(0).Prod.veicProd;
  item.Prod.vUnCom = 1.5;
  const Geracao g = Gerar(nfe);
  const std::string det = Item(g.xml, 2);
  // The unit price has four decimals here, while the 4.00 tests expect ten: 1.5 becomes 1.5000
  // instead of 1.5000000000.
  EXPECT_THAT(det, HasSubstr("<vUnCom>1.5000</vUnCom>"));
  EXPECT_THAT(det, Not(HasSubstr("<indTot>")));
  EXPECT_THAT(det, HasSubstr("<CM3>1598</CM3>"));
  EXPECT_THAT(det, HasSubstr("<CMKG>1500.0000</CMKG>"));
  EXPECT_THAT(det, HasSubstr("<cMod>123456</cMod></veicProd>"));
  // The fuel ICMS groups take the place of UFCons and encerrante.
  EXPECT_THAT(det,
              HasSubstr("<comb><cProdANP>320102001</cProdANP><pMixGN>12.5000</pMixGN>"
                        "<CIDE><qBCProd>0.0000</qBCProd><vAliqProd>0.0000</vAliqProd>"
                        "<vCIDE>0.50</vCIDE></CIDE>"
                        "<ICMSComb><vBCICMS>100.00</vBCICMS><vICMS>18.00</vICMS>"
                        "<vBCICMSST>0.00</vBCICMSST><vICMSST>0.00</vICMSST></ICMSComb>"
                        "<ICMSInter><vBCICMSSTDest>0.00</vBCICMSSTDest>"
                        "<vICMSSTDest>9.00</vICMSSTDest></ICMSInter>"
                        "<ICMSCons><vBCICMSSTCons>0.00</vBCICMSSTCons>"
                        "<vICMSSTCons>0.00</vICMSSTCons><UFCons>MG</UFCons></ICMSCons></comb>"));
}

TEST(TNFeWItens, NumeroDoItemVemDoModelo) {
  TNFe nfe = test::NFeBase55();
  // The number is set to 3 on the only item, so a writer that counted positions would produce 1
  // and fail both checks.
  nfe.Det.Items(0).Prod.nItem = 3;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<det nItem=\"3\"><prod><cProd>CAM-001</cProd>"));
  EXPECT_THAT(g.xml, Not(HasSubstr("<det nItem=\"1\">")));
}

TEST(TNFeWItens, DescricaoDeHomologacaoSoNoPrimeiroItemDaNFCe) {
  // This text replaces the product description only when three conditions meet: an NFC-e, a test
  // environment and the first item. The test removes them one at a time: the second item, then an
  // NF-e, then an NFC-e in production each keep their own description.
  const char* kTexto =
      "<xProd>NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL"
      "</xProd>";
  TNFe nfce = test::NFeBase65();
  test::NovoItem(nfce, 2);
  Geracao g = Gerar(nfce);
  EXPECT_THAT(Item(g.xml, 1), HasSubstr(kTexto));
  EXPECT_THAT(Item(g.xml, 2), HasSubstr("<xProd>CAMISETA DE ALGODAO</xProd>"));

  TNFe nfe = test::NFeBase55();
  g = Gerar(nfe);
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<xProd>CAMISETA DE ALGODAO</xProd>"));

  nfce = test::NFeBase65();
  nfce.Ide.tpAmb = taProducao;
  g = Gerar(nfce);
  EXPECT_THAT(Item(g.xml, 1), HasSubstr("<xProd>CAMISETA DE ALGODAO</xProd>"));
}

TEST(TNFeWItens, CESTEmLeiaute310) {
  TNFe nfe = test::NFeItensExportacao();
  nfe.infNFe.SetVersao(3.10);
  const Geracao g = Gerar(nfe);
  // At 3.10 CEST is followed directly by EXTIPI. The indEscala, CNPJFab and cBenef values in the
  // same fixture, which the 4.00 test expects between those two tags, are left out.
  EXPECT_THAT(g.xml, HasSubstr("<NCM>61091000</NCM><NVE>AA0001</NVE><NVE>BC1234</NVE>"
                               "<CEST>2803800</CEST><EXTIPI>01</EXTIPI>"));
  EXPECT_THAT(AlertasCom(g.alertas, "ID:I05"), IsEmpty());
}

TEST(TNFeWItens, CBenefSemCEST) {
  TNFe nfe = test::NFeBase55();
  nfe.Det.Items(0).Prod.cBenef = "SP800001";
  // The scale indicator and the manufacturer's CNPJ depend on CEST. Without it both are dropped
  // silently, with no alert, while cBenef is still written.
  nfe.Det.Items(0).Prod.indEscala = ieRelevante;
  nfe.Det.Items(0).Prod.CNPJFab = "45997418000153";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<NCM>61091000</NCM><cBenef>SP800001</cBenef><CFOP>5102</CFOP>"));
  EXPECT_THAT(g.alertas, IsEmpty());
}

TEST(TNFeWItens, CasasDecimaisDeQuantidadeEPreco) {
  TNFe nfe = test::NFeBase55();
  TProd& prod = nfe.Det.Items(0).Prod;
  prod.qCom = D("1.5");
  prod.vUnCom = 1.5;
  prod.qTrib = D("0.0001");
  // This is the smallest step that ten decimals can show. It guards against rounding to zero and
  // against scientific notation, just as 0.0001 does for the four decimals of the quantity.
  prod.vUnTrib = 0.0000000001;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<qCom>1.5000</qCom><vUnCom>1.5000000000</vUnCom>"));
  EXPECT_THAT(g.xml, HasSubstr("<qTrib>0.0001</qTrib><vUnTrib>0.0000000001</vUnTrib>"));
}

TEST(TNFeWItens, InformacaoAdicionalDoItemFechaODet) {
  TNFe nfe = test::NFeBase55();
  // The ampersand must be escaped as an entity in the output. The expected fragment also fixes the
  // position, after imposto and as the last child of det.
  nfe.Det.Items(0).infAdProd = "COR AZUL & BRANCO";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("</imposto><infAdProd>COR AZUL &amp; BRANCO</infAdProd></det>"));
}

// Broken fields: the alert lines, exactly; the document is still written in full.
struct Quebra {
  // Reported through SCOPED_TRACE, so a failure inside the shared loop tells which case it belongs
  // to.
  const char* nome;
  // Receives a fresh base note and changes it in place before generation.
  std::function<void(TNFe&)> quebrar;
  // The full list of expected alerts, in the order they are raised. An empty list also means that
  // generation must report success.
  std::vector<std::string> alertas;
  const char* aindaEscrito;  // a piece of the output that must still be there
};

// Path prefix that alerts on product fields start with. It holds item number 1, so it fits only
// the first item of a note.
const char kProd[] = "TAG:<det nItem=\"1\"><prod>";
// Shared middle part of the limit alerts. A case puts the field ID before it and the maximum after
// it, for example ID:I05a/NVE, this text, then 8 and a full stop.
const char kLimite[] =
    "(Numero do item) - Número de ocorrências maior que o máximo permitido - "
    "Máximo ";

// Appends a copy of the second declaration of the import fixture and returns a reference to the
// stored entry, so the caller can spoil single fields in place. That declaration has exactly one
// adi, a number the 101 adicoes case counts on.
TDICollectionItem& DIValida(TProd& prod) {
  TDICollectionItem& di = prod.DI.New();
  di = test::NFeItensImportacao().Det.Items(0).Prod.DI.Items(1);
  return di;
}

TEST(TNFeWItens, CamposQuebradosGeramOsAlertas) {
  // A std::string copy is needed because the table joins this prefix to string literals with +,
  // which does not work between a char array and a literal.
  const std::string prod = kProd;
  const std::string di = prod + "<DI>";
  const Quebra casos[] = {
      {"GTIN com digito errado",
       [](TNFe& n) { n.Det.Items(0).Prod.cEAN = "7891000000015"; },
       {prod + " ID:I03/cEAN(Código de Barra do Item) - Código GTIN inválido.."},
       "<cEAN>7891000000015</cEAN>"},
      {"GTIN tributavel com digito errado",
       [](TNFe& n) { n.Det.Items(0).Prod.cEANTrib = "7891000000015"; },
       {prod + " ID:I12/cEANTrib(Código de Barra do Item Tributação) - Código GTIN inválido.."},
       "<cEANTrib>7891000000015</cEANTrib>"},
      {"GTIN valido",
       [](TNFe& n) { n.Det.Items(0).Prod.cEAN = "7891000000014"; },
       {},
       "<cEAN>7891000000014</cEAN>"},
      {"GTIN vazio", [](TNFe& n) { n.Det.Items(0).Prod.cEAN = ""; }, {}, "<cEAN/>"},
      {"NVE invalido",
       [](TNFe& n) { n.Det.Items(0).Prod.NVE.New().NVE = "ABC123"; },
       {prod + " ID:I05a/NVE(Nomenclatura de Valor Aduaneiro e Estatística) - Conteúdo inválido."},
       "<NVE>ABC123</NVE>"},
      {"nove NVE",
       [](TNFe& n) {
         // Nine codes, AA0000 to AA0008, exceed the limit of 8 by one. Finding AA0008 right before
         // CFOP shows that the surplus entry is written too, and the exact alert list shows that
         // the excess is reported once.
         for (int i = 0; i < 9; ++i)
           n.Det.Items(0).Prod.NVE.New().NVE = "AA000" + std::to_string(i);
       },
       {prod + " ID:I05a/NVE" + kLimite + "8."},
       "<NVE>AA0008</NVE><CFOP>"},
      {"DI com numero e UFs invalidos",
       [](TNFe& n) {
         // Three fields of one declaration are spoiled together. The alerts must come in the order
         // in which the tags are written, not be merged or stop at the first.
         TDICollectionItem& d = DIValida(n.Det.Items(0).Prod);
         d.nDi = "123";
         d.UFDesemb = "XX";
         d.UFTerceiro = "ZZ";
       },
       {di + " ID:I19/nDI(Numero do Documento de Importação DI/DSI/DA) - Conteúdo inválido.",
        di + " ID:I22/UFDesemb(Sigla da UF onde ocorreu o Desembaraço Aduaneiro) - Conteúdo "
             "inválido.",
        di + " ID:I23e/UFTerceiro(Sigla da UF) - Conteúdo inválido."},
       "<nDI>123</nDI>"},
      {"Drawback da adicao fora do ano",
       [](TNFe& n) { DIValida(n.Det.Items(0).Prod).adi.Items(0).nDraw = "991234560"; },
       {di + "<adi> ID:I29a/nDraw(Número do Drawback) - Conteúdo inválido."},
       "<nDraw>991234560</nDraw></adi>"},
      {"101 adicoes",
       [](TNFe& n) {
         TDICollectionItem& d = DIValida(n.Det.Items(0).Prod);
         // The copied declaration already has one adi, so 100 copies bring it to 101, one above
         // the limit.
         for (int i = 0; i < 100; ++i) d.adi.New() = d.adi.Items(0);
       },
       {di + " ID:I25/adi" + kLimite + "100."},
       "</adi></DI></prod>"},
      {"101 DI",
       [](TNFe& n) {
         // Each call appends one complete, valid declaration, so the only alert left is the one
         // for the count.
         for (int i = 0; i < 101; ++i) DIValida(n.Det.Items(0).Prod);
       },
       {prod + " ID:I18/DI" + kLimite + "100."},
       "</DI></prod>"},
      {"Registro de exportacao e chave invalidos",
       [](TNFe& n) {
         TdetExportCollectionItem& e = n.Det.Items(0).Prod.detExport.New();
         e.nRE = "991234567001";
         // The key has the full 44 digits but a wrong last one: the weighted sum of the first 43
         // is 508, which leaves 2 when divided by 11, so the check digit would be 11 - 2 = 9, not
         // 8.
         e.chNFe = "35240511222333000181550010000012341123456788";
         e.qExport = Decimal4(1);
       },
       {prod + "<detExport><exportInd> ID:I53/nRE(Número do Registro de Exportação) - Conteúdo "
               "inválido.",
        prod + "<detExport><exportInd> ID:I54/chNFe(Chave de acesso das NF-e referenciadas) - "
               "Conteúdo inválido."},
       "<chNFe>35240511222333000181550010000012341123456788</chNFe>"},
      {"Codigo ANVISA de seis caracteres",
       [](TNFe& n) {
         TmedCollectionItem& m = n.Det.Items(0).Prod.med.New();
         m.cProdANVISA = "123456";
         m.vPMC = D("1");
       },
       {prod + "<med> ID:K01a/cProdANVISA(Código de Produto da ANVISA) - Valor inválido.."},
       "<cProdANVISA>123456</cProdANVISA>"},
      {"dois medicamentos em 4.00",
       [](TNFe& n) {
         // Both entries are otherwise acceptable, so only the limit of one med per item is
         // reported. ISENTO without a reason raises no alert of its own, as the exact list shows.
         TmedCollection& med = n.Det.Items(0).Prod.med;
         med.New().cProdANVISA = "ISENTO";
         med.New().cProdANVISA = "ISENTO";
       },
       {prod + " ID:K01/med" + kLimite + "1."},
       "</med><med>"},
      {"UF de consumo invalida",
       [](TNFe& n) {
         TComb& c = n.Det.Items(0).Prod.comb;
         // A nonzero product code is needed for the comb group to be written at all. Code and
         // description are filled in so that the state XX is the only thing to complain about.
         c.cProdANP = 320102001;
         c.descANP = "GASOLINA C COMUM";
         c.UFcons = "XX";
       },
       {prod + "<comb> ID:L120/UFcons(Sigla da UF de consumo) - Conteúdo inválido."},
       "<UFCons>XX</UFCons></comb>"},
      {"RECOPI com digito errado",
       [](TNFe& n) { n.Det.Items(0).Prod.nRECOPI = "20181130000001234553"; },
       {prod + " ID:L109/nRECOPI(Número do RECOPI) - Conteúdo inválido."},
       "<nRECOPI>20181130000001234553</nRECOPI>"},
      {"501 armas",
       [](TNFe& n) {
         TarmaCollection& destino = n.Det.Items(0).Prod.arma;
         // Serial numbers run from S0 to S500, so finding S500 proves that the entry beyond the
         // limit of 500 was not cut off.
         for (int i = 0; i < 501; ++i) {
           TarmaCollectionItem& a = destino.New();
           a.nSerie = "S" + std::to_string(i);
           a.nCano = "C";
           a.descr = "REVOLVER";
         }
       },
       {prod + " ID:L01/arma" + kLimite + "500."},
       "<nSerie>S500</nSerie>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new note for each case keeps one breakage from leaking into the next and adding alerts
    // there.
    TNFe nfe = test::NFeBase55();
    c.quebrar(nfe);
    const Geracao g = Gerar(nfe);
    // Compares the whole list in order, so an unexpected extra alert fails as well as a missing
    // one.
    EXPECT_THAT(g.alertas, ElementsAreArray(c.alertas));
    // Any alert makes ok false, even though the XML is complete. Only the cases with an empty
    // list, such as the empty GTIN, expect true.
    EXPECT_EQ(g.ok, c.alertas.empty());
    EXPECT_THAT(g.xml, HasSubstr(c.aindaEscrito));
    EXPECT_THAT(g.xml, HasSubstr("</NFe>"));
  }
}

TEST(TNFeWItens, MaisDe990ItensSaoEscritosComUmAlerta) {
  TNFe nfe = test::NFeBase55();
  // The base note already has item 1, so adding 2 to 991 gives 991 items, one above the maximum of
  // 990.
  for (int i = 2; i <= 991; ++i) test::NovoItem(nfe, i);
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<det nItem="), 991);
  EXPECT_THAT(g.xml, HasSubstr("<det nItem=\"991\">"));
  // The excess is reported once for the whole note, not once per surplus item. Its path after TAG:
  // is empty because the count belongs to the list of items and not to a single det.
  EXPECT_THAT(g.alertas, ElementsAre("TAG: ID:H02/nItem(Numero do item) - Número de ocorrências "
                                     "maior que o máximo permitido - Máximo 990."));
}

}  // namespace
}  // namespace jox
