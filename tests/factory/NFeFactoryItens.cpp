/*
 * Derives documents from the bases of NFeFactory by filling the product and tax groups of their
 * items. A builder takes a base by value, writes into item 1 and, where a second case is needed,
 * appends copies of item 1 through NovoItem. What item 1 holds at that moment goes into the copy,
 * so the order of the steps decides which groups the later items carry. The document's totals stay
 * those of the base. The registry numbers are built around the current year, and most amounts are
 * rounded results of the rates beside them.
 */
#include "tests/factory/NFeFactoryItens.h"

#include "model/DateTime.h"
#include "support/Modulo11DeTeste.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox::test {
namespace {

// The last two digits of the year, each made on its own so that a leading zero stays: 2024 gives
// "24", 2105 gives "05".
std::string AnoCorrente2() {
  const int ano = DecodeDateTime(Now()).year % 100;
  return std::string(1, static_cast<char>('0' + ano / 10)) +
         std::string(1, static_cast<char>('0' + ano % 10));
}

}  // namespace

// Two digits of year plus ten fixed ones make the 12. Calls within one year return the same
// number, so both DIs of NFeItensImportacao share it.
std::string NumeroDIValido() {
  return AnoCorrente2() + "0012345678";
}

// Year (2), a fixed number (7) and the sequence (3) make the 12 digits.
std::string NumeroREValido() {
  return AnoCorrente2() + "1234567" + "001";
}

// The check digit is computed over the eight digits before it, so it must follow the year: a fixed
// digit would stop matching when the year changes.
std::string NumeroDrawbackValido() {
  const std::string oito = AnoCorrente2() + "123456";
  return oito + Modulo11DeTeste(oito);
}

// Item 1 is copied by value before New() grows the collection, so the source does not depend on
// what New() does to its storage. The document must already have an item. The number is set after
// the assignment, which would otherwise leave item 1's number on the copy. Callers finish with the
// returned reference before they append again.
TDetCollectionItem& NovoItem(TNFe& nfe, int nItem) {
  const TDetCollectionItem primeiro = nfe.Det.Items(0);
  TDetCollectionItem& item = nfe.Det.New();
  item = primeiro;
  item.Prod.nItem = nItem;
  return item;
}

TNFe NFeItensImportacao() {
  TNFe nfe = NFeBase55();
  TDetCollectionItem& item = nfe.Det.Items(0);
  item.Prod.CFOP = "3102";

  // The sea DI fills the optional fields too: vAFRMM, and the CNPJ and UFTerceiro that go with an
  // import on behalf of a third party.
  TDICollectionItem& di = item.Prod.DI.New();
  di.nDi = NumeroDIValido();
  di.dDi = EncodeDate(2024, 5, 2);
  di.xLocDesemb = "PORTO DE SANTOS";
  di.UFDesemb = "SP";
  di.dDesemb = EncodeDate(2024, 5, 6);
  di.tpViaTransp = tvMaritima;
  di.vAFRMM = D("25.00");
  di.tpIntermedio = tiContaOrdem;
  di.CNPJ = "45997418000153";
  di.UFTerceiro = "RJ";
  di.cExportador = "EXP-0042";
  // Both additions carry nAdicao 1 and differ by nSeqAdi, 1 and 2. Only the first has a discount
  // and a drawback number, so the optional fields are covered both present and absent.
  TAdiCollectionItem& adi1 = di.adi.New();
  adi1.nAdicao = 1;
  adi1.nSeqAdi = 1;
  adi1.cFabricante = "FABRICA SHENZHEN";
  adi1.vDescDI = D("1.50");
  adi1.nDraw = NumeroDrawbackValido();
  TAdiCollectionItem& adi2 = di.adi.New();
  adi2.nAdicao = 1;
  adi2.nSeqAdi = 2;
  adi2.cFabricante = "FABRICA SHENZHEN";

  // The road DI on own account leaves out vAFRMM, CNPJ and UFTerceiro, the counterpart of the sea
  // DI above.
  TDICollectionItem& rodoviaria = item.Prod.DI.New();
  rodoviaria.nDi = NumeroDIValido();
  rodoviaria.dDi = EncodeDate(2024, 5, 3);
  rodoviaria.xLocDesemb = "URUGUAIANA";
  rodoviaria.UFDesemb = "RS";
  rodoviaria.dDesemb = EncodeDate(2024, 5, 4);
  rodoviaria.tpViaTransp = tvRodoviaria;
  rodoviaria.tpIntermedio = tiContaPropria;
  rodoviaria.cExportador = "EXP-0043";
  TAdiCollectionItem& adi3 = rodoviaria.adi.New();
  adi3.nAdicao = 2;
  adi3.nSeqAdi = 1;
  adi3.cFabricante = "FABRICA MONTEVIDEO";

  TII& ii = item.Imposto.II;
  ii.vBc = D("20.00");
  ii.vDespAdu = D("3.00");
  ii.vII = D("2.00");
  ii.vIOF = D("0.10");

  // By rate: 10% of 20.00 is 2.00.
  TIPI& ipi = item.Imposto.IPI;
  ipi.CST = ipi50;
  ipi.vBC = D("20.00");
  ipi.pIPI = D("10.00");
  ipi.vIPI = D("2.00");
  return nfe;
}

