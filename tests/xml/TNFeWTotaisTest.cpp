/*
 * Checks the groups that close the document: totals, transport, billing, payments, additional
 * information, export, purchase, sugar cane and technical responsible. Complete variants run
 * through one parameterised test, single rules have tests of their own, and faulty fields are
 * listed in a table with the fragment and alerts each must give. Many tests take one base document
 * through several steps, changing fields or the layout version between calls of Gerar. The changes
 * add up, so the order of the steps matters.
 */
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/DateTime.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeFactoryTotais.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

using test::CasoAlerta;
using test::Contar;
using test::D;
using test::Geracao;
using test::Gerar;
using test::Variante;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// --- Variants written into schema-valid documents ---------------------------------------------

class TNFeWTotaisSchema : public ::testing::TestWithParam<Variante> {};

// GetParam() yields a Variante: the test's name, the factory that builds the document, and the
// fragments its text must contain. A new variant needs an entry in the list below and no further
// code.
TEST_P(TNFeWTotaisSchema, ValidaSemAlertas) {
  test::EsperarVarianteValida(GetParam());
}

// The factories supply figures that agree with each other. In Cana, 1500.5 + 1499.1234567891 is
// 2999.6234567891, and with the previous 12000 the total is 14999.6234567891; the deductions of
// 100 and 50 give 150, which leaves 2850 of 3000. Quantities have ten decimals, money two. In
// Cobranca the three instalments of 33.33 add up to 99.99 against a net value of 100.00, and no
// alert is expected for the cent.
INSTANTIATE_TEST_SUITE_P(
    TNFeWTotais, TNFeWTotaisSchema,
    ::testing::Values(
        Variante{"Transporte",
                 test::NFeTotaisTransporte,
                 {"<transp><modFrete>0</modFrete><transporta><CNPJ>45997418000153</CNPJ>"
                  "<xNome>TRANSPORTES RAPIDOS LTDA</xNome><IE>110042490114</IE>"
                  "<xEnder>RODOVIA ANHANGUERA KM 20</xEnder><xMun>SAO PAULO</xMun><UF>SP</UF>"
                  "</transporta><retTransp><vServ>100.00</vServ><vBCRet>100.00</vBCRet>"
                  "<pICMSRet>12.00</pICMSRet><vICMSRet>12.00</vICMSRet><CFOP>5353</CFOP>"
                  "<cMunFG>3550308</cMunFG></retTransp><veicTransp><placa>ABC1D23</placa>"
                  "<UF>SP</UF><RNTC>12345678</RNTC></veicTransp><reboque><placa>DEF4G56</placa>"
                  "<UF>MG</UF></reboque><reboque><placa>HIJ7K89</placa><UF>MG</UF></reboque>"
                  "<vol><qVol>2</qVol><esp>CAIXA</esp><marca>JOX</marca><nVol>1/2</nVol>"
                  "<pesoL>1.500</pesoL><pesoB>2.125</pesoB><lacres><nLacre>LACRE-0001</nLacre>"
                  "</lacres><lacres><nLacre>LACRE-0002</nLacre></lacres></vol><vol><qVol>1</qVol>"
                  "<esp>FARDO</esp></vol></transp>"}},
        Variante{"Vagao",
                 test::NFeTotaisVagao,
                 {"<transp><modFrete>1</modFrete><vagao>VAGAO-7788</vagao></transp>"}},
        Variante{"Cobranca",
                 test::NFeTotaisCobranca,
                 {"<cobr><fat><nFat>FAT-0001</nFat><vOrig>120.00</vOrig><vDesc>20.00</vDesc>"
                  "<vLiq>100.00</vLiq></fat><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc>"
                  "<vDup>33.33</vDup></dup><dup><nDup>002</nDup><dVenc>2024-07-10</dVenc>"
                  "<vDup>33.33</vDup></dup><dup><nDup>003</nDup><dVenc>2024-08-10</dVenc>"
                  "<vDup>33.33</vDup></dup></cobr>",
                  "<pag><detPag><indPag>1</indPag><tPag>15</tPag><vPag>100.00</vPag></detPag>"
                  "<detPag><tPag>03</tPag><vPag>25.00</vPag><card><tpIntegra>2</tpIntegra>"
                  "<CNPJ>12345678000195</CNPJ><tBand>02</tBand><cAut>123456</cAut></card>"
                  "</detPag><vTroco>5.00</vTroco></pag>"}},
        Variante{"NFCe",
                 test::NFeTotaisNFCe,
                 {"<pag><detPag><tPag>01</tPag><vPag>10.00</vPag></detPag><detPag>"
                  "<indPag>0</indPag><tPag>04</tPag><vPag>15.00</vPag><card>"
                  "<tpIntegra>1</tpIntegra><CNPJ>12345678000195</CNPJ><tBand>06</tBand>"
                  "<cAut>AUT-998877</cAut></card></detPag><vTroco>5.00</vTroco></pag>"}},
        Variante{"InfAdic",
                 test::NFeTotaisInfAdic,
                 {"<infAdic><infAdFisco>Documento emitido por ME ou EPP optante pelo Simples "
                  "Nacional</infAdFisco><infCpl>Entrega no periodo da manha &amp; conferir "
                  "volumes</infCpl><obsCont xCampo=\"Pedido &amp; &lt;Cia&gt;\"><xTexto>PED-77"
                  "</xTexto></obsCont><obsCont xCampo=\"&quot;Vendedor&#39;s&quot;\"><xTexto>"
                  "Maria</xTexto></obsCont><obsFisco xCampo=\"Regime &amp; Especial\"><xTexto>"
                  "Decreto 123/2024</xTexto></obsFisco><procRef><nProc>PROC-2024-0001</nProc>"
                  "<indProc>1</indProc></procRef><procRef><nProc>REG-55</nProc>"
                  "<indProc>0</indProc></procRef></infAdic>"}},
        Variante{"ExportaCompra",
                 test::NFeTotaisExportaCompra,
                 {"<exporta><UFSaidaPais>SP</UFSaidaPais><xLocExporta>PORTO DE SANTOS"
                  "</xLocExporta><xLocDespacho>RECINTO ALFANDEGADO</xLocDespacho></exporta>"
                  "<compra><xNEmp>2024NE000123</xNEmp><xPed>PED-77</xPed>"
                  "<xCont>CONTRATO 9/2024</xCont></compra>"}},
        Variante{"Cana",
                 test::NFeTotaisCana,
                 {"<cana><safra>2023/2024</safra><ref>05/2024</ref><forDia dia=\"1\">"
                  "<qtde>1500.5000000000</qtde></forDia><forDia dia=\"2\">"
                  "<qtde>1499.1234567891</qtde></forDia><qTotMes>2999.6234567891</qTotMes>"
                  "<qTotAnt>12000.0000000000</qTotAnt><qTotGer>14999.6234567891</qTotGer>"
                  "<deduc><xDed>TAXA DE TRANSPORTE</xDed><vDed>100.00</vDed></deduc><deduc>"
                  "<xDed>CONTRIBUICAO</xDed><vDed>50.00</vDed></deduc><vFor>3000.00</vFor>"
                  "<vTotDed>150.00</vTotDed><vLiqFor>2850.00</vLiqFor></cana>"}},
        Variante{"Servicos",
                 test::NFeTotaisServicos,
                 {"</ICMSTot><ISSQNtot><vServ>100.00</vServ><vBC>100.00</vBC><vISS>5.00</vISS>"
                  "<vPIS>0.65</vPIS><vCOFINS>3.00</vCOFINS><dCompet>2024-05-10</dCompet>"
                  "<vDeducao>1.00</vDeducao><vOutro>2.00</vOutro><vDescIncond>3.00</vDescIncond>"
                  "<vDescCond>4.00</vDescCond><vISSRet>5.00</vISSRet><cRegTrib>6</cRegTrib>"
                  "</ISSQNtot><retTrib><vRetPIS>0.65</vRetPIS><vRetCOFINS>3.00</vRetCOFINS>"
                  "<vRetCSLL>1.00</vRetCSLL><vBCIRRF>100.00</vBCIRRF><vIRRF>1.50</vIRRF>"
                  "<vBCRetPrev>100.00</vBCRetPrev><vRetPrev>11.00</vRetPrev></retTrib></total>"}}),
    test::NomeDaVariante());

