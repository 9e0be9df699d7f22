#include "reports/engine/Deflate.h"

#include <zlib.h>

#include <memory>
#include <stdexcept>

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

Deflater::Deflater(int level) : stream_(std::make_unique<z_stream>()) {
  if (deflateInit(stream_.get(), level) != Z_OK) throw std::runtime_error(kFalha);
}

Deflater::~Deflater() { deflateEnd(stream_.get()); }

std::string Deflater::operator()(std::string_view data) {
  std::string out;
  (*this)(data, out);
  return out;
}

void Deflater::operator()(std::string_view data, std::string& out) {
  if (deflateReset(stream_.get()) != Z_OK) throw std::runtime_error(kFalha);
  out.resize(deflateBound(stream_.get(), static_cast<uLong>(data.size())));
  stream_->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream_->avail_in = static_cast<uInt>(data.size());
  stream_->next_out = reinterpret_cast<Bytef*>(out.data());
  stream_->avail_out = static_cast<uInt>(out.size());
  if (deflate(stream_.get(), Z_FINISH) != Z_STREAM_END) throw std::runtime_error(kFalha);
  out.resize(stream_->total_out);
}

}  // namespace jox
