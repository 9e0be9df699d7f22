// The token's key reaches OpenSSL as an RSA key whose private operations the token performs;
// that needs OpenSSL's RSA_METHOD interface, deprecated in OpenSSL 3 but the one that both
// signing and TLS accept for such keys (the library's build allows it: see its CMakeLists.txt).
#include "platform/CertificateStorePkcs11.h"

#include <dlfcn.h>
#include <openssl/core_names.h>
#include <openssl/err.h>
#include <openssl/rsa.h>
#include <p11-kit/pkcs11.h>

#include <cstdio>
#include <map>
#include <mutex>

#include "platform/CertificateError.h"
#include "platform/CoreDumps.h"
#include "platform/X509Info.h"

namespace jox {

namespace {

std::string RvText(const char* call, CK_RV rv) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s: CKR 0x%08lX", call, static_cast<unsigned long>(rv));
  return buffer;
}

CertificateError::Kind KindOf(CK_RV rv) {
  if (rv == CKR_PIN_INCORRECT || rv == CKR_PIN_INVALID || rv == CKR_PIN_LEN_RANGE)
    return CertificateError::Kind::PinIncorrect;
  if (rv == CKR_PIN_LOCKED) return CertificateError::Kind::PinLocked;
  return CertificateError::Kind::Other;
}

[[noreturn]] void ThrowRv(const char* call, CK_RV rv) {
  throw CertificateError(KindOf(rv), RvText(call, rv), rv);
}

void CheckRv(const char* call, CK_RV rv) {
  if (rv != CKR_OK) ThrowRv(call, rv);
}

}  // namespace

// A loaded PKCS#11 module. A module is initialised once per process and its logins hold for
// the whole process, so there is one object per module path (Acquire), kept until exit. It
// keeps, per slot, how many open keys rely on the login, so the token is logged out when the
// last of them goes.
class Pkcs11Module {
 public:
  static std::shared_ptr<Pkcs11Module> Acquire(const std::filesystem::path& path) {
    static std::mutex mutex;
    // Never destroyed: finalizing a module from a static destructor at exit runs after the
    // module's own statics are gone and crashes inside it; the system unloads it with the process.
    static auto* loaded = new std::map<std::filesystem::path, std::shared_ptr<Pkcs11Module>>;
    std::lock_guard<std::mutex> lock(mutex);
    auto& module = (*loaded)[path];
    if (!module) module = std::make_shared<Pkcs11Module>(path);
    return module;
  }

