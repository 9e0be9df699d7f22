#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

struct z_stream_s;

namespace jox {

// zlib stream of the bytes (the PDF FlateDecode filter). Throws std::runtime_error on failure.
std::string Deflate(const std::string& data, int level);

// The same for many streams in a row (the pages of a document): one compressor reset between
// streams, rather than a new one, with its tables, for each.
class Deflater {
 public:
  explicit Deflater(int level);
  ~Deflater();
  Deflater(const Deflater&) = delete;
  Deflater& operator=(const Deflater&) = delete;

  std::string operator()(std::string_view data);
  // The same into `buffer`, whose memory is kept from call to call and never cleared: the
  // stream is the view returned, valid until the buffer's next use.
  std::string_view operator()(std::string_view data, std::string& buffer);

 private:
  std::unique_ptr<z_stream_s> stream_;
  std::uint16_t cabecalho_;
};

}  // namespace jox
