#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "component/TDFeSSL.h"
#include "component/TDFeSSLXmlSignLibXml2.h"

namespace {

using namespace jox;
namespace fs = std::filesystem;

fs::path sourceRoot() {
  return fs::path(__FILE__).parent_path().parent_path();
}

fs::path schemasDir() {
  const char* env = std::getenv("JOX_SCHEMAS_DIR");
  return env && *env ? fs::path(env) : sourceRoot() / "../shared/schemas/PL_009_V4";
}

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A self-signed 2048-bit certificate in a PFX, made once with the openssl command.
fs::path makePfx() {
  fs::path dir = fs::temp_directory_path() / "jox-bench-xmlsign";
  fs::create_directories(dir);
  fs::path pfx = dir / "empresa.pfx";
  if (!fs::exists(pfx)) {
    std::string d = dir.string();
    std::string cmd =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 30 -subj "
        "'/CN=EMPRESA TESTE:11222333000181' -keyout '" +
        d + "/k.pem' -out '" + d + "/c.pem' 2>/dev/null && openssl pkcs12 -export -in '" + d +
        "/c.pem' -inkey '" + d + "/k.pem' -passout pass:senha -out '" + pfx.string() + "'";
    if (std::system(cmd.c_str()) != 0) throw std::runtime_error("openssl failed");
  }
  return pfx;
}

struct Fixture {
  Fixture() : signer(ssl) {
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetArquivoPFX(makePfx().string());
    ssl.SetSenha("senha");
    nfe = readFile(sourceRoot() / "tests/data/nfe/nfe-minima.xml");
    assinada = signer.Assinar(nfe, "NFe", "infNFe", "", "", "", "");
    schema = (schemasDir() / "nfe_v4.00.xsd").string();
  }
  TDFeSSL ssl;
  TDFeSSLXmlSignLibXml2 signer;
  std::string nfe, assinada, schema;
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

// Signing: parse, canonical form, SHA-1 digest, RSA signature, serialization.
void BM_AssinarNFe(benchmark::State& state) {
  Fixture& f = fixture();
  for (auto _ : state)
    benchmark::DoNotOptimize(f.signer.Assinar(f.nfe, "NFe", "infNFe", "", "", "", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssinarNFe);

// Schema validation of a signed NF-e; the schema is parsed once and kept. Target: at least
// 3,000 documents per second.
void BM_ValidarNFe(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  if (!f.signer.Validar(f.assinada, f.schema, msg)) state.SkipWithError(msg.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(f.signer.Validar(f.assinada, f.schema, msg));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidarNFe);

// Signing and validating one document, as the pipeline does.
void BM_AssinarEValidarNFe(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  for (auto _ : state) {
    std::string assinada = f.signer.Assinar(f.nfe, "NFe", "infNFe", "", "", "", "");
    benchmark::DoNotOptimize(f.signer.Validar(assinada, f.schema, msg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssinarEValidarNFe);

void BM_VerificarAssinaturaNFe(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        f.signer.VerificarAssinatura(f.assinada, msg, "infNFe", "", "", "", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerificarAssinaturaNFe);

}  // namespace
