#include "platform/CryptoDigest.h"

#include <openssl/err.h>
#include <openssl/provider.h>
#include <openssl/rsa.h>

#include <cstdlib>
#include <iterator>
#include <mutex>

#include "platform/CertificateError.h"

namespace jox {

namespace {

// OpenSSL's names of the digests, in the order of DigestKind.
constexpr const char* kDigestNames[] = {"MD2", "MD4", "MD5", "SHA1", "SHA256", "SHA512"};
static_assert(std::size(kDigestNames) == kDigestKindCount);

const char* DigestName(DigestKind kind) {
  return kDigestNames[static_cast<int>(kind)];
}

}  // namespace

namespace {

OSSL_PROVIDER* defaultProvider = nullptr;
OSSL_PROVIDER* legacyProvider = nullptr;

void UnloadProviders() {
  if (legacyProvider != nullptr) OSSL_PROVIDER_unload(legacyProvider);
  if (defaultProvider != nullptr) OSSL_PROVIDER_unload(defaultProvider);
}

}  // namespace

void LoadLegacyProvider() {
  static std::once_flag once;
  std::call_once(once, [] {
    // Loading a provider by hand stops OpenSSL from loading the default one by itself, so
    // both are loaded. They are let go at exit before OpenSSL's own clean-up, which was
    // registered earlier and so runs later.
    defaultProvider = OSSL_PROVIDER_load(nullptr, "default");
    legacyProvider = OSSL_PROVIDER_load(nullptr, "legacy");
    if (legacyProvider == nullptr) ERR_clear_error();
    std::atexit(UnloadProviders);
  });
}

namespace {

// Digests fetched so far, one reference each, kept to the end: a fetch looks the name up in
// the providers' tables under their lock, for every digest of every document otherwise.
std::mutex fetchedMutex;
EVP_MD* fetched[kDigestKindCount] = {};

void FreeFetched() {
  for (EVP_MD*& md : fetched) {
    EVP_MD_free(md);
    md = nullptr;
  }
}

}  // namespace

EvpMdPtr FetchDigest(DigestKind kind) {
  EVP_MD*& kept = fetched[static_cast<int>(kind)];
  std::lock_guard<std::mutex> lock(fetchedMutex);
  if (kept == nullptr) {
    EvpMdPtr md(EVP_MD_fetch(nullptr, DigestName(kind), nullptr));
    if (!md) {
      ERR_clear_error();
      LoadLegacyProvider();
      md.reset(EVP_MD_fetch(nullptr, DigestName(kind), nullptr));
    }
    if (!md)
      ThrowOpenSslError(std::string("digest ") + DigestName(kind),
                        CertificateError::Kind::UnsupportedDigest);
    // Let go at exit before OpenSSL's own clean-up, registered earlier.
    static std::once_flag once;
    std::call_once(once, [] { std::atexit(FreeFetched); });
    kept = md.release();
  }
  if (EVP_MD_up_ref(kept) != 1) ThrowOpenSslError("EVP_MD_up_ref");
  return EvpMdPtr(kept);
}

DigestContext::DigestContext(DigestKind kind) : md_(FetchDigest(kind)), ctx_(EVP_MD_CTX_new()) {
  if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), md_.get(), nullptr) != 1)
    ThrowOpenSslError("EVP_DigestInit_ex");
}

void DigestContext::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(ctx_.get(), bytes.data(), bytes.size()) != 1)
    ThrowOpenSslError("EVP_DigestUpdate");
}

std::string DigestContext::Final() {
  unsigned char buffer[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_DigestFinal_ex(ctx_.get(), buffer, &length) != 1) ThrowOpenSslError("EVP_DigestFinal_ex");
  return std::string(reinterpret_cast<const char*>(buffer), length);
}

std::string ComputeDigest(DigestKind kind, std::string_view bytes) {
  DigestContext context(kind);
  context.Update(bytes);
  return context.Final();
}

namespace {

// Each thread's verification contexts for the last public key it checked, one per digest: a
// document's signature is checked with the key that signed it a moment before, and a fresh
// context looks the algorithms up in the providers' tables again each time. The key is held
// by a reference of its own, so the same address is never a different key.
struct VerifyContexts {
  EvpPkeyPtr key;
  EvpPkeyCtxPtr ctx[kDigestKindCount];
};

EVP_PKEY_CTX* VerifyContextFor(EVP_PKEY* publicKey, DigestKind kind) {
  thread_local VerifyContexts kept;
  if (kept.key.get() != publicKey) {
    for (EvpPkeyCtxPtr& ctx : kept.ctx) ctx.reset();
    kept.key.reset();
    if (EVP_PKEY_up_ref(publicKey) != 1) ThrowOpenSslError("EVP_PKEY_up_ref");
    kept.key.reset(publicKey);
  }
  EvpPkeyCtxPtr& ctx = kept.ctx[static_cast<int>(kind)];
  if (!ctx) {
    EvpMdPtr md = FetchDigest(kind);
    EvpPkeyCtxPtr novo(EVP_PKEY_CTX_new(publicKey, nullptr));
    if (!novo || EVP_PKEY_verify_init(novo.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(novo.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(novo.get(), md.get()) != 1)
      ThrowOpenSslError("EVP_PKEY_verify_init");
    ctx = std::move(novo);
  }
  return ctx.get();
}

}  // namespace

bool VerifyDigestSignature(X509* certificate, DigestKind kind, std::string_view digest,
                           std::string_view signature) {
  EVP_PKEY* publicKey = X509_get0_pubkey(certificate);
  if (publicKey == nullptr) ThrowOpenSslError("X509_get0_pubkey");
  const int result = EVP_PKEY_verify(
      VerifyContextFor(publicKey, kind), reinterpret_cast<const unsigned char*>(signature.data()),
      signature.size(), reinterpret_cast<const unsigned char*>(digest.data()), digest.size());
  // A signature that does not match leaves its reasons on the queue; they are no failure here.
  ERR_clear_error();
  return result == 1;
}

}  // namespace jox
