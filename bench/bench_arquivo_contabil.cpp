// The accountant's month (option 2 of the month's package): a month of 2,000 authorised
// documents, one in twenty with its cancellation filed the month after, gathered into DOCMES
// with their DANFE PDFs, packed into one 7z archive and mailed to a local SMTP server with
// STARTTLS, as the window's handler runs it. The goal is the whole of it within 60 s, the window
// handling its messages all along: the longest time between two of those handlings is printed
// beside the goal, with the number of gauge steps the grid showed. Run it pinned to one CPU:
// taskset -c 3 build/default/bench/bench_arquivo_contabil.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "mail/ArquivoContabil.h"
#include "platform/ArchiveWriterLibarchive.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "stored/GradeGEC.h"
#include "support/SimuladorConsultas.h"
#include "support/TestSupport.h"
#include "tests/factory/DocumentosArmazenados.h"
#include "tests/mail/CorreioDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kMetaSegundos = 60;

QGuiApplication& Aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_arquivo_contabil";
  static char* argv[] = {nome, nullptr};
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Never destroyed: at the process's exit Qt's own statics may already be gone.
  static QGuiApplication* app = new QGuiApplication(argc, argv);
  return *app;
}

// The window as the handler sees it: the DANFE linked for each document, the messages kept.
class Janela : public IOuvinteArquivoContabil {
 public:
  explicit Janela(TZeltNFe& zelt) : zelt_(zelt) {}
  void mensagem(std::string_view t) override { mensagens.emplace_back(t); }
  // The window's own handling of its messages, as the gauge grid's: the same pump in the program.
  void processarMensagens() override {
    if (processar) processar();
  }
  void progressoExclusao(int, int) override {}
  void progressoDocumentos(int, int) override {}
  void pastaPDF(const fs::path& p) override { pasta_ = p; }
  void vincularFormulario(int, bool cancelada) override {
    danfe_.SetPathPDF(pasta_.string() + "/");
    danfe_.MostraPreview = false;
    danfe_.SetCancelada(cancelada);
    zelt_.SetDANFE(&danfe_);
  }
  void documentoConcluido() override { danfe_.SetCancelada(false); }
  void chaveAtual(std::string_view) override {}
  void abrirPasta(const fs::path&) override {}
  void emCurso(bool) override {}
  void botaoEnviar(bool) override {}
  void enderecos(const std::array<std::string, 4>&) override {}
  void relatorio(const std::vector<std::string>& l) override {
    mensagens.insert(mensagens.end(), l.begin(), l.end());
  }
  void log(std::string_view) override {}

  std::vector<std::string> mensagens;
  std::function<void()> processar;

 private:
  TZeltNFe& zelt_;
  TZeltNFeDANFeRL danfe_;
  fs::path pasta_;
};

void BM_ArquivoContabil(benchmark::State& state) {
  Aplicacao();
  const int documentos = static_cast<int>(state.range(0));
  test::TempDir dir;
  const fs::path trabalho = dir / "trabalho";
  fs::create_directories(trabalho / "DOCMES");
  fs::create_directories(trabalho / "Email");
  // March 2019; every twentieth document cancelled in April.
  for (int i = 1; i <= documentos; ++i) {
    test::DocumentoArmazenado d;
    d.nNF = 100 + i;
    d.dEmi = EncodeDateTime(2019, 3, 1 + i % 28, 9, 0, 0);
    std::string chave;
    test::ArquivarDocumento(trabalho / "NFE" / "P2019_03", d, &chave);
    if (i % 20 == 0)
      test::WriteFile(
          trabalho / "Evento" / "P2019_04" / ("110111" + chave + "01-procEventoNFe.xml"),
          test::ProcEventoNFe(chave, "110111", test::kProtocoloCancelamento));
  }

  test::CorreioDeTeste correio{dir.path()};
  TZeltNFe zelt;
  Janela janela(zelt);
  std::size_t passos = 0;
  Clock::time_point ultimo{};
  Clock::duration maiorIntervalo{};
  std::size_t passosNoMaior = 0;
  // The window handles its messages here: the longest stretch without it is the longest the
  // window stays unresponsive; the gauge steps shown before it tell where it was.
  const auto processar = [&] {
    const auto agora = Clock::now();
    if (ultimo != Clock::time_point{} && agora - ultimo > maiorIntervalo) {
      maiorIntervalo = agora - ultimo;
      passosNoMaior = passos;
    }
    ultimo = agora;
  };
  janela.processar = processar;
  GradeGEC gec([&](int, int) { ++passos; }, processar);
  ArchiveWriterLibarchive compactador;
  ArquivoContabil arquivo(zelt, compactador, correio.cliente, gec, janela);
  ContextoArquivoContabil ctx;
  ctx.pacote.pastaTrabalho = trabalho;
  ctx.pacote.mes = "03";
  ctx.pacote.ano = "2019";
  ctx.pacote.pastaEmail = trabalho / "Email";
  ctx.conta = correio.conta();
  ctx.nomeEmpresa = "EMPRESA TESTE LTDA";
  ctx.assinaturaFone = "(11) 5555-0000";
  ctx.emailsContador = {"fiscal@contabil.com.br", "", "", ""};

  double segundos = 0;
  for (auto _ : state) {
    passos = 0;
    ultimo = Clock::now();
    maiorIntervalo = {};
    passosNoMaior = 0;
    const auto t0 = Clock::now();
    const int feitos = arquivo.enviarAoContador(ctx);
    const auto t1 = Clock::now();
    if (t1 - ultimo > maiorIntervalo) {
      maiorIntervalo = t1 - ultimo;
      passosNoMaior = passos;
    }
    segundos += std::chrono::duration<double>(t1 - t0).count();
    if (feitos != documentos || correio.servidor->Messages().empty()) {
      std::string falhas;
      for (const std::string& m : janela.mensagens) falhas += m + "\n";
      state.SkipWithError(("the month was not mailed whole\n" + falhas).c_str());
      break;
    }
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["documentos"] = documentos;
  state.counters["segundos"] = segundos / n;
  state.counters["meta_segundos"] = kMetaSegundos;
  state.counters["maior_intervalo_ms"] =
      std::chrono::duration<double, std::milli>(maiorIntervalo).count();
  state.counters["passos_da_grade"] = static_cast<double>(passos);
  state.counters["passos_antes_do_maior"] = static_cast<double>(passosNoMaior);
}
BENCHMARK(BM_ArquivoContabil)->Arg(2000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace jox
