#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox {

struct MailAddress {
  std::string address;  // a bare address, local@domain
  std::string name;     // display name, UTF-8; may be empty

  bool operator==(const MailAddress&) const = default;
};

// One mail as the sender composes it. Texts are UTF-8; they travel in iso-8859-1, and a
// character that code page lacks becomes '?'.
struct MailMessage {
  MailAddress from;
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::vector<std::string> bcc;  // envelope only, never in the headers
  std::string subject;           // line breaks become blanks
  std::string body;              // lines broken by CR, LF or CR LF
  // Sent under their own file names, in this order.
  std::vector<std::filesystem::path> attachments;

  bool operator==(const MailMessage&) const = default;
};

}  // namespace jox
