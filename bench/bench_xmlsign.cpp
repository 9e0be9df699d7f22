#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <time.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/ssl/TDFeSSL.h"
#include "component/ssl/TDFeSSLXmlSignLibXml2.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/Hash.h"
#include "platform/OpenSslHandles.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

// Folders the build names (__FILE__ may be relative to the build folder, and the program is
// run from anywhere).
fs::path sourceRoot() {
  return JOX_SOURCE_DIR;
}

fs::path schemasDir() {
  const char* env = std::getenv("JOX_SCHEMAS_DIR");
  return env && *env ? fs::path(env) : fs::path(JOX_DEFAULT_SCHEMAS_DIR);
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

// The text with its document number replaced: the signer and the validator keep their last
// result, so a benchmark that handed them one text again would time only that look-up.
std::string comNumero(const std::string& xml, int numero) {
  const std::size_t inicio = xml.find("<nNF>");
  const std::size_t fim = xml.find("</nNF>", inicio);
  if (inicio == std::string::npos || fim == std::string::npos)
    throw std::runtime_error("nNF not found");
  return xml.substr(0, inicio + 5) + std::to_string(numero) + xml.substr(fim);
}

struct Fixture {
  static constexpr int kVariantes = 16;

  Fixture() : signer(ssl), validador(ssl) {
    ssl.SetSSLCryptLib(cryOpenSSL);
    ssl.SetSSLXmlSignLib(xsLibXml2);
    ssl.SetArquivoPFX(makePfx().string());
    ssl.SetSenha("senha");
    const std::string minima = readFile(sourceRoot() / "tests/data/nfe/nfe-minima.xml");
    const std::string quatro = readFile(sourceRoot() / "tests/data/nfe/nfe-4-itens.xml");
    for (int i = 0; i < kVariantes; ++i) {
      nfe.push_back(comNumero(minima, i + 1));
      nfe4.push_back(comNumero(quatro, i + 1));
      assinada.push_back(signer.Assinar(nfe.back(), "NFe", "infNFe", "", "", "", ""));
      assinada4.push_back(signer.Assinar(nfe4.back(), "NFe", "infNFe", "", "", "", ""));
    }
    schema = (schemasDir() / "nfe_v4.00.xsd").string();
  }
  TDFeSSL ssl;
  TDFeSSLXmlSignLibXml2 signer;
  // Signs nothing: it validates a text by parsing it, as a document loaded from a file is.
  TDFeSSLXmlSignLibXml2 validador;
  // Documents that differ only in their number, taken in turn.
  std::vector<std::string> nfe, nfe4, assinada, assinada4;
  std::string schema;
};

// The variant of the n-th pass.
const std::string& emTurno(const std::vector<std::string>& textos, long n) {
  return textos[static_cast<std::size_t>(n) % textos.size()];
}

Fixture& fixture() {
  static Fixture f;
  return f;
}

// CPU time of this thread: on a busy machine the wall clock also counts other programs' turns.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// What the key alone gives: RSA PKCS#1 v1.5 signatures of a SHA-1 digest with the bench's
// 2048-bit key, one context reused, as `openssl speed rsa2048` signs.
class ReferenceSigner {
 public:
  ReferenceSigner() : key_(OpenPkcs12(readFile(makePfx()), "senha")), digest_(Sha1("joxPlau")) {
    ctx_.reset(EVP_PKEY_CTX_new(key_->PrivateKey(), nullptr));
    if (!ctx_ || EVP_PKEY_sign_init(ctx_.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx_.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx_.get(), EVP_sha1()) != 1)
      throw std::runtime_error("EVP_PKEY_sign_init failed");
  }

  // CPU seconds taken by `count` signatures.
  double Sign(int count) {
    const double start = threadSeconds();
    for (int i = 0; i < count; ++i) {
      std::size_t length = sizeof signature_;
      if (EVP_PKEY_sign(ctx_.get(), signature_, &length,
                        reinterpret_cast<const unsigned char*>(digest_.data()),
                        digest_.size()) != 1)
        throw std::runtime_error("EVP_PKEY_sign failed");
    }
    return threadSeconds() - start;
  }

 private:
  std::unique_ptr<CertificateKey> key_;
  std::string digest_;
  EvpPkeyCtxPtr ctx_;
  unsigned char signature_[512];
};

// Signing a 4-item NF-e through the certificate object as the component does: parse, canonical
// form, SHA-1 digest, RSA-2048 signature, serialization. After every batch of documents the same
// number of bare signatures with the same key runs untimed (ReferenceSigner), so that both
// rates see the same load of the machine. `ratio` is the documents' rate over the bare
// signatures' rate (`reference_per_s`); the target is at least 0.65.
void BM_AssinarNFe4Itens(benchmark::State& state) {
  Fixture& f = fixture();
  static ReferenceSigner reference;
  constexpr int kBatch = 32;
  double documentSeconds = 0, referenceSeconds = 0;
  long documents = 0, signatures = 0;
  double batchStart = threadSeconds();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.ssl.Assinar(emTurno(f.nfe4, documents), "NFe", "infNFe"));
    if (++documents % kBatch == 0) {
      documentSeconds += threadSeconds() - batchStart;
      state.PauseTiming();
      referenceSeconds += reference.Sign(kBatch);
      signatures += kBatch;
      state.ResumeTiming();
      batchStart = threadSeconds();
    }
  }
  documentSeconds += threadSeconds() - batchStart;
  state.SetItemsProcessed(state.iterations());
  if (signatures > 0) {
    const double referenceRate = static_cast<double>(signatures) / referenceSeconds;
    state.counters["reference_per_s"] = referenceRate;
    state.counters["ratio"] = static_cast<double>(documents) / documentSeconds / referenceRate;
  }
}
BENCHMARK(BM_AssinarNFe4Itens)->MinTime(3.0);

// Signing the one-item NF-e straight through the signer.
void BM_AssinarNFe(benchmark::State& state) {
  Fixture& f = fixture();
  long n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        f.signer.Assinar(emTurno(f.nfe, n++), "NFe", "infNFe", "", "", "", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssinarNFe);

// Schema validation of the signed 4-item NF-e as text, the schema parsed once and kept: the
// text is parsed and validated. Target: at least 5,000 documents per second on one CPU
// (bench/run_sign_bench.sh).
void BM_ValidarNFe4Itens(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  for (const std::string& texto : f.assinada4)
    if (!f.validador.Validar(texto, f.schema, msg)) state.SkipWithError(msg.c_str());
  long n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(f.validador.Validar(emTurno(f.assinada4, n++), f.schema, msg));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ValidarNFe4Itens)->MinTime(2.0);

// Signing and validating one document, as the pipeline does.
void BM_AssinarEValidarNFe(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  long n = 0;
  for (auto _ : state) {
    std::string assinada = f.signer.Assinar(emTurno(f.nfe, n++), "NFe", "infNFe", "", "", "", "");
    benchmark::DoNotOptimize(f.signer.Validar(assinada, f.schema, msg));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AssinarEValidarNFe);

void BM_VerificarAssinaturaNFe(benchmark::State& state) {
  Fixture& f = fixture();
  std::string msg;
  long n = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(
        f.signer.VerificarAssinatura(emTurno(f.assinada, n++), msg, "infNFe", "", "", "", ""));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_VerificarAssinaturaNFe);

}  // namespace
}  // namespace jox
