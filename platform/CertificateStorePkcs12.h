#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ICertificateStore.h"
#include "platform/Pkcs12Cache.h"

namespace jox {

// The certificates of a folder: "<serial>.p12", the PKCS#12 as imported, protected by its own
// password, and beside it "<serial>.pem", the public certificate, so that listing needs no
// password. Store order is the order of the file names.
class CertificateStorePkcs12 : public ICertificateStore {
 public:
  // With a cache, a PKCS#12 opened before with the same bytes and password is not decoded again.
  explicit CertificateStorePkcs12(std::filesystem::path folder, Pkcs12Cache* cache = nullptr);

  // $XDG_DATA_HOME/joxplau/certificados, with ~/.local/share when XDG_DATA_HOME is not set.
  static std::filesystem::path DefaultFolder();

  const std::filesystem::path& Folder() const { return folder_; }

  std::vector<X509Ptr> List() override;
  std::shared_ptr<CertificateKey> Open(const std::string& serialHex,
                                       const std::string& pin) override;

  // Checks that the password opens the PKCS#12, then keeps it in the folder (created when
  // missing) with its public copy; gives the certificate's serial number. Importing the same
  // certificate again replaces it.
  std::string Import(std::string_view pkcs12, const std::string& password);

 private:
  std::filesystem::path folder_;
  Pkcs12Cache* cache_;
};

// Opens PKCS#12 bytes: the first certificate that has its private key, with the other
// certificates as its chain. Files made with the older RC2 cipher open too.
// CertificateError kinds: NotPkcs12, WrongPassword, NoPrivateKey.
std::unique_ptr<CertificateKey> OpenPkcs12(std::string_view pkcs12, const std::string& password);

}  // namespace jox
