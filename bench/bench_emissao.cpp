// The whole road of one NF-e through the running program, in process: the ERP's TXT dropped into
// the watch folder, the emission started, and the chain's timer steps run one after the other
// (import and signing, validation, send and result against the local SEFAZ simulator answering
// at once, the authorisation check with its protocol file, filing of the XML and the TXT, the
// DANFE as PDF into the mail folder with one copy to a recording printer, the end of the
// document; the mail is off, as an installation without an account has it). Pauses are instant.
// The limits come from the same run: the document stack's road (bench_estrada's) and its send
// and store, measured in this process on the same core before and after the program's
// documents. Goals: wall time within 10 % of the process's CPU time (nothing waits idle); the
// send step at most the stack's send and store plus 1 ms; the whole road at least 40 % of the
// stack's rate. bench/run_emissao.sh runs it pinned to one CPU and prints each beside its goal.
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FormulariosImpressos.h"
#include "bench/EstradaPilha.h"
#include "app/programa/Programa.h"
#include "appsupport/InstalacaoDeTeste.h"
#include "appsupport/PortasGravadas.h"
#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "platform/CertificateStorePkcs12.h"
#include "reports/engine/ReportFonts.h"
#include "support/RecordingPrintSink.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace {

using namespace jox;
namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
constexpr auto& kCadeia = CadeiaEmissao::kPassos;

// CPU time of the whole process (the simulator's threads work for the same documents).
double CpuProcessoMs() { return bench::Estrada::CpuMs(); }
double CpuThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// The program as an installation in SP has it after its start, against the simulator.
class Emissao {
 public:
  Emissao()
      : cliente_(test::MakeTestCertificate(dir_ / "pki")),
        servidor_(test::MakeTestServerCertificate(dir_ / "pki")),
        sim_({servidor_.certPem, servidor_.keyPem, servidor_.caPem}) {
    ResetTimeZoneConf();
    sim_.SetKeepAlive(true);
    sim_.AddSefazService(kAutorizacao, lote_.Autorizacao4());
    sim_.AddSefazService(kRetAutorizacao, lote_.RetAutorizacao4());
    test::WriteFile(dir_ / "servicos.ini", "[NFe_SP_P]\r\nNfeAutorizacao_4.00=" + sim_.Url(kAutorizacao) +
                                               "\r\nNfeRetAutorizacao_4.00=" + sim_.Url(kRetAutorizacao) +
                                               "\r\n");
    CertificateStorePkcs12 store(dir_ / "store");
    const std::string serie = store.Import(test::ReadFile(cliente_.pfx), cliente_.password);

    programa_ = std::make_unique<Programa>(portas_.portas(), dir_ / "w");
    fs::create_directories(dir_ / "w");
    AppCore& core = programa_->core;
    formularios_ = std::make_unique<FormulariosImpressos>(impressora_, std::make_shared<ReportFonts>());
    core.portas.formularios = formularios_.get();
    test::InstalacaoDeTeste{dir_ / "store", serie, cliente_.password, dir_ / "servicos.ini",
                            servidor_.caPem, dir_ / "entrada"}
        .aplicar(core);
    core.estado.setValue(C::S_NUMCOPIAS, 1);

    linhas_ = SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_5itens.txt").text);
  }

