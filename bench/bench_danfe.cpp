// The printed forms laid out and written as PDF, in memory (no disk), on the fonts of the
// distribution: the portrait DANFE of four and of 120 items, and the NFC-e receipt of ten.
#include <benchmark/benchmark.h>

#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"

namespace {

jox::TNFe Nota(int itens) {
  jox::TNFe nfe = jox::test::NFeBase55();
  nfe.infNFe.ID = std::string("NFe") + jox::test::kChaveBase55;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012345";
  nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
  for (int i = 2; i <= itens; ++i) jox::test::NovoItem(nfe, i).Prod.xProd = "PRODUTO " + std::to_string(i);
  return nfe;
}

void Danfe(benchmark::State& state, int itens, bool pdf) {
  jox::TZeltNFeDANFeRL danfe;
  jox::TNFe nfe = Nota(itens);
  std::size_t bytes = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfe.Preparar(&nfe, true);
    if (pdf) bytes = jox::PdfDocumentWriter::ToBytes(doc).size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Recibo(benchmark::State& state, bool pdf) {
  jox::TZeltNFeDANFCeRL danfce;
  jox::TNFe nfe = jox::test::NFeBase65();
  nfe.infNFe.ID = std::string("NFe") + jox::test::kChaveBase65;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012346";
  nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
  for (int i = 2; i <= 10; ++i) jox::test::NovoItem(nfe, i).Prod.xProd = "PRODUTO " + std::to_string(i);
  std::size_t bytes = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfce.Preparar(&nfe, false, false);
    if (pdf) bytes = jox::PdfDocumentWriter::ToBytes(doc).size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Recibo10ItensLayout(benchmark::State& s) { Recibo(s, false); }
void BM_Recibo10ItensPDF(benchmark::State& s) { Recibo(s, true); }
void BM_Danfe4ItensLayout(benchmark::State& s) { Danfe(s, 4, false); }
void BM_Danfe4ItensPDF(benchmark::State& s) { Danfe(s, 4, true); }
void BM_Danfe120ItensLayout(benchmark::State& s) { Danfe(s, 120, false); }
void BM_Danfe120ItensPDF(benchmark::State& s) { Danfe(s, 120, true); }

}  // namespace

BENCHMARK(BM_Danfe4ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibo10ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibo10ItensPDF)->Unit(benchmark::kMillisecond);
