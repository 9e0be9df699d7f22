/*
 * Keeps one decoded PKCS#12 key with the digests that identify its bytes and password. Open
 * replaces all of it on a miss, and a recorded public-copy check holds only for the key kept at
 * that moment, so a new key or Clear drops it. One mutex guards this state; the salt is drawn in
 * the constructor and then only read, so digests are computed outside the lock.
 */
#include "platform/Pkcs12Cache.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include "platform/CertificateError.h"
#include "platform/CertificateStorePkcs12.h"
#include "platform/Hash.h"

namespace jox {

Pkcs12Cache::Pkcs12Cache() : salt_(32, '\0') {
  if (RAND_bytes(reinterpret_cast<unsigned char*>(salt_.data()), static_cast<int>(salt_.size())) !=
      1)
    ThrowOpenSslError("RAND_bytes");
}

Pkcs12Cache::~Pkcs12Cache() {
  OPENSSL_cleanse(salt_.data(), salt_.size());
}

std::string Pkcs12Cache::PasswordDigest(const std::string& password) const {
  // The joined copy holds the password in clear, so it is wiped before its memory is released.
  std::string salted = salt_ + password;
  std::string digest = Sha256(salted);
  OPENSSL_cleanse(salted.data(), salted.size());
  return digest;
}

std::shared_ptr<CertificateKey> Pkcs12Cache::Open(std::string_view pkcs12,
                                                  const std::string& password) {
  const std::string bytesDigest = Sha256(pkcs12);
  const std::string passwordDigest = PasswordDigest(password);
  std::lock_guard<std::mutex> lock(mutex_);
  if (key_ && bytesDigest == bytesDigest_ && passwordDigest == passwordDigest_) return key_;
  // Decoding under the lock makes a second caller with the same input wait and then get the kept
  // key. If this throws, nothing kept has changed yet.
  std::shared_ptr<CertificateKey> key = OpenPkcs12(pkcs12, password);
  ++decoded_;
  key_ = key;
  publicCopyChecked_.clear();
  bytesDigest_ = bytesDigest;
  passwordDigest_ = passwordDigest;
  return key;
}

void Pkcs12Cache::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  key_.reset();
  publicCopyChecked_.clear();
  bytesDigest_.clear();
  passwordDigest_.clear();
}

bool Pkcs12Cache::PublicCopyChecked(std::string_view publicCopy, const std::string& serialHex,
                                    const CertificateKey* key) {
  const std::string checked = Sha256(publicCopy) + serialHex;
  std::lock_guard<std::mutex> lock(mutex_);
  return key_ && (key == nullptr || key == key_.get()) && !publicCopyChecked_.empty() &&
         publicCopyChecked_ == checked;
}

void Pkcs12Cache::SetPublicCopyChecked(std::string_view publicCopy, const std::string& serialHex,
                                       const CertificateKey& key) {
  std::string checked = Sha256(publicCopy) + serialHex;
  std::lock_guard<std::mutex> lock(mutex_);
  // Another thread may have replaced the key since the caller's check; the result is then dropped.
  if (&key == key_.get()) publicCopyChecked_ = std::move(checked);
}

}  // namespace jox
