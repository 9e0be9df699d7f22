// The whole road of one NF-e through the running program, in process: the ERP's TXT dropped into
// the watch folder, the emission started, and the chain's timer steps run one after the other
// (import and signing, validation, send and result against the local SEFAZ simulator answering
// at once, the authorisation check with its protocol file, filing of the XML and the TXT, the
// DANFE as PDF into the mail folder with one copy handed to the printer, the end of the
// document; the mail is off, as an installation without an account has it). Pauses are instant.
// Timed from the emission's start to the chain's end: the TXT's writing is the ERP's work, as
// the stack's road starts from a document already built.
// bench/run_emissao.sh runs it pinned to one CPU. The limits come from the same run: the
// document stack's road (bench_estrada's) and its send and store, measured in this process on
// the same core before and after the program's documents, with a probe of one sync in the
// working folder. Goals: wall time within 10 % of the process's CPU time (nothing waits idle);
// the send step at most the stack's send and store plus 1 ms plus one sync (its barrier); the
// whole road at least 55 % of the stack's rate on tmpfs, and 40 % on a disk whose probe reads
// 0.5 ms or less; run_emissao.sh prints each beside its goal. BM_EmissaoAutomatica runs the same road in automatic mode through the window on its real
// event loop and the machine's steady clock (bench/run_automatico.sh): each TXT is written into
// the watch folder as the ERP writes it (closed in place, so the watch folder's settle time
// applies) and timed apart: from its writing to its pickup (the settle time, 1 s by default) and
// from its pickup to its DANFE written (the program's own work, goal a median under 100 ms).
// BM_VendaComSefazFora times the till's sale of an offline NFC-e while SEFAZ is out of reach,
// from the sale's start to its receipt handed to the printer
// (--benchmark_filter=BM_VendaComSefazFora); the goal is each under 1 s.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/statfs.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "app/core/INetworkClock.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "bench/EstradaPilha.h"
#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/CertificateStorePkcs12.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/ReportFonts.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "support/app/InstalacaoDeTeste.h"
#include "support/app/PortasGravadas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

constexpr auto& kCadeia = CadeiaEmissao::kPassos;

// The printer the DANFE's copy is handed to: it counts the jobs and their pages and keeps no copy
// of them, as a spooler takes a job and the program goes on (a list of every laid-out page would
// time the stand-in's copying, not the program).
class ImpressoraContadora : public IPrintSink {
 public:
  std::string PrinterName() const override { return {}; }
  void SetPrinterName(const std::string&) override {}
  int Copies() const override { return copias_; }
  void SetCopies(int copias) override { copias_ = copias; }
  void SetDuplex(bool) override {}
  void Print(const LaidDocument& doc, const Job&) override {
    ++trabalhos;
    paginas += doc.pages.size();
  }
  bool Preview(const LaidDocument&, const PreviewJob&) override {
    ++previas;
    return false;
  }

  // Counted on the printer's thread, read on the window's.
  std::atomic<std::size_t> trabalhos{0};
  std::atomic<std::size_t> paginas{0};
  std::size_t previas = 0;

 private:
  int copias_ = 1;
};

// The recording ports' fixed date with the machine's steady clock: the watch folder's settle time
// passes as it does for the ERP.
class RelogioComTempoReal : public INetworkClock {
 public:
  explicit RelogioComTempoReal(INetworkClock& datas) : datas_(datas) {}
  TDateTime agoraLocal() override { return datas_.agoraLocal(); }
  std::chrono::steady_clock::time_point monotonico() override {
    return std::chrono::steady_clock::now();
  }