TNFe NFeItensExportacao() {
  TNFe nfe = NFeBase55();
  TProd& prod = nfe.Det.Items(0).Prod;
  prod.CFOP = "7101";
  prod.NVE.New().NVE = "AA0001";
  prod.NVE.New().NVE = "BC1234";
  // CEST has seven digits in the schema, so the dots must not reach the written text if the
  // variant is to be accepted.
  prod.CEST = "28.038.00";
  prod.indEscala = ieNaoRelevante;
  prod.CNPJFab = "45997418000153";
  prod.cBenef = "SP800001";
  prod.EXTIPI = "01";
  prod.vFrete = D("5.00");
  prod.vSeg = D("1.00");
  prod.vDesc = D("2.00");
  prod.vOutro = D("0.50");

  // Three entries, from full to empty: drawback with the export registry, key and quantity;
  // drawback alone; and one with no field set.
  TdetExportCollectionItem& exp = prod.detExport.New();
  exp.nDraw = NumeroDrawbackValido();
  exp.nRE = NumeroREValido();
  exp.chNFe = kChaveBase55;
  exp.qExport = D("2");
  prod.detExport.New().nDraw = NumeroDrawbackValido();
  prod.detExport.New();

  prod.xPed = "PED-2024-77";
  prod.nItemPed = "12";
  prod.nFCI = "B01F70AF-10BF-4B1F-848C-65FF57F616FE";
  return nfe;
}

TNFe NFeItensMedicamento() {
  TNFe nfe = NFeBase55();
  // Appended before item 1 receives its batches and medicine, so item 2 holds only the exempt
  // medicine. With "ISENTO" in place of a registry number, the reason for the exemption is given
  // as well.
  TProd& isento = NovoItem(nfe, 2).Prod;
  TmedCollectionItem& med2 = isento.med.New();
  med2.cProdANVISA = "ISENTO";
  med2.xMotivoIsencao = "MEDICAMENTO ISENTO DE REGISTRO";
  med2.vPMC = D("12.00");

  TProd& prod = nfe.Det.Items(0).Prod;
  // The two batches add up to 2 units, 1.5 and 0.5.
  TRastroCollectionItem& lote1 = prod.rastro.New();
  lote1.nLote = "L2024A";
  lote1.qLote = D("1.5");
  lote1.dFab = EncodeDate(2024, 1, 15);
  lote1.dVal = EncodeDate(2026, 1, 15);
  lote1.cAgreg = "AGR01";
  TRastroCollectionItem& lote2 = prod.rastro.New();
  lote2.nLote = "L2024B";
  lote2.qLote = D("0.5");
  lote2.dFab = EncodeDate(2024, 2, 1);
  lote2.dVal = EncodeDate(2026, 2, 1);
  TmedCollectionItem& med = prod.med.New();
  med.cProdANVISA = "1234567890123";
  med.vPMC = D("35.90");
  return nfe;
}

TNFe NFeItensVeiculo() {
  TNFe nfe = NFeBase55();
  // veicProd is a single record of the product, not a collection, so it is filled in place without
  // New().
  TveicProd& v = nfe.Det.Items(0).Prod.veicProd;
  v.tpOP = toVendaConcessionaria;
  v.chassi = "9BWZZZ377VT004251";
  v.cCor = "0001";
  v.xCor = "PRATA";
  v.pot = "110";
  v.Cilin = "1598";
  v.pesoL = "1100";
  v.pesoB = "1500";
  v.nSerie = "123456789";
  v.tpComb = "16";
  v.nMotor = "CFZ123456";
  v.CMT = "1500.0000";
  v.dist = "2470";
  v.anoMod = 2024;
  v.anoFab = 2023;
  v.tpPint = "M";
  v.tpVeic = 6;
  v.espVeic = 1;
  v.VIN = "N";
  v.condVeic = cvAcabado;
  v.cMod = "123456";
  v.cCorDENATRAN = "10";
  v.lota = 5;
  v.tpRest = 0;
  return nfe;
}

