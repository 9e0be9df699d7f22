// bench_janela: how long the window's thread goes without handling its events while documents
// are printed, on the real event loop (offscreen) against the in-process SEFAZ simulator and a
// local SMTP server (STARTTLS and a login, as a mail provider asks), with the real printer of the
// program (the Qt printer at its resolution) writing each job into a PDF file instead of a spooler.
// A 10 ms timer on the window's thread keeps the gaps between its ticks: the longest is the longest
// stretch the window did not answer, and the thread's own CPU time in it is kept beside it.
//
// BM_JanelaNaPartida: twenty documents issued in automatic mode while no printer is installed
// and the mail server refuses every connection, then the program started again with both back:
// the start prints and mails what the twenty owe. BM_JanelaNoAutomatico: then twenty more
// documents in automatic mode, printed and mailed as they come. Goal for each: the longest
// stretch at most 200 ms; for the start, the window's thread's CPU time over the whole start at
// most 3 s (the window sleeps while the printer's and the mail's threads work). bench/run_janela.sh
// runs the program three times, reads that CPU time from /proc, and gives the medians.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <time.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "app/core/INetworkClock.h"
#include "app/program/Programa.h"
#include "app/ui/DespertadorQt.h"
#include "app/ui/F_PLAU.h"
#include "app/ui/PrintSinkQt.h"
#include "app/ui/WaiterQt.h"
#include "bench/EstradaPilha.h"
#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "platform/CertificateStorePkcs12.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/ReportFonts.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/SmtpTestServer.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "support/app/InstalacaoDeTeste.h"
#include "support/app/PortasGravadas.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using Clock = std::chrono::steady_clock;

constexpr int kDocumentos = 20;
constexpr double kMetaMs = 200;
constexpr char kConta[] = "nfe@empresa.com.br";
constexpr char kSenhaConta[] = "senha-smtp";

QApplication& Aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_janela";
  static char* argv[] = {nome, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at the process's exit Qt's own statics may already be gone.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// Under JOX_BENCH_PARAR_NA_PARTIDA (bench/run_janela.sh) the process stops itself just before and
// just after the start, so that the script reads the window's thread's CPU time from /proc while
// nothing of it runs, and lets it go on.
void PararParaLeitura() {
  const char* parar = std::getenv("JOX_BENCH_PARAR_NA_PARTIDA");
  if (parar && *parar) std::raise(SIGSTOP);
}

double CpuDaThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// No printer installed: every job refused as the system's printer refuses it then.
class SemImpressora : public IPrintSink {
 public:
  std::string PrinterName() const override { return {}; }
  void SetPrinterName(const std::string&) override {}
  int Copies() const override { return 1; }
  void SetCopies(int) override {}
  void SetDuplex(bool) override {}
  void Print(const LaidDocument&, const Job&) override {
    throw std::runtime_error("Nenhuma impressora instalada.");
  }
  bool Preview(const LaidDocument&, const PreviewJob&) override { return false; }
};

// The program's real printer, its jobs counted as they are accepted.
class ImpressoraContada : public IPrintSink {
 public:
  explicit ImpressoraContada(IPrintSink& real) : real_(real) {}
  std::string PrinterName() const override { return real_.PrinterName(); }
  void SetPrinterName(const std::string& name) override { real_.SetPrinterName(name); }
  int Copies() const override { return real_.Copies(); }
  void SetCopies(int copies) override { real_.SetCopies(copies); }
  void SetDuplex(bool on) override { real_.SetDuplex(on); }
  void Print(const LaidDocument& doc, const Job& job) override {
    real_.Print(doc, job);
    ++trabalhos;
  }
  bool Preview(const LaidDocument& doc, const PreviewJob& job) override {
    return real_.Preview(doc, job);
  }
  std::atomic<int> trabalhos{0};

 private:
  IPrintSink& real_;
};

// The recording ports' fixed date with the machine's steady clock: the watch folder's settle time
// passes as it does for the ERP.
class RelogioComTempoReal : public INetworkClock {
 public:
  explicit RelogioComTempoReal(INetworkClock& datas) : datas_(datas) {}
  TDateTime agoraLocal() override { return datas_.agoraLocal(); }
  Clock::time_point monotonico() override { return Clock::now(); }

 private:
  INetworkClock& datas_;
};

// The ticks of a 10 ms timer on the window's thread: the longest gap between two of them, and the
// thread's CPU time within that gap.
class Pulso {
 public:
  Pulso() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(10);
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      const Clock::time_point agora = Clock::now();
      const double cpu = CpuDaThreadMs();
      const double ms = std::chrono::duration<double, std::milli>(agora - ultimo_).count();
      if (ms > maiorMs) {
        maiorMs = ms;
        cpuNoMaiorMs = cpu - cpuUltimo_;
      }
      ultimo_ = agora;
      cpuUltimo_ = cpu;
    });
  }
  void iniciar() {
    maiorMs = cpuNoMaiorMs = 0;
    ultimo_ = Clock::now();
    cpuUltimo_ = CpuDaThreadMs();
    timer_.start();
  }
  void parar() { timer_.stop(); }
  double maiorMs = 0;
  double cpuNoMaiorMs = 0;

 private:
  QTimer timer_;
  Clock::time_point ultimo_;
  double cpuUltimo_ = 0;
};

