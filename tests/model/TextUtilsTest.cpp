/*
 * Checks the text helpers: folding accents, searching, recognising Base64 and UTF-8, escaping,
 * padding, comparing and trimming. Tables of cases fix the expected results by hand. Where a fast
 * path could go wrong at some offset, sweeps move a changed byte or a sequence through the text
 * and compare the answer with a simple reference, such as the standard find or a lookup in the
 * alphabet.
 */
#include "model/TextUtils.h"

#include <gtest/gtest.h>

#include <string>

namespace jox {
namespace {

TEST(TextUtils, RemoveAccentsFoldsLatin1AndBlanksTheRest) {
  EXPECT_EQ(RemoveAccents("AÇÃO árvore ÊXITO"), "ACAO arvore EXITO");
  // Each character folds to exactly one, so the length in characters is kept: the sharp s gives a
  // single B, not two letters.
  EXPECT_EQ(RemoveAccents("ß Ø ø × ÷ Þ þ"), "B 0 0 x / b b");
  // Characters outside Latin-1 become one blank each; CR, LF and BS stay; TAB does not.
  EXPECT_EQ(RemoveAccents("a€b\tc\r\nd\b"), "a b c\r\nd\b");
}

TEST(TextUtils, FindFirstFindsWhatFindFinds) {
  const std::string doc =
      "<NFe xmlns=\"x\"><infNFe Id=\"NFe1\"><a>1</a><b>2</b></infNFe><Signature>"
      "<X>3</X></Signature></NFe><NFe><c/></NFe>";
  struct Caso {
    std::string_view marca;
    std::size_t de, posicao;
  };
  // The document has 110 bytes, with "</NFe>" at 89 and 104. A search from 90 must therefore skip
  // to 104, and one from 105 finds nothing. Starts at the end (110) or past it (200) give npos
  // rather than an error, and an empty mark is found where the search starts.
  const Caso casos[] = {
      {"</NFe>", 0, 89},
      {"</NFe>", 90, 104},
      {"</NFe>", 105, std::string::npos},
      {"</infNFe>", 0, 49},
      {"<Signature", 53, 58},
      {"<NFe", 1, 95},
      {"<NFe", 0, 0},
      {"</X>", 0, 73},
      {"</x>", 0, std::string::npos},
      {"<a>", 0, 33},
      {">", 60, 68},
      {"", 5, 5},
      {"</NFe>", 110, std::string::npos},
      {"</NFe>", 200, std::string::npos},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.marca) + " " + std::to_string(c.de));
    EXPECT_EQ(FindFirst(doc, c.marca, c.de), c.posicao);
  }

  // Every text one byte away from the document, every start: where find finds each mark.
  const char trocas[] = {'<', '/', 'N', 'F', 'e', '>', 'x', '\0', '\xFF'};
  const std::string_view marcas[] = {"</NFe>", "</infNFe>", "<Signature", "e>",
                                     "</X></Signature>", "<c/>", "=\"x\"><", "N"};
  for (std::size_t i = 0; i < doc.size(); ++i) {
    for (const char troca : trocas) {
      std::string texto = doc;
      texto[i] = troca;
      for (const std::string_view marca : marcas) {
        // The step of 7 gives the starts 0, 7, 14 up to 105, and their remainder modulo 8 changes
        // each time.
        for (std::size_t de = 0; de <= texto.size() + 1; de += 7) {
          SCOPED_TRACE(texto + " " + std::string(marca) + " " + std::to_string(de));
          ASSERT_EQ(FindFirst(texto, marca, de), std::string_view(texto).find(marca, de));
        }
      }
    }
  }
}