 private:
  INetworkClock& datas_;
};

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
    sim_.AddSefazService(bench::kAutorizacao, lote_.Autorizacao4());
    sim_.AddSefazService(bench::kRetAutorizacao, lote_.RetAutorizacao4());
    test::WriteFile(dir_ / "servicos.ini", "[NFe_SP_P]\r\nNfeAutorizacao_4.00=" + sim_.Url(bench::kAutorizacao) +
                                               "\r\nNfeRetAutorizacao_4.00=" + sim_.Url(bench::kRetAutorizacao) +
                                               "\r\n");
    CertificateStorePkcs12 store(dir_ / "store");
    const std::string serie = store.Import(test::ReadFile(cliente_.pfx), cliente_.password);

    // The working folder is there before the program: the program takes it first of all.
    fs::create_directories(dir_ / "w");
    const Portas p = portas_.portas();
    programa_ =
        std::make_unique<Programa>(Portas{p.dialogs, p.waiter, relogio_, p.captura, p.processos,
                                          p.enderecos, p.unidades, p.clipboard, p.janela, p.log},
                                   dir_ / "w");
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
    // The process's CPU clock is a system call that sums every thread's, dear on a virtual
    // machine: read for one document in eight, whose send step's share of the simulator's work
    // the figures tell apart.
    const bool amostra = numero_ % kAmostraCpu == 0;
    amostrasCpu += amostra;
    double h = CpuThreadMs();
    auto t0 = Clock::now();
    programa_->emissao.cadeia.I_EMITEClick();
    tempos[7] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    const double hEntrada = CpuThreadMs();
    cpuDaThread[7] += hEntrada - h;
    h = hEntrada;
    double c = amostra ? CpuProcessoMs() : 0;
    for (bool algum = true; algum;) {
      algum = false;
      // The copies drawn on the printer's thread and the mail sent on the mail's, where the
      // window's event loop would go on.
      programa_->emissao.arquivamento.esperarImpressao();
      programa_->emailEntrega.esperarEnvio();
      for (std::size_t i = 0; i < std::size(kCadeia); ++i) {
        const Temporizador t = kCadeia[i];
        if (!core.estado.timerOn(t)) continue;
        algum = true;
        t0 = Clock::now();
        core.passo(t);
        tempos[i] += std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        // A step ticks up to forty times (its lamp widening) before it acts and turns its timer
        // off. The clocks, system calls, are read only then: read after every tick, their two
        // hundred calls a document would count in the road's wall time as the program's work.
        // A step's CPU time so takes in its ticks, as its wall time does.
        if (core.estado.timerOn(t)) continue;
        const double hPasso = CpuThreadMs();
        cpuDaThread[i] += hPasso - h;
        if (amostra) {
          const double cPasso = CpuProcessoMs();
          if (t == T::T_VALIDOU) {
            cpuPrograma[i] += hPasso - h;
            cpu[i] += cPasso - c;
          }
          c = cPasso;
        }
        h = hPasso;
      }
    }
    return core.estado.text(C::G_STATUS) == " Status da NFE: Processo Completo !!! " &&
           fs::is_empty(dir_ / "entrada");
  }

  // Automatic mode through the window on the real event loop: the window's poller and folder
  // notification take each TXT written into the watch folder; the chain's timers run it. Gives
  // the milliseconds from the TXT's writing to its pickup and from its pickup to its DANFE
  // written, or negative values when the document did not complete its road.
  struct Tempos {
    double espera = -1;
    double trabalho = -1;
  };
  Tempos EmitirNaJanela() {
    using Clock = std::chrono::steady_clock;
    AppCore& core = programa_->core;
    if (!janela_) {
      fs::create_directories(dir_ / "entrada");
      janela_ = std::make_unique<F_PLAU>(*programa_);
      programa_->emissao.cadeia.B_AUTClick();
    }
    QEventLoop laco;
    Clock::time_point tomada{}, danfe{};
    const int ouvinte = core.estado.listenTimers([&](Temporizador t, bool ligado) {
      // The pickup turns the poller off; the end step gives the watch folder back to it.
      if (t == T::T_1A1 && !ligado && tomada == Clock::time_point{}) tomada = Clock::now();
      if (t == T::T_DANFE && ligado) danfe = Clock::now();
      if (t == T::T_1A1 && ligado) laco.quit();
    });
    QTimer limite;
    limite.setSingleShot(true);
    QObject::connect(&limite, &QTimer::timeout, &laco, &QEventLoop::quit);
    limite.start(10000);
    const auto t0 = Clock::now();
    Soltar();
    laco.exec();
    core.estado.forget(ouvinte);
    const bool completo =
        core.estado.text(C::G_STATUS) == " Status da NFE: Processo Completo !!! " &&
        fs::is_empty(dir_ / "entrada") && tomada != Clock::time_point{} &&
        danfe != Clock::time_point{};
    if (!completo) return {};
    return {std::chrono::duration<double, std::milli>(tomada - t0).count(),
            std::chrono::duration<double, std::milli>(danfe - tomada).count()};
  }

  // The window goes while the application still runs: after it, a widget's end would find none.
  void FecharJanela() { janela_.reset(); }

  // What the last document's end left to the syncing threads, done.
  void EsperarGravacoes() { programa_->emissao.cadeia.esperarGravacoes(); }
  // The working folder: where the probe of a sync is made.
  fs::path Trabalho() const { return dir_ / "w"; }

  std::size_t Arquivados() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "w" / "NFE" / "P2024_05"))
      n += e.path().string().ends_with("-nfe.xml");
    return n;
  }
  fs::path UmArquivado() const {
    for (const auto& e : fs::directory_iterator(dir_ / "w" / "NFE" / "P2024_05"))
      if (e.path().string().ends_with("-nfe.xml")) return e.path();
    return {};
  }
  void ZerarTempos() {
    for (int i = 0; i < 8; ++i) tempos[i] = cpu[i] = cpuPrograma[i] = cpuDaThread[i] = 0;
    amostrasCpu = 0;
  }
  std::size_t Impressoes() const { return impressora_.trabalhos; }
  std::size_t PaginasImpressas() const { return impressora_.paginas; }
  // Milliseconds spent in each step (the chain's order), and in the start (last): what to look
  // at when the whole falls short.
  double tempos[8] = {};
  // The process's CPU time in the send step (the simulator's threads included): on a core
  // shared with other programs, the work apart from the waiting for the core.
  double cpu[8] = {};
  // The program's own thread's part of it, without the simulator's.
  double cpuPrograma[8] = {};
  // The CPU time of the program's thread in each step (the chain's order, the start last), every
  // document: what the program itself spends there, apart from the waits and the other threads.
  double cpuDaThread[8] = {};
  // Documents whose send step's CPU time was read.
  int amostrasCpu = 0;
  static constexpr int kAmostraCpu = 8;

 private:
  test::TempDir dir_;
  test::TestCertificate cliente_;
  test::TestServerCertificate servidor_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  test::PortasGravadas portas_;
  RelogioComTempoReal relogio_{portas_.relogio};
  ImpressoraContadora impressora_;
  std::unique_ptr<FormulariosImpressos> formularios_;
  std::unique_ptr<Programa> programa_;
  std::unique_ptr<F_PLAU> janela_;
  std::vector<std::string> linhas_;
  int numero_ = 1000;
};

