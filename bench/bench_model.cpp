// Building and copying a document of 990 items, the layout's largest, must stay within 5 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "model/TNFe.h"

namespace jox {
namespace {

constexpr int kMaxItems = 990;

// One item as the importer fills it: product texts longer than the short-string buffer, the
// money values parsed from text, and the usual tax groups.
void FillItem(TDetCollectionItem& det, int n) {
  // The amounts agree with each other: 3 x 12.3456789012 is 37.037, stored as 37.04, and 18% of
  // that is 6.6672, stored as 6.67.
  TProd& prod = det.Prod;
  prod.nItem = n;
  prod.cProd = "PROD-" + std::to_string(n);
  prod.cEAN = "7891234567895";
  prod.xProd = "PRODUTO DE TESTE COM DESCRICAO LONGA NUMERO " + std::to_string(n);
  prod.NCM = "84713012";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  prod.qCom = Decimal4::Parse("3.0000");
  prod.vUnCom = 12.3456789012;
  prod.vProd = Decimal4::Parse("37.04");
  prod.cEANTrib = "7891234567895";
  prod.uTrib = "UN";
  prod.qTrib = Decimal4::Parse("3.0000");
  prod.vUnTrib = 12.3456789012;
  prod.IndTot = itSomaTotalNFe;
  // Gives each item a nested collection with one entry, so copying the document also has to copy a
  // list inside every item.
  prod.rastro.New().nLote = "LOTE-2018-05-A";
  det.infAdProd = "INFORMACAO ADICIONAL DO ITEM " + std::to_string(n);

  TImposto& imposto = det.Imposto;
  imposto.vTotTrib = Decimal4::Parse("11.11");
  imposto.ICMS.CST = cst00;
  imposto.ICMS.vBC = Decimal4::Parse("37.04");
  imposto.ICMS.pICMS = Decimal4::Parse("18.00");
  imposto.ICMS.vICMS = Decimal4::Parse("6.67");
  imposto.PIS.CST = pis01;
  imposto.PIS.vBC = Decimal4::Parse("37.04");
  imposto.PIS.pPIS = Decimal4::Parse("1.65");
  imposto.PIS.vPIS = Decimal4::Parse("0.61");
  imposto.COFINS.CST = cof01;
  imposto.COFINS.vBC = Decimal4::Parse("37.04");
  imposto.COFINS.pCOFINS = Decimal4::Parse("7.60");
  imposto.COFINS.vCOFINS = Decimal4::Parse("2.82");
}

TNFe BuildDocument() {
  TNFe nfe;
  nfe.infNFe.SetVersao(4);
  nfe.Ide.natOp = "VENDA DE MERCADORIA ADQUIRIDA DE TERCEIROS";
  nfe.Emit.xNome = "EMPRESA EMITENTE DE TESTE LTDA";
  nfe.Dest.xNome = "CLIENTE DESTINATARIO DE TESTE";
  for (int n = 1; n <= kMaxItems; ++n) FillItem(nfe.Det.New(), n);
  // This is 990 x 37.04 written out by hand; it does not follow kMaxItems if that changes.
  nfe.pag.New().vPag = Decimal4::Parse("36669.60");
  return nfe;
}

void BM_BuildDocument990Items(benchmark::State& state) {
  for (auto _ : state) {
    // The document lives for one pass, so its destruction is timed together with its construction.
    TNFe nfe = BuildDocument();
    benchmark::DoNotOptimize(nfe);
  }
}
BENCHMARK(BM_BuildDocument990Items)->Unit(benchmark::kMillisecond);

void BM_CopyDocument990Items(benchmark::State& state) {
  // Built before the loop, so a pass covers only creating an empty TNFe, Assign and destroying the
  // copy.
  const TNFe source = BuildDocument();
  for (auto _ : state) {
    TNFe copy;
    copy.Assign(source);
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_CopyDocument990Items)->Unit(benchmark::kMillisecond);

// Both halves in one pass, the figure to hold against the 5 ms limit. The copy is made by the copy
// constructor here, not by Assign, and two documents are destroyed per pass.
void BM_BuildAndCopyDocument990Items(benchmark::State& state) {
  for (auto _ : state) {
    const TNFe nfe = BuildDocument();
    TNFe copy = nfe;
    benchmark::DoNotOptimize(copy);
  }
}
BENCHMARK(BM_BuildAndCopyDocument990Items)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jox
