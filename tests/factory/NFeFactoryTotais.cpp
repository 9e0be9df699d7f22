/*
 * Derives documents from the bases of NFeFactory for the ICMS groups of an item and for the groups
 * that follow the items. Small helpers each fill one block of an ICMS record with fixed, mutually
 * consistent amounts around a base of 20.00, and the two tax builders combine them, one new item
 * per situation. A builder that needs another value overwrites it after the helper has run, so the
 * order of those lines matters. The remaining builders fill groups of the document directly.
 * Totals are written by hand and are not summed from the items.
 */
#include "tests/factory/NFeFactoryTotais.h"

#include "model/DateTime.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox::test {
namespace {

// The own operation: base 20.00 at 18%.
void ICMSProprio(TICMS& icms) {
  icms.modBC = dbiValorOperacao;
  icms.vBC = D("20.00");
  icms.pICMS = D("18.00");
  icms.vICMS = D("3.60");
}

// 2% of the own base of 20.00 is 0.40.
void FCP(TICMS& icms) {
  icms.vBCFCP = D("20.00");
  icms.pFCP = D("2.00");
  icms.vFCP = D("0.40");
}

// The base is 20.00 less 10%, 18.00, plus the 40% margin: 25.20. At 18% that is 4.54, and less the
// 3.60 of the own operation leaves 0.94. The 3.60 is taken as given, even where the item has no
// own operation filled in.
void ST(TICMS& icms) {
  icms.modBCST = dbisMargemValorAgregado;
  icms.pMVAST = D("40.00");
  icms.pRedBCST = D("10.00");
  icms.vBCST = D("25.20");
  icms.pICMSST = D("18.00");
  icms.vICMSST = D("0.94");
}

// 2% of 25.20 is 0.50, less the 0.40 of the own FCP: 0.10.
void FCPST(TICMS& icms) {
  icms.vBCFCPST = D("25.20");
  icms.pFCPST = D("2.00");
  icms.vFCPST = D("0.10");
}

// Tax withheld earlier: 18% of 22.00 is 3.96, less the substitute's own 3.60 leaves 0.36. The FCP
// is 2% of 22.00, 0.44, with nothing taken off.
void Retido(TICMS& icms) {
  icms.vBCSTRet = D("22.00");
  icms.pST = D("18.00");
  icms.vICMSSubstituto = D("3.60");
  icms.vICMSSTRet = D("0.36");
  icms.vBCFCPSTRet = D("22.00");
  icms.pFCPSTRet = D("2.00");
  icms.vFCPSTRet = D("0.44");
}

// The base of 20.00 reduced by 10% is 18.00, and 18% of it is 3.24.
void Efetivo(TICMS& icms) {
  icms.pRedBCEfet = D("10.00");
  icms.vBCEfet = D("18.00");
  icms.pICMSEfet = D("18.00");
  icms.vICMSEfet = D("3.24");
}

// The amount is a flat 1.00 whatever the reason, which keeps the document's total a plain count of
// the calls.
void Desonerado(TICMS& icms, TkdwMotivoDesoneracaoICMS motivo) {
  icms.vICMSDeson = D("1.00");
  icms.motDesICMS = motivo;
}

// A fresh ICMS record with the given situation on a new item.
TICMS& NovoICMS(TNFe& nfe, TkdwCSTIcms cst) {
  // Count() is read before the append, so the new item gets the next number. The record is then
  // emptied because the copy brings item 1's ICMS, whose amounts do not belong to the other
  // situations. Use the returned reference before appending the next item.
  TDetCollectionItem& item = NovoItem(nfe, nfe.Det.Count() + 1);
  item.Imposto.ICMS = TICMS{};
  item.Imposto.ICMS.CST = cst;
  return item.Imposto.ICMS;
}

// The same for Simples Nacional, where the CSOSN selects the group in place of the CST; the CST
// stays at its default.
TICMS& NovoICMSSN(TNFe& nfe, TkdwCSOSNIcms csosn) {
  TDetCollectionItem& item = NovoItem(nfe, nfe.Det.Count() + 1);
  item.Imposto.ICMS = TICMS{};
  item.Imposto.ICMS.CSOSN = csosn;
  return item.Imposto.ICMS;
}

}  // namespace

