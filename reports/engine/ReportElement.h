#pragma once

#include <QRectF>

#include <string>
#include <vector>

#include "reports/engine/LaidDocument.h"

namespace jox {

class ReportFonts;

// One element of a band, placed in report pixels from the band's top left corner. Hooks
// change any field between pages and records; the layout reads them when the band is laid.
class ReportElement {
 public:
  // How the element follows a band that grows past its designed height: Stretch keeps its
  // distance to the band's bottom by growing (dividers, frames), Bottom moves down with it.
  enum class Anchor { None, Stretch, Bottom };

  explicit ReportElement(std::string name) : name(std::move(name)) {}
  virtual ~ReportElement() = default;

  std::string name;
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  bool visible = true;
  Anchor anchor = Anchor::None;
  // A number the form gives the element's role, so rules can reach every element of a role.
  int tag = 0;

  double Right() const { return left + width; }
  double Bottom() const { return top + height; }
  void SetBounds(double l, double t, double w, double h) {
    left = l;
    top = t;
    width = w;
    height = h;
  }

  // The height the element needs: more than its own only for growing texts.
  virtual double NeededHeight(ReportFonts&) const { return height; }
  // Adds what it draws, placed in box (page pixels, already grown with the band).
  virtual void Lay(ReportFonts& fonts, const QRectF& box, std::vector<LaidItem>& out) const = 0;
};

}  // namespace jox
