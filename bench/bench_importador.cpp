// Importing the ERP's TXT: a TXT of identification and parties and a 4-item TXT must reach
// 10,000 documents per second on one core into the model, a 990-item TXT must be read in under
// 50 ms, and TXT to signed, schema-valid XML must reach 1,000 documents per second.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "platform/CertificateStorePkcs12.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "txt/ImportadorTxt.h"

namespace {

using namespace jox;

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
  c.L_HORA = "10/05/2024 14:30:15";
  c.HoraRede = "14:30:15";
  c.L_VERSAO = "joxPlau 1.0";
  c.E_NETCODE = "11.222.333/0001-81";
  c.E_PATHGERAXML = pasta;
  return c;
}

// The records into the model only: the work text is loaded once, as the importer finds it.
void LerNoModelo(benchmark::State& state, const char* fixture) {
  TZeltNFe zelt;
  TxtSession sessao;
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  sessao.memo().carregar(SplitTextLines(ReadTextFile(test::TestDataDir() / "txt" / fixture).text));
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
BENCHMARK_CAPTURE(LerNoModelo, partes, "nfe_partes.txt");
BENCHMARK_CAPTURE(LerNoModelo, quatro_itens, "nfe_4itens.txt");
BENCHMARK_CAPTURE(LerNoModelo, itens_990, "nfe_990itens.txt")->Unit(benchmark::kMillisecond);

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
  sessao.definirCaminho(entrada);
  JanelaMuda janela;
  ImportadorTxt importador(zelt, sessao, janela, janela);
  int assinados = 0;
  importador.etapas.T_ASS = [&] { ++assinados; };
  ContextoImportacao contexto = Contexto(pasta / "GERAXML");
  contexto.E_CERTNUM = serie;
  contexto.E_CERTSENHA = certificado.password;
  VariaveisImportacao variaveis;
  variaveis.DiasCertificado = 100;
  std::string chaveAnterior;
  for (auto _ : state) {
    state.PauseTiming();
    soltar();
    state.ResumeTiming();
    importador.ImpTxtNFeNFCe(contexto, variaveis);
    zelt.NotasFiscais().Validar();
    const std::string chave = zelt.NotasFiscais().Items(0).NumID();
    if (chave == chaveAnterior) {
      state.SkipWithError("the same document twice");
      break;
    }
    chaveAnterior = chave;
  }
  if (assinados != static_cast<int>(state.iterations())) state.SkipWithError(janela.falhas.c_str());
  state.SetItemsProcessed(state.iterations());
  ResetTimeZoneConf();
}
BENCHMARK(AssinarEValidar)->Unit(benchmark::kMicrosecond);

}  // namespace