TNFe NFeImpostoRegimeNormal() {
  TNFe nfe = NFeBase55();
  // Items 2 to 15 follow in the order of the calls below, one for each situation other than 00.
  TICMS& i10 = NovoICMS(nfe, cst10);
  ICMSProprio(i10);
  FCP(i10);
  ST(i10);
  FCPST(i10);

  TICMS& i20 = NovoICMS(nfe, cst20);
  ICMSProprio(i20);
  i20.pRedBC = D("33.33");
  FCP(i20);
  Desonerado(i20, mdiProdutorAgropecuario);

  TICMS& i30 = NovoICMS(nfe, cst30);
  ST(i30);
  // Must come after ST, which sets 40.00. It covers a margin of zero; the other ST amounts stay as
  // the helper left them.
  i30.pMVAST = D("0");
  FCPST(i30);
  Desonerado(i30, mdiSuframa);

  // 40 and 50 go without an exempted amount and 41 with one, so both forms are covered.
  NovoICMS(nfe, cst40);
  Desonerado(NovoICMS(nfe, cst41), mdiTaxi);
  NovoICMS(nfe, cst50);

  TICMS& i51 = NovoICMS(nfe, cst51);
  ICMSProprio(i51);
  // Deferral: 33.33% of the 3.60 due is 1.20, which leaves 2.40 to pay. ICMSProprio has put 3.60
  // in vICMS, so the 2.40 must be written after it.
  i51.vICMSOp = D("3.60");
  i51.pDif = D("33.33");
  i51.vICMSDif = D("1.20");
  i51.vICMS = D("2.40");
  FCP(i51);

  TICMS& i60 = NovoICMS(nfe, cst60);
  Retido(i60);
  Efetivo(i60);

  TICMS& i70 = NovoICMS(nfe, cst70);
  ICMSProprio(i70);
  i70.pRedBC = D("10.00");
  FCP(i70);
  ST(i70);
  FCPST(i70);
  Desonerado(i70, mdiOutros);

  TICMS& i90 = NovoICMS(nfe, cst90);
  ICMSProprio(i90);
  i90.pRedBC = D("5.00");
  FCP(i90);
  ST(i90);
  FCPST(i90);
  Desonerado(i90, mdiOrgaoFomento);

  // The two sharing items differ in their optional parts: this one has a base reduction and
  // FCP-ST, the next has neither. Both need pBCOp and UFST.
  TICMS& part10 = NovoICMS(nfe, cstPart10);
  ICMSProprio(part10);
  part10.pRedBC = D("10.00");
  ST(part10);
  FCPST(part10);
  part10.pBCOp = D("100.00");
  part10.UFST = "PR";

  TICMS& part90 = NovoICMS(nfe, cstPart90);
  ICMSProprio(part90);
  ST(part90);
  part90.pBCOp = D("50.00");
  part90.UFST = "RJ";

  // Both repasse situations take the same data: the retained values, those due to the destination
  // state, and the effective ones.
  for (TkdwCSTIcms cst : {cstRep41, cstRep60}) {
    TICMS& rep = NovoICMS(nfe, cst);
    Retido(rep);
    rep.vBCSTDest = D("22.00");
    rep.vICMSSTDest = D("2.64");
    Efetivo(rep);
  }

  // Item 1: ICMS 00 with FCP, and the interstate sharing.
  // Set last: the items above are copies of the first.
  TDetCollectionItem& primeiro = nfe.Det.Items(0);
  primeiro.Imposto.vTotTrib = D("5.55");
  primeiro.Imposto.ICMS.pFCP = D("2.00");
  primeiro.Imposto.ICMS.vFCP = D("0.40");
  // The difference between the rates, 18% - 12%, on 20.00 gives 1.20. The share of 100% sends it
  // all to the destination, so the origin gets 0. The FCP is 2% of 20.00, 0.40.
  TICMSUFDest& uf = primeiro.Imposto.ICMSUFDest;
  uf.vBCUFDest = D("20.00");
  uf.vBCFCPUFDest = D("20.00");
  uf.pFCPUFDest = D("2.00");
  uf.pICMSUFDest = D("18.00");
  uf.pICMSInter = D("12.00");
  uf.pICMSInterPart = D("100.00");
  uf.vFCPUFDest = D("0.40");
  uf.vICMSUFDest = D("1.20");
  uf.vICMSUFRemet = D("0");

  TICMSTot& tot = nfe.Total.ICMSTot;
  // Five items call Desonerado at 1.00 each. In the same way vFCPSTRet is three times the 0.44 of
  // Retido (60 and the two repasse items), and vTotTrib is that of item 1 alone. An item added
  // above with these blocks needs its share added here.
  tot.vICMSDeson = D("5.00");
  tot.vFCPUFDest = D("0.40");
  tot.vICMSUFDest = D("1.20");
  tot.vFCP = D("1.60");
  tot.vBCST = D("100.80");
  tot.vST = D("3.76");
  tot.vFCPST = D("0.40");
  tot.vFCPSTRet = D("1.32");
  tot.vTotTrib = D("5.55");
  return nfe;
}