// The program as an installation in SP has it after its start, against the simulator, with the
// company's mail on a local server; each `abrir` is a start of the program over the same folders.
class Instalacao {
 public:
  Instalacao()
      : cliente_(test::MakeTestCertificate(dir_ / "pki")),
        servidor_(test::MakeTestServerCertificate(dir_ / "pki")),
        sim_({servidor_.certPem, servidor_.keyPem, servidor_.caPem}),
        aceita_(OpcoesSmtp(test::SmtpTestServer::Mode::Accept, servidor_)),
        recusa_(OpcoesSmtp(test::SmtpTestServer::Mode::Refuse, servidor_)),
        real_(janelaQt_, (dir_ / "impresso.pdf").string()),
        contada_(real_) {
    ResetTimeZoneConf();
    sim_.SetKeepAlive(true);
    sim_.AddSefazService(bench::kAutorizacao, lote_.Autorizacao4());
    sim_.AddSefazService(bench::kRetAutorizacao, lote_.RetAutorizacao4());
    test::WriteFile(dir_ / "servicos.ini",
                    "[NFe_SP_P]\r\nNfeAutorizacao_4.00=" + sim_.Url(bench::kAutorizacao) +
                        "\r\nNfeRetAutorizacao_4.00=" + sim_.Url(bench::kRetAutorizacao) + "\r\n");
    CertificateStorePkcs12 store(dir_ / "store");
    serie_ = store.Import(test::ReadFile(cliente_.pfx), cliente_.password);
    fs::create_directories(dir_ / "w");
    fs::create_directories(dir_ / "entrada");
    linhas_ = SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_5itens.txt").text);
  }
  ~Instalacao() { fechar(); }

