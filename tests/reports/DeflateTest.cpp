/*
 * Holds the project's Deflater and Adler32 to the output of zlib itself. Streams are compared byte
 * for byte, first with fixed hexadecimal strings and then with what compress2 gives for the same
 * data and level, and are also inflated back. The checksum is compared with zlib's over many
 * lengths, offsets and starting values. Inputs are generated the same way on each run, so a
 * failure can be repeated.
 */
#include "reports/engine/Deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>

#include "reports/engine/Adler32.h"

namespace jox {
namespace {

// Reads each byte as unsigned, since a negative char would index before the digits; the high half
// comes first, so byte 0x9C gives 9c.
std::string Hex(std::string_view bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 0xF]);
  }
  return out;
}

// compress2 takes size as the room available, here zlib's worst case, and sets it to the length
// written, to which the string is then cut.
std::string Zlib(const std::string& data, int level) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()),
                      level),
            Z_OK);
  out.resize(size);
  return out;
}

// Keeps the low byte of each generator output; the standard fixes the sequence of mt19937_64, so a
// seed names the same data everywhere.
std::string Aleatorio(std::size_t n, std::uint64_t semente) {
  std::mt19937_64 gerador(semente);
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(gerador());
  return out;
}

// A page's content as the PDF writer makes it: long runs of like operators and numbers.
std::string Pagina() {
  // Line i = 100, for instance, reads 130.3 114 m 731 114 l.
  std::string out = "0.75 0 0 -0.75 0 842.25 cm\n";
  for (int i = 0; i < 6000; ++i)
    out += std::to_string(30 + i % 700) + "." + std::to_string(i % 97) + " " +
           std::to_string(100 + i / 7) + " m " + std::to_string(740 - i % 13) + " " +
           std::to_string(100 + i / 7) + " l\n";
  return out;
}

TEST(Deflater, WritesTheStreamZlibWritesAtEachLevel) {
  // python3: zlib.compress(b"<resNFe>ok</resNFe>", level), as in the gzip reader's tests.
  const struct {
    int level;
    const char* stream;
  } casos[] = {
      {1, "7801b3294a2df6734bb5cbcfb6d187320142330684"},
      {6, "789cb3294a2df6734bb5cbcfb6d187320142330684"},
      {Z_DEFAULT_COMPRESSION, "789cb3294a2df6734bb5cbcfb6d187320142330684"},
      {9, "78dab3294a2df6734bb5cbcfb6d187320142330684"},
  };
  // One deflater serves both calls, with the caller's buffer and without, so the second also shows
  // that the first left no state behind.
  for (const auto& c : casos) {
    Deflater deflater(c.level);
    std::string buffer;
    EXPECT_EQ(Hex(deflater("<resNFe>ok</resNFe>", buffer)), c.stream) << c.level;
    EXPECT_EQ(Hex(deflater("<resNFe>ok</resNFe>")), c.stream) << c.level;
  }
}

TEST(Deflater, EachStreamOfABufferKeptFromCallToCallIsZlibsOwn) {
  // Long before short: what a longer stream left in the buffer must not show in the next.
  const std::string entradas[] = {Pagina(), "", "BT\n/F1 12 Tf\nET\n", Aleatorio(100000, 1),
                                  Pagina().substr(0, 4099)};
  for (int level : {1, 2, 6}) {
    Deflater deflater(level);
    std::string buffer;
    for (const std::string& entrada : entradas) {
      const std::string_view stream = deflater(entrada, buffer);
      ASSERT_EQ(std::string(stream), Zlib(entrada, level)) << level << " " << entrada.size();
      // Goes in as the exact room allowed, so a stream that inflates to more fails, and comes back
      // as the length written.
      uLongf tamanho = static_cast<uLongf>(entrada.size());
      std::string volta(entrada.size() + 1, '\0');
      ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(volta.data()), &tamanho,
                           reinterpret_cast<const Bytef*>(stream.data()),
                           static_cast<uLong>(stream.size())),
                Z_OK);
      EXPECT_EQ(volta.substr(0, tamanho), entrada);
    }
  }
}

TEST(Adler32, KnownValuesAndZlibsOwnOverEveryLength) {
  // No bytes leave the starting value as it was.
  EXPECT_EQ(Adler32(1, ""), 1u);
  // The worked example of the checksum's description.
  EXPECT_EQ(Adler32(1, "Wikipedia"), 0x11E60398u);
  // 5552 is the most bytes zlib sums before it must reduce, or 32 bits could overflow.
  const std::string aleatorio = Aleatorio(3 * 5552 + 200, 2);
  // Every byte 0xFF: the largest sums, over several of the intervals between reductions.
  const std::string cheio(3 * 5552 + 200, '\xFF');
  // Lengths on and beside 16, 32, 64 and multiples of 5552, where code working in blocks passes to
  // its remainder.
  const std::size_t tamanhos[] = {1,
                                  15,
                                  16,
                                  31,
                                  32,
                                  33,
                                  63,
                                  64,
                                  65,
                                  5551,
                                  5552,
                                  5553,
                                  5552 + 32,
                                  2 * 5552 + 31,
                                  3 * 5552 + 199};
  for (const std::string* dados : {&aleatorio, &cheio}) {
    for (std::size_t inicio : {0, 1, 7}) {
      for (std::size_t n : tamanhos) {
        // substr stops at the end of the data: from 7, the longest length gives 16849 bytes
        // instead of 16855. Both sums use the part's real size.
        const std::string_view parte = std::string_view(*dados).substr(inicio, n);
        // 0xFFF0 is 65520, the largest remainder modulo 65521, so the second value starts both
        // halves at their highest.
        for (std::uint32_t anterior : {1u, 0xFFF0FFF0u, 0x12345678u}) {
          const auto esperado = static_cast<std::uint32_t>(
              adler32(anterior, reinterpret_cast<const Bytef*>(parte.data()),
                      static_cast<uInt>(parte.size())));
          EXPECT_EQ(Adler32(anterior, parte), esperado) << n << " " << inicio << " " << anterior;
        }
      }
    }
  }
}

}  // namespace
}  // namespace jox
