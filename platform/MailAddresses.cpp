/*
 * Tells bare mail addresses from other text by plain character checks, and sorts a separated list
 * by that test. SplitMailAddresses cuts and trims the entries; IsBareMailAddress divides each at
 * its '@' and has both sides checked separately. No state is kept, and a malformed address is a
 * result, not an exception.
 */
#include "platform/MailAddresses.h"

#include <cstring>

namespace jox {

namespace {

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// atext of RFC 5322.
bool IsAtext(char c) {
  // strchr also finds the terminating NUL, so '\0' has to be excluded first.
  return IsAlnum(c) || (c != '\0' && std::strchr("!#$%&'*+-/=?^_`{|}~", c) != nullptr);
}

bool IsLocalPart(std::string_view s) {
  if (s.empty() || s.size() > 64 || s.front() == '.' || s.back() == '.') return false;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '.') {
      // s[i + 1] exists, because a dot in last place was refused above.
      if (s[i + 1] == '.') return false;
    } else if (!IsAtext(s[i])) {
      return false;
    }
  }
  return true;
}

bool IsDomain(std::string_view s) {
  if (s.empty() || s.size() > 253) return false;
  int labels = 0;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = s.find('.', start);
    const std::string_view label = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    // A trailing dot, as in "a.com.", leaves an empty last label and is refused here.
    if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
      return false;
    for (char c : label)
      if (!IsAlnum(c) && c != '-') return false;
    ++labels;
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return labels >= 2;
}

std::string_view Trimmed(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool IsBareMailAddress(std::string_view text) {
  if (text.size() > 254) return false;
  const std::size_t at = text.rfind('@');
  if (at == std::string_view::npos) return false;
  return IsLocalPart(text.substr(0, at)) && IsDomain(text.substr(at + 1));
}

MailAddressList SplitMailAddresses(std::string_view text) {
  MailAddressList list;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = text.find_first_of(",;", start);
    const std::string_view entry =
        Trimmed(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
    if (!entry.empty())
      (IsBareMailAddress(entry) ? list.valid : list.invalid).emplace_back(entry);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return list;
}

}  // namespace jox