  explicit Pkcs11Module(const std::filesystem::path& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr) {
      const char* error = dlerror();
      throw CertificateError(CertificateError::Kind::Other,
                             error != nullptr ? error : "dlopen " + path.string());
    }
    auto getFunctionList =
        reinterpret_cast<CK_C_GetFunctionList>(dlsym(handle_, "C_GetFunctionList"));
    if (getFunctionList == nullptr) {
      dlclose(handle_);
      throw CertificateError(CertificateError::Kind::Other,
                             path.string() + " is not a PKCS#11 module");
    }
    CK_RV rv = getFunctionList(&f_);
    if (rv == CKR_OK) {
      CK_C_INITIALIZE_ARGS args{};
      args.flags = CKF_OS_LOCKING_OK;
      rv = f_->C_Initialize(&args);
      // Another part of the process may have initialised the module; it finalises it too.
      initialised_ = rv == CKR_OK;
      if (rv == CKR_CRYPTOKI_ALREADY_INITIALIZED) rv = CKR_OK;
    }
    if (rv != CKR_OK) {
      dlclose(handle_);
      ThrowRv("C_Initialize", rv);
    }
  }

  ~Pkcs11Module() {
    if (initialised_) f_->C_Finalize(nullptr);
    dlclose(handle_);
  }

  Pkcs11Module(const Pkcs11Module&) = delete;
  Pkcs11Module& operator=(const Pkcs11Module&) = delete;

  CK_FUNCTION_LIST* f() const { return f_; }

  // The slots holding an initialised token (a reader may offer an empty or blank one).
  std::vector<CK_SLOT_ID> Slots() const {
    CK_ULONG count = 0;
    CheckRv("C_GetSlotList", f_->C_GetSlotList(CK_TRUE, nullptr, &count));
    std::vector<CK_SLOT_ID> slots(count);
    if (count > 0) CheckRv("C_GetSlotList", f_->C_GetSlotList(CK_TRUE, slots.data(), &count));
    slots.resize(count);
    std::erase_if(slots, [this](CK_SLOT_ID slot) {
      CK_TOKEN_INFO info{};
      return f_->C_GetTokenInfo(slot, &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED);
    });
    return slots;
  }

  // Logs the user in unless the token already is; counts the keys that rely on it.
  void Login(CK_SESSION_HANDLE session, CK_SLOT_ID slot, const std::string& pin) {
    // The PIN is in this process's memory, and the token's key is used through it.
    ForbidCoreDumps();
    std::lock_guard<std::mutex> lock(mutex_);
    auto& logins = logins_[slot];
    if (logins == 0) {
      CK_RV rv =
          f_->C_Login(session, CKU_USER,
                      reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(pin.data())), pin.size());
      if (rv != CKR_OK && rv != CKR_USER_ALREADY_LOGGED_IN) ThrowRv("C_Login", rv);
    }
    ++logins;
  }

  void Logout(CK_SESSION_HANDLE session, CK_SLOT_ID slot) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto& logins = logins_[slot];
    if (logins > 0 && --logins == 0) f_->C_Logout(session);
  }

 private:
  void* handle_ = nullptr;
  CK_FUNCTION_LIST* f_ = nullptr;
  bool initialised_ = false;
  std::mutex mutex_;
  std::map<CK_SLOT_ID, int> logins_;
};

namespace {

// An open session of one slot, closed with the object.
class Session {
 public:
  Session(std::shared_ptr<Pkcs11Module> module, CK_SLOT_ID slot)
      : module_(std::move(module)), slot_(slot) {
    CheckRv("C_OpenSession",
            module_->f()->C_OpenSession(slot, CKF_SERIAL_SESSION, nullptr, nullptr, &handle_));
  }
  ~Session() { module_->f()->C_CloseSession(handle_); }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  CK_FUNCTION_LIST* f() const { return module_->f(); }
  CK_SESSION_HANDLE handle() const { return handle_; }
  CK_SLOT_ID slot() const { return slot_; }
  Pkcs11Module& module() const { return *module_; }

  std::vector<CK_OBJECT_HANDLE> Find(std::vector<CK_ATTRIBUTE> templ) const {
    CheckRv("C_FindObjectsInit", f()->C_FindObjectsInit(handle_, templ.data(), templ.size()));
    std::vector<CK_OBJECT_HANDLE> found;
    CK_OBJECT_HANDLE batch[16];
    CK_ULONG count = 0;
    CK_RV rv;
    while ((rv = f()->C_FindObjects(handle_, batch, 16, &count)) == CKR_OK && count > 0)
      found.insert(found.end(), batch, batch + count);
    f()->C_FindObjectsFinal(handle_);
    CheckRv("C_FindObjects", rv);
    return found;
  }

  std::string Attribute(CK_OBJECT_HANDLE object, CK_ATTRIBUTE_TYPE type) const {
    CK_ATTRIBUTE attribute{type, nullptr, 0};
    CK_RV rv = f()->C_GetAttributeValue(handle_, object, &attribute, 1);
    if (rv == CKR_ATTRIBUTE_TYPE_INVALID || attribute.ulValueLen == CK_UNAVAILABLE_INFORMATION)
      return {};
    CheckRv("C_GetAttributeValue", rv);
    std::string value(attribute.ulValueLen, '\0');
    attribute.pValue = value.data();
    CheckRv("C_GetAttributeValue", f()->C_GetAttributeValue(handle_, object, &attribute, 1));
    value.resize(attribute.ulValueLen);
    return value;
  }

