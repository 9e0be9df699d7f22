/*
 * Reads NF-e texts into a TNFe and checks the values, then writes models with TNFeW and reads them
 * back to check that nothing changes on the way. The texts come from fixture files, from factory
 * models that the writer turns into XML, and from small bodies that Documento wraps in an infNFe.
 * Ler goes through SetXMLString, which refuses a text with a DOCTYPE before reading it, while
 * LerPeloLeitor drives TNFeR directly for texts that would be refused there. A value that reader
 * and writer both lose goes unnoticed in a round trip, so the tests with typed values are needed
 * as well.
 */
#include "xml/TNFeR.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/EZeltNFeException.h"
#include "platform/XmlDocument.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeFactoryTotais.h"
#include "tests/factory/NFeTestUtil.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

using test::D;
using test::ErrosDeSchema;
using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// An access key of 44 digits, which the Id carries after the letters NFe. It encodes model 55 and
// number 1234, yet bodies with model 65 or number 7 load under it, so these tests do not rely on
// the key agreeing with the ide group.
constexpr char kChave[] = "35240511222333000181550010000012341123456789";

// A document of layout `versao` holding `corpo` inside infNFe.
std::string Documento(const std::string& corpo, const std::string& versao = "4.00") {
  // The body goes in as it stands, so it may be a fragment that the schema would refuse, or even
  // one that is not well formed. The version matters as much as the body: layouts 2.00 and 3.10
  // are read by other rules for dates and payments, so tests of those layouts pass it explicitly.
  return "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\"><infNFe versao=\"" + versao +
         "\" Id=\"NFe" + kChave + "\">" + corpo + "</infNFe></NFe>";
}

// Starts from a new TNFe, so a field that the text lacks shows either its default or what the
// reader sets for an absent group. Tests about values left over from before build their own model
// and call SetXMLString themselves.
TNFe Ler(const std::string& xml) {
  TNFe nfe;
  SetXMLString(nfe, xml);
  return nfe;
}

// The reader's own rules over any text, also one that is not well-formed XML: what
// SetXMLString would refuse from outside.
TNFe LerPeloLeitor(const std::string& xml) {
  // TNFeR fills the model it was constructed with, so the result is taken from nfe after the call.
  // The text has to be in Leitor.Arquivo before LerXml runs, since LerXml takes no argument.
  TNFe nfe;
  TNFeR leitor(nfe);
  leitor.Leitor.Arquivo = xml;
  leitor.LerXml();
  return nfe;
}

std::string Fixture(const std::string& nome) {
  return test::ReadFile(test::TestDataDir() / "nfe" / nome);
}

