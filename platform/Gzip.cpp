/*
 * Unpacks a compressed payload in memory, whether its wrapping is gzip, zip or zlib.
 * InflatePayload picks the reader by the first bytes; the reader steps over its header, has
 * inflateRaw unpack the deflate data, and uses the count of bytes consumed to find the check value
 * behind them. A mismatch there only clears `checksumOk`, while a bad header, truncated data or an
 * exceeded limit throws InflateError. The small integer readers test no bounds, so their callers
 * check the size first.
 */
#include "platform/Gzip.h"

#include <zlib.h>

#include <climits>
#include <cstdint>
#include <memory>

namespace jox {
namespace {

// Frees zlib's inner state on return and on throw alike; the z_stream itself lives on the stack
// and is not deleted.
struct InflateEnd {
  void operator()(z_stream* zs) const { inflateEnd(zs); }
};

// The cast keeps bytes above 0x7F positive: where char is signed, 0x8B would otherwise widen to
// 0xFFFFFF8B and spoil the shifts and ORs built on it.
std::uint8_t byteAt(std::string_view s, std::size_t i) {
  return static_cast<std::uint8_t>(s[i]);
}

std::uint32_t le16(std::string_view s, std::size_t i) {
  return byteAt(s, i) | static_cast<std::uint32_t>(byteAt(s, i + 1)) << 8;
}

// Low half first: the bytes 50 4B 03 04 give 0x4B50 and 0x0403, joined as 0x04034B50.
std::uint32_t le32(std::string_view s, std::size_t i) {
  return le16(s, i) | le16(s, i + 2) << 16;
}

std::uint32_t be32(std::string_view s, std::size_t i) {
  return static_cast<std::uint32_t>(byteAt(s, i)) << 24 |
         static_cast<std::uint32_t>(byteAt(s, i + 1)) << 16 |
         static_cast<std::uint32_t>(byteAt(s, i + 2)) << 8 | byteAt(s, i + 3);
}

// A whole number of MiB is told as such: 10485760 gives "10 MiB", 1000 gives "1000 bytes".
[[noreturn]] void throwLimit(std::size_t maxSize) {
  constexpr std::size_t kMiB = 1024 * 1024;
  const std::string limite = maxSize % kMiB == 0 && maxSize > 0
                                 ? std::to_string(maxSize / kMiB) + " MiB"
                                 : std::to_string(maxSize) + " bytes";
  throw InflateError("O conteúdo descompactado excede o limite de " + limite + ".", true);
}

[[noreturn]] void throwIncomplete() {
  throw InflateError("Dados compactados incompletos.");
}

// Inflates the raw deflate stream at the start of `in` into `out`; returns how many bytes of
// `in` the stream took, so the caller finds the trailer after it.
std::size_t inflateRaw(std::string_view in, std::string& out, std::size_t maxSize) {
  // `avail_in` is a uInt, so a longer input would be silently cut by the cast below.
  if (in.size() > UINT_MAX) throw InflateError("Dados compactados grandes demais.");
  z_stream zs{};
  // Negative window bits ask zlib for raw deflate: it expects no header and checks no trailer,
  // which is left to the callers.
  if (inflateInit2(&zs, -MAX_WBITS) != Z_OK)
    throw InflateError(std::string("Falha ao iniciar a descompactação: ") +
                       (zs.msg ? zs.msg : "sem memória"));
  std::unique_ptr<z_stream, InflateEnd> guard(&zs);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  zs.avail_in = static_cast<uInt>(in.size());
  unsigned char buffer[64 * 1024];
  for (;;) {
    zs.next_out = buffer;
    zs.avail_out = sizeof buffer;
    const int rc = inflate(&zs, Z_NO_FLUSH);
    const std::size_t produced = sizeof buffer - zs.avail_out;
    // Tested before appending, so `out`, empty at the start, never passes `maxSize` and the
    // subtraction cannot wrap. Output of exactly `maxSize` bytes is accepted.
    if (produced > maxSize - out.size()) throwLimit(maxSize);
    out.append(reinterpret_cast<const char*>(buffer), produced);
    if (rc == Z_STREAM_END) return zs.total_in;
    // The output buffer is empty at each turn, so a lack of progress means the input ran out
    // before the stream's end.
    if (rc == Z_BUF_ERROR || (rc == Z_OK && zs.avail_in == 0 && produced == 0)) throwIncomplete();
    if (rc != Z_OK)
      throw InflateError(std::string("Dados compactados inválidos: ") +
                         (zs.msg ? zs.msg : zError(rc)));
  }
}

// The first call, with Z_NULL, gives the starting value; the _z variants take a size_t length, so
// large data are not cut to 32 bits.
std::uint32_t crc32Of(std::string_view data) {
  return static_cast<std::uint32_t>(
      crc32_z(crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

std::uint32_t adler32Of(std::string_view data) {
  return static_cast<std::uint32_t>(
      adler32_z(adler32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
}

Inflated inflateGzip(std::string_view in, std::size_t maxSize) {
  constexpr std::uint8_t kFhcrc = 0x02, kFextra = 0x04, kFname = 0x08, kFcomment = 0x10;
  if (in.size() < 10) throw InflateError("Cabeçalho gzip incompleto.");
  const std::uint8_t flags = byteAt(in, 3);
  std::size_t pos = 10;
  // The optional fields come in a fixed order: extra (a two-byte length, then that many bytes),
  // name, comment, header CRC. Each moves `pos` to where the next begins.
  if (flags & kFextra) {
    if (in.size() < pos + 2) throw InflateError("Cabeçalho gzip incompleto.");
    pos += 2 + le16(in, pos);
  }
  for (std::uint8_t campo : {kFname, kFcomment}) {
    if (!(flags & campo)) continue;
    const std::size_t fim = pos < in.size() ? in.find('\0', pos) : std::string_view::npos;
    if (fim == std::string_view::npos) throw InflateError("Cabeçalho gzip incompleto.");
    pos = fim + 1;
  }
  if (flags & kFhcrc) pos += 2;
  // Catches an extra field or header CRC that runs past the end, since neither jump was tested; it
  // also keeps substr from throwing out_of_range.
  if (pos > in.size()) throw InflateError("Cabeçalho gzip incompleto.");

  Inflated result;
  const std::size_t fim = pos + inflateRaw(in.substr(pos), result.data, maxSize);
  // The size test comes first so that le32 stays inside the input. The stored length is modulo
  // 2^32, hence the cast.
  result.checksumOk = in.size() - fim >= 8 && le32(in, fim) == crc32Of(result.data) &&
                      le32(in, fim + 4) == static_cast<std::uint32_t>(result.data.size());
  return result;
}

Inflated inflateZipEntry(std::string_view in, std::size_t maxSize) {
  constexpr std::uint32_t kDataDescriptor = 0x0800;  // sizes and CRC follow the data
  constexpr std::uint32_t kDescriptorSignature = 0x08074B50;
  if (in.size() < 30) throw InflateError("Cabeçalho zip incompleto.");
  const std::uint32_t flags = le16(in, 6);
  const std::uint32_t method = le16(in, 8);
  std::uint32_t crc = le32(in, 14);
  const std::uint32_t compressedSize = le32(in, 18);
  // The fixed 30 bytes are followed by the name and the extra field: a name of 8 and no extra put
  // the data at 38.
  const std::size_t pos = 30 + le16(in, 26) + le16(in, 28);
  if (pos > in.size()) throw InflateError("Cabeçalho zip incompleto.");

  Inflated result;
  std::size_t fim;
  // Deflate marks its own end, so the header's compressed size is not needed here; a stored entry
  // has no such mark and depends on it.
  if (method == 8) {
    fim = pos + inflateRaw(in.substr(pos), result.data, maxSize);
  } else if (method == 0) {
    if (flags & kDataDescriptor)
      throw InflateError("Entrada zip armazenada sem tamanho no cabeçalho.");
    if (compressedSize > in.size() - pos) throwIncomplete();
    if (compressedSize > maxSize) throwLimit(maxSize);
    result.data.assign(in.substr(pos, compressedSize));
    fim = pos + compressedSize;
  } else {
    throw InflateError("Método de compactação zip não suportado (" + std::to_string(method) + ").");
  }
  bool temCrc = true;
  if (flags & kDataDescriptor) {
    std::size_t d = fim;
    // The descriptor's signature is optional. With or without it the CRC comes first, and the
    // sizes after it are not read.
    if (in.size() - d >= 4 && le32(in, d) == kDescriptorSignature) d += 4;
    temCrc = in.size() - d >= 4;
    if (temCrc) crc = le32(in, d);
  }
  result.checksumOk = temCrc && crc == crc32Of(result.data);
  return result;
}

Inflated inflateZlib(std::string_view in, std::size_t maxSize) {
  if (in.size() < 2) throw InflateError("Cabeçalho zlib incompleto.");
  const std::uint32_t cmf = byteAt(in, 0), flg = byteAt(in, 1);
  // The two bytes, read as one big-endian number, must divide by 31: 78 9C is 30876, or 31 times
  // 996. The high half of the first is the window size, at most 7 (32 KiB).
  if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || (cmf << 8 | flg) % 31 != 0)
    throw InflateError("Cabeçalho zlib inválido.");
  if (flg & 0x20) throw InflateError("Stream zlib com dicionário predefinido não suportado.");
  Inflated result;
  const std::size_t fim = 2 + inflateRaw(in.substr(2), result.data, maxSize);
  // Adler-32 is stored high byte first, unlike gzip's and zip's values.
  result.checksumOk = in.size() - fim >= 4 && be32(in, fim) == adler32Of(result.data);
  return result;
}

}  // namespace

// Zlib has no fixed signature, so it is the fallback: unrecognised bytes go to inflateZlib, whose
// header test refuses most of them, and an empty payload fails there as an incomplete header.
Inflated InflatePayload(std::string_view compressed, std::size_t maxSize) {
  const auto starts = [&](std::string_view magic) { return compressed.starts_with(magic); };
  if (starts(std::string_view("\x1F\x8B\x08", 3))) return inflateGzip(compressed, maxSize);
  if (starts(std::string_view("PK\x03\x04", 4))) return inflateZipEntry(compressed, maxSize);
  return inflateZlib(compressed, maxSize);
}

}  // namespace jox
