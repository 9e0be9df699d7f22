/*
 * Builds the invoices the report tests use, mostly by altering the result of a simpler builder.
 * NFeComItens authorises the factory's base NF-e and appends items; NFeAutorizada,
 * NFeValoresGrandes and NFeValoresMaximos each start from the one before, so a change to an early
 * builder reaches the later ones. NFCeAutorizada repeats the same steps from its own base.
 */
#include "DanfeFixtures.h"

#include "model/DateTime.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"

namespace jox::test {

namespace {

// The document's Id and an authorisation protocol received on 10/05/2024 at 10:31:05.
void Autorizar(TNFe& nfe, const std::string& chave, const std::string& protocolo) {
  // Both the prefixed Id and the bare chNFe come from the one key, so they cannot disagree.
  nfe.infNFe.ID = "NFe" + chave;
  nfe.procNFe.chNFe = chave;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.nProt = protocolo;
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 5);
}

}  // namespace

TNFe NFeComItens(int n) {
  TNFe nfe = NFeBase55();
  Autorizar(nfe, kChaveBase55, kProtocolo);
  // Starts from the base item, which the loop does not visit: with n = 4 it adds 20 + 30 + 40,
  // putting the totals 90 above the base value. An n of 1 or less adds nothing.
  Decimal4 total = nfe.Det.Items(0).Prod.vProd;
  for (int i = 2; i <= n; ++i) {
    TDetCollectionItem& item = NovoItem(nfe, i);
    item.Prod.cProd = "PROD-" + std::to_string(i);
    item.Prod.xProd = "PRODUTO NUMERO " + std::to_string(i);
    item.Prod.qCom = Decimal4(i);
    item.Prod.qTrib = Decimal4(i);
    item.Prod.vUnCom = 10.0;
    item.Prod.vUnTrib = 10.0;
    item.Prod.vProd = Decimal4(10 * i);
    total += item.Prod.vProd;
  }
  nfe.Total.ICMSTot.vProd = total;
  nfe.Total.ICMSTot.vNF = total;
  return nfe;
}

TNFe NFeAutorizada() { return NFeComItens(4); }

TNFe NFeValoresGrandes() {
  TNFe nfe = NFeAutorizada();
  nfe.Emit.xNome = std::string(60, 'W');
  nfe.Dest.xNome = std::string(60, 'W');
  // Items counts from 0, so this is the second of the four items.
  TDetCollectionItem& item = nfe.Det.Items(1);
  const Decimal4 valor = Decimal4::Parse("1234567.89");
  item.Prod.qCom = Decimal4(1234567);
  item.Prod.qTrib = Decimal4(1234567);
  item.Prod.vUnCom = 1234567.89;
  item.Prod.vUnTrib = 1234567.89;
  item.Prod.vProd = valor;
  item.Imposto.ICMS.vBC = valor;
  item.Imposto.ICMS.vICMS = valor;
  item.Imposto.IPI.vIPI = valor;
  TICMSTot& total = nfe.Total.ICMSTot;
  total.vProd = valor;
  total.vNF = valor;
  total.vBC = valor;
  total.vICMS = valor;
  total.vIPI = valor;
  return nfe;
}

TNFe NFeValoresMaximos() {
  TNFe nfe = NFeValoresGrandes();
  for (int i = 1; i <= 15; ++i) {
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    // Pads to three digits: 9 gives 009 and 10 gives 010.
    dup.nDup = (i < 10 ? "00" : "0") + std::to_string(i);
    dup.dVenc = EncodeDate(2018, 12, 31);
    dup.vDup = Decimal4::Parse("9999999999999.99");
  }
  TVolCollectionItem& vol = nfe.Transp.Vol.New();
  vol.qVol = 999999999999999;
  vol.esp = "CAIXAS";
  return nfe;
}

}  // namespace jox::test

namespace jox::test {

TNFe NFCeAutorizada(int itens) {
  TNFe nfe = NFeBase65();
  Autorizar(nfe, kChaveBase65, "135240000012346");
  nfe.Dest.CNPJCPF = "11144477735";
  nfe.Dest.xNome = "MARIA DA SILVA";
  // By default the total is 20 + 9 × 10 = 110.
  Decimal4 total = nfe.Det.Items(0).Prod.vProd;
  for (int i = 2; i <= itens; ++i) {
    TDetCollectionItem& item = NovoItem(nfe, i);
    item.Prod.cProd = "P" + std::to_string(i);
    item.Prod.xProd = "PRODUTO " + std::to_string(i);
    item.Prod.qCom = Decimal4(1);
    item.Prod.vUnCom = 10.0;
    item.Prod.vProd = Decimal4(10);
    total += item.Prod.vProd;
  }
  nfe.Total.ICMSTot.vProd = total;
  nfe.Total.ICMSTot.vNF = total;
  // The payment follows the total, so it equals vNF whatever the item count.
  nfe.pag.Items(0).vPag = total;
  return nfe;
}

}  // namespace jox::test