  // A start of the program: its window, its printed forms over `impressora`, and the mail server
  // that accepts or refuses.
  void abrir(IPrintSink& impressora, bool emailAceito) {
    fechar();
    const Portas p = portas_.portas();
    Portas q{p.dialogs,   waiter_,    relogio_,    p.captura, p.processos,
             p.enderecos, p.unidades, p.clipboard, p.janela,  p.log};
    // The window's wakes, as the program's window has them.
    q.despertador = &despertador_;
    programa_ = std::make_unique<Programa>(q, dir_ / "w");
    AppCore& core = programa_->core;
    formularios_ = std::make_unique<FormulariosImpressos>(impressora, std::make_shared<ReportFonts>());
    core.portas.formularios = formularios_.get();
    test::InstalacaoDeTeste{dir_ / "store", serie_, cliente_.password, dir_ / "servicos.ini",
                            servidor_.caPem, dir_ / "entrada"}
        .aplicar(core);
    AppState& e = core.estado;
    e.setValue(C::S_NUMCOPIAS, 1);
    e.setText(C::E_HOST, "127.0.0.1");
    e.setText(C::E_PORTA, std::to_string(emailAceito ? aceita_.Port() : recusa_.Port()));
    // The company's account over STARTTLS with a login, the server's certificate vouched for by
    // the test CA that email.jox names: every connection pays its handshake and login.
    e.setText(C::E_ID, kConta);
    e.setText(C::E_SENHA, kSenhaConta);
    e.setChecked(C::C_MAILAUT, true);
    test::WriteFile(dir_ / "w" / "email.jox", "CAEMAIL|" + servidor_.caPem.string() + "\r\n");
    e.setText(C::E_EMAILNOME, "Comercial Exemplo Ltda");
    e.setText(C::E_EMAILCONT, "contador@contabil.com.br");
    e.setText(C::E_EMAILBKP, "backup@empresa.com.br");
    janela_ = std::make_unique<F_PLAU>(*programa_);
    janelaQt_ = janela_.get();
  }

  // The TXT of the next number into the watch folder, as the ERP writes it.
  void soltar() {
    ++numero_;
    std::vector<std::string> linhas = linhas_;
    for (std::string& l : linhas)
      if (l.rfind("B|", 0) == 0) l = ReplaceAll(l, "|1|124|", "|1|" + std::to_string(numero_) + "|");
    test::WriteFile(dir_ / "entrada" / (std::to_string(numero_) + ".txt"),
                    EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  }

  // Runs the window's event loop until `pronto` holds (looked at every 20 ms) or `limite` passes;
  // false when it did not hold.
  static bool rodarAte(const std::function<bool()>& pronto, std::chrono::seconds limite) {
    QEventLoop laco;
    QTimer olhar;
    QObject::connect(&olhar, &QTimer::timeout, [&] {
      if (pronto()) laco.quit();
    });
    olhar.start(20);
    QTimer fim;
    fim.setSingleShot(true);
    QObject::connect(&fim, &QTimer::timeout, &laco, &QEventLoop::quit);
    fim.start(std::chrono::duration_cast<std::chrono::milliseconds>(limite));
    laco.exec();
    return pronto();
  }

  // Automatic mode on until the watch folder is empty and the chain idle.
  bool automatico(std::chrono::seconds limite) {
    programa_->emissao.cadeia.B_AUTClick();
    const bool ok = rodarAte([this] { return ociosa() && fs::is_empty(dir_ / "entrada"); }, limite);
    programa_->emissao.cadeia.B_AUTClick();
    return ok;
  }
  // The main panel opened: the start finishes what is owed.
  bool partir(std::chrono::seconds limite) {
    programa_->emissao.aoAbrirPainel();
    return rodarAte([this] { return ociosa() && !programa_->emissao.trabalho.aguardando() && devidas() == 0; },
                    limite);
  }
  bool ociosa() { return !programa_->emissao.cadeia.ocupada(); }
  std::size_t devidas() const {
    std::size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir_ / "w" / "Pendentes"))
      n += e.is_regular_file() && e.path().string().ends_with(".pendente");
    return n;
  }
  std::size_t mensagens() const { return aceita_.Messages().size(); }

  SemImpressora semImpressora;
  ImpressoraContada& impressora() { return contada_; }

 private:
  static test::SmtpTestServer::Options OpcoesSmtp(test::SmtpTestServer::Mode modo,
                                                 const test::TestServerCertificate& certificado) {
    test::SmtpTestServer::Options o;
    o.mode = modo;
    o.certPem = certificado.certPem;
    o.keyPem = certificado.keyPem;
    o.accounts = {{kConta, kSenhaConta}};
    return o;
  }
  void fechar() {
    janelaQt_ = nullptr;
    janela_.reset();
    programa_.reset();
    formularios_.reset();
  }

  test::TempDir dir_;
  test::TestCertificate cliente_;
  test::TestServerCertificate servidor_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  test::SmtpTestServer aceita_;
  test::SmtpTestServer recusa_;
  std::string serie_;
  test::PortasGravadas portas_;
  WaiterQt waiter_;
  DespertadorQt despertador_;
  RelogioComTempoReal relogio_{portas_.relogio};
  QWidget* janelaQt_ = nullptr;
  PrintSinkQt real_;
  ImpressoraContada contada_;
  std::unique_ptr<FormulariosImpressos> formularios_;
  std::unique_ptr<Programa> programa_;
  std::unique_ptr<F_PLAU> janela_;
  std::vector<std::string> linhas_;
  int numero_ = 2000;
};

