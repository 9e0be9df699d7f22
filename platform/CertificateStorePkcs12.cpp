#include "platform/CertificateStorePkcs12.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/pkcs12.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <system_error>

#include "platform/CertificateError.h"
#include "platform/CoreDumps.h"
#include "platform/FileBytes.h"
#include "platform/TemporaryFiles.h"
#include "platform/X509Info.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

std::string ReadBytes(const fs::path& path) {
  std::optional<std::string> bytes = TryReadFileBytes(path);
  if (!bytes) throw CertificateError(CertificateError::Kind::Other, "cannot read " + path.string());
  return std::move(*bytes);
}

// Writes through a temporary file beside it and a rename, so a reader never sees half a file.
// The file is made readable by its owner only from the moment it exists: a key is never there,
// even for an instant, under the mode the umask gives.
void WriteBytes(const fs::path& path, std::string_view bytes) {
  const fs::path temporary = TemporaryPathFor(path);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0)
    throw CertificateError(CertificateError::Kind::Other,
                           "cannot write " + temporary.string() + ": " + std::strerror(errno));
  const auto fail = [&](int error) {
    ::close(fd);
    ::unlink(temporary.c_str());
    throw CertificateError(CertificateError::Kind::Other,
                           "cannot write " + temporary.string() + ": " + std::strerror(error));
  };
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) fail(n < 0 ? errno : EIO);
    done += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) fail(errno);
  if (::close(fd) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw CertificateError(CertificateError::Kind::Other,
                           "cannot write " + temporary.string() + ": " + std::strerror(error));
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw CertificateError(CertificateError::Kind::Other,
                           "cannot write " + path.string() + ": " + std::strerror(error));
  }
}

// PKCS#12 tools treat an empty password and no password alike; the MAC may use either.
bool MacAccepts(PKCS12* p12, const std::string& password) {
  if (PKCS12_verify_mac(p12, password.c_str(), static_cast<int>(password.size())) == 1) return true;
  return password.empty() && PKCS12_verify_mac(p12, nullptr, 0) == 1;
}

struct Parsed {
  EvpPkeyPtr key;
  X509Ptr certificate;
  X509StackPtr chain;
};

bool Parse(PKCS12* p12, const std::string& password, Parsed& out) {
  EVP_PKEY* key = nullptr;
  X509* certificate = nullptr;
  STACK_OF(X509)* chain = nullptr;
  if (PKCS12_parse(p12, password.c_str(), &key, &certificate, &chain) != 1) return false;
  out.key.reset(key);
  out.certificate.reset(certificate);
  out.chain.reset(chain);
  return true;
}

std::vector<fs::path> PublicCopies(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return files;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().extension() == ".pem")
      files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

std::unique_ptr<CertificateKey> OpenPkcs12(std::string_view pkcs12, const std::string& password) {
  // From here the process holds a private key.
  ForbidCoreDumps();
  BioPtr bio(BIO_new_mem_buf(pkcs12.data(), static_cast<int>(pkcs12.size())));
  if (!bio) ThrowOpenSslError("BIO_new_mem_buf");
  Pkcs12Ptr p12(d2i_PKCS12_bio(bio.get(), nullptr));
  if (!p12) ThrowOpenSslError("d2i_PKCS12", CertificateError::Kind::NotPkcs12);
  if (PKCS12_mac_present(p12.get()) && !MacAccepts(p12.get(), password)) {
    ERR_clear_error();
    throw CertificateError(CertificateError::Kind::WrongPassword, "PKCS12 MAC verify failure");
  }
  Parsed parsed;
  if (!Parse(p12.get(), password, parsed)) {
    // Files of older tools encrypt with RC2, which OpenSSL 3 keeps in its legacy provider.
    ERR_clear_error();
    LoadLegacyProvider();
    if (!Parse(p12.get(), password, parsed)) {
      ThrowOpenSslError("PKCS12_parse", PKCS12_mac_present(p12.get())
                                            ? CertificateError::Kind::Other
                                            : CertificateError::Kind::WrongPassword);
    }
  }
  if (!parsed.key || !parsed.certificate)
    throw CertificateError(CertificateError::Kind::NoPrivateKey,
                           "no certificate of the PKCS12 has its private key");
  std::vector<X509Ptr> chain;
  if (parsed.chain) {
    while (sk_X509_num(parsed.chain.get()) > 0)
      chain.emplace_back(sk_X509_shift(parsed.chain.get()));
  }
  return std::make_unique<CertificateKey>(std::move(parsed.certificate), std::move(parsed.key),
                                          std::move(chain), false);
}

