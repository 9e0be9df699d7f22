#include "reports/engine/ReportBand.h"

#include <cstring>

namespace jox {

ReportElement* ReportBand::Find(std::string_view elementName) const {
  const std::size_t n = elementName.size();
  if (n == 0) {
    for (const auto& e : elements)
      if (e->name.empty()) return e.get();
    return nullptr;
  }
  // A band's names share their first letters ("rll...", "rls..."): the length and the last
  // letter turn most of them away before the bytes are compared.
  const char last = elementName[n - 1];
  for (const auto& e : elements) {
    const std::string& name = e->name;
    if (name.size() == n && name[n - 1] == last && std::memcmp(name.data(), elementName.data(), n) == 0)
      return e.get();
  }
  return nullptr;
}

}  // namespace jox
