#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace jox {

// INI text held in memory: "[section]" lines, "key=value" lines, comments after ";" and blank
// lines. Section names and keys compare without regard to case; values stay as written.
class MemIniFile {
 public:
  using Entry = std::pair<std::string, std::string>;  // key, value

  // Replaces the whole content with the lines of text (LF or CR LF).
  void SetText(std::string_view text);
  void Clear() { sections_.clear(); }

  bool SectionExists(std::string_view section) const;
  // The value of the first matching key; def when the section or the key is missing.
  std::string ReadString(std::string_view section, std::string_view key,
                         std::string_view def = "") const;
  // The entries of a section in file order; empty for a missing section.
  const std::vector<Entry>& ReadSectionValues(std::string_view section) const;
  std::vector<std::string> ReadSections() const;

 private:
  struct Section {
    std::string name;
    std::vector<Entry> entries;
  };
  const Section* Find(std::string_view section) const;

  std::vector<Section> sections_;
};

}  // namespace jox
