#include "reports/engine/ReportBand.h"

namespace jox {

ReportElement* ReportBand::Find(std::string_view elementName) const {
  for (const auto& e : elements)
    if (e->name == elementName) return e.get();
  return nullptr;
}

}  // namespace jox