// One installation per run of the program: the start's owed work first, then automatic mode.
Instalacao& instalacao() {
  static Instalacao* i = [] {
    Aplicacao();
    return new Instalacao();
  }();
  return *i;
}

void Contar(benchmark::State& state, const Pulso& pulso, double segundos) {
  state.counters["maior_intervalo_ms"] = pulso.maiorMs;
  state.counters["cpu_no_maior_ms"] = pulso.cpuNoMaiorMs;
  state.counters["meta_ms"] = kMetaMs;
  state.counters["duracao_s"] = segundos;
}

void BM_JanelaNaPartida(benchmark::State& state) {
  Instalacao& inst = instalacao();
  for (auto _ : state) {
    // A day without a printer and with the mail server refusing: every document owes both.
    inst.abrir(inst.semImpressora, false);
    for (int i = 0; i < kDocumentos; ++i) inst.soltar();
    if (!inst.automatico(std::chrono::seconds(600)) || inst.devidas() != kDocumentos) {
      state.SkipWithError("the documents did not end owing their print and mail");
      return;
    }
    // The next start, the printer and the mail server back.
    inst.abrir(inst.impressora(), true);
    const int antes = inst.impressora().trabalhos;
    const std::size_t mensagensAntes = inst.mensagens();
    Pulso pulso;
    PararParaLeitura();
    const auto t0 = Clock::now();
    const double cpu0 = CpuDaThreadMs();
    pulso.iniciar();
    const bool concluida = inst.partir(std::chrono::seconds(600));
    pulso.parar();
    const double cpu = CpuDaThreadMs() - cpu0;
    const double segundos = std::chrono::duration<double>(Clock::now() - t0).count();
    PararParaLeitura();
    if (!concluida || inst.impressora().trabalhos - antes != kDocumentos ||
        inst.mensagens() - mensagensAntes != 3 * kDocumentos) {
      state.SkipWithError("the start did not print and mail each owed document once");
      return;
    }
    state.SetIterationTime(segundos);
    Contar(state, pulso, segundos);
    // The window's thread's own clock over the whole start, beside the script's reading of /proc.
    state.counters["cpu_janela_s"] = cpu / 1000;
  }
}
BENCHMARK(BM_JanelaNaPartida)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

void BM_JanelaNoAutomatico(benchmark::State& state) {
  Instalacao& inst = instalacao();
  for (auto _ : state) {
    inst.abrir(inst.impressora(), true);
    const int antes = inst.impressora().trabalhos;
    const std::size_t mensagensAntes = inst.mensagens();
    for (int i = 0; i < kDocumentos; ++i) inst.soltar();
    Pulso pulso;
    const auto t0 = Clock::now();
    pulso.iniciar();
    const bool concluido = inst.automatico(std::chrono::seconds(600));
    pulso.parar();
    const double segundos = std::chrono::duration<double>(Clock::now() - t0).count();
    if (!concluido || inst.impressora().trabalhos - antes != kDocumentos ||
        inst.mensagens() - mensagensAntes != 3 * kDocumentos || inst.devidas() != 0) {
      state.SkipWithError("automatic mode did not print and mail each document once");
      return;
    }
    state.SetIterationTime(segundos);
    Contar(state, pulso, segundos);
  }
}
BENCHMARK(BM_JanelaNoAutomatico)->Unit(benchmark::kSecond)->UseManualTime()->Iterations(1);

}  // namespace
}  // namespace jox
