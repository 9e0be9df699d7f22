/*
 * Reads a whole file into UTF-8 text while remembering the encoding it had, and turns text back
 * into bytes of a chosen encoding for writing. Passing the TextEncoding from a read on to the
 * write keeps the file's encoding on disk. Splitting accepts mixed line endings while joining
 * writes CR LF, so a split and a join normalise them.
 */
#include "model/TextFile.h"

#include <cstring>

#include "model/TextUtils.h"

namespace jox {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

// The mark is tested first because its three bytes are themselves valid UTF-8 and would otherwise
// stay in the text. Pure ASCII and empty input come out as Utf8, not Windows1252.
TextFileContent DecodeTextFile(std::string_view bytes) {
  if (bytes.starts_with(kBom)) return {std::string(bytes.substr(kBom.size())), TextEncoding::Utf8Bom};
  if (IsValidUtf8(bytes)) return {std::string(bytes), TextEncoding::Utf8};
  return {Windows1252ToUtf8(bytes), TextEncoding::Windows1252};
}

TextFileContent ReadTextFile(const fs::path& path) { return DecodeTextFile(ReadFileBytes(path)); }

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  SplitTextLines(text, lines);
  return lines;
}

// `text` must not view a string held in `lines`, since those are overwritten during the scan.
void SplitTextLines(std::string_view text, std::vector<std::string>& lines) {
  std::size_t count = 0;
  const auto add = [&](const char* begin, std::size_t length) {
    if (count < lines.size())
      lines[count].assign(begin, length);
    else
      lines.emplace_back(begin, length);
    ++count;
  };
  // Each line's end found by memchr rather than byte by byte: every file the program reads
  // whole is split here.
  const char* start = text.data();
  const char* const end = start + text.size();
  while (start != end) {
    const auto length = static_cast<std::size_t>(end - start);
    const auto* lf = static_cast<const char*>(std::memchr(start, '\n', length));
    const char* limit = lf != nullptr ? lf : end;
    // The CR is sought just up to the LF: "a\rb\n" gives "a" on the first pass and "b" on the
    // second.
    const auto* cr =
        static_cast<const char*>(std::memchr(start, '\r', static_cast<std::size_t>(limit - start)));
    if (cr != nullptr) {
      add(start, static_cast<std::size_t>(cr - start));
      start = cr + 1;
      if (start != end && *start == '\n') ++start;
    } else if (lf != nullptr) {
      add(start, static_cast<std::size_t>(lf - start));
      start = lf + 1;
    } else {
      add(start, length);
      start = end;
    }
  }
  lines.resize(count);
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

std::string EncodeText(std::string_view utf8Text, TextEncoding encoding) {
  switch (encoding) {
    case TextEncoding::Windows1252: return Utf8ToWindows1252(utf8Text);
    case TextEncoding::Utf8: return std::string(utf8Text);
    case TextEncoding::Utf8Bom: return std::string(kBom) + std::string(utf8Text);
  }
  return std::string(utf8Text);
}

void WriteTextFileAtomic(const fs::path& path, std::string_view utf8Text, TextEncoding encoding,
                         fs::perms perms) {
  WriteFileAtomic(path, EncodeText(utf8Text, encoding), perms);
}

}  // namespace jox
