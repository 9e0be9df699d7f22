// Importing the ERP's TXT: a TXT of identification and parties and a 4-item TXT must reach
// 10,000 documents per second on one core into the model, a 990-item TXT must be read in under
// 50 ms and within 4.4 times the time of its first 250 items, and TXT to signed, schema-valid
// XML must reach 0.55 of the rate of its limit measured in the same run: one RSA-2048 signature
// and one parse and schema validation of the same document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/LimiteDocumento.h"
#include "component/TZeltNFe.h"
#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "platform/CertificateStorePkcs12.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "txt/ImportadorTxt.h"

namespace jox {
namespace {

class JanelaMuda : public IOuvinteImportacao, public IMensagensTxt {
 public:
  void statusImportacao(std::string_view) override {}
  void processarMensagens() override {}
  bool editorAberto() override { return false; }
  void reiniciarLampadas() override {}
  void mostrarProcNFe() override {}
  void ocultarAvisoCertificado() override {}
  void errosImportacao(std::string_view) override {}
  void buscaTxt(std::string_view) override {}
  void previaConcluida() override {}
  void mensagem(std::string_view texto) override { falhas += std::string(texto) + "\n"; }
  std::string falhas;
};

ContextoImportacao Contexto(const std::filesystem::path& pasta) {
  ContextoImportacao c;
  c.dataHoraRede = "10/05/2024 14:30:15";
  c.HoraRede = "14:30:15";
  c.versaoPrograma = "joxPlau 1.0";
  c.cnpjEmpresa = "11.222.333/0001-81";
  c.pastaDocumento = pasta;
  return c;
}

// The 990-item TXT cut to its first n items (the records of the rest left out, the totals as
// they are: the records into the model do not add them up).
std::vector<std::string> Itens(int n) {
  const std::vector<std::string> linhas =
      SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_990itens.txt").text);
  std::vector<std::string> cortadas;
  int item = 0;
  bool nosItens = false;
  for (const std::string& l : linhas) {
    const std::string id = l.substr(0, l.find('|'));
    if (id == "H") {
      ++item;
      nosItens = true;
    } else if (id == "W") {
      nosItens = false;
    }
    if (!nosItens || item <= n) cortadas.push_back(l);
  }
  return cortadas;
}

// The records into the model only: the work text is loaded once, as the importer finds it.
void LerLinhasNoModelo(benchmark::State& state, std::vector<std::string> linhas) {
  TZeltNFe zelt;
  TxtSession sessao;
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  sessao.memo().carregar(std::move(linhas));
  const ContextoImportacao contexto = Contexto(std::filesystem::temp_directory_path());
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 100;
  for (auto _ : state) {
    zelt.NotasFiscais().Clear();
    zelt.NotasFiscais().Add();
    if (!importador.LerRegistros(contexto, variaveis)) state.SkipWithError(janela.falhas.c_str());
    benchmark::DoNotOptimize(zelt.NotasFiscais().Items(0).NFe().Det.Count());
  }
  state.SetItemsProcessed(state.iterations());
}

void LerNoModelo(benchmark::State& state, const char* fixture) {
  LerLinhasNoModelo(state,
                    SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / fixture).text));
}
BENCHMARK_CAPTURE(LerNoModelo, partes, "nfe_partes.txt");
BENCHMARK_CAPTURE(LerNoModelo, quatro_itens, "nfe_4itens.txt");
BENCHMARK_CAPTURE(LerNoModelo, itens_990, "nfe_990itens.txt")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LerLinhasNoModelo, itens_250, Itens(250))->Unit(benchmark::kMillisecond);

