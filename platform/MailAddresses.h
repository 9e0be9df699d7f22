#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jox {

// Whether the text is one bare address and nothing else: local@domain, the local part a
// dot-atom of ASCII, the domain two or more labels of letters, digits and hyphens; no blanks,
// no line breaks, no display name or angle brackets. Such a text cannot break out of a header
// or an SMTP command.
bool IsBareMailAddress(std::string_view text);

struct MailAddressList {
  std::vector<std::string> valid;    // in the order given
  std::vector<std::string> invalid;  // the entries that are not an address, as given (trimmed)

  bool operator==(const MailAddressList&) const = default;
};

// Addresses separated by "," or ";": each entry trimmed, empty entries dropped, the rest
// checked with IsBareMailAddress.
MailAddressList SplitMailAddresses(std::string_view text);

}  // namespace jox
