// The component path of one document as the application calls it: a 4-item NF-e is put into
// the component's list, generated, signed and validated against the official schema through
// TNotasFiscais, then stored in the document folder. The limit comes from the same run,
// interleaved with the documents: one bare RSA-2048 signature with the same key, one parse and
// schema validation of the same signed document with the schema compiled once (libxml2 alone),
// and one new file of the document's size made as the store makes one (an unnamed file of the
// folder, written and linked under its name, no sync). Both are timed by the wall clock and by
// the thread's CPU clock, which a core shared with other programs does not stretch.
// bench/run_notasfiscais.sh runs it pinned to one CPU; the goal is at least 0.85 of that limit.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/LimiteDocumento.h"
#include "component/TZeltNFe.h"
#include "model/TTimeZoneConf.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "xml/TNFeR.h"

namespace jox {
namespace {

// A component set up as an installation would be: certificate from a PFX, schemas from the
// official folder, documents stored under a folder of their own.
class Componente {
 public:
  Componente() : certificado_(test::MakeTestCertificate(dir_ / "pki")) {
    ResetTimeZoneConf();
    TConfiguracoesNFe& c = nfe_.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    nfe_.SSL().PastaCertificados = (dir_ / "store").string();
    c.Certificados().SetDadosPFX(test::ReadFile(certificado_.pfx));
    c.Certificados().SetSenha(certificado_.password);
    c.Arquivos().SetPathSalvar(dir_ / "Salvar");
    c.Arquivos().SetPathSchemas(test::SchemasDir());
    c.Arquivos().PathNFe = dir_ / "nfe";
    // Stored once, after validation, by GravarXML.
    c.Arquivos().Salvar = false;
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    SetXMLString(base_, test::ReadFile(test::TestDataDir() / "nfe/nfe-4-itens.xml"));
  }

  TNotasFiscais& Notas() { return nfe_.NotasFiscais(); }
  const test::TestCertificate& Certificado() const { return certificado_; }

  // The next document: the 4-item NF-e with a number of its own, so each one has its own key
  // and its own file.
  NotaFiscal& NovaNota() {
    TNotasFiscais& notas = nfe_.NotasFiscais();
    notas.Clear();
    NotaFiscal& nota = notas.Add();
    nota.NFe() = base_;
    nota.NFe().Ide.nNF = ++numero_;
    return nota;
  }
  std::filesystem::path PastaNFe() const { return dir_ / "nfe"; }
  std::filesystem::path PastaLimite() const { return dir_ / "limite"; }

 private:
  test::TempDir dir_;
  test::TestCertificate certificado_;
  TZeltNFe nfe_;
  TNFe base_;
  int numero_ = 0;
};

Componente& componente() {
  static Componente c;
  return c;
}

std::size_t ArquivosEm(const std::filesystem::path& pasta) {
  std::size_t n = 0;
  for (const auto& e : std::filesystem::recursive_directory_iterator(pasta))
    if (e.is_regular_file()) ++n;
  return n;
}

void BM_NotasFiscais4Itens(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Componente& c = componente();
  bench::LimiteDocumento limite(c.Certificado(), c.PastaLimite());
  if (!limite.Pronto()) {
    state.SkipWithError("the certificate's key cannot be read");
    return;
  }
  bool primeira = true;
  Clock::duration documentos{}, limites{};
  std::chrono::nanoseconds cpuDocumentos{}, cpuLimites{};
  for (auto _ : state) {
    const auto c0 = bench::CpuDaThread();
    const auto t0 = Clock::now();
    NotaFiscal& nota = c.NovaNota();
    c.Notas().Assinar();
    c.Notas().Validar();
    if (!c.Notas().GravarXML()) {
      state.SkipWithError("the document was not stored");
      break;
    }
    const auto t1 = Clock::now();
    const auto c1 = bench::CpuDaThread();
    if (!limite.Medir(nota.XMLAssinado(), true)) {
      state.SkipWithError("the limit's signature, validation or file failed");
      break;
    }
    const auto t2 = Clock::now();
    const auto c2 = bench::CpuDaThread();
    documentos += t1 - t0;
    limites += t2 - t1;
    cpuDocumentos += c1 - c0;
    cpuLimites += c2 - c1;
    if (primeira) {
      primeira = false;
      // What was stored is the signed document, under its key's name.
      if (std::filesystem::path(nota.NomeArq()).filename() != nota.NumID() + "-nfe.xml" ||
          test::ReadFile(nota.NomeArq()) != nota.XMLAssinado()) {
        state.SkipWithError("the stored file is not the signed document under its key");
        break;
      }
    }
  }
  state.counters["armazenadas"] = static_cast<double>(ArquivosEm(c.PastaNFe()));
  bench::ContarFracaoDoLimite(state, documentos, limites, cpuDocumentos, cpuLimites, 0.85);
}
BENCHMARK(BM_NotasFiscais4Itens)->Unit(benchmark::kMicrosecond);

}  // namespace

namespace {

// The same path step by step, each step's share in microseconds per document: what to look at
// when the whole falls short. The store stands beside the limit's new file, made right after it.
void BM_NotasFiscais4ItensPorEtapa(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  Componente& c = componente();
  bench::LimiteDocumento limite(c.Certificado(), c.PastaLimite());
  double gerar = 0, assinar = 0, validar = 0, gravar = 0, arquivo = 0;
  for (auto _ : state) {
    NotaFiscal& nota = c.NovaNota();
    const auto t0 = Clock::now();
    nota.GerarXML();
    const auto t1 = Clock::now();
    c.Notas().Assinar();
    const auto t2 = Clock::now();
    c.Notas().Validar();
    const auto t3 = Clock::now();
    c.Notas().GravarXML();
    const auto t4 = Clock::now();
    if (!limite.NovoArquivo(nota.XMLAssinado())) {
      state.SkipWithError("the limit's file failed");
      break;
    }
    arquivo += std::chrono::duration<double, std::micro>(Clock::now() - t4).count();
    gerar += std::chrono::duration<double, std::micro>(t1 - t0).count();
    assinar += std::chrono::duration<double, std::micro>(t2 - t1).count();
    validar += std::chrono::duration<double, std::micro>(t3 - t2).count();
    gravar += std::chrono::duration<double, std::micro>(t4 - t3).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["gerar_us"] = gerar / n;
  state.counters["assinar_us"] = assinar / n;
  state.counters["validar_us"] = validar / n;
  state.counters["gravar_us"] = gravar / n;
  state.counters["arquivo_limite_us"] = arquivo / n;
}
BENCHMARK(BM_NotasFiscais4ItensPorEtapa)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jox