// The emission's reading of its TXT, short of signing: the file read and decoded, its lines
// checked and its records read into the model, as the import of a preview runs them (the
// five-item TXT the road's benchmark drops into the watch folder). No goal of its own: it shows
// the program's share of the road that the stack's road, which starts from a built model, lacks.
void LerArquivoNoModelo(benchmark::State& state, const char* fixture) {
  test::TempDir pasta;
  const std::filesystem::path entrada = pasta / "entrada.txt";
  test::WriteFile(entrada,
                  EncodeText(JoinLinesCrLf(SplitTextLines(
                                 ReadTextFile(test::TestDataDir() / "txt" / fixture).text)),
                             TextEncoding::Windows1252));
  TZeltNFe zelt;
  TxtSession sessao;
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  ContextoImportacao contexto = Contexto(pasta.path());
  contexto.previa = true;
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 100;
  for (auto _ : state) {
    importador.ImpTxtNFeNFCe(entrada, contexto, variaveis);
    if (zelt.NotasFiscais().Count() != 1 || !janela.falhas.empty()) {
      state.SkipWithError(janela.falhas.c_str());
      break;
    }
    benchmark::DoNotOptimize(zelt.NotasFiscais().Items(0).NFe().Det.Count());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK_CAPTURE(LerArquivoNoModelo, cinco_itens, "nfe_5itens.txt");

// Reading grows with the items and no faster: 990 items cost at most 4.4 times 250 (3.96 in
// proportion, and a tenth more for what a larger model costs the caches). The two sizes are
// read in turn in the same run, so that both see the same minutes of the machine; the goal is
// printed beside the ratio.
void LerItensNaMesmaCorrida(benchmark::State& state) {
  const std::vector<std::string> pequeno = Itens(250);
  const std::vector<std::string> grande = Itens(990);
  TZeltNFe zelt;
  TxtSession sessao;
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  const ContextoImportacao contexto = Contexto(std::filesystem::temp_directory_path());
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 100;
  using Clock = std::chrono::steady_clock;
  Clock::duration tempos[2]{};
  for (auto _ : state) {
    for (int i = 0; i < 2; ++i) {
      // The text loaded and the previous model freed outside the times: the records alone.
      sessao.memo().carregar(i == 0 ? pequeno : grande);
      zelt.NotasFiscais().Clear();
      zelt.NotasFiscais().Add();
      const auto t0 = Clock::now();
      if (!importador.LerRegistros(contexto, variaveis)) state.SkipWithError(janela.falhas.c_str());
      tempos[i] += Clock::now() - t0;
      if (zelt.NotasFiscais().Items(0).NFe().Det.Count() != (i == 0 ? 250 : 990))
        state.SkipWithError("the items read are not the TXT's");
    }
  }
  const double n = static_cast<double>(state.iterations());
  const auto ms = [n](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count() / n;
  };
  state.counters["itens_250_ms"] = ms(tempos[0]);
  state.counters["itens_990_ms"] = ms(tempos[1]);
  state.counters["razao_990_250"] = ms(tempos[1]) / ms(tempos[0]);
  state.counters["meta_razao"] = 4.4;
}
BENCHMARK(LerItensNaMesmaCorrida)->Unit(benchmark::kMillisecond);

// The whole import of a file for emission (read, records, generate, sign, check the signature)
// and the schema validation the pipeline runs next.
void AssinarEValidar(benchmark::State& state) {
  ResetTimeZoneConf();
  test::TempDir pasta;
  const test::TestCertificate certificado = test::MakeTestCertificate(pasta.path());
  CertificateStorePkcs12 store(pasta / "store");
  const std::string serie = store.Import(test::ReadFile(certificado.pfx), certificado.password);

  TZeltNFe zelt;
  TConfiguracoesNFe& c = zelt.Configuracoes();
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  zelt.SSL().PastaCertificados = (pasta / "store").string();
  c.WebServices().SetUF("SP");
  c.WebServices().TimeZoneConf.SetModoDeteccao(tzManual);
  c.WebServices().TimeZoneConf.SetTimeZoneStr("-03:00");
  c.Arquivos().SetPathSchemas(test::SchemasDir());
  c.Arquivos().PathNFe = pasta / "GERAXML";
  std::filesystem::create_directories(pasta / "GERAXML");

  // Each document with a number of its own, as the ERP sends them: the same document again
  // would be the same signature, which the signer gives again without signing.
  const std::vector<std::string> linhas =
      SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / "nfe_4itens.txt").text);
  const std::filesystem::path entrada = pasta / "entrada.txt";
  int numero = 1000;
  const auto soltar = [&] {
    std::vector<std::string> novo = linhas;
    for (std::string& l : novo) {
      if (l.rfind("B|", 0) != 0) continue;
      // B|cUF|cNF|natOp|indPag|mod|serie|nNF|...: the eighth field is the number.
      std::size_t p = 0;
      for (int i = 0; i < 7; ++i) p = l.find('|', p) + 1;
      l.replace(p, l.find('|', p) - p, std::to_string(++numero));
    }
    test::WriteFile(entrada, EncodeText(JoinLinesCrLf(novo), TextEncoding::Windows1252));
  };

  TxtSession sessao;
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  int assinados = 0;
  importador.etapas.aposAssinatura = [&] { ++assinados; };
  ContextoImportacao contexto = Contexto(pasta / "GERAXML");
  contexto.serieCertificado = serie;
  contexto.pinCertificado = certificado.password;
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 100;
  bench::LimiteDocumento limite(certificado);
  if (!limite.Pronto()) {
    state.SkipWithError("the certificate's key cannot be read");
    return;
  }
  using Clock = std::chrono::steady_clock;
  Clock::duration documentos{}, limites{};
  std::chrono::nanoseconds cpuDocumentos{}, cpuLimites{};
  std::string chaveAnterior;
  for (auto _ : state) {
    state.PauseTiming();
    soltar();
    state.ResumeTiming();
    const auto c0 = bench::CpuDaThread();
    const auto t0 = Clock::now();
    importador.ImpTxtNFeNFCe(entrada, contexto, variaveis);
    zelt.NotasFiscais().Validar();
    const auto t1 = Clock::now();
    const auto c1 = bench::CpuDaThread();
    // The limit beside each document, on its own signed text.
    if (!limite.Medir(zelt.NotasFiscais().Items(0).XMLAssinado(), false)) {
      state.SkipWithError("the limit's signature or validation failed");
      break;
    }
    documentos += t1 - t0;
    limites += Clock::now() - t1;
    cpuDocumentos += c1 - c0;
    cpuLimites += bench::CpuDaThread() - c1;
    const std::string chave = zelt.NotasFiscais().Items(0).NumID();
    if (chave == chaveAnterior) {
      state.SkipWithError("the same document twice");
      break;
    }
    chaveAnterior = chave;
  }
  if (assinados != static_cast<int>(state.iterations())) state.SkipWithError(janela.falhas.c_str());
  bench::ContarFracaoDoLimite(state, documentos, limites, cpuDocumentos, cpuLimites, 0.55);
  ResetTimeZoneConf();
}
BENCHMARK(AssinarEValidar)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jox
