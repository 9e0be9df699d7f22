/*
 * Holds a report's bands and the order in which they are placed. bands_ and details_ own the
 * objects, while the lists for headers, titles, body and footers hold plain pointers to them, so a
 * band can change its place without being created again. Within a list, bands stand in the order
 * they were added.
 */
#include "reports/engine/BandReport.h"

#include <algorithm>

namespace jox {

ReportBand& BandReport::NewBand(std::string name, double height) {
  // Each band is allocated on its own, so references and pointers already handed out stay valid
  // when bands_ grows.
  bands_.push_back(std::make_unique<ReportBand>(std::move(name), height));
  return *bands_.back();
}

ReportBand& BandReport::AddPageHeader(std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  pageHeaders_.push_back(&b);
  return b;
}

ReportBand& BandReport::AddTitle(std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  titles_.push_back(&b);
  return b;
}

ReportBand& BandReport::AddColumnHeader(std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  columnHeaders_.push_back(&b);
  return b;
}

ReportBand& BandReport::AddBody(std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  body_.emplace_back(&b);
  return b;
}

ReportDetail& BandReport::AddDetail(std::string name) {
  details_.push_back(std::make_unique<ReportDetail>());
  details_.back()->name = std::move(name);
  body_.emplace_back(details_.back().get());
  return *details_.back();
}

// The band joins the detail's list and not body_, where the detail itself already stands. The
// detail should belong to this report, which owns the new band.
ReportBand& BandReport::AddDetailHeader(ReportDetail& detail, std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  detail.headers.push_back(&b);
  return b;
}

ReportBand& BandReport::AddDetailBand(ReportDetail& detail, std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  detail.bands.push_back(&b);
  return b;
}

ReportBand& BandReport::AddDetailFooter(ReportDetail& detail, std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  detail.footers.push_back(&b);
  return b;
}

ReportBand& BandReport::AddPageFooter(std::string name, double height) {
  ReportBand& b = NewBand(std::move(name), height);
  pageFooters_.push_back(&b);
  return b;
}

ReportBand* BandReport::Band(std::string_view name) const {
  // When two bands share a name, the one created first is found.
  for (const auto& b : bands_)
    if (b->name == name) return b.get();
  return nullptr;
}

void BandReport::MoveToPageFooters(ReportBand& band) {
  // Only the page headers give the band up; one already among the footers keeps its place and is
  // not added twice.
  std::erase(pageHeaders_, &band);
  if (std::find(pageFooters_.begin(), pageFooters_.end(), &band) == pageFooters_.end())
    pageFooters_.push_back(&band);
}

BandReport::Order BandReport::SaveOrder() const {
  return {bands_.size(),  details_.size(), pageHeaders_, titles_,
          columnHeaders_, pageFooters_,    body_};
}

bool BandReport::RestoreOrder(const Order& order) {
  // Bands added since the order was saved are in none of its lists and would drop out of the
  // report, so such an order is refused and nothing changes.
  if (order.bands != bands_.size() || order.details != details_.size()) return false;
  pageHeaders_ = order.pageHeaders;
  titles_ = order.titles;
  columnHeaders_ = order.columnHeaders;
  pageFooters_ = order.pageFooters;
  body_ = order.body;
  return true;
}

}  // namespace jox
