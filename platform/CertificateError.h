#pragma once

#include <stdexcept>
#include <string>

namespace jox {

// Failure of the certificate back ends. The kind lets the certificate layer give the operator
// its own message for the cases it tells apart; the text carries the library's own words.
class CertificateError : public std::runtime_error {
 public:
  enum class Kind {
    Other,
    NotPkcs12,          // the bytes are not a PKCS#12
    WrongPassword,      // the PKCS#12 password does not open it
    NoPrivateKey,       // no certificate of the data has its private key
    KeyNotExportable,   // the private key lives on a device
    PinIncorrect,       // the token refused the PIN
    PinLocked,          // the token blocked the PIN
    UnsupportedDigest,  // the digest algorithm is not available
  };

  CertificateError(Kind kind, const std::string& message, unsigned long code = 0)
      : std::runtime_error(message), kind_(kind), code_(code) {}

  Kind kind() const { return kind_; }
  // The library's numeric code where it has one (a PKCS#11 return value), else 0.
  unsigned long code() const { return code_; }

 private:
  Kind kind_;
  unsigned long code_;
};

// Throws CertificateError(kind) with `what`, ": " and the text of OpenSSL's error queue,
// emptying the queue.
[[noreturn]] void ThrowOpenSslError(const std::string& what,
                                    CertificateError::Kind kind = CertificateError::Kind::Other);

}  // namespace jox
