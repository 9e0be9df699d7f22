#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportBand.h"

namespace jox {

// A run of records with its own bands: headers once before the first record, the record bands
// for each record, footers (and summaries) once after the last.
struct ReportDetail {
  std::string name;
  // Called before each record's bands with the record number from 0; false ends the data.
  std::function<bool(int)> record;
  std::vector<ReportBand*> headers;
  std::vector<ReportBand*> bands;
  std::vector<ReportBand*> footers;
};

// A band report: page geometry and the bands in the original engine's print order. Page
// headers print at the top of every page, titles once from page 1 on, column headers after the
// titles (on the page where they end) and after the headers on every further page, the body
// (bands and details) in its order, and page footers stacked at the bottom of every page. The
// column headers go with the body band under them: where both do not fit, both go to the next
// page; a page the titles fill has none. Every band is owned here.
class BandReport {
 public:
  BandReport() = default;
  BandReport(const BandReport&) = delete;
  BandReport& operator=(const BandReport&) = delete;

  // Page in report pixels; a height of 0 makes one page as tall as its content.
  double pageWidth = 794;
  double pageHeight = 1123;
  // Margins in millimetres.
  double marginTop = 0;
  double marginBottom = 0;
  double marginLeft = 0;
  double marginRight = 0;

  std::string title;
  std::string keywords;
  std::string subject;
  std::string author;
  std::string creator;

  // Runs before the first band.
  std::function<void()> beforePrint;
  // Runs when a page is complete; may add items (insert at the front to draw behind).
  std::function<void(LaidPage&)> afterPage;

  ReportBand& AddPageHeader(std::string name, double height);
  ReportBand& AddTitle(std::string name, double height);
  ReportBand& AddColumnHeader(std::string name, double height);
  // A band printed once where it stands in the body (summaries included).
  ReportBand& AddBody(std::string name, double height);
  ReportDetail& AddDetail(std::string name);
  ReportBand& AddDetailHeader(ReportDetail& detail, std::string name, double height);
  ReportBand& AddDetailBand(ReportDetail& detail, std::string name, double height);
  ReportBand& AddDetailFooter(ReportDetail& detail, std::string name, double height);
  ReportBand& AddPageFooter(std::string name, double height);

  // Any band by name; nullptr when there is none.
  ReportBand* Band(std::string_view name) const;

  const std::vector<ReportBand*>& PageHeaders() const { return pageHeaders_; }
  const std::vector<ReportBand*>& Titles() const { return titles_; }
  const std::vector<ReportBand*>& ColumnHeaders() const { return columnHeaders_; }
  const std::vector<ReportBand*>& PageFooters() const { return pageFooters_; }
  using Section = std::variant<ReportBand*, ReportDetail*>;
  const std::vector<Section>& Body() const { return body_; }

  // Moves a band from the header list to the footer list (a receipt stub printed at the foot).
  void MoveToPageFooters(ReportBand& band);

  // Every band and detail made, in the order they were added.
  const std::vector<std::unique_ptr<ReportBand>>& AllBands() const { return bands_; }
  const std::vector<std::unique_ptr<ReportDetail>>& AllDetails() const { return details_; }

  // Where each band stands in the print order, to be put back after hooks moved bands.
  struct Order {
    std::size_t bands = 0;
    std::size_t details = 0;
    std::vector<ReportBand*> pageHeaders, titles, columnHeaders, pageFooters;
    std::vector<Section> body;
  };
  Order SaveOrder() const;
  // False, changing nothing, when bands or details were added since the order was saved.
  bool RestoreOrder(const Order& order);

 private:
  ReportBand& NewBand(std::string name, double height);

  std::vector<std::unique_ptr<ReportBand>> bands_;
  std::vector<std::unique_ptr<ReportDetail>> details_;
  std::vector<ReportBand*> pageHeaders_;
  std::vector<ReportBand*> titles_;
  std::vector<ReportBand*> columnHeaders_;
  std::vector<ReportBand*> pageFooters_;
  std::vector<Section> body_;
};

}  // namespace jox
