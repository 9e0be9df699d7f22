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

  // Whether these public-copy bytes were found to be the certificate of that serial number and
  // of the kept key (and `key`, when given, is the kept key): a store need not parse its public
  // copy again for each load.
  bool PublicCopyChecked(std::string_view publicCopy, const std::string& serialHex,
                         const CertificateKey* key = nullptr);
  // Records that check for the kept key; nothing when `key` is not the kept one.
  void SetPublicCopyChecked(std::string_view publicCopy, const std::string& serialHex,
                            const CertificateKey& key);

  // PKCS#12 decoded so far (each miss of the cache).
  long Decoded() const { return decoded_; }

 private:
  std::string PasswordDigest(const std::string& password) const;

  std::mutex mutex_;
  std::string salt_;
  std::string bytesDigest_;
  std::string passwordDigest_;
  std::shared_ptr<CertificateKey> key_;
  std::string publicCopyChecked_;  // digest of the public copy and the serial number
  long decoded_ = 0;
};

}  // namespace jox
