#pragma once

#include <openssl/types.h>

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/OpenSslHandles.h"

namespace jox {

enum class DigestKind { Md2, Md4, Md5, Sha1, Sha256, Sha512 };
inline constexpr std::size_t kDigestKindCount = 6;

// Incremental digest over OpenSSL. MD2 and MD4 live in OpenSSL's legacy provider, which is
// loaded the first time one of them is asked for. An algorithm the library lacks raises
// CertificateError(UnsupportedDigest).
class DigestContext {
 public:
  explicit DigestContext(DigestKind kind);
  void Update(std::string_view bytes);
  std::string Final();  // the raw digest bytes

 private:
  EvpMdPtr md_;
  EvpMdCtxPtr ctx_;
};

std::string ComputeDigest(DigestKind kind, std::string_view bytes);

// The fetched algorithm, loading the legacy provider when the default one lacks it.
EvpMdPtr FetchDigest(DigestKind kind);

// Makes the algorithms of OpenSSL's legacy provider (RC2, MD4...) available next to the default
// ones; idempotent.
void LoadLegacyProvider();

// Checks an RSA PKCS#1 v1.5 signature (most significant byte first) of a digest with the public
// key of a certificate. A signature that does not match gives false; a broken key raises.
bool VerifyDigestSignature(X509* certificate, DigestKind kind, std::string_view digest,
                           std::string_view signature);

}  // namespace jox