// The technical responsible with its CSRT hash.
TEST(TNFeWTotais, ResponsavelTecnicoComCSRT) {
  TNFe nfe = test::NFeBase55();
  // Returns a callback that fits the second argument of Gerar. The inner lambda captures id by
  // value, since it runs after the outer one has returned.
  const auto comCSRT = [](int id) {
    return [id](TNFeW& w) {
      w.IdCSRT = id;
      w.CSRT = "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO";
    };
  };
  // Identifier 1 is written with two digits as 01. The hash is the Base64 form of a SHA-1 sum, 20
  // bytes in 28 characters, and depends on the access key, so a change to the base document's key
  // changes the expected text too.
  Geracao g = Gerar(nfe, comCSRT(1));
  EXPECT_THAT(g.alertas, IsEmpty());
  // printf '%s' "G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO$KEY" | openssl dgst -sha1 -binary | base64
  // with KEY the base document's access key.
  EXPECT_THAT(g.xml, HasSubstr("<infRespTec><CNPJ>12345678000195</CNPJ><xContato>SUPORTE JOX"
                               "</xContato><email>suporte@jox.com.br</email><fone>1133334444"
                               "</fone><idCSRT>01</idCSRT><hashCSRT>wg6lwj6iq77mUmsLgbTHmqX2fqI="
                               "</hashCSRT></infRespTec>"));
  EXPECT_EQ(test::ErrosDeSchema(g.xml), "");

  // The model's own identifier and hash are never written.
  nfe.infRespTec.idCSRT = 7;
  nfe.infRespTec.hashCSRT = "AAAAAAAAAAAAAAAAAAAAAAAAAAA=";
  // With identifier 0 on the writer, both elements are missing and the group ends after the phone,
  // although the model holds an identifier and a hash.
  g = Gerar(nfe, comCSRT(0));
  EXPECT_THAT(g.xml, HasSubstr("<fone>1133334444</fone></infRespTec>"));

  // Without a CNPJ the whole group is dropped without an alert, even though the writer has a CSRT
  // to use.
  nfe.infRespTec.CNPJ.clear();
  g = Gerar(nfe, comCSRT(1));
  EXPECT_THAT(g.xml, Not(HasSubstr("infRespTec")));
  EXPECT_THAT(g.alertas, IsEmpty());
}