// The model is taken by value, so whatever the writer does to it stays out of the caller's copy.
// Accents are stripped by default; a comparison with a document that has accents in its values
// needs false here, or names such as PRODUÇÃO would come back changed.
std::string Escrever(TNFe nfe, bool retirarAcentos = true) {
  TNFeW w(nfe);
  w.Gerador.Opcoes.RetirarAcentos = retirarAcentos;
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

// Group by group, so that a difference names its group.
void EsperarIguais(const TNFe& a, const TNFe& b) {
  EXPECT_TRUE(a.infNFe == b.infNFe) << "infNFe";
  EXPECT_TRUE(a.Ide == b.Ide) << "ide";
  EXPECT_TRUE(a.Emit == b.Emit) << "emit";
  EXPECT_TRUE(a.Avulsa == b.Avulsa) << "avulsa";
  EXPECT_TRUE(a.Dest == b.Dest) << "dest";
  EXPECT_TRUE(a.Retirada == b.Retirada) << "retirada";
  EXPECT_TRUE(a.Entrega == b.Entrega) << "entrega";
  EXPECT_TRUE(a.autXML == b.autXML) << "autXML";
  // The items are indexed with the same i in both lists, so the counts must agree first. A failed
  // ASSERT leaves this function only, not the calling test: the groups after the items are then
  // not compared, but the test goes on.
  ASSERT_EQ(a.Det.Count(), b.Det.Count());
  for (int i = 0; i < a.Det.Count(); ++i) {
    // Product and taxes are compared ahead of the whole item so that a difference is named after
    // its part. The third comparison catches what belongs to neither, such as infAdProd.
    EXPECT_TRUE(a.Det.Items(i).Prod == b.Det.Items(i).Prod) << "prod " << i;
    EXPECT_TRUE(a.Det.Items(i).Imposto == b.Det.Items(i).Imposto) << "imposto " << i;
    EXPECT_TRUE(a.Det.Items(i) == b.Det.Items(i)) << "det " << i;
  }
  EXPECT_TRUE(a.Total == b.Total) << "total";
  EXPECT_TRUE(a.Transp == b.Transp) << "transp";
  EXPECT_TRUE(a.Cobr == b.Cobr) << "cobr";
  EXPECT_TRUE(a.pag == b.pag) << "pag";
  EXPECT_TRUE(a.InfAdic == b.InfAdic) << "infAdic";
  EXPECT_TRUE(a.exporta == b.exporta) << "exporta";
  EXPECT_TRUE(a.compra == b.compra) << "compra";
  EXPECT_TRUE(a.cana == b.cana) << "cana";
  EXPECT_TRUE(a.infRespTec == b.infRespTec) << "infRespTec";
  EXPECT_TRUE(a.infNFeSupl == b.infNFeSupl) << "infNFeSupl";
  EXPECT_TRUE(a.signature == b.signature) << "signature";
  EXPECT_TRUE(a.procNFe == b.procNFe) << "procNFe";
}

// ---------------------------------------------------------------------------------------------
// Documents of another issuer (tests/data/nfe): the values below are typed from those files.

TEST(TNFeR, FixturesDeOutroEmissorSaoValidasNoSchema) {
  // ErrosDeSchema gives an empty text for a valid document. The NFC-e is wrapped with its protocol
  // and so needs the procNFe schema instead of the plain one. Should a fixture stop being valid,
  // the tests that read it would prove nothing about documents that can occur in practice.
  EXPECT_EQ(ErrosDeSchema(Fixture("nfe-55-outro-emissor.xml"), "nfe_v4.00.xsd"), "");
  EXPECT_EQ(ErrosDeSchema(Fixture("nfe-55-exportacao-outro-emissor.xml"), "nfe_v4.00.xsd"), "");
  EXPECT_EQ(ErrosDeSchema(Fixture("nfeProc-65-outro-emissor.xml"), "procNFe_v4.00.xsd"), "");
}

TEST(TNFeR, LeNFeDeOutroEmissorComTabulacaoECRLF) {
  const TNFe nfe = Ler(Fixture("nfe-55-outro-emissor.xml"));

  // The key in the Id repeats fields that are checked one by one below: 31 is cUF, 2403 the year
  // and month, 17762194000165 the issuer, 55 the model, 002 the series, 000045871 the number, 1
  // the emission type, 73921845 the cNF and 0 the check digit. Editing the fixture means keeping
  // both in step.
  EXPECT_EQ(nfe.infNFe.ID, "NFe31240317762194000165550020000458711739218450");
  EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
  const TIde& ide = nfe.Ide;
  EXPECT_EQ(ide.cUF, 31);
  EXPECT_EQ(ide.cNF, 73921845);
  EXPECT_EQ(ide.natOp, "VENDA DE PRODUÇÃO DO ESTABELECIMENTO");
  // In layout 4.00 the payment indicator belongs to each payment and not to ide, so this one stays
  // at ipNenhum although the first payment further down carries ipPrazo.
  EXPECT_EQ(ide.indPag, ipNenhum);
  EXPECT_EQ(ide.modelo, 55);
  EXPECT_EQ(ide.serie, 2);
  EXPECT_EQ(ide.nNF, 45871);
  EXPECT_EQ(ide.dEmi, EncodeDateTime(2024, 3, 18, 14, 22, 5));
  EXPECT_EQ(ide.dSaiEnt, EncodeDateTime(2024, 3, 18, 16, 0, 0));
  EXPECT_EQ(ide.tpNF, tnSaida);
  EXPECT_EQ(ide.idDest, doInterestadual);
  EXPECT_EQ(ide.cMunFG, 3106200);
  EXPECT_EQ(ide.tpImp, tiRetrato);
  EXPECT_EQ(ide.tpEmis, teNormal);
  EXPECT_EQ(ide.cDV, 0);
  EXPECT_EQ(ide.tpAmb, taProducao);
  EXPECT_EQ(ide.finNFe, fnNormal);
  EXPECT_EQ(ide.indFinal, cfNao);
  EXPECT_EQ(ide.indPres, pcOutros);
  EXPECT_EQ(ide.procEmi, peAplicativoContribuinte);
  EXPECT_EQ(ide.verProc, "ERP Minas 7.2.1");
  ASSERT_EQ(ide.NFref.Count(), 1);
  EXPECT_EQ(ide.NFref.Items(0).refNFe, "31240217762194000165550020000449501112233446");
  // A reference given by access key fills refNFe alone; the group for a paper invoice keeps its
  // zeros.
  EXPECT_EQ(ide.NFref.Items(0).RefNF.nNF, 0);

  EXPECT_EQ(nfe.Emit.CNPJCPF, "17762194000165");
  EXPECT_EQ(nfe.Emit.xNome, "FERRAMAX INDÚSTRIA E COMÉRCIO LTDA");
  EXPECT_EQ(nfe.Emit.EnderEmit.xBairro, "FUNCIONÁRIOS");
  EXPECT_EQ(nfe.Emit.EnderEmit.CEP, 30140120);
  EXPECT_EQ(nfe.Emit.IE, "0623456780012");
  EXPECT_EQ(nfe.Emit.CRT, crtRegimeNormal);

  EXPECT_EQ(nfe.Dest.CNPJCPF, "61234578000105");
  EXPECT_EQ(nfe.Dest.EnderDest.xCpl, "GALPÃO 3");
  // The postal code is held as a number, so 01516000 loses its leading zero. Writing has to pad it
  // back to eight digits, otherwise the rewritten document would fail the schema in the round trip
  // further down.
  EXPECT_EQ(nfe.Dest.EnderDest.CEP, 1516000);
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
  EXPECT_EQ(nfe.Dest.IE, "111222333444");
  EXPECT_EQ(nfe.Dest.Email, "nfe@ferragenspaulista.com.br");

  EXPECT_EQ(nfe.Entrega.CNPJCPF, "55001122000194");
  EXPECT_EQ(nfe.Entrega.xLgr, "RUA DOS ARMAZÉNS");
  EXPECT_EQ(nfe.Entrega.cPais, 1058);
  EXPECT_EQ(nfe.Entrega.IE, "114567890111");
  ASSERT_EQ(nfe.autXML.Count(), 2);
  EXPECT_EQ(nfe.autXML.Items(0).CNPJCPF, "33445566000186");
  EXPECT_EQ(nfe.autXML.Items(1).CNPJCPF, "52998224725");

  ASSERT_EQ(nfe.Det.Count(), 3);
  const TDetCollectionItem& i1 = nfe.Det.Items(0);
  EXPECT_EQ(i1.Prod.nItem, 1);
  EXPECT_EQ(i1.Prod.cEAN, "7891000315507");
  EXPECT_EQ(i1.Prod.xProd, "PARAFUSADEIRA ELÉTRICA 12V");
  EXPECT_EQ(i1.Prod.CEST, "0800100");
  EXPECT_EQ(i1.Prod.indEscala, ieRelevante);
  EXPECT_EQ(i1.Prod.CFOP, "6102");
  EXPECT_EQ(i1.Prod.qCom, D("3"));
  EXPECT_EQ(i1.Prod.vUnCom, 289.9);
  EXPECT_EQ(i1.Prod.vProd, D("869.70"));
  EXPECT_EQ(i1.Prod.vDesc, D("19.70"));
  EXPECT_EQ(i1.Prod.IndTot, itSomaTotalNFe);
  EXPECT_EQ(i1.Prod.xPed, "PC-88123");
  EXPECT_EQ(i1.Prod.nItemPed, "1");
  ASSERT_EQ(i1.Prod.rastro.Count(), 1);
  EXPECT_EQ(i1.Prod.rastro.Items(0).nLote, "L2024-031");
  EXPECT_EQ(i1.Prod.rastro.Items(0).qLote, D("3"));
  EXPECT_EQ(i1.Prod.rastro.Items(0).dVal, EncodeDate(2029, 1, 10));
  EXPECT_EQ(i1.Imposto.vTotTrib, D("223.13"));
  EXPECT_EQ(i1.Imposto.ICMS.CST, cst00);
  // An item taxed by CST leaves CSOSN at the empty value. The reverse does not hold: an item with
  // a CSOSN has cst00 in CST, as the NFC-e test shows. Code that has to tell the two regimes apart
  // must therefore look at CSOSN first.
  EXPECT_EQ(i1.Imposto.ICMS.CSOSN, csosnVazio);
  EXPECT_EQ(i1.Imposto.ICMS.modBC, dbiValorOperacao);
  EXPECT_EQ(i1.Imposto.ICMS.vBC, D("850"));
  EXPECT_EQ(i1.Imposto.ICMS.pICMS, D("12"));
  EXPECT_EQ(i1.Imposto.ICMS.vICMS, D("102"));
  EXPECT_EQ(i1.Imposto.IPI.cEnq, "999");
  EXPECT_EQ(i1.Imposto.IPI.CST, ipi50);
  EXPECT_EQ(i1.Imposto.IPI.vIPI, D("42.50"));
  EXPECT_EQ(i1.Imposto.PIS.CST, pis01);
  EXPECT_EQ(i1.Imposto.PIS.vPIS, D("14.03"));
  EXPECT_EQ(i1.Imposto.COFINS.pCOFINS, D("7.60"));
  EXPECT_EQ(i1.infAdProd, "Garantia de 12 meses contra defeitos de fabricação");

  const TDetCollectionItem& i2 = nfe.Det.Items(1);
  EXPECT_EQ(i2.Prod.nItem, 2);
  EXPECT_EQ(i2.Prod.xProd, "JOGO DE BROCAS 13 PEÇAS");
  EXPECT_EQ(i2.Prod.vFrete, D("15"));
  EXPECT_EQ(i2.Imposto.ICMS.CST, cst10);
  EXPECT_EQ(i2.Imposto.ICMS.modBCST, dbisMargemValorAgregado);
  EXPECT_EQ(i2.Imposto.ICMS.pMVAST, D("52.65"));
  EXPECT_EQ(i2.Imposto.ICMS.vICMSST, D("70.42"));
  EXPECT_EQ(i2.Imposto.ICMS.vFCPST, D("13.89"));
  EXPECT_EQ(i2.Imposto.IPI.CST, ipi53);
  EXPECT_EQ(i2.Imposto.PIS.CST, pis04);
  EXPECT_EQ(i2.Imposto.COFINS.CST, cof04);

  const TDetCollectionItem& i3 = nfe.Det.Items(2);
  // Compared at all ten decimals: a value kept to four places, like the totals, would have become
  // 612.3457 and the amount computed from it could differ.
  EXPECT_EQ(i3.Prod.vUnCom, 612.3456789012);
  EXPECT_EQ(i3.Imposto.ICMS.orig, oeEstrangeiraAdquiridaBrasil);
  EXPECT_EQ(i3.Imposto.ICMS.CST, cst70);
  EXPECT_EQ(i3.Imposto.ICMS.pRedBC, D("33.33"));
  EXPECT_EQ(i3.Imposto.ICMS.vICMSDeson, D("24.50"));
  EXPECT_EQ(i3.Imposto.ICMS.motDesICMS, mdiOutros);
  EXPECT_EQ(i3.Imposto.IPI, TIPI());  // no IPI group

  const TICMSTot& tot = nfe.Total.ICMSTot;
  EXPECT_EQ(tot.vBC, D("1713.25"));
  EXPECT_EQ(tot.vST, D("124.31"));
  EXPECT_EQ(tot.vProd, D("1937.05"));
  EXPECT_EQ(tot.vNF, D("2113.05"));
  EXPECT_EQ(tot.vTotTrib, D("398.12"));

  EXPECT_EQ(nfe.Transp.modFrete, mfContaEmitente);
  EXPECT_EQ(nfe.Transp.Transporta.xNome, "TRANSPORTES RÁPIDO MINAS LTDA");
  EXPECT_EQ(nfe.Transp.Transporta.xEnder, "AV. AMAZONAS, 5000");
  EXPECT_EQ(nfe.Transp.veicTransp.placa, "RTA3F21");
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe.Transp.Vol.Items(0).qVol, 2);
  EXPECT_EQ(nfe.Transp.Vol.Items(0).pesoB, D("21.3"));
  ASSERT_EQ(nfe.Transp.Vol.Items(0).Lacres.Count(), 2);
  EXPECT_EQ(nfe.Transp.Vol.Items(0).Lacres.Items(1).nLacre, "LC-0092");

  EXPECT_EQ(nfe.Cobr.Fat.nFat, "45871");
  ASSERT_EQ(nfe.Cobr.Dup.Count(), 2);
  EXPECT_EQ(nfe.Cobr.Dup.Items(1).dVenc, EncodeDate(2024, 5, 15));
  EXPECT_EQ(nfe.Cobr.Dup.Items(1).vDup, D("1056.52"));

  ASSERT_EQ(nfe.pag.Count(), 2);
  EXPECT_EQ(nfe.pag.Items(0).indPag, ipPrazo);
  EXPECT_EQ(nfe.pag.Items(0).tPag, fpBoletoBancario);
  // The second payment has no indicator of its own and does not inherit the ipPrazo of the one
  // before it.
  EXPECT_EQ(nfe.pag.Items(1).indPag, ipNenhum);
  EXPECT_EQ(nfe.pag.Items(1).tPag, fpCartaoCredito);
  EXPECT_EQ(nfe.pag.Items(1).tpIntegra, tiPagNaoIntegrado);
  EXPECT_EQ(nfe.pag.Items(1).CNPJ, "90334411000106");
  EXPECT_EQ(nfe.pag.Items(1).tBand, bcVisa);
  EXPECT_EQ(nfe.pag.Items(1).cAut, "A1B2C3");
  EXPECT_EQ(nfe.pag.vTroco, D("0"));

  EXPECT_EQ(nfe.InfAdic.infAdFisco, "Base de cálculo reduzida conforme RICMS/MG");
  ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsCont.Items(0).xCampo, "Vendedor");
  EXPECT_EQ(nfe.InfAdic.obsCont.Items(0).xTexto, "CARLOS A. PEREIRA");
  ASSERT_EQ(nfe.InfAdic.obsFisco.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.obsFisco.Items(0).xCampo, "RegimeEspecial");
  ASSERT_EQ(nfe.InfAdic.procRef.Count(), 1);
  EXPECT_EQ(nfe.InfAdic.procRef.Items(0).indProc, ipSEFAZ);
  EXPECT_EQ(nfe.compra.xCont, "CT-2024/07");
  EXPECT_EQ(nfe.infRespTec.xContato, "Fulano de Tal");

  EXPECT_EQ(nfe.signature.URI, "#NFe31240317762194000165550020000458711739218450");
  // SHA-1 gives 20 bytes, and Base64 turns each started group of 3 into 4 characters: 7 groups
  // make 28.
  EXPECT_EQ(nfe.signature.DigestValue.size(), 28u);
  EXPECT_EQ(nfe.signature.SignatureValue.size(), 344u);  // 256 bytes in Base64
  // The root here is a bare NFe, without a protocol, so both the number and the kept protocol text
  // stay empty.
  EXPECT_TRUE(nfe.procNFe.nProt.empty());
  EXPECT_TRUE(nfe.procNFe.XML_prot.empty());
}

