#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jox {

// A payload that is not a stream we can inflate, or that inflates past the caller's limit.
// The message is Portuguese, with zlib's own words where zlib refused the data.
class InflateError : public std::runtime_error {
 public:
  explicit InflateError(const std::string& message, bool limitExceeded = false)
      : std::runtime_error(message), limitExceeded_(limitExceeded) {}
  // The data inflate, but to more than the caller's limit.
  bool limitExceeded() const { return limitExceeded_; }

 private:
  bool limitExceeded_;
};

struct Inflated {
  std::string data;
  // False when the stored check value (gzip CRC-32 and length, zlib Adler-32, zip CRC-32) is
  // missing or does not match what was inflated. The data are whole all the same: SEFAZ has
  // been seen sending trailers that do not match, and the document inside is still good.
  bool checksumOk = true;
};

// Inflates a payload recognised by its first bytes: 1F 8B 08 a gzip member (optional header
// fields skipped), "PK" 03 04 the first entry of a zip archive, anything else a zlib stream.
// Check values are compared, never enforced. Throws InflateError when the bytes are not such a
// stream, end before the stream does, or would inflate to more than maxSize bytes (the limit
// keeps a small hostile payload from filling the memory).
Inflated InflatePayload(std::string_view compressed, std::size_t maxSize);

}  // namespace jox
