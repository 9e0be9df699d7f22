/*
 * Parses INI text into a list of sections, each with its entries in file order, and answers
 * lookups by linear search. Duplicate keys are all kept: ReadString gives the first,
 * ReadSectionValues shows every one.
 */
#include "component/config/MemIniFile.h"

#include "model/TextUtils.h"

namespace jox {

void MemIniFile::SetText(std::string_view text) {
  sections_.clear();
  Section* current = nullptr;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    std::size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      std::string name = Trim(std::string_view(line).substr(1, line.size() - 2));
      // A section that appears twice continues where it was.
      current = nullptr;
      for (Section& s : sections_)
        if (SameText(s.name, name)) current = &s;
      // The pointer is taken anew at each header, because growing sections_ may move the sections
      // and invalidate older pointers.
      if (!current) current = &sections_.emplace_back(Section{name, {}});
      continue;
    }
    std::size_t eq = line.find('=');
    if (!current || eq == std::string::npos) continue;
    // Only the key is trimmed again: "a = b" gives key "a" and value " b", with its leading space.
    // Later "=" signs belong to the value.
    current->entries.emplace_back(Trim(std::string_view(line).substr(0, eq)), line.substr(eq + 1));
  }
}

const MemIniFile::Section* MemIniFile::Find(std::string_view section) const {
  for (const Section& s : sections_)
    if (SameText(s.name, section)) return &s;
  return nullptr;
}

bool MemIniFile::SectionExists(std::string_view section) const {
  return Find(section) != nullptr;
}

std::string MemIniFile::ReadString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
  if (const Section* s = Find(section))
    for (const Entry& e : s->entries)
      if (SameText(e.first, key)) return e.second;
  return std::string(def);
}

const std::vector<MemIniFile::Entry>& MemIniFile::ReadSectionValues(
    std::string_view section) const {
  // Static, so the reference returned for a missing section stays valid after the call.
  static const std::vector<Entry> kEmpty;
  const Section* s = Find(section);
  return s ? s->entries : kEmpty;
}

std::vector<std::string> MemIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const Section& s : sections_) names.push_back(s.name);
  return names;
}

}  // namespace jox