TNFe NFeImpostoSimplesNacional() {
  TNFe nfe = NFeBase55();
  // The items below use CSOSN, which belongs to an issuer under this regime.
  nfe.Emit.CRT = crtSimplesNacional;
  TICMS& primeiro = nfe.Det.Items(0).Imposto.ICMS;
  // Drops the ICMS 00 amounts of the base before the CSOSN is set. The credit is 2.50% of 20.00,
  // 0.50.
  primeiro = TICMS{};
  primeiro.CSOSN = csosn101;
  primeiro.pCredSN = D("2.50");
  primeiro.vCredICMSSN = D("0.50");

  for (TkdwCSOSNIcms csosn : {csosn102, csosn103, csosn300, csosn400}) NovoICMSSN(nfe, csosn);

  TICMS& sn201 = NovoICMSSN(nfe, csosn201);
  ST(sn201);
  FCPST(sn201);
  sn201.pCredSN = D("2.50");
  sn201.vCredICMSSN = D("0.50");

  // 202 and 203 take the same ST blocks as 201 but give no credit.
  for (TkdwCSOSNIcms csosn : {csosn202, csosn203}) {
    TICMS& sn = NovoICMSSN(nfe, csosn);
    ST(sn);
    FCPST(sn);
  }

  TICMS& sn500 = NovoICMSSN(nfe, csosn500);
  Retido(sn500);
  Efetivo(sn500);

  TICMS& sn900 = NovoICMSSN(nfe, csosn900);
  ICMSProprio(sn900);
  sn900.pRedBC = D("5.00");
  ST(sn900);
  FCPST(sn900);
  sn900.pCredSN = D("2.50");
  sn900.vCredICMSSN = D("0.50");

  nfe.Total.ICMSTot.vBC = D("0");
  nfe.Total.ICMSTot.vICMS = D("0");
  return nfe;
}

TNFe NFeTotaisNFCe() {
  TNFe nfe = NFeBase65();
  TICMS& icms = nfe.Det.Items(0).Imposto.ICMS;
  icms = TICMS{};
  icms.CST = cst60;
  // The retained values are filled in on purpose: they let a test see what the writer does with
  // them in a model 65 document.
  Retido(icms);
  Efetivo(icms);
  // The single item has no own ICMS left, so the base and the tax of the document are zero.
  nfe.Total.ICMSTot.vBC = D("0");
  nfe.Total.ICMSTot.vICMS = D("0");

  // Lowers the cash entry of the base rather than adding one: 10.00 in cash and 15.00 by card,
  // less 5.00 of change, make 20.00.
  nfe.pag.Items(0).vPag = D("10.00");
  TpagCollectionItem& cartao = nfe.pag.New();
  cartao.indPag = ipVista;
  cartao.tPag = fpCartaoDebito;
  cartao.vPag = D("15.00");
  cartao.tpIntegra = tiPagIntegrado;
  cartao.CNPJ = "12345678000195";
  cartao.tBand = bcElo;
  cartao.cAut = "AUT-998877";
  nfe.pag.vTroco = D("5.00");
  return nfe;
}

