#include "model/TextFile.h"

#include "model/TextUtils.h"

namespace jox {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

}  // namespace

TextFileContent DecodeTextFile(std::string_view bytes) {
  if (bytes.starts_with(kBom)) return {std::string(bytes.substr(kBom.size())), TextEncoding::Utf8Bom};
  if (IsValidUtf8(bytes)) return {std::string(bytes), TextEncoding::Utf8};
  return {Windows1252ToUtf8(bytes), TextEncoding::Windows1252};
}

TextFileContent ReadTextFile(const fs::path& path) { return DecodeTextFile(ReadFileBytes(path)); }

std::vector<std::string> SplitTextLines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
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
