/*
 * Signs digests computed by the caller with an opened RSA key, and packs that key with its
 * certificates as PKCS#12. Signing keeps one configured context per digest kind, built on first
 * use and shared by all callers under a mutex; export does not touch those contexts.
 */
#include "platform/CertificateKey.h"

#include <openssl/rsa.h>

#include "platform/CertificateError.h"

namespace jox {

CertificateKey::CertificateKey(X509Ptr certificate, EvpPkeyPtr privateKey,
                               std::vector<X509Ptr> chain, bool onHardware,
                               std::shared_ptr<void> keepAlive)
    : keepAlive_(std::move(keepAlive)),
      certificate_(std::move(certificate)),
      privateKey_(std::move(privateKey)),
      chain_(std::move(chain)),
      onHardware_(onHardware) {}

std::string CertificateKey::SignDigest(DigestKind kind, std::string_view digest) const {
  if (!privateKey_) throw CertificateError(CertificateError::Kind::Other, "private key not open");
  // Held through the signature itself, since the cached context is shared: signatures by one key
  // run one at a time, whatever the digest.
  std::lock_guard<std::mutex> lock(signMutex_);
  SignContext& sign = signContexts_[static_cast<std::size_t>(kind)];
  if (!sign.ctx) {
    EvpMdPtr md = FetchDigest(kind);
    EvpPkeyCtxPtr ctx(EVP_PKEY_CTX_new(privateKey_.get(), nullptr));
    if (!ctx || EVP_PKEY_sign_init(ctx.get()) != 1 ||
        EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) != 1 ||
        EVP_PKEY_CTX_set_signature_md(ctx.get(), md.get()) != 1)
      ThrowOpenSslError("EVP_PKEY_sign_init");
    // Stored only once fully configured, so a failed setup leaves the slot empty and the next call
    // tries again.
    sign.md = std::move(md);
    sign.ctx = std::move(ctx);
  }
  const auto* in = reinterpret_cast<const unsigned char*>(digest.data());
  std::size_t length = 0;
  // Without a buffer the call only gives the longest possible length; the second writes the
  // signature and its true length, 256 bytes for a 2048-bit key.
  if (EVP_PKEY_sign(sign.ctx.get(), nullptr, &length, in, digest.size()) != 1)
    ThrowOpenSslError("EVP_PKEY_sign");
  std::string signature(length, '\0');
  if (EVP_PKEY_sign(sign.ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, in,
                    digest.size()) != 1)
    ThrowOpenSslError("EVP_PKEY_sign");
  signature.resize(length);
  return signature;
}

std::string CertificateKey::ExportPkcs12(const std::string& password) const {
  if (onHardware_ || !privateKey_)
    throw CertificateError(CertificateError::Kind::KeyNotExportable,
                           "the private key cannot leave its device");
  X509StackPtr ca(sk_X509_new_null());
  if (!ca) ThrowOpenSslError("sk_X509_new_null");
  for (const X509Ptr& c : chain_) {
    // The stack needs a reference of its own, as chain_ keeps its certificates; a failed push
    // takes none, so it is given back by hand.
    if (X509_up_ref(c.get()) != 1) ThrowOpenSslError("X509_up_ref");
    if (sk_X509_push(ca.get(), c.get()) == 0) {
      X509_free(c.get());
      ThrowOpenSslError("sk_X509_push");
    }
  }
  Pkcs12Ptr p12(PKCS12_create(password.c_str(), nullptr, privateKey_.get(), certificate_.get(),
                              ca.get(), 0, 0, 0, 0, 0));
  if (!p12) ThrowOpenSslError("PKCS12_create");
  // Null makes i2d_PKCS12 allocate the buffer, which is freed once copied.
  unsigned char* der = nullptr;
  const int length = i2d_PKCS12(p12.get(), &der);
  if (length <= 0) ThrowOpenSslError("i2d_PKCS12");
  std::string bytes(reinterpret_cast<const char*>(der), static_cast<std::size_t>(length));
  OPENSSL_free(der);
  return bytes;
}

}  // namespace jox
