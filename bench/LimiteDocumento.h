#pragma once

// The limit a document's path is measured against in the same run: what no program can avoid
// for one NF-e. Shared by the component path's benchmark and the importer's.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/XmlDocument.h"
#include "platform/XmlSchemaValidator.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox::bench {

// One RSA-2048 signature with the certificate's own key, the document parsed and validated by
// libxml2 against the schema it compiled once, and (when asked) a new file of its bytes made
// with the system calls the store makes (no folder look, no name built).
class LimiteDocumento {
 public:
  LimiteDocumento(const test::TestCertificate& certificado, std::filesystem::path pasta = {})
      : pasta_(std::move(pasta)) {
    std::unique_ptr<FILE, int (*)(FILE*)> arquivo(fopen(certificado.keyPem.c_str(), "r"), fclose);
    if (arquivo) chave_.reset(PEM_read_PrivateKey(arquivo.get(), nullptr, nullptr, nullptr));
    if (!pasta_.empty()) std::filesystem::create_directories(pasta_);
  }
  bool Pronto() const { return chave_ != nullptr; }

  // One of each; false when any fails.
  bool Medir(const std::string& documento, bool comArquivo) {
    std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> ctx(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    unsigned char assinatura[512];
    std::size_t tamanho = sizeof assinatura;
    // What is signed in a document is the canonical SignedInfo, about this size.
    static const std::string kSignedInfo(600, 'x');
    if (EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha1(), nullptr, chave_.get()) != 1 ||
        EVP_DigestSign(ctx.get(), assinatura, &tamanho,
                       reinterpret_cast<const unsigned char*>(kSignedInfo.data()),
                       kSignedInfo.size()) != 1)
      return false;
    {
      const XmlDocument doc = XmlDocument::Parse(documento);
      if (schemas_.validate(doc, schema_).status != XmlSchemaStatus::kValid) return false;
    }
    return !comArquivo || NovoArquivo(documento);
  }

  bool NovoArquivo(const std::string& bytes) {
    // A name as long as a document's (the 44 digits of a key): the folder's entry costs the same.
    const std::string numero = std::to_string(++arquivos_);
    const std::string nome =
        pasta_.string() + "/" + std::string(44 - numero.size(), '0') + numero + "-nfe.xml";
    const int fd = ::open(pasta_.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    char proprio[40];
    std::snprintf(proprio, sizeof proprio, "/proc/self/fd/%d", fd);
    const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                    ::linkat(AT_FDCWD, proprio, AT_FDCWD, nome.c_str(), AT_SYMLINK_FOLLOW) == 0;
    return ::close(fd) == 0 && ok;
  }

 private:
  std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> chave_{nullptr, EVP_PKEY_free};
  XmlSchemaValidator schemas_;
  const std::filesystem::path schema_ = test::SchemasDir() / "nfe_v4.00.xsd";
  std::filesystem::path pasta_;
  // Shared by every run of the benchmarks: each file is new, as each stored document is.
  static inline int arquivos_ = 0;
};

// The thread's CPU time: what the work cost, apart from the waits for a core shared with other
// programs.
inline std::chrono::nanoseconds CpuDaThread() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

// The times a run spent on its documents and on their limit, per document, and the documents'
// rate as a share of the limit's, by the wall clock and by the thread's CPU clock, beside the
// goal.
inline void ContarFracaoDoLimite(benchmark::State& state,
                                 std::chrono::steady_clock::duration documentos,
                                 std::chrono::steady_clock::duration limites,
                                 std::chrono::nanoseconds cpuDocumentos,
                                 std::chrono::nanoseconds cpuLimites, double meta) {
  const double n = static_cast<double>(state.iterations());
  const auto us = [n](auto d) { return std::chrono::duration<double, std::micro>(d).count() / n; };
  state.SetItemsProcessed(state.iterations());
  state.counters["documento_us"] = us(documentos);
  state.counters["limite_us"] = us(limites);
  state.counters["documento_cpu_us"] = us(cpuDocumentos);
  state.counters["limite_cpu_us"] = us(cpuLimites);
  state.counters["fracao_do_limite"] = us(limites) / us(documentos);
  state.counters["fracao_do_limite_cpu"] = us(cpuLimites) / us(cpuDocumentos);
  state.counters["meta_fracao"] = meta;
}

}  // namespace jox::bench
