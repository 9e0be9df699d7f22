// Auditing the ERP's TXT: both passes over a clean 990-item TXT must end in under 50 ms on one
// core.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "model/TextFile.h"
#include "txt/Auditor.h"

namespace jox {
namespace {

std::vector<std::string> Fixture(const std::string& nome) {
  return SplitTextLines(
      ReadTextFile(std::filesystem::path(JOX_SOURCE_DIR) / "tests" / "data" / "txt" / nome).text);
}

void BM_Auditar990Itens(benchmark::State& state) {
  const auto linhas = Fixture("nfe_990itens.txt");
  for (auto _ : state) {
    const ResultadoAuditoria r = AuditarTxt(LinhasTxt(linhas, true), ModoAuditoria::PreValidacao);
    if (r.fim != ResultadoAuditoria::Fim::Limpo) {
      state.SkipWithError("the 990-item TXT is not clean");
      break;
    }
    benchmark::DoNotOptimize(r);
  }
  state.counters["linhas"] = static_cast<double>(linhas.size());
}
BENCHMARK(BM_Auditar990Itens)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jox
