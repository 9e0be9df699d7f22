#include "reports/engine/Deflate.h"

#include <zlib.h>

#include <stdexcept>

namespace jox {

std::string Deflate(const std::string& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                level) != Z_OK)
    throw std::runtime_error("Falha ao compactar o PDF");
  out.resize(size);
  return out;
}

}  // namespace jox