// --- Totals -----------------------------------------------------------------------------------

TEST(TNFeWTotais, ICMSTotPorLeiaute) {
  // The base document has layout 4.00, where the FCP fields and vIPIDevol are written even when
  // zero. vTotTrib and the values for the destination state stay out while they are zero.
  TNFe nfe = test::NFeBase55();
  EXPECT_THAT(Gerar(nfe).xml,
              HasSubstr("<total><ICMSTot><vBC>20.00</vBC><vICMS>3.60</vICMS>"
                        "<vICMSDeson>0.00</vICMSDeson><vFCP>0.00</vFCP><vBCST>0.00</vBCST>"
                        "<vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
                        "<vProd>20.00</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg>"
                        "<vDesc>0.00</vDesc><vII>0.00</vII><vIPI>0.00</vIPI>"
                        "<vIPIDevol>0.00</vIPIDevol><vPIS>0.33</vPIS><vCOFINS>1.52</vCOFINS>"
                        "<vOutro>0.00</vOutro><vNF>20.00</vNF></ICMSTot></total>"));

  TICMSTot& t = nfe.Total.ICMSTot;
  t.vFCPUFDest = D("0.4");
  t.vICMSUFRemet = D("1.2");
  // The four values of 9 belong to layout 4.00. They are set so that the 3.10 text would show them
  // if the version were ignored.
  t.vFCP = D("9");
  t.vFCPST = D("9");
  t.vFCPSTRet = D("9");
  t.vIPIDevol = D("9");
  t.vTotTrib = D("5");
  nfe.infNFe.SetVersao(3.10);
  EXPECT_THAT(Gerar(nfe).xml,
              HasSubstr("<ICMSTot><vBC>20.00</vBC><vICMS>3.60</vICMS><vICMSDeson>0.00"
                        "</vICMSDeson><vFCPUFDest>0.40</vFCPUFDest><vICMSUFRemet>1.20"
                        "</vICMSUFRemet><vBCST>0.00</vBCST><vST>0.00</vST><vProd>20.00</vProd>"
                        "<vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00"
                        "</vII><vIPI>0.00</vIPI><vPIS>0.33</vPIS><vCOFINS>1.52</vCOFINS>"
                        "<vOutro>0.00</vOutro><vNF>20.00</vNF><vTotTrib>5.00</vTotTrib>"
                        "</ICMSTot>"));

  // Before vICMSDeson existed, vBCST came directly after vICMS; the fragment checks that nothing
  // stands between them.
  nfe.infNFe.SetVersao(2.00);
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<ICMSTot><vBC>20.00</vBC><vICMS>3.60</vICMS>"
                                        "<vBCST>0.00</vBCST>"));
}

TEST(TNFeWTotais, ISSQNtotSoComValoresEComDataObrigatoria) {
  TNFe nfe = test::NFeBase55();
  // A deduction alone does not open the group, as it is not one of the main service values.
  nfe.Total.ISSQNtot.vDeducao = D("5");
  // This value means that no tax regime was stated, so cRegTrib is not written in the steps below.
  nfe.Total.ISSQNtot.cRegTrib = RTISSNenhum;
  EXPECT_THAT(Gerar(nfe).xml, Not(HasSubstr("ISSQNtot")));

  // One main value is enough to open the group, and with it the service date becomes mandatory.
  // None is set, so an empty dCompet and an alert are expected, while the deduction from the first
  // step now appears too.
  nfe.Total.ISSQNtot.vServ = D("100");
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<ISSQNtot><vServ>100.00</vServ><dCompet/>"
                               "<vDeducao>5.00</vDeducao></ISSQNtot>"));
  EXPECT_THAT(g.alertas, ElementsAre("TAG:<total><ISSQNtot> ID:W22a/dCompet(Data da Prestação "
                                     "do Serviço) - Nenhum valor informado."));

  // Below 3.10 the group ends with the five values.
  nfe.infNFe.SetVersao(3.00);
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<ISSQNtot><vServ>100.00</vServ></ISSQNtot>"));
}