 private:
  std::shared_ptr<Pkcs11Module> module_;
  CK_SLOT_ID slot_;
  CK_SESSION_HANDLE handle_ = CK_INVALID_HANDLE;
};

std::vector<CK_OBJECT_HANDLE> FindCertificates(const Session& session) {
  static CK_OBJECT_CLASS certificateClass = CKO_CERTIFICATE;
  static CK_CERTIFICATE_TYPE x509 = CKC_X_509;
  return session.Find({{CKA_CLASS, &certificateClass, sizeof certificateClass},
                       {CKA_CERTIFICATE_TYPE, &x509, sizeof x509}});
}

// The private key on the token, kept with its own session (and login) for signing.
struct TokenKey {
  std::unique_ptr<Session> session;
  CK_OBJECT_HANDLE key = CK_INVALID_HANDLE;
  bool loggedIn = false;
  std::mutex mutex;  // one operation at a time on the session

  ~TokenKey() {
    if (loggedIn) session->module().Logout(session->handle(), session->slot());
  }

  // The token's private-key operation; -1 with an OpenSSL error on failure.
  int Sign(CK_MECHANISM_TYPE mechanismType, const unsigned char* from, int length,
           unsigned char* to, int capacity) {
    std::lock_guard<std::mutex> lock(mutex);
    CK_MECHANISM mechanism{mechanismType, nullptr, 0};
    CK_FUNCTION_LIST* f = session->f();
    CK_RV rv = f->C_SignInit(session->handle(), &mechanism, key);
    CK_ULONG outLength = static_cast<CK_ULONG>(capacity);
    if (rv == CKR_OK)
      rv = f->C_Sign(session->handle(), const_cast<unsigned char*>(from),
                     static_cast<CK_ULONG>(length), to, &outLength);
    if (rv != CKR_OK) {
      ERR_raise_data(ERR_LIB_USER, ERR_R_OPERATION_FAIL, "%s", RvText("C_Sign", rv).c_str());
      return -1;
    }
    return static_cast<int>(outLength);
  }
};

int TokenKeyIndex() {
  static const int index = RSA_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
  return index;
}

int TokenPrivateEncrypt(int length, const unsigned char* from, unsigned char* to, RSA* rsa,
                        int padding) {
  auto* token = static_cast<TokenKey*>(RSA_get_ex_data(rsa, TokenKeyIndex()));
  if (token == nullptr) return -1;
  // PKCS#1 v1.5 signatures come with their DigestInfo; PSS (TLS) comes padded already.
  if (padding == RSA_PKCS1_PADDING)
    return token->Sign(CKM_RSA_PKCS, from, length, to, RSA_size(rsa));
  if (padding == RSA_NO_PADDING) return token->Sign(CKM_RSA_X_509, from, length, to, RSA_size(rsa));
  ERR_raise(ERR_LIB_RSA, RSA_R_UNKNOWN_PADDING_TYPE);
  return -1;
}

const RSA_METHOD* TokenRsaMethod() {
  static RSA_METHOD* method = [] {
    RSA_METHOD* m = RSA_meth_dup(RSA_PKCS1_OpenSSL());
    if (m == nullptr) return m;
    RSA_meth_set1_name(m, "PKCS#11 token key");
    RSA_meth_set_priv_enc(m, TokenPrivateEncrypt);
    return m;
  }();
  if (method == nullptr) ThrowOpenSslError("RSA_meth_dup");
  return method;
}

struct RsaFree {
  void operator()(RSA* p) const { RSA_free(p); }
};
struct BnFree {
  void operator()(BIGNUM* p) const { BN_free(p); }
};

// An OpenSSL key with the public half of the certificate whose private operations go to the
// token.
EvpPkeyPtr TokenEvpKey(X509* certificate, TokenKey* token) {
  EVP_PKEY* publicKey = X509_get0_pubkey(certificate);
  if (publicKey == nullptr || EVP_PKEY_get_base_id(publicKey) != EVP_PKEY_RSA)
    throw CertificateError(CertificateError::Kind::Other, "the token key is not an RSA key");
  BIGNUM* n = nullptr;
  BIGNUM* e = nullptr;
  EVP_PKEY_get_bn_param(publicKey, OSSL_PKEY_PARAM_RSA_N, &n);
  std::unique_ptr<BIGNUM, BnFree> nOwner(n);
  EVP_PKEY_get_bn_param(publicKey, OSSL_PKEY_PARAM_RSA_E, &e);
  std::unique_ptr<BIGNUM, BnFree> eOwner(e);
  if (!nOwner || !eOwner) ThrowOpenSslError("EVP_PKEY_get_bn_param");
  std::unique_ptr<RSA, RsaFree> rsa(RSA_new());
  if (!rsa || RSA_set_method(rsa.get(), TokenRsaMethod()) != 1) ThrowOpenSslError("RSA_set_method");
  if (RSA_set0_key(rsa.get(), nOwner.get(), eOwner.get(), nullptr) != 1)
    ThrowOpenSslError("RSA_set0_key");
  nOwner.release();
  eOwner.release();
  RSA_set_ex_data(rsa.get(), TokenKeyIndex(), token);
  EvpPkeyPtr key(EVP_PKEY_new());
  if (!key || EVP_PKEY_assign_RSA(key.get(), rsa.get()) != 1)
    ThrowOpenSslError("EVP_PKEY_assign_RSA");
  rsa.release();
  return key;
}

}  // namespace