TNFe NFeItensArma() {
  TNFe nfe = NFeBase55();
  TProd& prod = nfe.Det.Items(0).Prod;
  // Both weapons hang on the same item, one for each of two tpArma values.
  TarmaCollectionItem& a1 = prod.arma.New();
  a1.tpArma = taUsoPermitido;
  a1.nSerie = "SN123";
  a1.nCano = "CN456";
  a1.descr = "PISTOLA CALIBRE .380";
  TarmaCollectionItem& a2 = prod.arma.New();
  a2.tpArma = taUsoRestrito;
  a2.nSerie = "SN124";
  a2.nCano = "CN457";
  a2.descr = "CARABINA CALIBRE 5.56";
  return nfe;
}

TNFe NFeItensCombustivel() {
  TNFe nfe = NFeBase55();
  // The petrol item is appended first, so it does not inherit the GLP data written to item 1
  // below.
  TComb& gasolina = NovoItem(nfe, 2).Prod.comb;
  gasolina.cProdANP = 320102001;
  gasolina.descANP = "GASOLINA C COMUM";
  gasolina.UFcons = "RJ";

  TComb& glp = nfe.Det.Items(0).Prod.comb;
  glp.cProdANP = 210203001;
  glp.descANP = "GLP";
  // The three shares must make 100: 60 + 30.5 + 9.5.
  glp.pGLP = D("60");
  glp.pGNn = D("30.5");
  glp.pGNi = D("9.5");
  glp.vPart = D("120.00");
  glp.CODIF = "123456789";
  glp.qTemp = D("13");
  glp.UFcons = "SP";
  // 13 units at 0.1 give the CIDE of 1.30. The pump readings below agree with that quantity: 1013
  // - 1000 = 13.
  glp.CIDE.qBCProd = D("13");
  glp.CIDE.vAliqProd = D("0.1");
  glp.CIDE.vCIDE = D("1.30");
  glp.encerrante.nBico = 1;
  glp.encerrante.nBomba = 2;
  glp.encerrante.nTanque = 3;
  glp.encerrante.vEncIni = D("1000");
  glp.encerrante.vEncFin = D("1013");
  return nfe;
}

// The number is 18 digits and two check digits. The weighted sum of the 18 is 270, which leaves 6
// modulo 11, and 11 - 6 gives 5. With that 5 appended the sum is 306, which leaves 9, and 11 - 9
// gives 2. Changing any digit means working out both again.
TNFe NFeItensRECOPI() {
  TNFe nfe = NFeBase55();
  // Weights 1 to 18 and 1 to 19 from the right over 201811300000012345, computed apart.
  nfe.Det.Items(0).Prod.nRECOPI = "20181130000001234552";
  return nfe;
}

TNFe NFeItensIPI() {
  TNFe nfe = NFeBase55();
  TIPI& porAliquota = nfe.Det.Items(0).Imposto.IPI;
  porAliquota.CNPJProd = "45997418000153";
  porAliquota.cSelo = "SELO-1";
  porAliquota.qSelo = 2;
  porAliquota.cEnq = "101";
  porAliquota.CST = ipi50;
  porAliquota.vBC = D("20.00");
  porAliquota.pIPI = D("10.00");
  porAliquota.vIPI = D("2.00");

  TIPI& porUnidade = NovoItem(nfe, 2).Imposto.IPI;
  // Item 1 already has its IPI when it is copied, so the record is emptied first; otherwise the
  // seal, base and rate would stay beside the unit values. 2 units at 1.5 give 3.00.
  porUnidade = TIPI{};
  porUnidade.CST = ipi99;
  porUnidade.qUnid = D("2");
  porUnidade.vUnid = D("1.5");
  porUnidade.vIPI = D("3.00");

  TIPI& naoTributado = NovoItem(nfe, 3).Imposto.IPI;
  // Emptied for the same reason: a situation that is not taxed carries its CST and no amounts.
  naoTributado = TIPI{};
  naoTributado.CST = ipi53;
  return nfe;
}