TEST(TNFeR, LeNfeProcDeNFCeComReferenciasEProtocolo) {
  // The text is kept beside the model because the last check cuts the protocol out of it. The root
  // is nfeProc, so the reader has to find NFe and protNFe as two parts of one document.
  const std::string xml = Fixture("nfeProc-65-outro-emissor.xml");
  const TNFe nfe = Ler(xml);

  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_EQ(nfe.Ide.tpImp, tiNFCe);
  // Decimal character references and &apos; are decoded like the hexadecimal ones.
  EXPECT_EQ(nfe.Emit.xNome, "PADARIA E CONFEITARIA SÃO JOSÉ LTDA");
  EXPECT_EQ(nfe.Emit.xFant, "PÃO & CIA");
  EXPECT_EQ(nfe.Emit.EnderEmit.xBairro, "CAMBUÍ");
  EXPECT_EQ(nfe.Emit.CRT, crtSimplesNacional);
  EXPECT_EQ(nfe.InfAdic.infCpl,
            "Obrigado pela preferência! Caixa 03 - Operador: João d'Arc & equipe");

  // No dest: an unidentified consumer.
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  // The indicator is set even though the text has no dest group, while the document number stays
  // empty.
  EXPECT_EQ(nfe.Dest.CNPJCPF, "");

  ASSERT_EQ(nfe.Det.Count(), 2);
  const TDetCollectionItem& i1 = nfe.Det.Items(0);
  EXPECT_EQ(i1.Prod.xProd, "PÃO FRANCÊS KG");
  EXPECT_EQ(i1.Prod.qCom, D("0.735"));
  // The item has a CSOSN and no CST. The cst00 seen here is what the field holds when nothing was
  // read into it, not the tax code 00 of the normal regime.
  EXPECT_EQ(i1.Imposto.ICMS.CST, cst00);
  EXPECT_EQ(i1.Imposto.ICMS.CSOSN, csosn102);
  EXPECT_EQ(i1.Imposto.PIS.CST, pis99);
  const TDetCollectionItem& i2 = nfe.Det.Items(1);
  EXPECT_EQ(i2.Imposto.ICMS.CSOSN, csosn500);
  EXPECT_EQ(i2.Imposto.ICMS.vBCEfet, D("18"));
  EXPECT_EQ(i2.Imposto.ICMS.vICMSEfet, D("3.24"));
  EXPECT_EQ(i2.infAdProd, "Produto sujeito à substituição tributária");

  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).indPag, ipVista);
  EXPECT_EQ(nfe.pag.Items(0).vPag, D("50"));
  EXPECT_EQ(nfe.pag.vTroco, D("19.58"));

  EXPECT_EQ(nfe.infNFeSupl.qrCode,
            "https://www.nfce.fazenda.sp.gov.br/qrcode?p="
            "35240606439821000105650030000102331520177365|2|1|1|"
            "221F31BAE18068C1B33C038AD8A3B329FDAA0EBE");
  EXPECT_EQ(nfe.infNFeSupl.urlChave, "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica");

  const TProcNFe& proc = nfe.procNFe;
  EXPECT_EQ(proc.tpAmb, taProducao);
  EXPECT_EQ(proc.verAplic, "SP_NFCE_PL_009_V400");
  EXPECT_EQ(proc.chNFe, "35240606439821000105650030000102331520177365");
  EXPECT_EQ(proc.dhRecbto, EncodeDateTime(2024, 6, 7, 19, 41, 14));
  EXPECT_EQ(proc.nProt, "135240000123456");
  // The digest in the protocol is the one in the signature, which ties the authorization to this
  // very document; the reader keeps the two in separate fields.
  EXPECT_EQ(proc.digVal, nfe.signature.DigestValue);
  EXPECT_EQ(proc.cStat, 100);
  EXPECT_EQ(proc.xMotivo, "Autorizado o uso da NF-e");
  // The protocol element as the authority sent it.
  const std::size_t p = xml.find("<protNFe");
  // The 10 is the length of the closing tag, so that the cut ends after it. The comparison covers
  // the whole element with its attributes and spacing, which a protocol rebuilt from the fields
  // would not be sure to match.
  const std::size_t f = xml.find("</protNFe>") + 10;
  EXPECT_EQ(proc.XML_prot, xml.substr(p, f - p));
}

TEST(TNFeR, LeAspasSimplesEEspacosNasTagsDeOutroEmissor) {
  // Besides its quotes and tag spacing, this document covers export: a foreign buyer, shipping
  // data, and items with export details.
  const TNFe nfe = Ler(Fixture("nfe-55-exportacao-outro-emissor.xml"));

  EXPECT_EQ(nfe.infNFe.ID, "NFe41240225109387000140550010000009871304159263");
  EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
  EXPECT_EQ(nfe.Ide.tpAmb, taHomologacao);
  EXPECT_EQ(nfe.Ide.idDest, doExterior);
  // A foreign buyer is identified by idEstrangeiro, and CNPJCPF has to stay empty: a value moved
  // there would later be written as a Brazilian tax number.
  EXPECT_EQ(nfe.Dest.idEstrangeiro, "98-7654321");
  EXPECT_EQ(nfe.Dest.CNPJCPF, "");
  // A country given in the text wins over the 1058 that the buyer's address gets when the tag is
  // missing.
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 2496);
  EXPECT_EQ(nfe.Dest.EnderDest.UF, "EX");
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  // retirada without country keeps no default.
  EXPECT_EQ(nfe.Retirada.nro, "KM 85");
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");

  ASSERT_EQ(nfe.Det.Count(), 2);
  const TProd& p1 = nfe.Det.Items(0).Prod;
  EXPECT_EQ(p1.cProd, "MAD-PIN-2X4");
  ASSERT_EQ(p1.NVE.Count(), 1);
  EXPECT_EQ(p1.NVE.Items(0).NVE, "AB1234");
  ASSERT_EQ(p1.detExport.Count(), 1);
  EXPECT_EQ(p1.detExport.Items(0).nRE, "240012345678");
  EXPECT_EQ(p1.detExport.Items(0).chNFe, "41240125109387000140550010000009501556677885");
  EXPECT_EQ(p1.detExport.Items(0).qExport, D("25.5"));
  EXPECT_EQ(nfe.Det.Items(0).Imposto.ICMS.CSOSN, csosn300);
  EXPECT_EQ(nfe.Det.Items(1).Prod.nItem, 2);
  EXPECT_EQ(nfe.Det.Items(1).Prod.cProd, "MAD-EUC-VIGA");
  EXPECT_EQ(nfe.Det.Items(1).Imposto.ICMS.CSOSN, csosn400);
  EXPECT_EQ(nfe.Det.Items(1).Imposto.PIS.CST, pis08);
  EXPECT_EQ(nfe.Det.Items(1).infAdProd, "Tratamento em autoclave (CCA) - certificado n. 2024/118");

  EXPECT_EQ(nfe.Transp.modFrete, mfContaDestinatario);
  EXPECT_EQ(nfe.Transp.Vol.Items(0).pesoL, D("21630"));
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).tPag, fpSemPagamento);
  EXPECT_EQ(nfe.exporta.UFSaidaPais, "PR");
  EXPECT_EQ(nfe.exporta.xLocExporta, "PORTO DE PARANAGUA");
  EXPECT_EQ(nfe.exporta.xLocDespacho, "RECINTO ALFANDEGADO CURITIBA");
  EXPECT_EQ(nfe.InfAdic.infCpl, "Exportação direta - Incoterm FOB Paranaguá");
}

