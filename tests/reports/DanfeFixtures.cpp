#include "DanfeFixtures.h"

#include "model/DateTime.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"

namespace jox::test {

TNFe NFeComItens(int n) {
  TNFe nfe = NFeBase55();
  nfe.infNFe.ID = std::string("NFe") + kChaveBase55;
  nfe.procNFe.chNFe = kChaveBase55;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.nProt = kProtocolo;
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 5);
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

}  // namespace jox::test

namespace jox::test {

TNFe NFCeAutorizada(int itens) {
  TNFe nfe = NFeBase65();
  nfe.infNFe.ID = std::string("NFe") + kChaveBase65;
  nfe.procNFe.chNFe = kChaveBase65;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  nfe.procNFe.nProt = "135240000012346";
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 5);
  nfe.Dest.CNPJCPF = "11144477735";
  nfe.Dest.xNome = "MARIA DA SILVA";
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
  nfe.pag.Items(0).vPag = total;
  return nfe;
}

}  // namespace jox::test
