/*
 * Turns bytes into SHA digests, hexadecimal text and Base64 through OpenSSL. The three Sha
 * functions differ only in the digest they fetch and share one helper that runs init, update and
 * final in a fresh context. A digest comes back as raw bytes, so text for display needs ToHex or
 * Base64Encode afterwards.
 */
#include "platform/Hash.h"

#include <openssl/err.h>
#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "platform/CryptoDigest.h"

namespace jox {
namespace {

struct MdCtxFree {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
using MdCtxPtr = std::unique_ptr<EVP_MD_CTX, MdCtxFree>;

std::string openSslError(const char* what) {
  char buf[256] = {};
  // Takes the oldest entry off this thread's OpenSSL error queue; the text is cut to fit buf and
  // stays NUL-terminated.
  ERR_error_string_n(ERR_get_error(), buf, sizeof buf);
  return std::string(what) + ": " + buf;
}

std::string digest(const EVP_MD* md, std::string_view data) {
  MdCtxPtr ctx(EVP_MD_CTX_new());
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (!ctx || EVP_DigestInit_ex(ctx.get(), md, nullptr) != 1 ||
      EVP_DigestUpdate(ctx.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(ctx.get(), out, &len) != 1)
    throw std::runtime_error(openSslError("digest"));
  return std::string(reinterpret_cast<char*>(out), len);
}

}  // namespace

// Through the fetched digests: EVP_sha256() and its kin are looked up again at each use.
std::string Sha1(std::string_view data) {
  return digest(FetchDigest(DigestKind::Sha1).get(), data);
}
std::string Sha256(std::string_view data) {
  return digest(FetchDigest(DigestKind::Sha256).get(), data);
}
std::string Sha512(std::string_view data) {
  return digest(FetchDigest(DigestKind::Sha512).get(), data);
}

std::string ToHex(std::string_view bytes, bool upperCase) {
  const char* digits = upperCase ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Unsigned, or bytes from 0x80 up could give a negative index; 0xAF picks digits[10] and then
  // digits[15], "af".
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

std::string Base64Encode(std::string_view bytes) {
  // Each started group of 3 bytes takes 4 characters: 4 bytes give 4 * (6 / 3) = 8.
  // EVP_EncodeBlock also writes a closing NUL, which falls on the string's own terminator.
  std::string out(4 * ((bytes.size() + 2) / 3), '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(bytes.data()),
                          static_cast<int>(bytes.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Base64Decode(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t') clean.push_back(c);
  if (clean.size() % 4 != 0) throw std::invalid_argument("Base64 inválido");
  std::string out(clean.size() / 4 * 3, '\0');
  int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(clean.data()),
                          static_cast<int>(clean.size()));
  if (n < 0) throw std::invalid_argument("Base64 inválido");
  // EVP_DecodeBlock counts the padding as zero bytes.
  size_t pad = 0;
  if (!clean.empty() && clean.back() == '=') ++pad;
  if (clean.size() > 1 && clean[clean.size() - 2] == '=') ++pad;
  // For "TQ==" n is 3 and pad is 2, which leaves the one byte "M".
  out.resize(static_cast<size_t>(n) - pad);
  return out;
}

}  // namespace jox
