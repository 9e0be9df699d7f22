/*
 * Turns OpenSSL's pending errors into one CertificateError, draining the queue so that a later
 * failure does not report stale entries.
 */
#include "platform/CertificateError.h"

#include <openssl/err.h>

namespace jox {

[[noreturn]] void ThrowOpenSslError(const std::string& what, CertificateError::Kind kind) {
  std::string text;
  unsigned long code;
  const char* file = nullptr;
  int line = 0;
  while ((code = ERR_get_error_all(&file, &line, nullptr, nullptr, nullptr)) != 0) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  // With an empty queue the message is `what` alone.
  throw CertificateError(kind, text.empty() ? what : what + ": " + text);
}

}  // namespace jox