TNFe NFeItensPISCOFINS() {
  // Item 1 is never changed here, so each appended item starts from the base's PIS 01 and COFINS
  // 01.
  TNFe nfe = NFeBase55();

  TImposto& qtde = NovoItem(nfe, 2).Imposto;
  // The fields go by position: CST, two left at their defaults, then value, quantity and unit
  // rate, 2 x 0.5 = 1.00. COFINS below is changed in place instead, so the fields not assigned
  // keep what the copy brought.
  qtde.PIS = TPIS{pis03, {}, {}, D("1.00"), D("2"), D("0.5")};
  qtde.COFINS.CST = cof03;
  qtde.COFINS.qBCProd = D("2");
  qtde.COFINS.vAliqProd = D("1.2");
  qtde.COFINS.vCOFINS = D("2.40");
  // ST by rate: 1.65% of 20.00 is 0.33, and 7.60% of 20.00 is 1.52. Item 3 has the other form, by
  // quantity: 2 x 0.5 = 1.00 and 2 x 1.2 = 2.40.
  qtde.PISST.vBc = D("20.00");
  qtde.PISST.pPis = D("1.65");
  qtde.PISST.vPIS = D("0.33");
  qtde.COFINSST.vBC = D("20.00");
  qtde.COFINSST.pCOFINS = D("7.60");
  qtde.COFINSST.vCOFINS = D("1.52");

  TImposto& nt = NovoItem(nfe, 3).Imposto;
  nt.PIS = TPIS{};
  nt.PIS.CST = pis07;
  nt.COFINS = TCOFINS{};
  nt.COFINS.CST = cof07;
  nt.PISST.qBCProd = D("2");
  nt.PISST.vAliqProd = D("0.5");
  nt.PISST.vPIS = D("1.00");
  nt.COFINSST.qBCProd = D("2");
  nt.COFINSST.vAliqProd = D("1.2");
  nt.COFINSST.vCOFINS = D("2.40");

  TImposto& outrAliq = NovoItem(nfe, 4).Imposto;
  // Only the CST changes: the base and rate copied from item 1 are what makes this the by-rate
  // form of the group.
  outrAliq.PIS.CST = pis49;
  outrAliq.COFINS.CST = cof49;

  TImposto& outrQtde = NovoItem(nfe, 5).Imposto;
  outrQtde.PIS = TPIS{pis99, {}, {}, D("1.00"), D("2"), D("0.5")};
  outrQtde.COFINS = TCOFINS{};
  outrQtde.COFINS.CST = cof99;
  outrQtde.COFINS.qBCProd = D("2");
  outrQtde.COFINS.vAliqProd = D("1.2");
  outrQtde.COFINS.vCOFINS = D("2.40");
  return nfe;
}

TNFe NFeItensISSQN() {
  TNFe nfe = NFeBase55();
  TDetCollectionItem& item = nfe.Det.Items(0);
  item.Prod.CFOP = "5933";
  item.Prod.NCM = "00";
  TISSQN& iss = item.Imposto.ISSQN;
  // 5% of 20.00 is 1.00; the deduction and discounts below do not enter that figure.
  iss.vBC = D("20.00");
  iss.vAliq = D("5.00");
  iss.vISSQN = D("1.00");
  iss.cMunFG = 3550308;
  iss.cListServ = "14.01";
  iss.vDeducao = D("1.00");
  iss.vOutro = D("0.50");
  iss.vDescIncond = D("0.25");
  iss.vDescCond = D("0.10");
  iss.vISSRet = D("0.20");
  iss.indISS = iiExigivel;
  iss.cServico = "1401";
  iss.cMun = 3550308;
  iss.cPais = 1058;
  iss.nProcesso = "PROC-2024-1";
  iss.indIncentivo = iiNao;

  TISSQN& simples = NovoItem(nfe, 2).Imposto.ISSQN;
  // Item 2 is copied after item 1 became a service, so it keeps CFOP 5933 and NCM 00. The ISSQN is
  // emptied to drop the optional values of item 1. 2.5% of 20.00 is 0.50.
  simples = TISSQN{};
  simples.vBC = D("20.00");
  simples.vAliq = D("2.5");
  simples.vISSQN = D("0.50");
  simples.cMunFG = 3304557;
  simples.cListServ = "07.02";
  simples.indISS = iiNaoIncidencia;
  simples.indIncentivo = iiSim;
  return nfe;
}

TNFe NFeItensDevolucao() {
  TNFe nfe = NFeBase55();
  TDetCollectionItem& item = nfe.Det.Items(0);
  // The returned share and its IPI are fields of the item itself, not of its Imposto.
  item.pDevol = D("100");
  item.vIPIDevol = D("2.00");
  item.infAdProd = "DEVOLUCAO TOTAL DO ITEM";
  return nfe;
}

TNFe NFeItensNFCe() {
  TNFe nfe = NFeBase65();
  TImposto& nt = nfe.Det.Items(0).Imposto;
  nt.PIS = TPIS{};
  nt.PIS.CST = pis07;
  nt.COFINS = TCOFINS{};
  nt.COFINS.CST = cof07;
  // The copy brings CST 07, so both records are replaced: CST 01 with no amounts is the zero case,
  // as opposed to the untaxed one in item 1.
  TImposto& zerado = NovoItem(nfe, 2).Imposto;
  zerado.PIS = TPIS{};
  zerado.PIS.CST = pis01;
  zerado.COFINS = TCOFINS{};
  zerado.COFINS.CST = cof01;
  return nfe;
}

}  // namespace jox::test
