// The whole road of one NF-e through the component, against the local SEFAZ simulator running in
// this process: the document is generated with a new number, signed, validated against the
// official schema, sent as a synchronous batch (the simulator authorises it at once, 104 with
// protocol 100) and stored as nfeProc. bench/run_estrada.sh runs it pinned to one CPU, so the
// rate counts the simulator's work as well; the target is 300 documents per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "bench/EstradaPilha.h"

namespace jox {
namespace {

using bench::Estrada;

Estrada& estrada() {
  static Estrada e;
  return e;
}

// The road as the operator's "send" runs it: TZeltNFe::Enviar of a one-document synchronous
// batch (sign, validate, send, join the protocol, store).
void BM_Estrada(benchmark::State& state) {
  Estrada& e = estrada();
  const long conexoesAntes = e.ConexoesAbertas();
  const int primeiro = e.Numero() + 1;
  for (auto _ : state) {
    NotaFiscal& nota = e.NovaNota();
    e.NFe().Enviar(e.Numero(), false, true);
    if (e.Numero() == primeiro && !bench::Armazenada(nota)) {
      state.SkipWithError("the document was not authorised and stored as nfeProc");
      break;
    }
    if (nota.cStat() != 100) {
      state.SkipWithError(("answered " + std::to_string(nota.cStat())).c_str());
      break;
    }
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["conexoes"] = static_cast<double>(e.ConexoesAbertas() - conexoesAntes);
  state.counters["armazenadas"] = static_cast<double>(bench::ArquivosEm(e.PastaNFe()));
}
// Wall-clock time: the simulator's threads work for the same documents.
BENCHMARK(BM_Estrada)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same road step by step, each step's share of the time in microseconds per document: what
// to look at when the whole falls short.
void BM_EstradaPorEtapa(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Estrada& e = estrada();
  double assinar = 0, validar = 0, enviar = 0;
  for (auto _ : state) {
    NotaFiscal& nota = e.NovaNota();
    const auto t0 = Clock::now();
    e.NFe().NotasFiscais().Assinar();
    const auto t1 = Clock::now();
    e.NFe().NotasFiscais().Validar();
    const auto t2 = Clock::now();
    e.NFe().WebServices().Envia(std::to_string(e.Numero()), true);
    const auto t3 = Clock::now();
    assinar += std::chrono::duration<double, std::micro>(t1 - t0).count();
    validar += std::chrono::duration<double, std::micro>(t2 - t1).count();
    enviar += std::chrono::duration<double, std::micro>(t3 - t2).count();
    if (nota.cStat() != 100) {
      state.SkipWithError(("answered " + std::to_string(nota.cStat())).c_str());
      break;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["assinar_us"] = assinar / n;
  state.counters["validar_us"] = validar / n;
  state.counters["enviar_us"] = enviar / n;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EstradaPorEtapa)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace jox
