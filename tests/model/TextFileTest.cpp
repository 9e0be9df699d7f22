/*
 * Checks the text file layer on bytes built in the tests: decoding and encoding, splitting and
 * joining lines, and reading and writing real files. The conversions run on literals, while the
 * file tests work in a temporary folder and compare results with raw bytes handled by the support
 * helpers. Failures to read or write are expected as EFile exceptions.
 */
#include "model/TextFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "model/TextUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {
namespace fs = std::filesystem;

TEST(TextFile, DecodesByTheBytesItFinds) {
  struct Caso {
    std::string bytes;
    std::string texto;
    TextEncoding encoding;
  };
  // In the first case E7 has no continuation byte after it, so the text is not UTF-8 and decodes
  // as Windows-1252, where 0x80 is the euro sign. Plain ASCII must report Utf8. The BOM literal is
  // split because the "A" after BF would be read as one more hex digit.
  const Caso casos[] = {
      {"A\xE7\xE3o \x80", "Ação €", TextEncoding::Windows1252},
      {"Ação €", "Ação €", TextEncoding::Utf8},
      {"\xEF\xBB\xBF" "Ação", "Ação", TextEncoding::Utf8Bom},
      {"plain", "plain", TextEncoding::Utf8},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    const TextFileContent t = DecodeTextFile(c.bytes);
    EXPECT_EQ(t.text, c.texto);
    EXPECT_EQ(t.encoding, c.encoding);
  }
}

TEST(TextFile, Windows1252RoundTripsAndMarksWhatItCannotHold) {
  EXPECT_EQ(Utf8ToWindows1252("Ação º ª § € “x”"), "A\xE7\xE3o \xBA \xAA \xA7 \x80 \x93x\x94");
  // One question mark per character, not per byte: these two take six bytes in UTF-8.
  EXPECT_EQ(Utf8ToWindows1252("日本"), "??");
  std::string todos;
  // The range includes the bytes Windows-1252 leaves unassigned, such as 0x81, which must survive
  // the trip too.
  for (int b = 1; b < 256; ++b) todos.push_back(static_cast<char>(b));
  EXPECT_EQ(Utf8ToWindows1252(Windows1252ToUtf8(todos)), todos);
}

TEST(TextFile, SplitsAnyLineEnding) {
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd\r\n"), (std::vector<std::string>{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\nb"), (std::vector<std::string>{"a", "", "b"}));
  EXPECT_TRUE(SplitTextLines("").empty());
  // The first CR ends "a" and the CR LF after it ends one empty line. LF followed by CR, as in the
  // next check, is no pair and ends two lines.
  EXPECT_EQ(SplitTextLines("a\r\r\nb\n\nc"), (std::vector<std::string>{"a", "", "b", "", "c"}));
  EXPECT_EQ(SplitTextLines("\n\r"), (std::vector<std::string>{"", ""}));
  // Over lines held before: more of them, fewer, none left.
  for (std::vector<std::string> antes : {std::vector<std::string>{"old 1", "old 2", "old 3"},
                                         std::vector<std::string>{"a much longer old line"},
                                         std::vector<std::string>{}}) {
    SCOPED_TRACE(antes.size());
    SplitTextLines("a\r\nbb\rc", antes);
    EXPECT_EQ(antes, (std::vector<std::string>{"a", "bb", "c"}));
    SplitTextLines("", antes);
    EXPECT_TRUE(antes.empty());
  }
  EXPECT_EQ(JoinLinesCrLf({"x", "", "y"}), "x\r\n\r\ny\r\n");
}

TEST(TextFile, ReadsEveryByteOfFilesOfAnySize) {
  // Sizes around the boundaries a reader may fill in pieces, up to the 10 MB a TXT may have.
  test::TempDir tmp;
  const fs::path arquivo = tmp / "lido.txt";
  for (std::size_t tamanho : {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{65536},
                              std::size_t{65537}, std::size_t{10 * 1024 * 1024}}) {
    SCOPED_TRACE(tamanho);
    std::string bytes(tamanho, 'a');
    // 7919 leaves 15 modulo 26, so the letters repeat every 26 bytes. No power of two is a
    // multiple of 26, so a piece of such a size lost or read twice shifts the letters and shows
    // up.
    for (std::size_t i = 0; i < tamanho; ++i) bytes[i] = static_cast<char>('a' + (i * 7919) % 26);
    if (tamanho > 0) bytes.back() = 'Z';
    test::WriteFile(arquivo, bytes);
    const TextFileContent lido = ReadTextFile(arquivo);
    EXPECT_EQ(lido.text.size(), tamanho);
    // Compared as a bool because EXPECT_EQ would print both texts, up to 10 MB each, on a failure.
    EXPECT_TRUE(lido.text == bytes);
    EXPECT_EQ(lido.encoding, TextEncoding::Utf8);
  }
  // Windows-1252 bytes split across a piece's end decode as a whole.
  std::string latin(65535, 'x');
  // E7 lands at index 65535 and E3 at 65536, on either side of a 64 KB boundary.
  latin += "\xE7\xE3o";
  test::WriteFile(arquivo, latin);
  const TextFileContent lido = ReadTextFile(arquivo);
  EXPECT_EQ(lido.encoding, TextEncoding::Windows1252);
  EXPECT_EQ(lido.text, std::string(65535, 'x') + "ção");
}

TEST(TextFile, WritesAtomicallyWithTheModeAskedFor) {
  test::TempDir tmp;
  const fs::path pasta = tmp.path();
  const fs::path alvo = pasta / "config.jox";
  ::umask(022);
  WriteTextFileAtomic(alvo, "EMPRESA|Ação\r\n", TextEncoding::Windows1252,
                      fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(test::ReadFile(alvo), "EMPRESA|A\xE7\xE3o\r\n");
  EXPECT_EQ(fs::status(alvo).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);

  WriteTextFileAtomic(alvo, "novo", TextEncoding::Utf8Bom);
  EXPECT_EQ(test::ReadFile(alvo), "\xEF\xBB\xBFnovo");
  EXPECT_EQ(ReadTextFile(alvo).text, "novo");
  // Nothing of the temporary file is left beside it.
  EXPECT_EQ(test::EntriesIn(pasta), 1);
}

TEST(TextFile, AFailedWriteLeavesThePreviousFileWhole) {
  test::TempDir tmp;
  const fs::path pasta = tmp.path();
  const fs::path alvo = pasta / "estado.txt";
  WriteTextFileAtomic(alvo, "antigo");
  // A target that is a folder cannot be replaced by the rename.
  const fs::path comoPasta = pasta / "sub";
  fs::create_directories(comoPasta / "dentro");
  EXPECT_THROW(WriteTextFileAtomic(comoPasta, "x"), EFile);
  EXPECT_THROW(WriteTextFileAtomic(pasta / "nao-existe" / "a.txt", "x"), EFile);
  EXPECT_EQ(test::ReadFile(alvo), "antigo");
  // Counts "estado.txt" and "sub" only: neither failed write may leave a temporary file here or
  // create the missing folder.
  EXPECT_EQ(test::EntriesIn(pasta), 2);
  EXPECT_THROW(ReadTextFile(pasta / "ausente.txt"), EFile);
}

}  // namespace
}  // namespace jox