Emissao& emissao() {
  static Emissao e;
  return e;
}

bench::Estrada& pilha() {
  static bench::Estrada& e = []() -> bench::Estrada& {
    static bench::Estrada estrada;
    // The stack sends the program's own document (the TXT's five items), so that both roads
    // carry the same bytes: the program's first document, filed, is the one.
    Emissao& programa = emissao();
    programa.Soltar();
    if (!programa.Emitir()) throw std::runtime_error("the first document did not complete its road");
    programa.ZerarTempos();
    estrada.UsarDocumento(programa.UmArquivado());
    return estrada;
  }();
  return e;
}


double SondaFsyncMs(const fs::path& pasta);
bool EmTmpfs(const fs::path& pasta);

void BM_Emissao(benchmark::State& state) {
  Emissao& e = emissao();
  // The stack's road before and after, so that both see the same minutes of the machine.
  constexpr int kDocumentosPilha = 150;
  const bench::Estrada::Medida antes = pilha().Medir(kDocumentosPilha);
  const double sondaAntes = SondaFsyncMs(e.Trabalho());
  const std::size_t arquivadosAntes = e.Arquivados();
  const std::size_t impressoesAntes = e.Impressoes();
  double cpuMs = 0, paredeMs = 0;
  for (auto _ : state) {
    // The ERP's write, outside the windows; the CPU clock read outside the wall clock's.
    e.Soltar();
    const double c0 = CpuProcessoMs();
    const auto t0 = std::chrono::steady_clock::now();
    const bool completo = e.Emitir();
    paredeMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    cpuMs += CpuProcessoMs() - c0;
    if (!completo) {
      state.SkipWithError("the document did not complete its road");
      break;
    }
  }
  // Every document filed and its DANFE handed to the printer once, with its page.
  const std::size_t documentos = static_cast<std::size_t>(state.iterations());
  if (e.Arquivados() - arquivadosAntes != documentos ||
      e.Impressoes() - impressoesAntes != documentos || e.PaginasImpressas() < e.Impressoes())
    state.SkipWithError("a document was not filed or not printed once");
  const bench::Estrada::Medida depois = pilha().Medir(kDocumentosPilha);
  const double sondaMs = (sondaAntes + SondaFsyncMs(e.Trabalho())) / 2;
  const bool tmpfs = EmTmpfs(e.Trabalho());

  const double n = static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations());
  state.counters["arquivados"] = static_cast<double>(e.Arquivados() - arquivadosAntes);
  state.counters["impressoes"] = static_cast<double>(e.Impressoes() - impressoesAntes);
  const char* nomes[] = {"ass", "xml", "validou", "txrx", "tx", "danfe", "email", "emite"};
  for (int i = 0; i < 8; ++i) {
    state.counters[std::string(nomes[i]) + "_ms"] = e.tempos[i] / n;
    state.counters[std::string(nomes[i]) + "_cpu_thread_ms"] = e.cpuDaThread[i] / n;
  }
  const double amostras = std::max(1, e.amostrasCpu);
  state.counters["validou_cpu_ms"] = e.cpu[2] / amostras;
  state.counters["validou_cpu_programa_ms"] = e.cpuPrograma[2] / amostras;
  e.ZerarTempos();
  const double pilhaEstradaMs = (antes.estradaMs + depois.estradaMs) / 2;
  const double pilhaEnvioMs = (antes.envioMs + depois.envioMs) / 2;
  state.counters["parede_ms"] = paredeMs / n;
  state.counters["cpu_processo_ms"] = cpuMs / n;
  state.counters["parede_por_cpu"] = paredeMs / cpuMs;
  state.counters["meta_parede_por_cpu"] = 1.10;
  state.counters["pilha_envio_ms"] = pilhaEnvioMs;
  state.counters["pilha_envio_cpu_ms"] = (antes.envioCpuMs + depois.envioCpuMs) / 2;
  state.counters["pilha_envio_assincrono_ms"] = (antes.envioAssincronoMs + depois.envioAssincronoMs) / 2;
  state.counters["pilha_cpu_ms"] = (antes.estradaCpuMs + depois.estradaCpuMs) / 2;
  state.counters["sonda_fsync_ms"] = sondaMs;
  state.counters["em_tmpfs"] = tmpfs;
  state.counters["meta_envio_ms"] = pilhaEnvioMs + 1 + sondaMs;
  state.counters["pilha_docs_s"] = 1000 / pilhaEstradaMs;
  state.counters["programa_docs_s"] = 1000 * n / paredeMs;
  state.counters["programa_por_pilha_pct"] = 100 * pilhaEstradaMs / (paredeMs / n);
  // On tmpfs the program's own work alone; on a disk, only where a sync is cheap (the probe).
  state.counters["meta_programa_por_pilha_pct"] = tmpfs ? 55 : 40;
}
// Wall-clock time: the simulator's threads work for the same documents.
BENCHMARK(BM_Emissao)->Unit(benchmark::kMillisecond)->UseRealTime();

