#pragma once

#include <cassert>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "reports/engine/ReportElement.h"

namespace jox {

class ReportBand;

// What a band's hooks see and may ask for while it is being laid.
struct BandContext {
  ReportBand& band;
  // Page number within the report, from 1.
  int page = 1;
  // Record of the detail the band belongs to, from 0 (-1 outside details).
  int record = -1;
  // Set by a before-print hook to start a new page before the band.
  bool newPage = false;
  // The room the page has left for the band and what follows it there: from where the band
  // would start down to the page's footers (unlimited on a page without limit).
  double room = std::numeric_limits<double>::infinity();
  // For a column header: the body band it would print right above (nullptr when none follows
  // it on its page). Column headers print over a page's first body band, never alone at its
  // foot.
  const ReportBand* next = nullptr;
};

// A horizontal strip of the report with its elements. A before-print hook may change, move,
// hide or resize elements and refuse the band for this time; an auto-expanding band grows to
// its tallest element, and a splittable one continues its growing memo on the next pages.
class ReportBand {
 public:
  ReportBand(std::string name, double height) : name(std::move(name)), height(height) {}
  ReportBand(const ReportBand&) = delete;
  ReportBand& operator=(const ReportBand&) = delete;

  std::string name;
  double height;
  bool visible = true;
  bool autoExpand = false;
  bool canSplit = false;
  // Inset from the left margin and width; 0 width spans to the right margin.
  double left = 0;
  double width = 0;
  std::function<bool(BandContext&)> beforePrint;
  std::function<void(BandContext&)> afterPrint;
  std::vector<std::unique_ptr<ReportElement>> elements;

  template <class E>
  E& Add(std::string elementName, double l, double t, double w, double h) {
    auto e = std::make_unique<E>(std::move(elementName));
    e->SetBounds(l, t, w, h);
    E& ref = *e;
    elements.push_back(std::move(e));
    return ref;
  }

  ReportElement* Find(std::string_view elementName) const;
  // The element of that name and type; asserts that it exists.
  template <class E>
  E& Get(std::string_view elementName) const {
    auto* e = dynamic_cast<E*>(Find(elementName));
    assert(e && "band element missing");
    return *e;
  }
};

}  // namespace jox