CertificateStorePkcs11::CertificateStorePkcs11(const std::filesystem::path& modulePath)
    : module_(Pkcs11Module::Acquire(modulePath)) {}

CertificateStorePkcs11::~CertificateStorePkcs11() = default;

std::vector<X509Ptr> CertificateStorePkcs11::List() {
  std::vector<X509Ptr> result;
  for (CK_SLOT_ID slot : module_->Slots()) {
    Session session(module_, slot);
    for (CK_OBJECT_HANDLE object : FindCertificates(session))
      result.push_back(ParseX509Der(session.Attribute(object, CKA_VALUE)));
  }
  return result;
}

std::shared_ptr<CertificateKey> CertificateStorePkcs11::Open(const std::string& serialHex,
                                                             const std::string& pin) {
  for (CK_SLOT_ID slot : module_->Slots()) {
    auto session = std::make_unique<Session>(module_, slot);
    for (CK_OBJECT_HANDLE object : FindCertificates(*session)) {
      X509Ptr certificate = ParseX509Der(session->Attribute(object, CKA_VALUE));
      if (X509SerialHex(certificate.get()) != serialHex) continue;
      const std::string id = session->Attribute(object, CKA_ID);
      auto token = std::make_shared<TokenKey>();
      token->session = std::move(session);
      if (!pin.empty()) {
        token->session->module().Login(token->session->handle(), slot, pin);
        token->loggedIn = true;
      }
      static CK_OBJECT_CLASS privateKeyClass = CKO_PRIVATE_KEY;
      std::vector<CK_ATTRIBUTE> templ{{CKA_CLASS, &privateKeyClass, sizeof privateKeyClass}};
      if (!id.empty())
        templ.push_back({CKA_ID, const_cast<char*>(id.data()), static_cast<CK_ULONG>(id.size())});
      const auto keys = token->session->Find(templ);
      EvpPkeyPtr key;
      if (!keys.empty()) {
        token->key = keys.front();
        key = TokenEvpKey(certificate.get(), token.get());
      } else if (!pin.empty()) {
        throw CertificateError(CertificateError::Kind::NoPrivateKey,
                               "the token holds no private key for " + serialHex);
      }
      return std::make_unique<CertificateKey>(std::move(certificate), std::move(key),
                                              std::vector<X509Ptr>{}, true, std::move(token));
    }
  }
  return nullptr;
}

}  // namespace jox