// --- Transport --------------------------------------------------------------------------------

TEST(TNFeWTotais, Transportador) {
  TNFe nfe = test::NFeBase55();
  // A reference into the document, so each change below builds on the one before.
  TTransporta& t = nfe.Transp.Transporta;
  // With nothing known about the carrier the group is left out, and transp consists of the freight
  // mode alone.
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<transp><modFrete>9</modFrete></transp>"));

  t.xNome = "TRANSP";
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<transporta><xNome>TRANSP</xNome></transporta>"));

  // The word ISENTO is trimmed and kept, whereas a number is cut down to its digits, as the next
  // step shows.
  t.IE = " ISENTO ";
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<xNome>TRANSP</xNome><IE>ISENTO</IE></transporta>"));

  // Checked only with the option, against the carrier's own state.
  t.IE = "110.042.490.115";
  // The rules for a registration number differ by state, so the check needs the carrier's UF. The
  // wrong last digit passes without the option and is reported with it.
  t.UF = "SP";
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("<IE>110042490115</IE><UF>SP</UF>"));
  g = Gerar(nfe, [](TNFeW& w) { w.Opcoes.ValidarInscricoes = true; });
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<transp><transporta> ID:X07/IE(Inscrição Estadual) - Conteúdo "
                          "inválido."));
  t.IE = "110.042.490.114";
  EXPECT_THAT(Gerar(nfe, [](TNFeW& w) { w.Opcoes.ValidarInscricoes = true; }).alertas, IsEmpty());
}

// The municipality decides whether the retention group is written. Once it is set, the amounts
// appear even as 0.00.
TEST(TNFeWTotais, RetencaoDoTransporteSoComMunicipio) {
  TNFe nfe = test::NFeBase55();
  nfe.Transp.retTransp.cMunFG = 3550308;
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<retTransp><vServ>0.00</vServ><vBCRet>0.00</vBCRet>"
                               "<pICMSRet>0.00</pICMSRet><vICMSRet>0.00</vICMSRet><CFOP/>"
                               "<cMunFG>3550308</cMunFG></retTransp>"));
  // An empty CFOP gives two alerts, first for the content and then for the missing value. The UF
  // of a trailer reports the same pair in the opposite order, as the table at the end shows.
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<transp><retTransp> ID:X16/CFOP(CFOP) - Conteúdo inválido.",
                          "TAG:<transp><retTransp> ID:X16/CFOP(CFOP) - Nenhum valor informado."));
}

TEST(TNFeWTotais, SeisReboquesAlertamAntesETodosSaoEscritos) {
  TNFe nfe = test::NFeBase55();
  for (int i = 0; i < 6; ++i) {
    TreboqueCollectionItem& r = nfe.Transp.Reboque.New();
    // The plates run from ABC1D20 to ABC1D25, so the last one proves that the trailer above the
    // limit was written.
    r.placa = "ABC1D2" + std::to_string(i);
    // Giving the first trailer a faulty state makes the order visible: the alert about the number
    // of trailers must come before it, so the count is checked ahead of the list.
    r.UF = i == 0 ? "XX" : "SP";
  }
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<reboque>"), 6);
  EXPECT_THAT(g.xml, HasSubstr("<reboque><placa>ABC1D25</placa><UF>SP</UF></reboque></transp>"));
  // The limit is reported before the first trailer's own alert.
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<transp> ID:X22/reboque(Reboque) - Número de ocorrências maior "
                          "que o máximo permitido - Máximo 5.",
                          "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."));
}

// An empty volume still writes qVol as 0 and raises no alert, while its other fields are skipped.
// The ferry name goes before the volumes.
TEST(TNFeWTotais, VolumeSemQuantidadeEBalsa) {
  TNFe nfe = test::NFeBase55();
  nfe.Transp.Vol.New();
  nfe.Transp.balsa = "BALSA 3";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("<modFrete>9</modFrete><balsa>BALSA 3</balsa><vol><qVol>0</qVol>"
                               "</vol></transp>"));
}

// --- Billing and payments ---------------------------------------------------------------------

