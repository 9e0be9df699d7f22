#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/CertificateKey.h"

namespace jox {

// The PKCS#12 a certificate object opened last, kept decoded. A certificate is unloaded and
// loaded again around every signature check, and decoding a PKCS#12 costs milliseconds (its
// key derivations are made slow on purpose); the same bytes opened with the same password give
// the same key object again, which also lets a kept TLS connection go on serving it. The bytes
// are compared by their SHA-256, so any change of the file or of the data is decoded anew; the
// password is compared by a digest salted with a random value of this object, never kept.
class Pkcs12Cache {
 public:
  Pkcs12Cache();
  ~Pkcs12Cache();
  Pkcs12Cache(const Pkcs12Cache&) = delete;
  Pkcs12Cache& operator=(const Pkcs12Cache&) = delete;

  // As OpenPkcs12, with the same failures; a wrong password fails even when a key of the same
  // bytes is kept.
  std::shared_ptr<CertificateKey> Open(std::string_view pkcs12, const std::string& password);

  // Forgets the kept key.
  void Clear();

  // PKCS#12 decoded so far (each miss of the cache).
  long Decoded() const { return decoded_; }

 private:
  std::string PasswordDigest(const std::string& password) const;

  std::mutex mutex_;
  std::string salt_;
  std::string bytesDigest_;
  std::string passwordDigest_;
  std::shared_ptr<CertificateKey> key_;
  long decoded_ = 0;
};

}  // namespace jox