TEST(TextUtils, IsBase64TextTakesTheAlphabetOnly) {
  const struct {
    std::string_view texto;
    bool base64;
  } casos[] = {
      {"", false},
      {"QUJD", true},
      {"YWJjZA==", true},
      {"a+/9Zz0=", true},
      {"YWJj ZA==", false},
      {"YWJjZA==\n", false},
      {"YWJj-ZA_", false},
      {"MIIDdzCCAl+gAwIBAgIUQ8x/3yYo0o3aA5PV", true},
      {"MIIDdzCCAl+gAwIBAgIUQ8x/3yYo0o3aA5P\xC3\xA9", false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(IsBase64Text(c.texto), c.base64);
  }

  // Every byte at every place of a certificate's first characters.
  const std::string_view alfabeto =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/=";
  // These 46 characters are not a multiple of four, and the sweep below also puts "=" at every
  // place. Only the alphabet counts, not the length or where the padding stands.
  const std::string base = "MIIDdzCCAl+gAwIBAgIUQ8x/3yYo0o3aA5PVaT1Nq2Ew==";
  for (std::size_t i = 0; i < base.size(); ++i) {
    for (int byte = 0; byte < 256; ++byte) {
      std::string texto = base;
      texto[i] = static_cast<char>(byte);
      // The shorter length makes the changed byte the last one; the full length puts it among the
      // others.
      for (const std::size_t n : {i + 1, base.size()}) {
        const std::string_view parte = std::string_view(texto).substr(0, n);
        SCOPED_TRACE(std::to_string(i) + " " + std::to_string(byte) + " " + std::to_string(n));
        // The view of the alphabet leaves out the literal's terminator, so byte 0 is expected to
        // be refused.
        ASSERT_EQ(IsBase64Text(parte), alfabeto.find(static_cast<char>(byte)) != std::string::npos);
      }
    }
  }
}

TEST(TextUtils, XmlEscapeCoversTheFiveCharacters) {
  // The "&" of an entity just written must not be escaped again, and the apostrophe takes the
  // numeric form.
  EXPECT_EQ(XmlEscape("a&b<c>d\"e'f"), "a&amp;b&lt;c&gt;d&quot;e&#39;f");
}

TEST(TextUtils, PadLeftKeepsTheFirstCharactersOfALongerText) {
  EXPECT_EQ(PadLeft("12", 5), "00012");
  EXPECT_EQ(PadLeft("123456", 4), "1234");
  EXPECT_EQ(PadRight("ab", 4), "ab  ");
  // The width counts characters: this text has three in five bytes, so it gets one blank.
  EXPECT_EQ(PadLeft("ção", 4, ' '), " ção");
  EXPECT_EQ(IntToZeroPadded(7, 3), "007");
}

TEST(TextUtils, SameTextIgnoresCaseOfAsciiAndLatin1Only) {
  EXPECT_TRUE(SameText("2b", "2B"));
  EXPECT_TRUE(SameText("ação", "AÇÃO"));
  // Blanks count in the comparison; nothing is trimmed first.
  EXPECT_FALSE(SameText(" 1", "1"));
  EXPECT_FALSE(SameText("1", "11"));
  EXPECT_EQ(UpperCase("çé"), "ÇÉ");
}

TEST(TextUtils, Utf8Helpers) {
  EXPECT_EQ(Utf8Length("ação"), 4u);
  // The start counts characters from zero, so 1 skips the "a", and 2 is a count of characters, not
  // an end.
  EXPECT_EQ(Utf8Mid("ação", 1, 2), "çã");
  EXPECT_EQ(Trim("  a b \t\r\n"), "a b");
  EXPECT_EQ(OnlyNumbers("12.345/0001-x9"), "1234500019");
  EXPECT_EQ(ReplaceAll("a&&b&&", "&&", "&"), "a&b&");
  std::size_t pos = 0;
  EXPECT_EQ(Utf8Next("\xC3", pos), U'\uFFFD');  // truncated sequence
}

// Bytes up to the blank (controls included) go at both ends, none inside; the view lies in the
// text itself.
TEST(TextUtils, DeclaresUtf8LooksForEncodingThenUtf8WithinFiftyCharacters) {
  std::string acentos;
  for (int i = 0; i < 20; ++i) acentos += "\xC3\xA9";  // 20 characters, 40 bytes
  struct Caso {
    std::string texto;
    // The answers expected when the limit of fifty counts characters (the default) and when it
    // counts bytes (second argument true).
    bool porCaracteres, porBytes;
  };
  // Both words must lie inside the limit, in that order: a "utf-8" before "encoding" does not
  // count. In the ISO-8859-1 case the later "utf-8" ends at character 51, just outside. After the
  // twenty accents it ends at character 36 but at byte 56, so the two ways of counting disagree.
  const Caso casos[] = {
      {R"(<?xml version="1.0" encoding="UTF-8"?><NFe/>)", true, true},
      {R"(<?XML VERSION="1.0" ENCODING="utf-8"?>)", true, true},
      {R"(<?xml version="1.0" encoding="ISO-8859-1"?><a>utf-8</a>)", false, false},
      {R"(<?xml version="1.0"?><a>utf-8</a>)", false, false},
      {R"(<a>utf-8</a><?xml encoding="x"?>)", false, false},
      // "utf-8" ends at character 51.
      {std::string(16, ' ') + R"(<?xml version="1.0" encoding="utf-8"?>)", false, false},
      // Ends at character 50.
      {std::string(15, ' ') + R"(<?xml version="1.0" encoding="utf-8"?>)", true, true},
      // 37 characters in 57 bytes.
      {acentos + R"( encoding="utf-8")", true, false},
      {"", false, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(DeclaresUtf8(c.texto), c.porCaracteres);
    EXPECT_EQ(DeclaresUtf8(c.texto, true), c.porBytes);
  }
}

TEST(TextUtils, TrimTakesBlanksAndControlsAtBothEnds) {
  struct Caso {
    std::string texto;
    std::string aparado;
  };
  // DEL (0x7F) lies above the blank and stays. The bytes of "ç" are negative where char is signed,
  // so a plain signed comparison with the blank would wrongly cut them. One literal is split so
  // that the "a" is not read as part of the hex escape.
  const Caso casos[] = {{"", ""},
                        {" \t\r\n", ""},
                        {"a", "a"},
                        {" \x01" "a b\x1f ", "a b"},
                        {"\x7f a \x7f", "\x7f a \x7f"},
                        {"ção ", "ção"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(Trim(c.texto), c.aparado);
    const std::string_view vista = TrimView(c.texto);
    EXPECT_EQ(vista, c.aparado);
    // Holds for empty results too: the view must still point into the text, not be a default one
    // with a null pointer.
    EXPECT_TRUE(vista.data() >= c.texto.data() &&
                vista.data() + vista.size() <= c.texto.data() + c.texto.size());
  }
}

// Long ASCII runs are checked eight bytes at a time: a sequence placed at every offset around
// those steps must be judged as it is alone.
TEST(TextUtils, IsValidUtf8JudgesASequenceAtAnyOffsetInAsciiText) {
  struct Caso {
    std::string sequencia;
    bool valida;
  };
  const Caso casos[] = {
      {"\xC3\xA7", true},          // ç
      {"\xE2\x82\xAC", true},      // €
      {"\xF0\x9F\x98\x80", true},  // U+1F600
      {"\x80", false},             // a continuation byte alone
      {"\xC3", false},             // cut short
      {"\xC0\xAF", false},         // overlong "/"
      {"\xED\xA0\x80", false},     // a surrogate
      {"\xFF", false},
  };
  // Up to 17 bytes before the sequence cover two whole steps of eight and one more. With 7, the
  // lead byte of "ç" is the last of the first step and its continuation opens the second.
  for (const Caso& c : casos)
    for (std::size_t antes = 0; antes <= 17; ++antes)
      for (std::size_t depois : {0u, 1u, 9u}) {
        // With nothing after it a cut sequence meets the end of the text, with one "b" it meets a
        // byte that does not continue it, and nine leave room for another step.
        const std::string texto = std::string(antes, 'a') + c.sequencia + std::string(depois, 'b');
        // The two checks must agree. Valid text comes back unchanged, while each invalid case
        // holds a byte of 0x80 or above, which grows to several bytes when converted from
        // Windows-1252, so the result cannot equal the input.
        EXPECT_EQ(IsValidUtf8(texto), c.valida) << antes << " " << depois;
        // Windows-1252 text is read as such: its bytes are never taken as UTF-8.
        EXPECT_EQ(TextFileBytesToUtf8(texto) == texto, c.valida) << antes << " " << depois;
      }
  // Exactly eight steps of eight, with no bytes left over for a slower tail.
  EXPECT_TRUE(IsValidUtf8(std::string(64, 'x')));
  EXPECT_TRUE(IsValidUtf8(""));
}

}  // namespace
}  // namespace jox
