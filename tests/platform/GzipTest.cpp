/*
 * Checks InflatePayload, which receives compressed bytes whose form it has to recognise for
 * itself, plus a size limit, and returns the text with a checksumOk flag. The inputs are hex
 * vectors of one short text in gzip, zlib and zip form, turned into bytes by FromHex. The tests
 * separate two outcomes: a wrong or missing check value still gives the data with the flag false,
 * while broken, unknown or oversized input throws InflateError with an exact Portuguese message.
 */
#include "platform/Gzip.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Takes two digits at a time, so "1f8b" gives the bytes 1F and 8B. A last odd digit is dropped
// without notice, and a pair that does not start with a hex digit makes std::stoi throw.
std::string FromHex(std::string_view hex) {
  std::string out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<char>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

// It is 19 bytes long, the 13000000 (little-endian) that ends the gzip vectors. Changing the text
// means making every vector again.
constexpr std::string_view kTexto = "<resNFe>ok</resNFe>";
// Far above the size of the text, so the limit plays no part outside the test that is about it.
constexpr std::size_t kLimite = 16 * 1024 * 1024;

// Vectors made with python3 from kTexto:
//   gzip.compress(data, mtime=0); GzipFile(filename="doc.xml", mtime=0); zlib.compress(data, 9),
//   zlib.compress(data), zlib.compress(data, 1); zipfile with entries a.xml (kTexto) and
//   b.xml ("second"), deflated and stored.
constexpr std::string_view kGzip =
    "1f8b0800000000000203b3294a2df6734bb5cbcfb6d187320128c39a8b13000000";
// The stored file name has no fixed length, so the start of the deflate data has to be found by
// reading past the name's ending zero.
constexpr std::string_view kGzipComNome =
    "1f8b08080000000002ff646f632e786d6c00b3294a2df6734bb5cbcfb6d187320128c39a8b13000000";
// The three zlib vectors differ just in their second byte: the deflate data and the Adler-32 are
// the same.
constexpr std::string_view kZlib9 = "78dab3294a2df6734bb5cbcfb6d187320142330684";
constexpr std::string_view kZlib6 = "789cb3294a2df6734bb5cbcfb6d187320142330684";
constexpr std::string_view kZlib1 = "7801b3294a2df6734bb5cbcfb6d187320142330684";
// A second entry follows the first in both archives, so a match with kTexto also shows that
// reading stops where the first entry ends.
constexpr std::string_view kZipDeflate =
    "504b03041400000008000000215028c39a8b0f0000001300000005000000612e786d6cb3294a2df6734bb5cbcf"
    "b6d1873201504b03041400000008000000215069111fb6080000000600000005000000622e786d6c2b4e4dcecf"
    "4b0100504b010214031400000008000000215028c39a8b0f000000130000000500000000000000000000008001"
    "00000000612e786d6c504b010214031400000008000000215069111fb608000000060000000500000000000000"
    "00000000800132000000622e786d6c504b05060000000002000200660000005d0000000000";
constexpr std::string_view kZipStored =
    "504b03041400000000000000215028c39a8b130000001300000005000000612e786d6c3c7265734e46653e6f6b"
    "3c2f7265734e46653e504b03041400000000000000215069111fb6060000000600000005000000622e786d6c73"
    "65636f6e64";
// Raw deflate of kTexto (python3 compressobj(9, DEFLATED, -15)), its CRC-32 8b9ac328 and
// length 19; a gzip header with FEXTRA ("abc"), FCOMMENT ("hi") and FHCRC is put in front by hand.
constexpr std::string_view kDeflateBruto = "b3294a2df6734bb5cbcfb6d1873201";
// Built during static initialisation, before main runs, so a bad digit here would end the whole
// test program rather than fail one test.
const std::string kGzipCamposOpcionais = FromHex(
                                             "1f8b0816"
                                             "00000000"
                                             "00ff"
                                             "0300616263"
                                             "686900"
                                             "abcd") +
                                         FromHex(kDeflateBruto) +
                                         FromHex(
                                             "28c39a8b"
                                             "13000000");

TEST(Gzip, InflatesEveryFormRecognisedByItsFirstBytes) {
  struct Caso {
    const char* nome;
    std::string dados;
  };
  const Caso casos[] = {
      {"gzip", FromHex(kGzip)},
      {"gzip com nome", FromHex(kGzipComNome)},
      {"gzip com extra, comentário e CRC do cabeçalho", kGzipCamposOpcionais},
      {"zlib 78 DA", FromHex(kZlib9)},
      {"zlib 78 9C", FromHex(kZlib6)},
      {"zlib 78 01", FromHex(kZlib1)},
      {"zip deflate, primeira entrada", FromHex(kZipDeflate)},
      {"zip armazenado, primeira entrada", FromHex(kZipStored)},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const Inflated r = InflatePayload(c.dados, kLimite);
    EXPECT_EQ(r.data, kTexto);
    // The flag is checked next to the data because InflatePayload does not throw on a mismatch;
    // comparing the data alone would miss it.
    EXPECT_TRUE(r.checksumOk);
  }
}

TEST(Gzip, WrongCheckValueStillInflatesAndIsFlagged) {
  struct Caso {
    const char* nome;
    std::string dados;
    std::size_t byteAlterado;  // from the end
  };
  const Caso casos[] = {
      {"gzip CRC-32", FromHex(kGzip), 8},
      {"gzip tamanho", FromHex(kGzip), 1},
      {"zlib Adler-32", FromHex(kZlib6), 1},
      {"zip CRC-32 do cabeçalho", FromHex(kZipStored), 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::string dados = c.dados;
    // Zero marks the zip case, whose CRC-32 stands in the header at a fixed offset from the start.
    // The other values count back from the end: in the 33 bytes of kGzip, 8 reaches index 25, the
    // first byte of the CRC-32, and 1 reaches index 32, the last byte of the length.
    if (c.byteAlterado == 0)
      dados[14] ^= 0x01;  // CRC-32 of the local header of the first zip entry
    else
      dados[dados.size() - c.byteAlterado] ^= 0x01;
    const Inflated r = InflatePayload(dados, kLimite);
    EXPECT_EQ(r.data, kTexto);
    EXPECT_FALSE(r.checksumOk);
  }
  // A gzip member cut right after its deflate data has no trailer to check.
  std::string semTrailer = FromHex(kGzip);
  semTrailer.resize(semTrailer.size() - 8);
  const Inflated r = InflatePayload(semTrailer, kLimite);
  EXPECT_EQ(r.data, kTexto);
  EXPECT_FALSE(r.checksumOk);
}

TEST(Gzip, RefusesBrokenOrUnknownDataWithPortugueseMessages) {
  // Ten bytes of header and six of deflate data: the header is whole, so the error has to come
  // from the inflating.
  std::string cortado = FromHex(kGzip).substr(0, 16);
  struct Caso {
    const char* nome;
    std::string dados;
    const char* mensagem;
  };
  // Input with neither a gzip nor a zip signature, empty input included, is expected to fail with
  // the zlib header messages.
  const Caso casos[] = {
      {"vazio", "", "Cabeçalho zlib incompleto."},
      {"texto comum", "<resNFe>", "Cabeçalho zlib inválido."},
      {"gzip cortado no deflate", cortado, "Dados compactados incompletos."},
      {"gzip só com o cabeçalho", FromHex("1f8b0808000000000003646f63"),
       "Cabeçalho gzip incompleto."},
      {"zip com método desconhecido",
       FromHex("504b0304"
               "1400"
               "0000"
               "0e00"
               "0000"
               "2150"
               "00000000"
               "00000000"
               "00000000"
               "0000"
               "0000"),
       "Método de compactação zip não suportado (14)."},
      // 78 9C followed by a block of the reserved type 11.
      {"deflate inválido", FromHex("789cff"), "Dados compactados inválidos: invalid block type"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_THAT([&] { InflatePayload(c.dados, kLimite); },
                ThrowsMessage<InflateError>(StrEq(c.mensagem)));
  }
}

TEST(Gzip, InflatedSizeIsCappedAtTheLimit) {
  // 1 MiB and one byte of zeros, compressed by zlib itself in gzip form.
  const std::string zeros(1024 * 1024 + 1, '\0');
  // compressBound is meant for the zlib wrapper; the extra 32 bytes leave room for the larger gzip
  // header and trailer, so that a single deflate call can finish.
  std::string gz(compressBound(zeros.size()) + 32, '\0');
  z_stream zs{};
  // Adding 16 to the window bits makes zlib write a gzip wrapper instead of its own.
  ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
  zs.avail_in = static_cast<uInt>(zeros.size());
  zs.next_out = reinterpret_cast<Bytef*>(gz.data());
  zs.avail_out = static_cast<uInt>(gz.size());
  ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
  gz.resize(zs.total_out);
  deflateEnd(&zs);

  // The limit is inclusive: 1048577 bytes pass with a limit of 1048577 and fail with 1048576,
  // which the message gives as 1 MiB. A limit of 1000 is told in bytes.
  EXPECT_EQ(InflatePayload(gz, zeros.size()).data, zeros);
  EXPECT_THAT(
      [&] { InflatePayload(gz, zeros.size() - 1); },
      ThrowsMessage<InflateError>(StrEq("O conteúdo descompactado excede o limite de 1 MiB.")));
  EXPECT_THAT([&] { InflatePayload(gz, 1000); },
              ThrowsMessage<InflateError>(
                  StrEq("O conteúdo descompactado excede o limite de 1000 bytes.")));
}

}  // namespace
}  // namespace jox
