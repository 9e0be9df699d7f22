#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/ICertificateStore.h"

namespace jox {

class Pkcs11Module;

// The certificates on the tokens of a PKCS#11 module (smart cards and USB tokens, "A3"): the
// key stays on the device, which signs through the module after the PIN was given. Store order
// is slot order, then object order on the token.
class CertificateStorePkcs11 : public ICertificateStore {
 public:
  // Loads the module (a shared library such as opensc-pkcs11.so); a module that cannot be
  // loaded or initialised raises CertificateError.
  explicit CertificateStorePkcs11(const std::filesystem::path& modulePath);
  ~CertificateStorePkcs11() override;

  std::vector<X509Ptr> List() override;
  // The PIN logs the user in to the token once; the login lasts while a key opened from it is
  // alive. An empty PIN opens the certificate without its key.
  std::shared_ptr<CertificateKey> Open(const std::string& serialHex,
                                       const std::string& pin) override;

 private:
  std::shared_ptr<Pkcs11Module> module_;
};

}  // namespace jox