// Written back, another issuer's document is valid and holds the same values; a protocol
// comes back byte for byte.
TEST(TNFeR, DocumentoDeOutroEmissorReescritoEValidoEIgual) {
  struct Caso {
    std::string arquivo;
    std::string schema;
  };
  // Each document goes with the schema of its own root element. Only the NFC-e has a protocol, so
  // the byte comparison at the end of the loop runs for that row alone.
  const Caso casos[] = {{"nfe-55-outro-emissor.xml", "nfe_v4.00.xsd"},
                        {"nfe-55-exportacao-outro-emissor.xml", "nfe_v4.00.xsd"},
                        {"nfeProc-65-outro-emissor.xml", "procNFe_v4.00.xsd"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const std::string original = Fixture(c.arquivo);
    const TNFe lido = Ler(original);
    // Accents are the issuer's own values: kept for this comparison.
    const std::string reescrito = Escrever(lido, false);
    EXPECT_EQ(ErrosDeSchema(reescrito, c.schema), "");
    // Models are compared here and not texts, because the issuer's quotes, tabs and line ends are
    // not part of the model and the writer uses its own.
    EsperarIguais(lido, Ler(reescrito));
    if (!lido.procNFe.XML_prot.empty()) {
      const std::size_t p = original.find("<protNFe");
      const std::size_t f = original.find("</protNFe>") + 10;
      // Searched for in the whole rewritten text, since the position shifts with the writer's own
      // formatting; only the element itself has to be unchanged.
      EXPECT_NE(reescrito.find(original.substr(p, f - p)), std::string::npos);
    }
  }
}

// ---------------------------------------------------------------------------------------------
// Write, read and write again: the test documents of the writer come back byte for byte.

TEST(TNFeR, DocumentosDeTesteVoltamIdenticos) {
  struct Caso {
    const char* nome;
    std::function<TNFe()> documento;
  };
  // The rows hold functions and not documents, so each model is built when its row runs and no row
  // sees changes made by another. A new factory document gets this check by adding a row.
  const Caso casos[] = {
      {"NFeBase55", test::NFeBase55},
      {"NFeBase65", test::NFeBase65},
      {"NFeItensImportacao", test::NFeItensImportacao},
      {"NFeItensExportacao", test::NFeItensExportacao},
      {"NFeItensMedicamento", test::NFeItensMedicamento},
      {"NFeItensVeiculo", test::NFeItensVeiculo},
      {"NFeItensArma", test::NFeItensArma},
      {"NFeItensCombustivel", test::NFeItensCombustivel},
      {"NFeItensRECOPI", test::NFeItensRECOPI},
      {"NFeItensIPI", test::NFeItensIPI},
      {"NFeItensPISCOFINS", test::NFeItensPISCOFINS},
      {"NFeItensISSQN", test::NFeItensISSQN},
      {"NFeItensDevolucao", test::NFeItensDevolucao},
      {"NFeItensNFCe", test::NFeItensNFCe},
      {"NFeImpostoRegimeNormal", test::NFeImpostoRegimeNormal},
      {"NFeImpostoSimplesNacional", test::NFeImpostoSimplesNacional},
      {"NFeTotaisNFCe", test::NFeTotaisNFCe},
      {"NFeTotaisTransporte", test::NFeTotaisTransporte},
      {"NFeTotaisVagao", test::NFeTotaisVagao},
      {"NFeTotaisCobranca", test::NFeTotaisCobranca},
      {"NFeTotaisInfAdic", test::NFeTotaisInfAdic},
      {"NFeTotaisExportaCompra", test::NFeTotaisExportaCompra},
      {"NFeTotaisCana", test::NFeTotaisCana},
      {"NFeTotaisServicos", test::NFeTotaisServicos},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string primeira = Escrever(c.documento());
    // Without this check, two texts that were both empty or cut short would compare equal and the
    // row would pass.
    ASSERT_NE(primeira.find("</infNFe>"), std::string::npos);
    // Accents are already gone from the first text, so the second write has none left to strip and
    // the two can match byte for byte. A field that the reader skips, or a number that comes back
    // with other decimals, shows up as a difference here.
    const std::string segunda = Escrever(Ler(primeira));
    EXPECT_EQ(segunda, primeira);
  }
}

TEST(TNFeR, ProcessadoComProtocoloVoltaIdentico) {
  // Only the separate protocol fields are filled in here, not XML_prot. After reading, the model
  // also holds the element as text, and the second write must still give the bytes that the first
  // one produced.
  TNFe nfe = test::NFeBase55();
  nfe.procNFe.tpAmb = taHomologacao;
  nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
  nfe.procNFe.chNFe = test::kChaveBase55;
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 2);
  nfe.procNFe.nProt = "135240001234567";
  nfe.procNFe.digVal = nfe.signature.DigestValue;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  const std::string primeira = Escrever(nfe);
  const TNFe lido = Ler(primeira);
  EXPECT_EQ(lido.procNFe.nProt, "135240001234567");
  EXPECT_EQ(Escrever(lido), primeira);
}

// ---------------------------------------------------------------------------------------------
// The document's identity.

TEST(TNFeR, GuardaOIdInteiroEAVersao) {
  const TNFe nfe = Ler(Documento(""));
  EXPECT_EQ(nfe.infNFe.ID, std::string("NFe") + kChave);
  EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
  // The version is kept as a number, so 3.10 reads as 3.1 and the trailing zero is not available
  // from the model.
  EXPECT_EQ(Ler(Documento("", "3.10")).infNFe.Versao(), 3.1);
}

