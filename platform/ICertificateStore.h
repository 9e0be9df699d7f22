#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/CertificateKey.h"
#include "platform/OpenSslHandles.h"

namespace jox {

// A place that keeps certificates with their private keys: a folder of PKCS#12 files or the
// tokens of a PKCS#11 module. Certificates are named by serial number as X509SerialHex writes it.
class ICertificateStore {
 public:
  virtual ~ICertificateStore() = default;

  // The public certificates in store order; asks for no PIN.
  virtual std::vector<X509Ptr> List() = 0;

  // The certificate of that serial number with its private key opened by the PIN; null when the
  // store does not hold it. A wrong PIN raises CertificateError (WrongPassword, PinIncorrect or
  // PinLocked). A store may give the key object it gave before for the same certificate.
  virtual std::shared_ptr<CertificateKey> Open(const std::string& serialHex,
                                               const std::string& pin) = 0;
};

}  // namespace jox
