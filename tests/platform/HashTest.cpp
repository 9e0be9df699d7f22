/*
 * Checks the digest, hex and Base64 helpers against published vectors, then by round trips and by
 * input that Base64Decode must refuse. Digests are compared through ToHex, so a fault in either
 * step shows up here.
 */
#include "platform/Hash.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

// FIPS 180 examples and RFC 4648 test vectors.
TEST(Hash, DigestsMatchPublishedVectors) {
  EXPECT_EQ(ToHex(Sha1("abc")), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(ToHex(Sha256("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(ToHex(Sha1("")), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(ToHex(Sha1("abc"), true), "A9993E364706816ABA3E25717850C26C9CD0D89D");
}

TEST(Hash, Base64RoundTripsRfc4648Vectors) {
  // Lengths 0 to 6 go twice through the padding cases: one byte left over gives "==", two give
  // "=", none gives no padding.
  const std::pair<const char*, const char*> cases[] = {
      {"", ""},          {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}};
  for (const auto& [plain, coded] : cases) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(Base64Encode(plain), coded);
    EXPECT_EQ(Base64Decode(coded), plain);
  }
}

TEST(Hash, Base64DecodeToleratesLineBreaksAndKeepsBinary) {
  EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy\n"), "foobar");
  // The explicit length keeps the leading zero byte, which would otherwise end the literal and
  // leave an empty string.
  std::string binary("\0\xff\x10", 3);
  EXPECT_EQ(Base64Decode(Base64Encode(binary)), binary);
  // Three characters do not make a full group of four, and '*' is outside the alphabet; unlike
  // line breaks, neither is skipped.
  EXPECT_THROW(Base64Decode("Zm9"), std::invalid_argument);
  EXPECT_THROW(Base64Decode("Zm9*"), std::invalid_argument);
}

}  // namespace
}  // namespace jox
