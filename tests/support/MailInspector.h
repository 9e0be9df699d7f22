#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox::test {

struct InspectedAttachment {
  std::string fileName;     // as a mail program reads it (RFC 2231 and 2047 decoded)
  std::string contentType;  // "application/pdf"
  std::filesystem::path savedAs;  // its decoded bytes, written into the scratch folder
};

// A mail as Python's own email package reads it: an independent parser, so the tests judge our
// MIME by what a mail program makes of it, not by our own reading.
struct InspectedMail {
  std::vector<std::string> headerNames;  // every header of the top level, in order
  int defects = 0;                       // parse defects over all parts
  std::string contentType;               // of the top level
  std::string subject;                   // decoded
  std::string fromAddress;
  std::string fromName;  // decoded
  std::vector<std::string> to;
  std::vector<std::string> cc;
  std::string bodyCharset;
  std::string body;  // the text part decoded, lines ended by "\n"
  std::vector<InspectedAttachment> attachments;
  bool sevenBit = true;         // every byte of the raw message below 128
  std::size_t longestLine = 0;  // of the raw message, without CR LF
};

// Parses `raw` (a whole message with its headers) with python3; attachments are written into
// `scratch`. Fails the calling test and throws when python3 fails.
InspectedMail InspectMail(const std::string& raw, const std::filesystem::path& scratch);

}  // namespace jox::test