TEST(TNFeWTotais, CobrancaPorRegra) {
  TNFe nfe = test::NFeBase55();
  EXPECT_THAT(Gerar(nfe).xml, Not(HasSubstr("<cobr>")));

  // Instalments alone are enough for cobr, and no empty fat group is written in front of them.
  TDupCollectionItem& dup = nfe.Cobr.Dup.New();
  dup.nDup = "001";
  dup.dVenc = EncodeDate(2024, 6, 10);
  dup.vDup = D("20");
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<cobr><dup><nDup>001</nDup><dVenc>2024-06-10</dVenc>"
                                        "<vDup>20.00</vDup></dup></cobr>"));

  nfe.Cobr.Dup.Clear();
  nfe.Cobr.Fat.nFat = "F1";
  // The same builder serves both settings of the option. It matters in layout 4.00, where it
  // decides whether zero amounts of the invoice are written; in 3.10 they are left out even when
  // it is on.
  const auto opcao = [](bool obrigatorios) {
    return [obrigatorios](TNFeW& w) { w.Opcoes.CamposFatObrigatorios = obrigatorios; };
  };
  EXPECT_THAT(Gerar(nfe, opcao(true)).xml,
              HasSubstr("<cobr><fat><nFat>F1</nFat><vOrig>0.00</vOrig><vDesc>0.00</vDesc>"
                        "<vLiq>0.00</vLiq></fat></cobr>"));
  EXPECT_THAT(Gerar(nfe, opcao(false)).xml, HasSubstr("<cobr><fat><nFat>F1</nFat></fat></cobr>"));
  nfe.infNFe.SetVersao(3.10);
  EXPECT_THAT(Gerar(nfe, opcao(true)).xml, HasSubstr("<cobr><fat><nFat>F1</nFat></fat></cobr>"));

  // Below 4.00 an instalment's number and date are optional.
  TDupCollectionItem& semNumero = nfe.Cobr.Dup.New();
  semNumero.vDup = D("5");
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("</fat><dup><vDup>5.00</vDup></dup></cobr>"));
}

// One instalment above the limit of 120. Numbering starts at 1, so finding nDup 121 shows that the
// last one was not cut off.
TEST(TNFeWTotais, CentoEVinteEUmaDuplicatasSaoTodasEscritas) {
  TNFe nfe = test::NFeBase55();
  for (int i = 1; i <= 121; ++i) {
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = std::to_string(i);
    dup.dVenc = EncodeDate(2024, 6, 10);
    dup.vDup = D("1");
  }
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<dup>"), 121);
  EXPECT_THAT(g.xml, HasSubstr("<nDup>121</nDup>"));
  EXPECT_THAT(g.alertas, ElementsAre("TAG:<cobr> ID:Y07/dup(Numero do item) - Número de "
                                     "ocorrências maior que o máximo permitido - Máximo 120."));
}

TEST(TNFeWTotais, PagamentosPorLeiaute) {
  // This document has two payments and change of 5.00. The 3.10 text below drops the change, the
  // detPag level and the payment indicator, all of which belong to 4.00.
  TNFe nfe = test::NFeTotaisNFCe();
  nfe.infNFe.SetVersao(3.10);
  // Each payment is a pag of its own, and there is no change.
  EXPECT_THAT(Gerar(nfe).xml,
              HasSubstr("</transp><pag><tPag>01</tPag><vPag>10.00</vPag></pag><pag><tPag>04</tPag>"
                        "<vPag>15.00</vPag><card><tpIntegra>1</tpIntegra>"
                        "<CNPJ>12345678000195</CNPJ><tBand>06</tBand><cAut>AUT-998877</cAut>"
                        "</card></pag></infNFe>"));

  nfe.infNFe.SetVersao(4.00);
  nfe.pag.Clear();
  // Set by hand, so that the step does not depend on what Clear does to the change. With neither
  // payments nor change, pag is still written, as an empty pair of tags.
  nfe.pag.vTroco = D("0");
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("</transp><pag></pag>"));
  nfe.pag.vTroco = D("1");
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("</transp><pag><vTroco>1.00</vTroco></pag>"));
}