CertificateStorePkcs12::CertificateStorePkcs12(fs::path folder, Pkcs12Cache* cache)
    : folder_(std::move(folder)), cache_(cache) {}

fs::path CertificateStorePkcs12::DefaultFolder() {
  fs::path base;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative XDG_DATA_HOME.
  if (dataHome != nullptr && fs::path(dataHome).is_absolute()) {
    base = dataHome;
  } else {
    const char* home = std::getenv("HOME");
    base = fs::path(home != nullptr ? home : "") / ".local" / "share";
  }
  return base / "joxplau" / "certificados";
}

std::vector<X509Ptr> CertificateStorePkcs12::List() {
  std::vector<X509Ptr> result;
  for (const fs::path& file : PublicCopies(folder_))
    result.push_back(ParseX509PemOrDer(ReadBytes(file)));
  return result;
}

std::shared_ptr<CertificateKey> CertificateStorePkcs12::Open(const std::string& serialHex,
                                                             const std::string& pin) {
  // The key of a public copy that holds that serial number; null for another certificate.
  const auto open = [&](const fs::path& file) -> std::shared_ptr<CertificateKey> {
    const std::string publicCopy = ReadBytes(file);
    fs::path pkcs12 = file;
    pkcs12.replace_extension(".p12");
    // A public copy already checked against the kept key is not parsed again.
    if (cache_ != nullptr && cache_->PublicCopyChecked(publicCopy, serialHex)) {
      std::shared_ptr<CertificateKey> key = cache_->Open(ReadBytes(pkcs12), pin);
      if (cache_->PublicCopyChecked(publicCopy, serialHex, key.get())) return key;
    }
    X509Ptr certificate = ParseX509PemOrDer(publicCopy);
    if (X509SerialHex(certificate.get()) != serialHex) return nullptr;
    const std::string bytes = ReadBytes(pkcs12);
    std::shared_ptr<CertificateKey> key =
        cache_ != nullptr ? cache_->Open(bytes, pin) : OpenPkcs12(bytes, pin);
    if (X509_cmp(key->Certificate(), certificate.get()) != 0)
      throw CertificateError(CertificateError::Kind::Other,
                             pkcs12.string() + " holds another certificate than its public copy");
    if (cache_ != nullptr) cache_->SetPublicCopyChecked(publicCopy, serialHex, *key);
    return key;
  };
  // Imported files are named by their serial number, so that name is tried first; a folder
  // filled by hand is searched whole.
  const bool hex = !serialHex.empty() && std::all_of(serialHex.begin(), serialHex.end(), [](char c) {
    return std::isxdigit(static_cast<unsigned char>(c)) != 0;
  });
  std::error_code ec;
  const fs::path named = hex ? folder_ / (serialHex + ".pem") : fs::path();
  if (hex && fs::is_regular_file(named, ec))
    if (auto key = open(named)) return key;
  for (const fs::path& file : PublicCopies(folder_))
    if (file != named)
      if (auto key = open(file)) return key;
  return nullptr;
}

std::string CertificateStorePkcs12::Import(std::string_view pkcs12, const std::string& password) {
  auto key = OpenPkcs12(pkcs12, password);
  const std::string serial = X509SerialHex(key->Certificate());
  // A folder made here holds keys: only its owner may enter it.
  if (fs::create_directories(folder_)) fs::permissions(folder_, fs::perms::owner_all);
  WriteBytes(folder_ / (serial + ".p12"), pkcs12);
  WriteBytes(folder_ / (serial + ".pem"), X509ToPem(key->Certificate()));
  return serial;
}

}  // namespace jox
