#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/MailMessage.h"

namespace jox {

// What makes one composition of a message unique.
struct MimeStamp {
  std::chrono::system_clock::time_point date;  // the Date header, in local time with its offset
  std::string token;  // letters and digits, for the Message-ID and the part boundary
};

// The message as it travels (headers and body, CR LF line ends): multipart/mixed in
// iso-8859-1, the body text/plain in quoted-printable, each attachment in base64 under its own
// file name. Header texts are folded and, outside printable ASCII, encoded as RFC 2047 words;
// line breaks in the subject and names become blanks; Bcc is left out. Raises
// ESmtp(Kind::Address) for a sender or recipient that is not a bare address and
// ESmtp(Kind::Attachment) for a file that cannot be read.
std::string ComposeMailMime(const MailMessage& message, const MimeStamp& stamp);

// A fresh stamp: now, and a random token.
MimeStamp NewMimeStamp();

// UTF-8 as iso-8859-1 bytes; characters outside it (and malformed bytes) become '?'.
std::string Utf8ToLatin1(std::string_view utf8);

}  // namespace jox