// The card group needs two things: a credit or debit payment, and a CNPJ or a stated kind of
// integration. Cash gets none even with both filled in. With a CNPJ but no kind of integration,
// tpIntegra is written as 2.
TEST(TNFeWTotais, DadosDoCartao) {
  struct Caso {
    const char* nome;
    TkdwFormaPagamento tPag;
    TtpIntegra tpIntegra;
    const char* CNPJ;
    const char* esperado;
  };
  const Caso casos[] = {
      {"credito nao integrado sem CNPJ", fpCartaoCredito, tiPagNaoIntegrado, "",
       "<detPag><tPag>03</tPag><vPag>20.00</vPag><card><tpIntegra>2</tpIntegra></card>"
       "</detPag>"},
      {"dinheiro nunca tem cartao", fpDinheiro, tiPagIntegrado, "12345678000195",
       "<detPag><tPag>01</tPag><vPag>20.00</vPag></detPag>"},
      {"debito sem CNPJ nem integracao", fpCartaoDebito, tiNaoInformado, "",
       "<detPag><tPag>04</tPag><vPag>20.00</vPag></detPag>"},
      // The group requires tpIntegra (1 or 2 in the schema): a card whose integration nobody
      // stated is declared not integrated.
      {"credito com CNPJ sem tipo de integracao", fpCartaoCredito, tiNaoInformado,
       "12345678000195",
       "<detPag><tPag>03</tPag><vPag>20.00</vPag><card><tpIntegra>2</tpIntegra>"
       "<CNPJ>12345678000195</CNPJ><tBand>01</tBand></card></detPag>"},
      {"debito integrado com CNPJ", fpCartaoDebito, tiPagIntegrado, "12345678000195",
       "<detPag><tPag>04</tPag><vPag>20.00</vPag><card><tpIntegra>1</tpIntegra>"
       "<CNPJ>12345678000195</CNPJ><tBand>01</tBand></card></detPag>"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    // A fresh document per row keeps the card data of one case out of the next.
    TNFe nfe = test::NFeBase65();
    TpagCollectionItem& p = nfe.pag.Items(0);
    p.tPag = c.tPag;
    p.tpIntegra = c.tpIntegra;
    p.CNPJ = c.CNPJ;
    const Geracao g = Gerar(nfe);
    EXPECT_THAT(g.alertas, IsEmpty());
    // The fragment is enclosed in the pag tags, so it must be the whole group: one payment, with
    // no change after it.
    EXPECT_THAT(g.xml, HasSubstr(std::string("<pag>") + c.esperado + "</pag>"));
  }
}

// Copies of the first payment bring the list to 101, one above the limit. The alert has an empty
// path because the count is checked before pag is opened.
TEST(TNFeWTotais, MaisDeCemPagamentos) {
  TNFe nfe = test::NFeBase65();
  for (int i = 0; i < 100; ++i) nfe.pag.New() = nfe.pag.Items(0);
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<detPag>"), 101);
  EXPECT_THAT(g.alertas, ElementsAre("TAG: ID:YA01/pag() - Número de ocorrências maior que o "
                                     "máximo permitido - Máximo 100."));
}

// --- Additional information, export, purchase, sugar cane --------------------------------------

TEST(TNFeWTotais, IdentificacaoDoCampoDasObservacoes) {
  TNFe nfe = test::NFeBase55();
  TobsContCollectionItem& longo = nfe.InfAdic.obsCont.New();
  longo.xCampo = "123456789012345678901";  // 21 characters
  longo.xTexto = "A";
  // Left without xCampo: the attribute is written empty instead of being omitted, and the missing
  // name is reported.
  TobsFiscoCollectionItem& vazio = nfe.InfAdic.obsFisco.New();
  vazio.xTexto = "B";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<infAdic><obsCont xCampo=\"123456789012345678901\"><xTexto>A"
                               "</xTexto></obsCont><obsFisco xCampo=\"\"><xTexto>B</xTexto>"
                               "</obsFisco></infAdic>"));
  // The limit for the name is 20 characters. Both alerts have the path <infAdic> alone, because
  // obsCont and obsFisco do not add a level to it.
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<infAdic> ID:ZO5/xCampo(Identificação do Campo) - Tamanho maior "
                          "que o máximo permitido.",
                          "TAG:<infAdic> ID:ZO8/xCampo(Identificação do Campo) - Nenhum valor "
                          "informado."));
}

// A control character or a malformed byte in the attribute would make the document unreadable.
TEST(TNFeWTotais, AtributoDaObservacaoSemCaracteresProibidos) {
  TNFe nfe = test::NFeBase55();
  TobsContCollectionItem& o = nfe.InfAdic.obsCont.New();
  // The byte 01 is not allowed in XML 1.0 even when escaped, so it is replaced by a space; the two
  // bytes after it are a valid UTF-8 letter and must survive.
  o.xCampo = "Lote\x01\xC3\xA9";
  o.xTexto = "A";
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("<obsCont xCampo=\"Lote \xC3\xA9\">"));
  EXPECT_EQ(test::ErrosDeSchema(g.xml), "");

  // The byte FF cannot occur in UTF-8. It is replaced by U+FFFD, the three bytes EF BF BD, so the
  // text stays readable.
  o.xCampo = "Lote\xFF";
  g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("<obsCont xCampo=\"Lote\xEF\xBF\xBD\">"));
}