QApplication& Aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_emissao";
  static char* argv[] = {nome, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at the process's exit Qt's own statics may already be gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The disk's price for one sync now: a small file written and synced in the folder, the median
// of a few. The road pays it twice a document on the window's thread (the send's barrier and the
// filing's pass, each one sync's time however many files it holds), so the send step's goal
// allows one, and the road's goal on a disk holds only where it reads 0.5 ms or less.
double SondaFsyncMs(const fs::path& pasta) {
  const fs::path sonda = pasta / "sonda-fsync.tmp";
  const std::string bytes(512, 'x');
  std::vector<double> ms;
  for (int i = 0; i < 9; ++i) {
    const int fd = ::open(sonda.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return -1;
    const bool escrito = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    const auto t0 = std::chrono::steady_clock::now();
    const bool sincronizado = ::fsync(fd) == 0;
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                     .count());
    ::close(fd);
    if (!escrito || !sincronizado) return -1;
  }
  std::error_code ec;
  fs::remove(sonda, ec);
  return Mediana(ms);
}

// Whether the folder is on tmpfs, where a sync costs nothing.
bool EmTmpfs(const fs::path& pasta) {
  struct statfs st {};
  return ::statfs(pasta.c_str(), &st) == 0 && st.f_type == TMPFS_MAGIC;
}

// The median and the slowest of the timed documents, beside their goal.
void ContarTempos(benchmark::State& state, std::vector<double> tempos, double metaMs) {
  if (tempos.empty()) return;
  state.counters["mediana_ms"] = Mediana(tempos);
  state.counters["max_ms"] = *std::max_element(tempos.begin(), tempos.end());
  state.counters["meta_ms"] = metaMs;
}

// A TXT written into the watch folder to its DANFE written, in automatic mode on the window's
// event loop, in two parts: the wait for the file to settle, and the program's own work from its
// pickup to its DANFE; the median of the documents' work is what counts, beside its goal.
constexpr double kMetaAutomaticoMs = 100;

void BM_EmissaoAutomatica(benchmark::State& state) {
  Aplicacao();
  Emissao& e = emissao();
  std::vector<double> esperas, trabalhos;
  for (auto _ : state) {
    const Emissao::Tempos t = e.EmitirNaJanela();
    if (t.trabalho < 0) {
      state.SkipWithError("the document did not complete its road");
      break;
    }
    esperas.push_back(t.espera);
    trabalhos.push_back(t.trabalho);
    state.SetIterationTime((t.espera + t.trabalho) / 1000);
  }
  e.FecharJanela();
  if (trabalhos.empty()) return;
  state.counters["espera_mediana_ms"] = Mediana(esperas);
  state.counters["espera_max_ms"] = *std::max_element(esperas.begin(), esperas.end());
  ContarTempos(state, std::move(trabalhos), kMetaAutomaticoMs);
}
BENCHMARK(BM_EmissaoAutomatica)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(100);

// The till while SEFAZ is down: an NFC-e of the offline type after SEFAZ dropped the first sale's
// send, so the program holds SEFAZ out of reach. Each sale is timed from its start (the operator's
// justification given) to its receipt handed to the printer; no send is tried, so what is timed
// is local work alone. Goal: each receipt within 1 s.
class Caixa {
 public:
  Caixa()
      : cliente_(test::MakeTestCertificate(dir_ / "pki")),
        servidor_(test::MakeTestServerCertificate(dir_ / "pki")),
        sim_({servidor_.certPem, servidor_.keyPem, servidor_.caPem}) {
    ResetTimeZoneConf();
    sim_.AddSefazService(bench::kAutorizacao, lote_.Autorizacao4());
    sim_.AddSefazService(bench::kRetAutorizacao, lote_.RetAutorizacao4());
    std::string ini;
    for (const char* secao : {"NFCe_SP_P", "NFCe_SP_H"})
      ini += "[" + std::string(secao) + "]\r\nNfeAutorizacao_4.00=" + sim_.Url(bench::kAutorizacao) +
             "\r\nNfeRetAutorizacao_4.00=" + sim_.Url(bench::kRetAutorizacao) +
             "\r\nURL-QRCode=https://nfce.sefaz.example/SP/qrcode\r\n"
             "URL-ConsultaNFCe=https://nfce.sefaz.example/SP/consulta\r\n";
    test::WriteFile(dir_ / "servicos.ini", ini);
    CertificateStorePkcs12 store(dir_ / "store");
    const std::string serie = store.Import(test::ReadFile(cliente_.pfx), cliente_.password);
    fs::create_directories(dir_ / "w");
    programa_ = std::make_unique<Programa>(portas_.portas(), dir_ / "w");
    AppCore& core = programa_->core;
    formularios_ =
        std::make_unique<FormulariosImpressos>(impressora_, std::make_shared<ReportFonts>());
    core.portas.formularios = formularios_.get();
    test::InstalacaoDeTeste{dir_ / "store",        serie,           cliente_.password,
                            dir_ / "servicos.ini", servidor_.caPem, dir_ / "entrada"}
        .aplicar(core);
    core.estado.setText(C::E_IDCSCP, "1");
    core.estado.setText(C::E_CSCP, "0123456789ABCDEF0123456789ABCDEF0123");
    core.estado.setValue(C::S_NUMCOPIASC, 1);
    linhas_ = SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfce_cartao.txt").text);
    // The first sale finds SEFAZ out of reach.
    test::SimTurno queda;
    queda.dropConnection = true;
    sim_.ScriptService(bench::kAutorizacao, queda);
    if (Vender() < 0 || !programa_->emissao.sefaz.inacessivel())
      throw std::runtime_error("the first sale did not find SEFAZ out of reach");
  }

  // One sale; the milliseconds to its receipt handed to the printer, or a negative value when it
  // was not printed and queued.
  double Vender() {
    using Clock = std::chrono::steady_clock;
    AppCore& core = programa_->core;
    ++numero_;
    std::vector<std::string> linhas = linhas_;
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|77|", "|1|" + std::to_string(numero_) + "|");
    test::WriteFile(dir_ / "entrada" / (std::to_string(numero_) + ".txt"),
                    EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
    core.estado.setChecked(C::R_OFFLINE);
    programa_->emissao.cadeia.I_EMITEClick();
    core.estado.setText(C::M_MOTIVO, "Falha de comunicacao com a SEFAZ autorizadora");
    core.estado.setVisible(C::P_OUTROS, false);
    const std::size_t antes = impressora_.trabalhos;
    const auto t0 = Clock::now();
    programa_->emissao.importacao.ImpTxtNFeNFCe(programa_->emissao.cadeia.entrada());
    double ms = -1;
    for (bool algum = true; algum;) {
      algum = false;
      programa_->emissao.arquivamento.esperarImpressao();
      programa_->emailEntrega.esperarEnvio();
      for (Temporizador t : kCadeia) {
        if (!core.estado.timerOn(t)) continue;
        algum = true;
        core.passo(t);
        if (ms < 0 && impressora_.trabalhos > antes)
          ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
      }
    }
    const bool emitida = core.estado.text(C::G_STATUS) == ContingenciaOffline::kStatusEmitida;
    return emitida ? ms : -1;
  }

  int Envios() const {
    int n = 0;
    for (const test::SimRequest& r : sim_.Requests()) n += r.target == bench::kAutorizacao;
    return n;
  }

 private:
  test::TempDir dir_;
  test::TestCertificate cliente_;
  test::TestServerCertificate servidor_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  test::PortasGravadas portas_;
  ImpressoraContadora impressora_;
  std::unique_ptr<FormulariosImpressos> formularios_;
  std::unique_ptr<Programa> programa_;
  std::vector<std::string> linhas_;
  int numero_ = 100;
};

constexpr double kMetaReciboMs = 1000;

void BM_VendaComSefazFora(benchmark::State& state) {
  Caixa caixa;
  const int enviosAntes = caixa.Envios();
  std::vector<double> tempos;
  for (auto _ : state) {
    const double ms = caixa.Vender();
    if (ms < 0) {
      state.SkipWithError("the sale was not printed and queued");
      break;
    }
    tempos.push_back(ms);
    state.SetIterationTime(ms / 1000);
  }
  if (caixa.Envios() != enviosAntes) state.SkipWithError("a sale was sent while SEFAZ was down");
  state.counters["envios"] = caixa.Envios() - enviosAntes;
  ContarTempos(state, std::move(tempos), kMetaReciboMs);
}
BENCHMARK(BM_VendaComSefazFora)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace

namespace {

// The files one document creates, renames, links, deletes and syncs, counted by
// bench/run_arquivos.sh under strace: the documents run between two marks it looks for (the
// lookup of a name that does not exist), so the set-up's files are not counted.
void BM_ArquivosPorDocumento(benchmark::State& state) {
  Emissao& e = emissao();
  e.Soltar();
  if (!e.Emitir()) state.SkipWithError("the document did not complete its road");
  // What a document's end leaves to the syncing threads is counted with its document.
  e.EsperarGravacoes();
  for (auto _ : state) {
    ::access("/jox-arquivos-inicio", F_OK);
    for (int i = 0; i < state.range(0); ++i) {
      e.Soltar();
      if (!e.Emitir()) {
        state.SkipWithError("the document did not complete its road");
        break;
      }
    }
    e.EsperarGravacoes();
    ::access("/jox-arquivos-fim", F_OK);
  }
  state.counters["documentos"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ArquivosPorDocumento)->Arg(20)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jox
