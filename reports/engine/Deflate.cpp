#include "reports/engine/Deflate.h"

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "reports/engine/Adler32.h"

namespace jox {

namespace {

constexpr char kFalha[] = "Falha ao compactar o PDF";

}  // namespace

std::string Deflate(const std::string& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK)
    throw std::runtime_error(kFalha);
  out.resize(size);
  return out;
}

namespace {

// The two bytes zlib puts before a stream of the level: a 32 kB window, the level's class and
// the check bits.
std::uint16_t CabecalhoZlib(int level) {
  if (level == Z_DEFAULT_COMPRESSION) level = 6;
  const unsigned classe = level < 2 ? 0 : level < 6 ? 1 : level == 6 ? 2 : 3;
  unsigned cabecalho = (Z_DEFLATED + (7 << 4)) << 8 | classe << 6;
  cabecalho += 31 - cabecalho % 31;
  return static_cast<std::uint16_t>(cabecalho);
}

}  // namespace

// A raw stream between the header and the checksum zlib would write: the same bytes, with the
// checksum taken by Adler32, where zlib's own is a tenth of the compression's time.
Deflater::Deflater(int level)
    : stream_(std::make_unique<z_stream>()), cabecalho_(CabecalhoZlib(level)) {
  if (deflateInit2(stream_.get(), level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error(kFalha);
}

Deflater::~Deflater() { deflateEnd(stream_.get()); }

std::string Deflater::operator()(std::string_view data) {
  std::string out;
  out.resize((*this)(data, out).size());
  return out;
}

std::string_view Deflater::operator()(std::string_view data, std::string& buffer) {
  if (deflateReset(stream_.get()) != Z_OK) throw std::runtime_error(kFalha);
  const std::size_t bound = 2 + deflateBound(stream_.get(), static_cast<uLong>(data.size())) + 4;
  // Grown only: filling it with zeros for every stream would cost a tenth of compressing it.
  if (buffer.size() < bound) buffer.resize(std::max(bound, 2 * buffer.size()));
  buffer[0] = static_cast<char>(cabecalho_ >> 8);
  buffer[1] = static_cast<char>(cabecalho_ & 0xFF);
  stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream_->avail_in = static_cast<uInt>(data.size());
  stream_->next_out = reinterpret_cast<Bytef*>(buffer.data() + 2);
  stream_->avail_out = static_cast<uInt>(buffer.size() - 2 - 4);
  if (deflate(stream_.get(), Z_FINISH) != Z_STREAM_END) throw std::runtime_error(kFalha);
  std::size_t n = 2 + stream_->total_out;
  const std::uint32_t soma = Adler32(1, data);
  for (int shift = 24; shift >= 0; shift -= 8)
    buffer[n++] = static_cast<char>((soma >> shift) & 0xFF);
  return {buffer.data(), n};
}

}  // namespace jox