  // The TXT of the next number into the watch folder.
  void Soltar() {
    ++numero_;
    std::vector<std::string> linhas = linhas_;
    for (std::string& l : linhas) {
      if (l.rfind("B|", 0) != 0) continue;
      // B|cUF|cNF|natOp|indPag|mod|serie|nNF|...: the eighth field is the number.
      std::size_t p = 0;
      for (int i = 0; i < 7; ++i) p = l.find('|', p) + 1;
      l.replace(p, l.find('|', p) - p, std::to_string(numero_));
    }
    test::WriteFile(dir_ / "entrada" / (std::to_string(numero_) + ".txt"),
                    EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  }

  // Starts the emission and runs the chain's steps until none is left; true when complete.
  bool Emitir() {
    using Clock = std::chrono::steady_clock;
    AppCore& core = programa_->core;
    auto t0 = Clock::now();
    double c0 = CpuProcessoMs();
    programa_->emissao.cadeia.I_EMITEClick();
    tempos[7] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    cpu[7] += CpuProcessoMs() - c0;
    for (bool algum = true; algum;) {
      algum = false;
      for (std::size_t i = 0; i < std::size(kCadeia); ++i) {
        const Temporizador t = kCadeia[i];
        if (!core.estado.timerOn(t)) continue;
        algum = true;
        t0 = Clock::now();
        c0 = CpuProcessoMs();
        const double h0 = CpuThreadMs();
        core.passo(t);
        cpuPrograma[i] += CpuThreadMs() - h0;
        tempos[i] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        cpu[i] += CpuProcessoMs() - c0;
      }
    }
    return core.estado.text(C::G_STATUS) == " Status da NFE: Processo Completo !!! " &&
           fs::is_empty(dir_ / "entrada");
  }

  std::size_t Arquivados() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "w" / "NFE" / "P2024_05"))
      n += e.path().string().ends_with("-nfe.xml");
    return n;
  }
  std::size_t Impressoes() const { return impressora_.jobs.size(); }
  // Milliseconds spent in each step (the chain's order), and in the start (last): what to look
  // at when the whole falls short.
  double tempos[8] = {};
  // The process's CPU time in each (the simulator's threads included): on a core shared with
  // other programs, the work apart from the waiting for the core.
  double cpu[8] = {};
  // The program's own thread's part of it, without the simulator's.
  double cpuPrograma[8] = {};

 private:
  test::TempDir dir_;
  test::TestCertificate cliente_;
  test::TestServerCertificate servidor_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  test::PortasGravadas portas_;
  test::RecordingPrintSink impressora_;
  std::unique_ptr<FormulariosImpressos> formularios_;
  std::unique_ptr<Programa> programa_;
  std::vector<std::string> linhas_;
  int numero_ = 1000;
};

Emissao& emissao() {
  static Emissao e;
  return e;
}

bench::Estrada& pilha() {
  static bench::Estrada e;
  return e;
}


void BM_Emissao(benchmark::State& state) {
  Emissao& e = emissao();
  // The stack's road before and after, so that both see the same minutes of the machine.
  constexpr int kDocumentosPilha = 150;
  const bench::Estrada::Medida antes = pilha().Medir(kDocumentosPilha);
  const std::size_t arquivadosAntes = e.Arquivados();
  const auto inicio = std::chrono::steady_clock::now();
  const double cpuInicio = CpuProcessoMs();
  for (auto _ : state) {
    e.Soltar();
    if (!e.Emitir()) {
      state.SkipWithError("the document did not complete its road");
      break;
    }
  }
  const double cpuMs = CpuProcessoMs() - cpuInicio;
  const double paredeMs =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - inicio).count();
  const bench::Estrada::Medida depois = pilha().Medir(kDocumentosPilha);

  const double n = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["arquivados"] = static_cast<double>(e.Arquivados() - arquivadosAntes);
  state.counters["impressoes"] = static_cast<double>(e.Impressoes());
  const char* nomes[] = {"ass", "xml", "validou", "txrx", "tx", "danfe", "email", "emite"};
  for (int i = 0; i < 8; ++i) {
    state.counters[std::string(nomes[i]) + "_ms"] = e.tempos[i] / n;
    state.counters[std::string(nomes[i]) + "_cpu_ms"] = e.cpu[i] / n;
    e.tempos[i] = 0;
    state.counters[std::string(nomes[i]) + "_cpu_programa_ms"] = e.cpuPrograma[i] / n;
    e.cpu[i] = 0;
    e.cpuPrograma[i] = 0;
  }
  const double pilhaEstradaMs = (antes.estradaMs + depois.estradaMs) / 2;
  const double pilhaEnvioMs = (antes.envioMs + depois.envioMs) / 2;
  state.counters["parede_ms"] = paredeMs / n;
  state.counters["cpu_processo_ms"] = cpuMs / n;
  state.counters["parede_por_cpu"] = paredeMs / cpuMs;
  state.counters["meta_parede_por_cpu"] = 1.10;
  state.counters["pilha_envio_ms"] = pilhaEnvioMs;
  state.counters["pilha_envio_cpu_ms"] = (antes.envioCpuMs + depois.envioCpuMs) / 2;
  state.counters["pilha_cpu_ms"] = (antes.estradaCpuMs + depois.estradaCpuMs) / 2;
  state.counters["meta_envio_ms"] = pilhaEnvioMs + 1;
  state.counters["pilha_docs_s"] = 1000 / pilhaEstradaMs;
  state.counters["programa_docs_s"] = 1000 * n / paredeMs;
  state.counters["programa_por_pilha_pct"] = 100 * pilhaEstradaMs / (paredeMs / n);
  state.counters["meta_programa_por_pilha_pct"] = 40;
}
// Wall-clock time: the simulator's threads work for the same documents.
BENCHMARK(BM_Emissao)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