TEST(TNFeR, RecusaIdSemDigitoEVersaoQueNaoENumero) {
  struct Caso {
    std::string nome;
    std::string xml;
    std::string mensagem;
  };
  const std::string ns = "<NFe xmlns=\"http://www.portalfiscal.inf.br/nfe\">";
  // A value that cannot be used is reported like a missing one: an Id without digits after NFe and
  // the version x both give the message for an attribute that was not found. The version rows
  // carry a good Id, so the failure comes from the version.
  const Caso casos[] = {
      {"Id so com NFe", ns + "<infNFe versao=\"4.00\" Id=\"NFe\"></infNFe></NFe>",
       "Não encontrei o atributo: Id"},
      {"sem Id", ns + "<infNFe versao=\"4.00\"></infNFe></NFe>", "Não encontrei o atributo: Id"},
      {"versao x", Documento("", "x"), "Não encontrei o atributo: versao"},
      {"sem versao", ns + "<infNFe Id=\"NFe" + kChave + "\"><ide><nNF>5</nNF></ide></infNFe></NFe>",
       "Não encontrei o atributo: versao"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe;
    EXPECT_THAT([&] { SetXMLString(nfe, c.xml); },
                ThrowsMessage<EZeltNFeException>(StrEq(c.mensagem)));
  }
  // The Id is kept; the version and the groups are not read.
  TNFe nfe;
  // The version is preset to 3.10 so that one left alone can be told from one that was reset. The
  // text used below has nNF 5, so the 0 proves that ide was not reached. The row is picked by
  // index, so inserting another one before it changes the text under test.
  nfe.infNFe.SetVersao(3.10);
  EXPECT_THROW(SetXMLString(nfe, casos[3].xml), EZeltNFeException);
  EXPECT_EQ(nfe.infNFe.ID, std::string("NFe") + kChave);
  EXPECT_EQ(nfe.infNFe.Versao(), 3.1);
  EXPECT_EQ(nfe.Ide.nNF, 0);
}

TEST(TNFeR, AspasSimplesLemComoDuplas) {
  const std::string duplas = Documento(
      "<ide><nNF>7</nNF></ide><det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
      "<total/><infAdic><obsCont xCampo=\"Cor\"><xTexto>Azul</xTexto></obsCont></infAdic>");
  // Swapping each quote gives the same document, because in this text quotes appear only as
  // attribute delimiters. The obsCont row matters beside Id and versao: its xCampo is an attribute
  // inside a repeated group.
  std::string simples = duplas;
  for (char& c : simples)
    if (c == '"') c = '\'';
  for (const std::string& xml : {duplas, simples}) {
    SCOPED_TRACE(xml);
    const TNFe nfe = Ler(xml);
    EXPECT_EQ(nfe.infNFe.ID, std::string("NFe") + kChave);
    EXPECT_EQ(nfe.infNFe.Versao(), 4.0);
    EXPECT_EQ(nfe.Ide.nNF, 7);
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det.Items(0).Prod.cProd, "A");
    ASSERT_EQ(nfe.InfAdic.obsCont.Count(), 1);
    EXPECT_EQ(nfe.InfAdic.obsCont.Items(0).xCampo, "Cor");
  }
}

// ---------------------------------------------------------------------------------------------
// Codes that decide how a document is handled.

