/*
 * Decides whether a host names this machine by comparing its text only, without resolving names.
 */
#include "platform/SmtpSettings.h"

#include <cctype>
#include <string>

namespace jox {

bool IsLoopbackHost(std::string_view host) {
  std::string h;
  for (char c : host) h += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (h == "localhost" || h == "::1" || h == "[::1]") return true;
  if (h.rfind("127.", 0) != 0) return false;
  int dots = 0;
  for (char c : h) {
    if (c == '.')
      ++dots;
    else if (!std::isdigit(static_cast<unsigned char>(c)))
      return false;
  }
  return dots == 3;
}

}  // namespace jox