TNFe NFeTotaisTransporte() {
  TNFe nfe = NFeBase55();
  TTransp& t = nfe.Transp;
  t.modFrete = mfContaEmitente;
  // CNPJ, IE and the CFOP below come with punctuation or outer blanks, as a user may type them.
  // The schema takes the bare forms, so the writer has to normalise them.
  t.Transporta.CNPJCPF = "45.997.418/0001-53";
  t.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
  t.Transporta.IE = " 110.042.490.114 ";
  t.Transporta.xEnder = "RODOVIA ANHANGUERA KM 20";
  t.Transporta.xMun = "SAO PAULO";
  t.Transporta.UF = "SP";
  // 12% of 100.00 is 12.00.
  t.retTransp.vServ = D("100.00");
  t.retTransp.vBCRet = D("100.00");
  t.retTransp.pICMSRet = D("12.00");
  t.retTransp.vICMSRet = D("12.00");
  t.retTransp.CFOP = "5.353";
  t.retTransp.cMunFG = 3550308;
  t.veicTransp.placa = "ABC1D23";
  t.veicTransp.UF = "SP";
  t.veicTransp.RNTC = "12345678";
  for (const char* placa : {"DEF4G56", "HIJ7K89"}) {
    TreboqueCollectionItem& r = t.Reboque.New();
    r.placa = placa;
    r.UF = "MG";
  }
  // The first volume has every field and two seals; the second has only quantity and kind, so the
  // optional fields are covered absent too.
  TVolCollectionItem& caixas = t.Vol.New();
  caixas.qVol = 2;
  caixas.esp = "CAIXA";
  caixas.marca = "JOX";
  caixas.nVol = "1/2";
  caixas.pesoL = D("1.5");
  caixas.pesoB = D("2.125");
  caixas.Lacres.New().nLacre = "LACRE-0001";
  caixas.Lacres.New().nLacre = "LACRE-0002";
  TVolCollectionItem& fardo = t.Vol.New();
  fardo.qVol = 1;
  fardo.esp = "FARDO";
  return nfe;
}

TNFe NFeTotaisVagao() {
  TNFe nfe = NFeBase55();
  // Only the wagon is set; vehicle and trailers stay empty, since the schema lets just one of the
  // two forms stand.
  nfe.Transp.modFrete = mfContaDestinatario;
  nfe.Transp.vagao = "VAGAO-7788";
  return nfe;
}

TNFe NFeTotaisCobranca() {
  TNFe nfe = NFeBase55();
  TFat& fat = nfe.Cobr.Fat;
  fat.nFat = "FAT-0001";
  // 120.00 less the discount of 20.00 gives 100.00.
  fat.vOrig = D("120.00");
  fat.vDesc = D("20.00");
  fat.vLiq = D("100.00");
  const char* numeros[] = {"001", "002", "003"};
  for (int i = 0; i < 3; ++i) {
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = numeros[i];
    // Due on the 10th of June, July and August: the month is 6 + i.
    dup.dVenc = EncodeDate(2024, 6 + i, 10);
    dup.vDup = D("33.33");
  }

  // Reuses the cash entry of the base, so no cash payment remains. 100.00 by bank slip and 25.00
  // by card, less 5.00 of change, make 120.00.
  TpagCollectionItem& boleto = nfe.pag.Items(0);
  boleto.indPag = ipPrazo;
  boleto.tPag = fpBoletoBancario;
  boleto.vPag = D("100.00");
  TpagCollectionItem& cartao = nfe.pag.New();
  cartao.tPag = fpCartaoCredito;
  cartao.vPag = D("25.00");
  cartao.tpIntegra = tiPagNaoIntegrado;
  cartao.CNPJ = "12345678000195";
  cartao.tBand = bcMasterCard;
  cartao.cAut = "123456";
  nfe.pag.vTroco = D("5.00");
  return nfe;
}