TEST(TNFeR, RecusaCodigoForaDaTabelaNosCamposDecisivos) {
  struct Caso {
    std::string corpo;
    std::string mensagem;
  };
  // The values are ones the reader's table does not know. In the row with a protocol, ide has a
  // good tpAmb of 2, so the refusal of P can only come from the protocol's own field of that name.
  const Caso casos[] = {
      {"<ide><tpAmb>7</tpAmb></ide>", "Tag <tpAmb> com conteúdo inválido. 7"},
      {"<ide><tpEmis>0</tpEmis></ide>", "Tag <tpEmis> com conteúdo inválido. 0"},
      {"<ide><mod>57</mod></ide>", "Tag <mod> com conteúdo inválido. 57"},
      {"<ide><tpNF>2</tpNF></ide>", "Tag <tpNF> com conteúdo inválido. 2"},
      {"<ide><finNFe>9</finNFe></ide>", "Tag <finNFe> com conteúdo inválido. 9"},
      {"<ide><tpAmb>2</tpAmb></ide><protNFe versao=\"4.00\"><infProt><tpAmb>P</tpAmb>"
       "</infProt></protNFe>",
       "Tag <tpAmb> com conteúdo inválido. P"},
      // A payment form the table lacks is not declared as cash.
      {"<pag><detPag><tPag>21</tPag><vPag>9.90</vPag></detPag></pag>",
       "Tag <tPag> com conteúdo inválido. 21"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    EXPECT_THAT([&] { Ler(Documento(c.corpo)); },
                ThrowsMessage<EZeltNFeException>(StrEq(c.mensagem)));
  }
}

// An integer is held whole in its field or refused naming the field: never wrapped into
// another number.
TEST(TNFeR, RecusaInteiroQueSeuCampoNaoGuarda) {
  struct Caso {
    std::string corpo;
    std::string mensagem;
  };
  // The first two values are one step outside the 32-bit range: 2147483648 would wrap to
  // -2147483648. The 11 nines fit in 64 bits but not in 32, and the 20 nines exceed 64 bits too,
  // whose largest value has 19 digits. That way the wide fields qVol and qSelo are tested as well
  // as the narrow ones.
  const Caso casos[] = {
      {"<ide><nNF>2147483648</nNF></ide>", "Tag <nNF> com conteúdo inválido. 2147483648"},
      {"<ide><cMunFG>-2147483649</cMunFG></ide>",
       "Tag <cMunFG> com conteúdo inválido. -2147483649"},
      {"<transp><vol><qVol>99999999999999999999</qVol></vol></transp>",
       "Tag <qVol> com conteúdo inválido. 99999999999999999999"},
      {"<det "
       "nItem=\"1\"><prod></prod><imposto><IPI><qSelo>99999999999999999999</qSelo><IPINT><CST>53</"
       "CST>"
       "</IPINT></IPI></imposto></det><total></total>",
       "Tag <qSelo> com conteúdo inválido. 99999999999999999999"},
      {"<transp><retTransp><cMunFG>99999999999</cMunFG></retTransp></transp>",
       "Tag <cMunFG> com conteúdo inválido. 99999999999"},
      {"<cana><forDia dia=\"99999999999\"><qtde>1</qtde></forDia></cana>",
       "Tag <dia> com conteúdo inválido. 99999999999"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    EXPECT_THAT([&] { Ler(Documento(c.corpo)); },
                ThrowsMessage<EZeltNFeException>(StrEq(c.mensagem)));
  }
  // The counts the layout gives 15 and 12 digits are read whole, and so is the largest int.
  const TNFe nfe =
      Ler(Documento("<ide><nNF>2147483647</nNF></ide><det "
                    "nItem=\"1\"><prod></prod><imposto><IPI><qSelo>999999999999</qSelo>"
                    "<IPINT><CST>53</CST></IPINT></IPI></imposto></det><total></"
                    "total><transp><vol><qVol>999999999999999</qVol>"
                    "</vol></transp>"));
  EXPECT_EQ(nfe.Ide.nNF, 2147483647);
  ASSERT_EQ(nfe.Transp.Vol.Count(), 1);
  // Fifteen digits need a 64-bit field; so do the twelve of qSelo. Narrowing either type would
  // make these valid texts fail.
  EXPECT_EQ(nfe.Transp.Vol.Items(0).qVol, 999999999999999LL);
  ASSERT_EQ(nfe.Det.Count(), 1);
  EXPECT_EQ(nfe.Det.Items(0).Imposto.IPI.qSelo, 999999999999LL);
}

TEST(TNFeR, CodigosDecisivosValidos) {
  const TNFe nfe = Ler(Documento(
      "<ide><mod>65</mod><tpNF>0</tpNF><tpEmis>9</tpEmis><tpAmb>2</tpAmb><finNFe>4</finNFe>"
      "</ide>"));
  EXPECT_EQ(nfe.Ide.modelo, 65);
  EXPECT_EQ(nfe.Ide.tpNF, tnEntrada);
  EXPECT_EQ(nfe.Ide.tpEmis, teOffLine);
  EXPECT_EQ(nfe.Ide.tpAmb, taHomologacao);
  EXPECT_EQ(nfe.Ide.finNFe, fnDevolucao);
  // Other coded fields keep the table's first value for an unknown code.
  const TNFe outro = Ler(Documento("<ide><tpImp>8</tpImp><indPres>7</indPres></ide>"));
  EXPECT_EQ(outro.Ide.tpImp, tiSemGeracao);
  EXPECT_EQ(outro.Ide.indPres, pcNao);
}

TEST(TNFeR, FormasDePagamentoDoLeiauteAtual) {
  // Code 21, just after these, is the one that the refusal test uses as unknown. Adding it to the
  // table means changing that row too, and adding the code on both the reading and the writing
  // side, because this test goes through both.
  const std::pair<const char*, TkdwFormaPagamento> formas[] = {
      {"16", fpDepositoBancario},
      {"17", fpPagamentoInstantaneo},
      {"18", fpTransferenciaBancaria},
      {"19", fpProgramaFidelidade},
      {"20", fpPagamentoInstantaneoEstatico}};
  for (const auto& [codigo, forma] : formas) {
    SCOPED_TRACE(codigo);
    const TNFe nfe = Ler(Documento(std::string("<pag><detPag><tPag>") + codigo +
                                   "</tPag><vPag>9.90</vPag></detPag></pag>"));
    ASSERT_EQ(nfe.pag.Count(), 1);
    EXPECT_EQ(nfe.pag.Items(0).tPag, forma);
    // Written back with the code it was read with.
    EXPECT_THAT(Escrever(nfe), HasSubstr(std::string("<tPag>") + codigo + "</tPag>"));
  }
}

// ---------------------------------------------------------------------------------------------
// Identification and parties.

TEST(TNFeR, CodigoNumericoZeroViraMenosDois) {
  // An all-zero code reads as -2 and not as 0, so a check for 0 does not find it. Other codes just
  // lose their leading zeros, as 00001234 does.
  EXPECT_EQ(Ler(Documento("<ide><cNF>00000000</cNF></ide>")).Ide.cNF, -2);
  EXPECT_EQ(Ler(Documento("<ide><cNF>00001234</cNF></ide>")).Ide.cNF, 1234);
}

TEST(TNFeR, LayoutDoisZeroZeroLeDatasSeparadasEHora) {
  const TNFe nfe =
      Ler(Documento("<ide><indPag>1</indPag><dEmi>2010-04-05</dEmi><dSaiEnt>2010-04-06</dSaiEnt>"
                    "<hSaiEnt>08:30:15</hSaiEnt><idDest>2</idDest><indFinal>1</indFinal></ide>",
                    "2.00"));
  // In this layout the payment indicator is still read from ide, unlike in 4.00, where the same
  // field stays at ipNenhum.
  EXPECT_EQ(nfe.Ide.indPag, ipPrazo);
  EXPECT_EQ(nfe.Ide.dEmi, EncodeDate(2010, 4, 5));
  EXPECT_EQ(nfe.Ide.dSaiEnt, EncodeDate(2010, 4, 6));
  // The departure time has a tag and a field of its own here. It is not merged into dSaiEnt, which
  // therefore stays at midnight.
  EXPECT_EQ(nfe.Ide.hSaiEnt, EncodeTime(8, 30, 15));
  // Fields of later layouts are not read.
  EXPECT_EQ(nfe.Ide.idDest, TIde().idDest);
  EXPECT_EQ(nfe.Ide.indFinal, TIde().indFinal);
}

TEST(TNFeR, ReferenciasDeNotaDeProdutorEDeECF) {
  // The references repeat the tag names of ide itself: cUF, mod, serie and nNF. The order of the
  // tags in this text puts ide's own values first, and the checks make sure that 35 and 55 are
  // kept and not replaced by the 41 and 04 further in.
  const TNFe nfe = Ler(Documento(
      "<ide><cUF>35</cUF><mod>55</mod>"
      "<NFref><refNFP><cUF>41</cUF><AAMM>2403</AAMM><CPF>52998224725</CPF><IE>1234567890</IE>"
      "<mod>04</mod><serie>0</serie><nNF>88</nNF></refNFP></NFref>"
      "<NFref><refNF><cUF>31</cUF><AAMM>2312</AAMM><CNPJ>17762194000165</CNPJ><mod>01</mod>"
      "<serie>2</serie><nNF>1001</nNF></refNF></NFref>"
      "<NFref><refECF><mod>2D</mod><nECF>003</nECF><nCOO>004567</nCOO></refECF></NFref>"
      "<NFref><refCTe>35240511222333000181570010000000011000000018</refCTe></NFref>"
      "</ide>"));
  EXPECT_EQ(nfe.Ide.cUF, 35);
  EXPECT_EQ(nfe.Ide.modelo, 55);
  ASSERT_EQ(nfe.Ide.NFref.Count(), 4);
  const TRefNFP& nfp = nfe.Ide.NFref.Items(0).RefNFP;
  EXPECT_EQ(nfp.cUF, 41);
  EXPECT_EQ(nfp.AAMM, "2403");
  EXPECT_EQ(nfp.CNPJCPF, "52998224725");
  EXPECT_EQ(nfp.IE, "1234567890");
  // The same tag is held in three ways: as text without its leading zero for a producer's invoice,
  // as the number 1 for a paper invoice, and as an enum value for a receipt printer.
  EXPECT_EQ(nfp.modelo, "4");
  EXPECT_EQ(nfp.nNF, 88);
  const TRefNF& nf = nfe.Ide.NFref.Items(1).RefNF;
  EXPECT_EQ(nf.CNPJ, "17762194000165");
  EXPECT_EQ(nf.modelo, 1);
  EXPECT_EQ(nf.serie, 2);
  // Each list entry fills the group for its own kind of reference and leaves the others at their
  // initial values.
  EXPECT_EQ(nfe.Ide.NFref.Items(1).RefNFP.nNF, 0);
  EXPECT_EQ(nfe.Ide.NFref.Items(2).RefECF.modelo, ECFModRef2D);
  EXPECT_EQ(nfe.Ide.NFref.Items(2).RefECF.nECF, "003");
  EXPECT_EQ(nfe.Ide.NFref.Items(2).RefECF.nCOO, "004567");
  EXPECT_EQ(nfe.Ide.NFref.Items(3).refCTe, "35240511222333000181570010000000011000000018");
}

TEST(TNFeR, EnderecosDoEmitenteEDestinatarioVemDoBrasil) {
  const TNFe nfe = Ler(
      Documento("<emit><CNPJ>11222333000181</CNPJ><enderEmit><xMun>X</xMun></enderEmit></emit>"
                "<dest><CPF>52998224725</CPF><enderDest><xLgr>RUA A</xLgr></enderDest></dest>"
                "<retirada><CNPJ>11222333000181</CNPJ><xLgr>RUA B</xLgr></retirada>"
                "<entrega><CPF>52998224725</CPF><xLgr>RUA C</xLgr><cPais>1058</cPais></entrega>"));
  // Neither address names a country, yet issuer and buyer both get 1058 and BRASIL. The pickup
  // address gets neither, and the 1058 of the delivery address comes from the text. A default
  // shared by all four would break the third case.
  EXPECT_EQ(nfe.Emit.EnderEmit.cPais, 1058);
  EXPECT_EQ(nfe.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(nfe.Dest.CNPJCPF, "52998224725");
  EXPECT_EQ(nfe.Dest.EnderDest.cPais, 1058);
  EXPECT_EQ(nfe.Dest.EnderDest.xPais, "BRASIL");
  EXPECT_EQ(nfe.Retirada.cPais, 0);
  EXPECT_EQ(nfe.Retirada.xPais, "");
  EXPECT_EQ(nfe.Entrega.CNPJCPF, "52998224725");
  EXPECT_EQ(nfe.Entrega.cPais, 1058);
}

TEST(TNFeR, SemDestinatarioENaoContribuinteEResto) {
  TNFe nfe;
  // Both fields are preset to show what an absent dest group does: it changes the indicator and
  // nothing else. The old name stays, so loading a second document into the same model can leave
  // the first one's buyer there.
  nfe.Dest.indIEDest = inContribuinte;
  nfe.Dest.xNome = "ANTES";
  SetXMLString(nfe, Documento("<ide><mod>65</mod></ide>"));
  EXPECT_EQ(nfe.Dest.indIEDest, inNaoContribuinte);
  EXPECT_EQ(nfe.Dest.xNome, "ANTES");
}

TEST(TNFeR, GrupoAusenteNaoMudaOModelo) {
  TNFe nfe;
  // Loading does not empty the model first. Each group preset here is missing from the text and
  // survives, lists included, which is why Ler starts from a new TNFe. The item list is the
  // exception and is cleared on each load, as the tests on items show.
  nfe.Avulsa.xOrgao = "SEFAZ";
  nfe.Transp.Vol.New().qVol = 3;
  nfe.Cobr.Dup.New().nDup = "9";
  nfe.procNFe.nProt = "135000000000001";
  nfe.procNFe.XML_prot = "<protNFe/>";
  nfe.pag.New().vPag = D("5");
  SetXMLString(nfe, Documento("<ide><nNF>1</nNF></ide>", "2.00"));
  EXPECT_EQ(nfe.Avulsa.xOrgao, "SEFAZ");
  EXPECT_EQ(nfe.Transp.Vol.Count(), 1);
  EXPECT_EQ(nfe.Cobr.Dup.Count(), 1);
  EXPECT_EQ(nfe.procNFe.nProt, "135000000000001");
  EXPECT_EQ(nfe.procNFe.XML_prot, "<protNFe/>");
  // Below 3.10 the payment list is not even cleared.
  ASSERT_EQ(nfe.pag.Count(), 1);
  EXPECT_EQ(nfe.pag.Items(0).vPag, D("5"));
}

// ---------------------------------------------------------------------------------------------
// Items.

TEST(TNFeR, ItensNumeradosPelaPosicao) {
  TNFe nfe;
  // The empty item added beforehand has to disappear, hence three items and not four. The nItem
  // attributes 5, 9 and 2 are deliberately out of order: the model gets 1, 2 and 3, so a reference
  // to an item by its original number cannot be looked up here.
  nfe.Det.New();
  SetXMLString(nfe,
               Documento("<det nItem=\"5\"><prod><cProd>A</cProd></prod></det>"
                         "<det nItem=\"9\"><prod><cProd>B</cProd></prod></det>"
                         "<det nItem=\"2\"><prod><cProd>C</cProd></prod></det><total></total>"));
  ASSERT_EQ(nfe.Det.Count(), 3);
  const char* codigos[] = {"A", "B", "C"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(nfe.Det.Items(i).Prod.nItem, i + 1);
    EXPECT_EQ(nfe.Det.Items(i).Prod.cProd, codigos[i]);
  }
}

TEST(TNFeR, SemTotalNaoHaItens) {
  TNFe nfe;
  // The items are read only if the text also has a total group, but the list is cleared either
  // way. The old item goes and the one in the text does not take its place, which is why the other
  // tests with items end their body with a total.
  nfe.Det.New().Prod.cProd = "ANTIGO";
  SetXMLString(nfe, Documento("<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"));
  EXPECT_EQ(nfe.Det.Count(), 0);
}

TEST(TNFeR, QuebrasDeLinhaSaemDosItensEFicamForaDeles) {
  // The line break is removed inside the item without a space in its place, so the words on either
  // side join up. The same text in infCpl keeps its break, so the removal must not be applied to
  // the whole document.
  const TNFe nfe = Ler(Documento(
      "<det nItem=\"1\"><prod><cProd>A</cProd></prod><infAdProd>linha 1\r\nlinha 2</infAdProd>"
      "</det><total></total><infAdic><infCpl>linha 1\r\nlinha 2</infCpl></infAdic>"));
  ASSERT_EQ(nfe.Det.Count(), 1);
  EXPECT_EQ(nfe.Det.Items(0).infAdProd, "linha 1linha 2");
  EXPECT_EQ(nfe.InfAdic.infCpl, "linha 1\r\nlinha 2");
}

TEST(TNFeR, NumeroDeItemQueNaoEInteiro) {
  // The number is required to be an integer even though the item's position replaces it
  // afterwards. The error is a std::invalid_argument and not the EZeltNFeException used for bad
  // codes, so a caller has to handle both types.
  EXPECT_THAT([] { Ler(Documento("<det nItem=\"1a\"><prod></prod></det><total></total>")); },
              ThrowsMessage<std::invalid_argument>(StrEq("'1a' não é um valor inteiro válido")));
}

TEST(TNFeR, ReaposTextoInteiroMesmoAposErro) {
  struct Caso {
    std::string xml;
    bool falha;
  };
  const Caso casos[] = {
      {Documento("<det nItem=\"1\"><prod></prod></det><total></total>"), false},
      {Documento("<det nItem=\"x\"><prod></prod></det><total></total>"), true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    TNFe nfe;
    // The test holds its own reader because Leitor.Arquivo has to be inspected afterwards, also
    // when LerXml throws. Whatever the reading of the items does to that text, the whole of it
    // must be back in both cases, or later searches on the same reader would miss groups.
    TNFeR r(nfe);
    r.Leitor.Arquivo = c.xml;
    if (c.falha)
      EXPECT_THROW(r.LerXml(), std::invalid_argument);
    else
      EXPECT_TRUE(r.LerXml());
    EXPECT_EQ(r.Leitor.Arquivo, c.xml);
  }
}

TEST(TNFeR, IndicadorDeTotalAusenteNaoSoma) {
  const TNFe nfe =
      Ler(Documento("<det nItem=\"1\"><prod><cProd>A</cProd></prod></det>"
                    "<det nItem=\"2\"><prod><indTot>1</indTot></prod></det><total></total>"));
  // A missing tag counts as not adding to the total. It is not filled in with 1, even though that
  // is the usual value in issued documents.
  EXPECT_EQ(nfe.Det.Items(0).Prod.IndTot, itNaoSomaTotalNFe);
  EXPECT_EQ(nfe.Det.Items(1).Prod.IndTot, itSomaTotalNFe);
}

TEST(TNFeR, CstRefinadoPeloGrupoDoICMS) {
  struct Caso {
    std::string icms;
    TkdwCSTIcms cst;
    TkdwCSOSNIcms csosn;
  };
  // The code alone is ambiguous: 10 in ICMSPart gives cstPart10 but in ICMS10 gives cst10, and 41
  // in ICMSST gives cstRep41 but in ICMS40 gives cst41. The name of the element around it decides.
  // The last two rows carry a CSOSN, so CST stays at cst00.
  const Caso casos[] = {
      {"<ICMSPart><orig>0</orig><CST>10</CST></ICMSPart>", cstPart10, csosnVazio},
      {"<ICMSPart><orig>0</orig><CST>90</CST></ICMSPart>", cstPart90, csosnVazio},
      {"<ICMSST><orig>0</orig><CST>60</CST></ICMSST>", cstRep60, csosnVazio},
      {"<ICMSST><orig>0</orig><CST>41</CST></ICMSST>", cstRep41, csosnVazio},
      {"<ICMS60><orig>0</orig><CST>60</CST></ICMS60>", cst60, csosnVazio},
      {"<ICMS10><orig>0</orig><CST>10</CST></ICMS10>", cst10, csosnVazio},
      {"<ICMS40><orig>0</orig><CST>41</CST></ICMS40>", cst41, csosnVazio},
      {"<ICMSSN102><orig>0</orig><CSOSN>102</CSOSN></ICMSSN102>", cst00, csosn102},
      {"<ICMSSN900><orig>0</orig><CSOSN>900</CSOSN></ICMSSN900>", cst00, csosn900},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.icms);
    const TNFe nfe = Ler(Documento("<det nItem=\"1\"><imposto><ICMS>" + c.icms +
                                   "</ICMS></imposto></det><total></total>"));
    ASSERT_EQ(nfe.Det.Count(), 1);
    EXPECT_EQ(nfe.Det.Items(0).Imposto.ICMS.CST, c.cst);
    EXPECT_EQ(nfe.Det.Items(0).Imposto.ICMS.CSOSN, c.csosn);
  }
}

TEST(TNFeR, CombustivelUFConsEPercentualDeGasNatural) {
  const TNFe nfe = Ler(
      Documento("<det nItem=\"1\"><prod><comb><cProdANP>210203001</cProdANP><pMixGN>12.5</pMixGN>"
                "<UFCons>SP</UFCons></comb></prod></det><total></total>",
                "3.10"));
  const TComb& comb = nfe.Det.Items(0).Prod.comb;
  EXPECT_EQ(comb.cProdANP, 210203001);
  EXPECT_EQ(comb.pMixGN, D("12.5"));
  // One UFCons tag supplies two fields in the model, so both have to be set when it is read.
  EXPECT_EQ(comb.UFcons, "SP");
  EXPECT_EQ(comb.ICMSCons.UFcons, "SP");
}

TEST(TNFeR, DecimaisLidosExatamenteDoTexto) {
  // 9999999999999.99 is 99999999999999900 ten-thousandths, beyond what a double holds
  // exactly (2^53 is about 9.0e15); 123.4567890123 is 1234567890123 ten-billionths.
  const TNFe nfe =
      Ler(Documento("<total><ICMSTot><vNF>9999999999999.99</vNF><vProd>0,10</vProd><vBC>abc</vBC>"
                    "</ICMSTot></total><cana><safra>2024</safra>"
                    "<forDia dia=\"3\"><qtde>123.4567890123</qtde></forDia>"
                    "<qTotMes>10.5</qTotMes></cana>"));
  EXPECT_EQ(nfe.Total.ICMSTot.vNF.Raw(), 99999999999999900LL);
  // A comma is taken as the decimal separator: 0,10 is 1000 ten-thousandths. Text that is no
  // number at all, such as abc, becomes zero without an error, unlike in the required integer
  // fields, which throw.
  EXPECT_EQ(nfe.Total.ICMSTot.vProd.Raw(), 1000);
  EXPECT_EQ(nfe.Total.ICMSTot.vBC.Raw(), 0);
  ASSERT_EQ(nfe.cana.fordia.Count(), 1);
  EXPECT_EQ(nfe.cana.fordia.Items(0).dia, 3);
  // The daily quantity has ten decimals where the totals have four, so the same digits give
  // another raw value; the two types cannot be compared through Raw.
  EXPECT_EQ(nfe.cana.fordia.Items(0).qtde.Raw(), 1234567890123LL);
  EXPECT_EQ(nfe.cana.qTotMes, 10.5);
}

TEST(TNFeR, NumerosObrigatoriosQueNaoSaoInteiros) {
  struct Caso {
    std::string corpo;
    std::string mensagem;
  };
  // The first row does not mention cMunFG, and the empty quotes in its message are that missing
  // tag: once retTransp is present the municipality is read as a required integer. In the same way
  // forDia requires its dia attribute. A number that is well written but too large takes the other
  // route and is refused with the field's name.
  const Caso casos[] = {
      {"<transp><retTransp><vServ>1.00</vServ></retTransp></transp>",
       "'' não é um valor inteiro válido"},
      {"<transp><retTransp><cMunFG>35A</cMunFG></retTransp></transp>",
       "'35A' não é um valor inteiro válido"},
      {"<cana><forDia><qtde>1</qtde></forDia></cana>", "'' não é um valor inteiro válido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.corpo);
    EXPECT_THAT([&] { Ler(Documento(c.corpo)); },
                ThrowsMessage<std::invalid_argument>(StrEq(c.mensagem)));
  }
}

// The reader finds groups and fields by TLeitor's rules; TLeitor itself, on the same text,
// is the reference.
TEST(TNFeR, EncontraGruposECamposComoOLeitorDeElementos) {
  struct Caso {
    std::string nome;
    std::string corpo;
  };
  // The rows hold no expected values, only texts at the edges of what a tag search can find:
  // attributes, other letter case, prefixes, nested groups of one name and groups without an end.
  // What counts is that TNFeR and TLeitor agree on them.
  const Caso casos[] = {
      {"campo com atributo", "<ide><natOp a=\"1\"> VENDA </natOp></ide>"},
      {"campo em maiusculas", "<ide><NATOP>VENDA</NATOP></ide>"},
      {"fecha antes de abrir", "<ide><x></natOp></x><natOp>V</natOp></ide>"},
      {"grupo com atributo e fecho com prefixo", "<ide a=\"1\"><natOp>V</natOp></ide:x>"},
      {"grupo em outra caixa", "<IDE><natOp>V</natOp></IDE>"},
      {"grupo dentro do mesmo nome", "<ide><ide><natOp>A</natOp></ide><natOp>B</natOp></ide>"},
      {"lista com o ultimo sem fecho",
       "<autXML><CNPJ>11</CNPJ></autXML><autXML><CPF>22</CPF><ide><natOp>N</natOp></ide>"},
      {"lista com formas de inicio",
       "<autXML ><CNPJ>1</CNPJ></autXML><autXML:a><CPF>2</CPF></autXML:a>"
       "<autXML><CPF>3</CPF></autXML>"},
      {"lista grudada sem fecho", "<autXML><CNPJ>1</CNPJ></autXML><autXML><CPF>2"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string xml = Documento(c.corpo);
    // Read without the outer check, because several bodies are not well formed and SetXMLString
    // would throw before any group was looked for.
    const TNFe nfe = LerPeloLeitor(xml);

    TLeitor ref;
    ref.Arquivo = xml;
    // The group has to be found first, since the field is then looked up in it. With no group the
    // expected text is empty, and the field must not be searched for in the rest of the document.
    // A change to TLeitor's rules moves these expectations too, and TNFeR has to follow it.
    const std::string natOp =
        ref.rExtrai(1, "ide").empty() ? "" : ref.rCampo(tcStr, "natOp").Texto();
    EXPECT_EQ(nfe.Ide.natOp, natOp);
    std::vector<std::string> autorizados;
    // Occurrences are numbered from 1, and the first empty result ends the list. Each round reads
    // the CNPJ or CPF of the group just found.
    for (int i = 1; !ref.rExtrai(1, "autXML", "", i).empty(); ++i)
      autorizados.push_back(ref.rCampoCNPJCPF());
    ASSERT_EQ(nfe.autXML.Count(), static_cast<int>(autorizados.size()));
    for (int i = 0; i < nfe.autXML.Count(); ++i)
      EXPECT_EQ(nfe.autXML.Items(i).CNPJCPF, autorizados[static_cast<std::size_t>(i)]);
  }
}

// ---------------------------------------------------------------------------------------------
// Payments, QR code, text decoding.

TEST(TNFeR, PagamentosPorLayout) {
  const TNFe v400 = Ler(Documento(
      "<ide><nNF>1</nNF></ide><pag><detPag><indPag>0</indPag><tPag>01</tPag><vPag>10.00</vPag></"
      "detPag>"
      "<detPag><tPag>04</tPag><vPag>5.00</vPag><card><tpIntegra>1</tpIntegra></card></detPag>"
      "<vTroco>2.50</vTroco></pag>"));
  // The 0 in the first payment goes to that payment and not to ide, and the second payment, which
  // has none, stays at ipNenhum.
  EXPECT_EQ(v400.Ide.indPag, ipNenhum);
  ASSERT_EQ(v400.pag.Count(), 2);
  EXPECT_EQ(v400.pag.Items(0).indPag, ipVista);
  EXPECT_EQ(v400.pag.Items(1).indPag, ipNenhum);
  EXPECT_EQ(v400.pag.Items(1).tPag, fpCartaoDebito);
  EXPECT_EQ(v400.pag.Items(1).tpIntegra, tiPagIntegrado);
  EXPECT_EQ(v400.pag.vTroco, D("2.5"));

  // Three payments and a change amount are preset. In 3.10 the list is replaced, so the two in the
  // text remain, but vTroco keeps its 7 because that layout's text has none. In 2.00 the list is
  // left as it was.
  TNFe v310;
  v310.pag.vTroco = D("7");
  v310.pag.New();
  v310.pag.New();
  v310.pag.New();
  SetXMLString(v310, Documento("<pag><tPag>01</tPag><vPag>10.00</vPag></pag>"
                               "<pag><tPag>02</tPag><vPag>3.00</vPag></pag>",
                               "3.10"));
  ASSERT_EQ(v310.pag.Count(), 2);
  EXPECT_EQ(v310.pag.Items(1).tPag, fpCheque);
  EXPECT_EQ(v310.pag.Items(1).vPag, D("3"));
  EXPECT_EQ(v310.pag.vTroco, D("7"));
}

TEST(TNFeR, QrCodeSemSecaoCDATA) {
  std::string xml = Documento("");
  // The group is a sibling of infNFe, so it has to go in after Documento has built the text, right
  // before the end tag of NFe. The search runs from the end of the text to hit that tag.
  xml.insert(xml.rfind("</NFe>"),
             "<infNFeSupl><qrCode><![CDATA[http://x/?a=1&b=2]]>"
             "</qrCode><urlChave>http://x/c?d=1&amp;e=2</urlChave>"
             "</infNFeSupl>");
  const TNFe nfe = Ler(xml);
  // In the CDATA section the ampersand is literal and must come through as it is; in urlChave it
  // is escaped and must be decoded. Both addresses end up in the same plain form.
  EXPECT_EQ(nfe.infNFeSupl.qrCode, "http://x/?a=1&b=2");
  EXPECT_EQ(nfe.infNFeSupl.urlChave, "http://x/c?d=1&e=2");
}

TEST(TNFeR, DecodificaSoReferenciasDeCaractere) {
  struct Caso {
    std::string escrito;
    std::string lido;
  };
  // Number 195 is Ã, and 55296 is 0xD800, the first surrogate, which stands for no character by
  // itself. A reference that cannot be decoded stays in the text as written and is neither dropped
  // nor reported.
  const Caso casos[] = {
      {"S&#195;O &amp; FILHOS", "SÃO & FILHOS"},
      {"d&apos;Arc", "d'Arc"},
      {"A &amp;#233; B", "A &#233; B"},  // an escaped ampersand stays text
      {"&#38;amp;", "&amp;"},            // what a reference yields is not read again
      {"&#x41;&#66;", "AB"},
      {"&#0; &#55296; &ent;", "&#0; &#55296; &ent;"},  // no such character; no entity
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.escrito);
    // The row with an undeclared entity is not well-formed XML, so the rows go straight to the
    // reader.
    EXPECT_EQ(LerPeloLeitor(Documento("<emit><xNome>" + c.escrito + "</xNome></emit>")).Emit.xNome,
              c.lido);
  }
  // The reader expands no entity that a document type declares; from outside such a text is
  // refused before it is read.
  const std::string comDoctype = "<!DOCTYPE NFe [<!ENTITY x \"INJETADO\">]>" +
                                 Documento("<emit><xNome>A &x; B</xNome></emit>");
  EXPECT_EQ(LerPeloLeitor(comDoctype).Emit.xNome, "A &x; B");
  TNFe nfe;
  EXPECT_THAT([&] { SetXMLString(nfe, comDoctype); },
              ThrowsMessage<EZeltNFeException>(StrEq(XmlDocument::kDoctypeRefused)));
  // The refusal comes before the model is touched, so the name is still empty.
  EXPECT_EQ(nfe.Emit.xNome, "");
}

}  // namespace
}  // namespace jox
