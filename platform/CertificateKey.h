#pragma once

#include <array>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/CryptoDigest.h"
#include "platform/OpenSslHandles.h"

namespace jox {

// A certificate with its private key opened, from a PKCS#12 or on a token: it signs, and serves
// as the client certificate of a TLS connection (Certificate(), PrivateKey(), Chain()).
class CertificateKey {
 public:
  // keepAlive holds what the key needs to stay usable (a token session); it outlives the key.
  CertificateKey(X509Ptr certificate, EvpPkeyPtr privateKey, std::vector<X509Ptr> chain,
                 bool onHardware, std::shared_ptr<void> keepAlive = {});

  X509* Certificate() const { return certificate_.get(); }
  // Null when the key could not be reached (a token opened without its PIN).
  EVP_PKEY* PrivateKey() const { return privateKey_.get(); }
  const std::vector<X509Ptr>& Chain() const { return chain_; }
  bool OnHardware() const { return onHardware_; }

  // RSA PKCS#1 v1.5 signature of a digest computed by the caller, most significant byte first.
  // Safe to call from several threads.
  std::string SignDigest(DigestKind kind, std::string_view digest) const;

  // The certificate, its key and its chain as PKCS#12 bytes protected by password. A key on a
  // device raises CertificateError(KeyNotExportable).
  std::string ExportPkcs12(const std::string& password) const;

 private:
  std::shared_ptr<void> keepAlive_;
  X509Ptr certificate_;
  EvpPkeyPtr privateKey_;
  std::vector<X509Ptr> chain_;
  bool onHardware_;

  // The signing context of each digest, set up at its first signature and reused: setting one
  // up costs a good part of a signature's own work. The digest stays with its context, which
  // may only point at it.
  struct SignContext {
    EvpMdPtr md;
    EvpPkeyCtxPtr ctx;
  };
  mutable std::mutex signMutex_;
  mutable std::array<SignContext, kDigestKindCount> signContexts_;
};

}  // namespace jox