TNFe NFeTotaisInfAdic() {
  TNFe nfe = NFeBase55();
  TInfAdic& a = nfe.InfAdic;
  a.infAdFisco = "Documento emitido por ME ou EPP optante pelo Simples Nacional";
  a.infCpl = "Entrega no período da manhã & conferir volumes";
  // The names hold an ampersand, angle brackets and both kinds of quotes. xCampo is written as an
  // attribute, where a bare quote or ampersand would break the XML.
  const char* campos[][2] = {{"Pedido & <Cia>", "PED-77"}, {"\"Vendedor's\"", "Maria"}};
  for (const auto& c : campos) {
    TobsContCollectionItem& o = a.obsCont.New();
    o.xCampo = c[0];
    o.xTexto = c[1];
  }
  TobsFiscoCollectionItem& fisco = a.obsFisco.New();
  // The outer blanks add a padded name to the escaping case.
  fisco.xCampo = " Regime & Especial ";
  fisco.xTexto = "Decreto 123/2024";
  TprocRefCollectionItem& proc = a.procRef.New();
  proc.nProc = "PROC-2024-0001";
  proc.indProc = ipJusticaFederal;
  TprocRefCollectionItem& sefaz = a.procRef.New();
  sefaz.nProc = "REG-55";
  sefaz.indProc = ipSEFAZ;
  return nfe;
}

TNFe NFeTotaisExportaCompra() {
  TNFe nfe = NFeBase55();
  nfe.exporta.UFSaidaPais = "SP";
  nfe.exporta.xLocExporta = "PORTO DE SANTOS";
  nfe.exporta.xLocDespacho = "RECINTO ALFANDEGADO";
  nfe.compra.xNEmp = "2024NE000123";
  nfe.compra.xPed = "PED-77";
  nfe.compra.xCont = "CONTRATO 9/2024";
  return nfe;
}

TNFe NFeTotaisCana() {
  TNFe nfe = NFeBase55();
  TCana& c = nfe.cana;
  c.safra = "2023/2024";
  c.ref = "05/2024";
  const char* quantidades[] = {"1500.5", "1499.1234567891"};
  for (int dia = 1; dia <= 2; ++dia) {
    TForDiaCollectionItem& f = c.fordia.New();
    f.dia = dia;
    // Parsed as Decimal10 because the second quantity has ten decimals. The days count from 1 and
    // the array from 0, so the loop must not run past the array's length.
    f.qtde = Decimal10::Parse(quantidades[dia - 1]);
  }
  // The month is the sum of the two days, 1500.5 + 1499.1234567891, and the grand total adds the
  // 12000 of before. Further down, 3000.00 less deductions of 100.00 and 50.00 leaves 2850.00.
  c.qTotMes = 2999.6234567891;
  c.qTotAnt = 12000;
  c.qTotGer = 14999.6234567891;
  TDeducCollectionItem& taxa = c.deduc.New();
  taxa.xDed = "TAXA DE TRANSPORTE";
  taxa.vDed = D("100.00");
  TDeducCollectionItem& contribuicao = c.deduc.New();
  contribuicao.xDed = "CONTRIBUICAO";
  contribuicao.vDed = D("50.00");
  c.vFor = D("3000.00");
  c.vTotDed = D("150.00");
  c.vLiqFor = D("2850.00");
  return nfe;
}

TNFe NFeTotaisServicos() {
  TNFe nfe = NFeBase55();
  // Only the totals change and the items stay those of the base, so these two groups are tested
  // apart from any service item.
  TISSQNtot& iss = nfe.Total.ISSQNtot;
  iss.vServ = D("100.00");
  iss.vBC = D("100.00");
  iss.vISS = D("5.00");
  iss.vPIS = D("0.65");
  iss.vCOFINS = D("3.00");
  iss.dCompet = EncodeDate(2024, 5, 10);
  iss.vDeducao = D("1.00");
  iss.vOutro = D("2.00");
  iss.vDescIncond = D("3.00");
  iss.vDescCond = D("4.00");
  iss.vISSRet = D("5.00");
  iss.cRegTrib = RTISSMEEPP;
  TretTrib& ret = nfe.Total.retTrib;
  ret.vRetPIS = D("0.65");
  ret.vRetCOFINS = D("3.00");
  ret.vRetCSLL = D("1.00");
  ret.vBCIRRF = D("100.00");
  ret.vIRRF = D("1.50");
  ret.vBCRetPrev = D("100.00");
  ret.vRetPrev = D("11.00");
  return nfe;
}

}  // namespace jox::test