TEST(TNFeWTotais, OnzeObservacoesAlertamAntesDaLista) {
  TNFe nfe = test::NFeBase55();
  for (int i = 0; i < 11; ++i) {
    TobsContCollectionItem& o = nfe.InfAdic.obsCont.New();
    o.xCampo = "Campo";
    // The first entry lacks its text, so that its own alert shows where the alert about the count
    // falls: before the entries are written.
    o.xTexto = i == 0 ? "" : "Texto";
  }
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<obsCont "), 11);
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<infAdic> ID:Z04/obsCont(Observações de interesse do contribuite) "
                          "- Número de ocorrências maior que o máximo permitido - Máximo 10.",
                          "TAG:<infAdic> ID:Z06/xTexto(Conteúdo do Campo) - Nenhum valor "
                          "informado."));
}

// The export fields changed with the layout. 4.00 reads the UFSaidaPais pair and ignores UFembarq,
// so filling the old pair gives no group at all.
TEST(TNFeWTotais, ExportacaoPorLeiaute) {
  TNFe nfe = test::NFeBase55();
  nfe.exporta.UFembarq = "SP";
  nfe.exporta.xLocEmbarq = "SANTOS";
  EXPECT_THAT(Gerar(nfe).xml, Not(HasSubstr("<exporta>")));

  nfe.infNFe.SetVersao(3.00);
  // The fields of the newer layout are filled with other values here, to show that 3.00 takes the
  // old pair and mixes nothing in.
  nfe.exporta.UFSaidaPais = "RJ";
  nfe.exporta.xLocExporta = "RIO";
  EXPECT_THAT(Gerar(nfe).xml, HasSubstr("<exporta><UFEmbarq>SP</UFEmbarq><xLocEmbarq>SANTOS"
                                        "</xLocEmbarq></exporta>"));
}

// The monthly total in the text stays at 0.0000000000 although 31 days of 1 were added: the writer
// copies totals from the model and does not add up the days.
TEST(TNFeWTotais, FornecimentoDiarioAteTrintaEUmDias) {
  TNFe nfe = test::NFeBase55();
  nfe.cana.safra = "2024";
  nfe.cana.ref = "05/2024";
  for (int dia = 1; dia <= 31; ++dia) {
    TForDiaCollectionItem& f = nfe.cana.fordia.New();
    f.dia = dia;
    f.qtde = Decimal10::Parse("1");
  }
  Geracao g = Gerar(nfe);
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_THAT(g.xml, HasSubstr("<forDia dia=\"31\"><qtde>1.0000000000</qtde></forDia>"
                               "<qTotMes>0.0000000000</qTotMes>"));

  // The 32nd entry goes over the limit of 31. The number 32 as a day brings no alert of its own;
  // the list length is what is reported.
  nfe.cana.fordia.New().dia = 32;
  g = Gerar(nfe);
  EXPECT_EQ(Contar(g.xml, "<forDia "), 32);
  EXPECT_THAT(g.alertas,
              ElementsAre("TAG:<cana> ID:ZC04/forDia(Grupo de Fornecimento diário de cana) - "
                          "Número de ocorrências maior que o máximo permitido - Máximo 31."));
}

// --- Broken fields: exact alert lines, the XML complete all the same ---------------------------

