// Schema validation of the layout's largest document: a 990-item NF-e (about 760 kB) read from
// its file and validated as the component validates a text (parsed, then checked against the
// official schema), and as a document of the component's list validates itself, beside a
// 99-item one for the cost per item. The limit is libxml2 alone on the same texts: read as
// xmllint reads a file and validated against the schema it compiled once.
// bench/run_validacao.sh runs each in a process of its own, in turn, pinned to one CPU, with
// xmllint --repeat on the same 990-item file; the goals: the text's validation no slower than
// the limit, the document's within 1.2 times the limit and within 1.2 times ten 99-item ones.
// With JOX_VALIDACAO_XML set, the 990-item text is also written there for xmllint.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "component/TZeltNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "model/TTimeZoneConf.h"
#include "support/TestSupport.h"
#include "support/ValidacaoLibxml2.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

// Two documents of `itens` items with numbers of their own, each written by the writer (its
// signature record filled, as the schema wants it) into a file and read back, as a document
// stored on disk is. Taken in turn, no validation has the text of the one before, which the
// component would answer from its kept result.
const std::array<std::string, 2>& Textos(int itens) {
  static std::map<int, std::array<std::string, 2>> textos;
  static test::TempDir pasta;
  // Both benchmarks with the C library as in a program that has run a while: once a large block
  // has been released, freed memory stays in the process instead of going back to the system
  // after every document (which a fresh process does or not by the chance of its first blocks).
  static const bool aquecido = [] {
    std::unique_ptr<char[]> bloco(new char[16 << 20]);
    benchmark::DoNotOptimize(bloco.get());
    return true;
  }();
  benchmark::DoNotOptimize(aquecido);
  auto [it, novo] = textos.try_emplace(itens);
  if (!novo) return it->second;
  for (int i = 0; i < 2; ++i) {
    TNFe nfe = test::NFeBase55();
    nfe.Ide.nNF = itens * 10 + i;
    for (int item = 2; item <= itens; ++item) test::NovoItem(nfe, item);
    const std::filesystem::path arquivo = pasta / ("nfe" + std::to_string(nfe.Ide.nNF) + ".xml");
    {
      TNFeW escritor(nfe);
      escritor.GerarXml();
      test::WriteFile(arquivo, escritor.Gerador.ArquivoFormatoXML);
    }
    it->second[static_cast<std::size_t>(i)] = test::ReadFile(arquivo);
  }
  if (const char* destino = std::getenv("JOX_VALIDACAO_XML"); destino && *destino && itens == 990)
    test::WriteFile(destino, it->second[0]);
  return it->second;
}

std::string Schema() {
  return (test::SchemasDir() / "nfe_v4.00.xsd").string();
}

void Contadores(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  state.SetItemsProcessed(state.iterations() * itens);
  state.counters["itens"] = itens;
}

// The component's validation of a text: TDFeSSL with the libxml2 signer, as the component has it.
void BM_ValidarTexto(benchmark::State& state) {
  const auto& textos = Textos(static_cast<int>(state.range(0)));
  TDFeSSL ssl;
  ssl.SetSSLXmlSignLib(xsLibXml2);
  const std::string schema = Schema();
  std::string msg;
  if (!ssl.Validar(textos[1], schema, msg)) state.SkipWithError(msg.c_str());
  long n = 0;
  for (auto _ : state) {
    if (!ssl.Validar(textos[static_cast<std::size_t>(n++ % 2)], schema, msg)) {
      state.SkipWithError(msg.c_str());
      break;
    }
  }
  Contadores(state);
}
BENCHMARK(BM_ValidarTexto)->Arg(99)->Arg(990)->Unit(benchmark::kMillisecond);

// The limit: libxml2 alone, the text read with xmllint's options and validated against the
// schema compiled once.
void BM_LimiteLibxml2(benchmark::State& state) {
  const auto& textos = Textos(static_cast<int>(state.range(0)));
  const test::ValidacaoLibxml2 libxml2(Schema());
  long n = 0;
  for (auto _ : state) {
    if (!libxml2.Valida(textos[static_cast<std::size_t>(n++ % 2)])) {
      state.SkipWithError("libxml2 refused the document");
      break;
    }
  }
  Contadores(state);
}
BENCHMARK(BM_LimiteLibxml2)->Arg(99)->Arg(990)->Unit(benchmark::kMillisecond);

// A document of the component's list validating itself (NotaFiscal::Validar), as the chain
// and the send ask for it. The document takes the other text before each round, outside the
// timing, so neither its own kept result nor the signer's answers: every round is a
// validation. Copies of the whole text around each one made the 990-item document a third
// slower than the limit.
void BM_ValidarNota(benchmark::State& state) {
  const auto& textos = Textos(static_cast<int>(state.range(0)));
  ResetTimeZoneConf();
  TZeltNFe zelt;
  TConfiguracoesNFe& c = zelt.Configuracoes();
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  c.Arquivos().SetPathSchemas(test::SchemasDir());
  c.WebServices().SetUF("SP");
  c.WebServices().Ambiente = taHomologacao;
  NotaFiscal& nota = zelt.NotasFiscais().Add();
  // The model names the schema (version, model, state); the texts are the same document's.
  nota.NFe() = test::NFeBase55();
  try {
    nota.SetXMLOriginal(textos[1]);
    nota.Validar();
    long n = 0;
    for (auto _ : state) {
      state.PauseTiming();
      nota.SetXMLOriginal(textos[static_cast<std::size_t>(n++ % 2)]);
      state.ResumeTiming();
      nota.Validar();
    }
  } catch (const std::exception& e) {
    state.SkipWithError(e.what());
  }
  Contadores(state);
}
BENCHMARK(BM_ValidarNota)->Arg(99)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jox
