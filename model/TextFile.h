#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/FileBytes.h"
#include "platform/FileWriting.h"

namespace jox {

// The text files the application reads and writes beside the ERP: configuration, the ERP's TXT
// and its answers, control files. Texts in memory are UTF-8; on disk they keep the encoding they
// came in, Windows-1252 by default.
enum class TextEncoding { Windows1252, Utf8, Utf8Bom };

struct TextFileContent {
  std::string text;
  TextEncoding encoding = TextEncoding::Windows1252;
};

// A UTF-8 byte-order mark, or text valid as UTF-8 throughout, reads as UTF-8; anything else as
// Windows-1252. The bytes as ReadFileBytes gives them (EFile when they cannot be read).
TextFileContent ReadTextFile(const std::filesystem::path& path);
TextFileContent DecodeTextFile(std::string_view bytes);

// Lines ended by CR LF, LF or a lone CR; a final line ending adds no empty line.
std::vector<std::string> SplitTextLines(std::string_view text);
// The same into `lines`, over what it held: the strings it keeps are written over in place (a
// reader that loads one file after another allocates once), the rest are dropped.
void SplitTextLines(std::string_view text, std::vector<std::string>& lines);
// Each line followed by CR LF.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);
std::string EncodeText(std::string_view utf8Text, TextEncoding encoding);

// Encodes the text, then writes it as WriteFileAtomic does: whole before it takes its name, so a
// crash or a full disk leaves the previous file whole; `perms` applies to the new file.
void WriteTextFileAtomic(const std::filesystem::path& path, std::string_view utf8Text,
                         TextEncoding encoding = TextEncoding::Windows1252,
                         std::filesystem::perms perms = kDefaultFilePerms);

}  // namespace jox