const CasoAlerta kCasosAlertaTotais[] = {
    {"UF do transportador",
     [](TNFe& n) {
       // With a name and a wrong state there is one fault. XX has the right length, so just the
       // content is reported.
       n.Transp.Transporta.xNome = "T";
       n.Transp.Transporta.UF = "XX";
     },
     "<UF>XX</UF></transporta>",
     {"TAG:<transp><transporta> ID:X10/UF(Sigla da UF) - Conteúdo inválido."}},
    {"placa curta",
     [](TNFe& n) {
       n.Transp.veicTransp.placa = "AB";
       // The state is given because an empty one would add alerts, as the case without UF below
       // shows.
       n.Transp.veicTransp.UF = "SP";
     },
     "<veicTransp><placa>AB</placa><UF>SP</UF></veicTransp>",
     {"TAG:<transp><veicTransp> ID:X19/placa(Placa do Veículo) - Tamanho menor que o mínimo "
      "permitido [AB]."}},
    {"reboque sem UF",
     [](TNFe& n) { n.Transp.Reboque.New().placa = "ABC1D23"; },
     "<reboque><placa>ABC1D23</placa><UF/></reboque>",
     {"TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Nenhum valor informado.",
      "TAG:<transp><reboque> ID:X24/UF(Sigla da UF) - Conteúdo inválido."}},
    {"municipio da retencao",
     [](TNFe& n) {
       // Filled in so that the two CFOP alerts seen in RetencaoDoTransporteSoComMunicipio do not
       // join the one for the municipality.
       n.Transp.retTransp.CFOP = "5353";
       n.Transp.retTransp.cMunFG = 1234567;
     },
     "<cMunFG>1234567</cMunFG>",
     {"TAG:<transp><retTransp> ID:X17/cMunFG(Código do Município FG) - Conteúdo inválido."}},
    {"lacre vazio",
     [](TNFe& n) { n.Transp.Vol.New().Lacres.New(); },
     "<vol><qVol>0</qVol><lacres><nLacre/></lacres></vol>",
     {"TAG:<transp><vol><lacres> ID:X34/nLacre(Número dos Lacres) - Nenhum valor informado."}},
    {"duplicata sem numero",
     [](TNFe& n) {
       TDupCollectionItem& d = n.Cobr.Dup.New();
       // Date and value are there, which leaves the number as the only gap.
       d.dVenc = EncodeDate(2024, 6, 10);
       d.vDup = D("1");
     },
     "<dup><nDup/><dVenc>2024-06-10</dVenc>",
     {"TAG:<cobr><dup> ID:Y08/nDup(Número da duplicata) - Nenhum valor informado."}},
    {"observacao do fisco sem texto",
     [](TNFe& n) { n.InfAdic.obsFisco.New().xCampo = "Campo"; },
     "<obsFisco xCampo=\"Campo\"><xTexto/></obsFisco>",
     {"TAG:<infAdic> ID:Z09/xTexto(Conteúdo do Campo) - Nenhum valor informado."}},
    {"processo sem numero",
     [](TNFe& n) { n.InfAdic.procRef.New().indProc = ipSecexRFB; },
     "<procRef><nProc/><indProc>3</indProc></procRef>",
     {"TAG:<infAdic><procRef> ID:Z11/nProc(Identificador do processo ou ato concessório) - "
      "Nenhum valor informado."}},
    {"UF de saida do pais",
     [](TNFe& n) {
       n.exporta.UFSaidaPais = "ZZ";
       // The place is given so that the state is the only fault in the group.
       n.exporta.xLocExporta = "PORTO";
     },
     "<UFSaidaPais>ZZ</UFSaidaPais>",
     {"TAG:<exporta> ID:ZA02/UFSaidaPais(Sigla da UF onde ocorrerá o embarque dos produtos) - "
      "Conteúdo inválido."}},
    {"nota de empenho longa",
     [](TNFe& n) { n.compra.xNEmp = "12345678901234567890123"; },
     "<compra><xNEmp>12345678901234567890123</xNEmp></compra>",
     {"TAG:<compra> ID:ZB02/xNEmp(Nota de Empenho) - Tamanho maior que o máximo permitido "
      "[12345678901234567890123]."}},
    {"deducao sem descricao",
     [](TNFe& n) { n.cana.deduc.New().vDed = D("1"); },
     "<deduc><xDed/><vDed>1.00</vDed></deduc>",
     {"TAG:<cana><deduc> ID:ZC11/xDed(Descrição da Dedução) - Nenhum valor informado."}},
    {"contato curto",
     [](TNFe& n) { n.infRespTec.xContato = "A"; },
     "<xContato>A</xContato>",
     {"TAG:<infRespTec> ID:#083/xContato(Nome do Contato) - Tamanho menor que o mínimo "
      "permitido [A]."}},
    {"CNPJ do responsavel",
     [](TNFe& n) { n.infRespTec.CNPJ = "12345678000100"; },
     "<infRespTec><CNPJ>12345678000100</CNPJ>",
     {"TAG:<infRespTec> ID:#82/CNPJ(CNPJ(MF)) - Conteúdo inválido."}},
    {"valor da nota longo demais",
     [](TNFe& n) { n.Total.ICMSTot.vNF = D("100000000000000"); },
     "<vNF>100000000000000.00</vNF>",
     {"TAG:<total><ICMSTot> ID:W16/vNF(Valor Total do DF-e) - Tamanho maior que o máximo "
      "permitido [100000000000000]."}},
};

// Each case names a change, a fragment that must still be in the text, and its alerts. The faulty
// value stays in the output: the state ZZ is written as entered, and a missing one becomes an
// empty tag. The last case has 15 digits before the decimal point; the XML shows it with two
// decimals, the alert quotes it without them.
TEST(TNFeWTotais, CamposForaDoLeiauteGeramAlertas) {
  for (const auto& c : kCasosAlertaTotais) test::EsperarAlertas(c);
}

}  // namespace
}  // namespace jox
