// The whole road of one NF-e through the component, against the local SEFAZ simulator running in
// this process: the document is generated with a new number, signed, validated against the
// official schema, sent as a synchronous batch (the simulator authorises it at once, 104 with
// protocol 100) and stored as nfeProc. bench/run_estrada.sh runs it pinned to one CPU, so the
// rate counts the simulator's work as well; the target is 300 documents per second.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "component/TDFeHttpCurl.h"
#include "component/TZeltNFe.h"
#include "model/TTimeZoneConf.h"
#include "platform/HttpClientCurl.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"

namespace {

using namespace jox;

constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";

// The simulator and a component set up as an installation would be: certificate from a PFX, the
// addresses from a services file pointing at the simulator, documents stored under a folder.
class Estrada {
 public:
  Estrada()
      : client_(test::MakeTestCertificate(dir_ / "pki")),
        server_(test::MakeTestServerCertificate(dir_ / "pki")),
        sim_({server_.certPem, server_.keyPem, server_.caPem}) {
    ResetTimeZoneConf();
    sim_.SetKeepAlive(true);
    sim_.AddSefazService(kAutorizacao, lote_.Autorizacao4());
    test::WriteFile(dir_ / "servicos.ini",
                    "[NFe_SP_H]\r\nNfeAutorizacao_4.00=" + sim_.Url(kAutorizacao) + "\r\n");

    TConfiguracoesNFe& c = nfe_.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    // The exchange files are the log of an installation, not part of the document's road.
    c.Geral().Salvar = false;
    nfe_.SSL().PastaCertificados = (dir_ / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(client_.pfx));
    c.Certificados().SetSenha(client_.password);
    c.Arquivos().SetPathSalvar(dir_ / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().SetIniServicos(dir_ / "servicos.ini");
    c.Arquivos().PathNFe = dir_ / "nfe";
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    Transporte().ArquivoCA = server_.caPem.string();
  }

  TZeltNFe& NFe() { return nfe_; }
  TDFeHttpCurl& Transporte() { return dynamic_cast<TDFeHttpCurl&>(nfe_.SSL().SSLHttpClass()); }
  long ConexoesAbertas() {
    return dynamic_cast<const HttpClientCurl&>(Transporte().Cliente()).ConnectionsOpened();
  }
  std::filesystem::path PastaNFe() const { return dir_ / "nfe"; }

  // The next document: the base NF-e with a number of its own, so each one has its own key.
  NotaFiscal& NovaNota() {
    TNotasFiscais& notas = nfe_.NotasFiscais();
    notas.Clear();
    NotaFiscal& nota = notas.Add();
    nota.NFe() = test::NFeBase55();
    nota.NFe().Ide.nNF = ++numero_;
    return nota;
  }
  int Numero() const { return numero_; }

 private:
  test::TempDir dir_;
  test::TestCertificate client_;
  test::TestServerCertificate server_;
  test::SefazSimulator sim_;
  test::SimuladorLote lote_;
  TZeltNFe nfe_;
  int numero_ = 0;
};

Estrada& estrada() {
  static Estrada e;
  return e;
}

// The stored document must be the processed one, with its authorisation.
bool Armazenada(const NotaFiscal& nota) {
  if (nota.cStat() != 100 || nota.NomeArq().empty()) return false;
  const std::string gravado = test::ReadFile(nota.NomeArq());
  return gravado.find("<nfeProc") != std::string::npos &&
         gravado.find("<cStat>100</cStat>") != std::string::npos;
}

std::size_t ArquivosEm(const std::filesystem::path& pasta) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) ++n;
  return n;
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
    if (e.Numero() == primeiro && !Armazenada(nota)) {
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
  state.counters["armazenadas"] = static_cast<double>(ArquivosEm(e.PastaNFe()));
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
