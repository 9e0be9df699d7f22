#pragma once

#include <memory>
#include <vector>

#include "reports/engine/BandReport.h"
#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

// Texts holding these fields print the page number and the page count of their own report.
inline constexpr char kPageNumberField[] = "{#PAGE}";
inline constexpr char kPageCountField[] = "{#PAGES}";

// Lays band reports out into pages of positioned primitives (the prepare step), before and
// apart from any drawing. Several reports make one job whose page numbers restart with each.
class ReportLayouter {
 public:
  explicit ReportLayouter(std::shared_ptr<ReportFonts> fonts) : fonts_(std::move(fonts)) {}

  LaidDocument Prepare(BandReport& report);
  LaidDocument Prepare(const std::vector<BandReport*>& reports);

  static double MillimetresToPixels(double mm) { return mm * 96.0 / 25.4; }

 private:
  std::shared_ptr<ReportFonts> fonts_;
};

}  // namespace jox
