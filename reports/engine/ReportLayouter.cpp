#include "reports/engine/ReportLayouter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/TextUtils.h"
#include "reports/engine/ReportMemo.h"

namespace jox {

namespace {

constexpr double kEpsilon = 1e-6;

// The layout of one report, appended to the job's pages.
class ReportRun {
 public:
  ReportRun(BandReport& report, ReportFonts& fonts, std::vector<LaidPage>& pages)
      : r_(report), fonts_(fonts), pages_(pages), firstPage_(pages.size()) {}

  void Run() {
    // The report's own preparation may still set its page and margins.
    if (r_.beforePrint) r_.beforePrint();
    unlimited_ = r_.pageHeight <= 0;
    top_ = ReportLayouter::MillimetresToPixels(r_.marginTop);
    marginBottom_ = ReportLayouter::MillimetresToPixels(r_.marginBottom);
    left_ = ReportLayouter::MillimetresToPixels(r_.marginLeft);
    width_ = r_.pageWidth - left_ - ReportLayouter::MillimetresToPixels(r_.marginRight);
    StartPage();
    for (ReportBand* b : r_.Titles()) Place(*b, true);
    // The column headers follow the titles, on the page where these end.
    titlesDone_ = true;
    headersOwed_ = true;
    for (const auto& section : r_.Body()) {
      if (auto* const* band = std::get_if<ReportBand*>(&section)) {
        record_ = -1;
        Place(**band, true);
        continue;
      }
      ReportDetail& d = *std::get<ReportDetail*>(section);
      record_ = -1;
      for (ReportBand* b : d.headers) Place(*b, true);
      for (int i = 0; d.record && d.record(i); ++i) {
        record_ = i;
        for (ReportBand* b : d.bands) Place(*b, true);
      }
      record_ = -1;
      for (ReportBand* b : d.footers) Place(*b, true);
    }
    // A page that received no body still shows its column headers where they fit.
    if (headersOwed_ && y_ + OwedHeaders(nullptr) <= bottom_ + kEpsilon) LayHeaders();
    EndPage();
    FillPageFields();
  }

 private:
  struct Split {
    const ReportMemo* memo;
    std::size_t first;
    std::size_t count;
    double lineHeight;
  };

  LaidPage& Page() { return pages_.back(); }

  void StartPage() {
    LaidPage p;
    p.width = r_.pageWidth;
    p.height = unlimited_ ? 0 : r_.pageHeight;
    p.number = ++pageNo_;
    p.items = fonts_.ItemPool().Take();
    pages_.push_back(std::move(p));
    y_ = top_;
    hasBody_ = false;
    // Footers are settled first: the body may only use the room above them.
    footers_.clear();
    double footerHeight = 0;
    for (ReportBand* b : r_.PageFooters()) {
      if (!b->visible) continue;
      BandContext ctx{*b, pageNo_, -1, false};
      if (b->beforePrint && !b->beforePrint(ctx)) continue;
      double h = Height(*b);
      footers_.push_back({b, h});
      footerHeight += h;
    }
    bottom_ = unlimited_ ? std::numeric_limits<double>::infinity()
                         : r_.pageHeight - marginBottom_ - footerHeight;
    int savedRecord = record_;
    record_ = -1;
    for (ReportBand* b : r_.PageHeaders()) Place(*b, false);
    record_ = savedRecord;
    // Once the titles are done every page owes its column headers, printed over its first body
    // band (never alone at its foot).
    headersOwed_ = titlesDone_;
  }

  void EndPage() {
    double total = 0;
    for (const auto& f : footers_) total += f.height;
    double y = unlimited_ ? y_ : r_.pageHeight - marginBottom_ - total;
    for (const auto& f : footers_) {
      LayBand(*f.band, y, f.height, nullptr);
      y += f.height;
      if (f.band->afterPrint) {
        BandContext ctx{*f.band, pageNo_, -1, false};
        f.band->afterPrint(ctx);
      }
    }
    if (unlimited_) Page().height = y + marginBottom_;
    if (r_.afterPage) r_.afterPage(Page());
  }

  // With needs, the height each element needs, by its place in the band (for the elements
  // that grow the band), for the band's layout right after.
  double Height(const ReportBand& b, std::vector<double>* needs = nullptr) {
    double h = b.height;
    if (!b.autoExpand) return h;
    if (needs) needs->assign(b.elements.size(), 0);
    for (std::size_t k = 0; k < b.elements.size(); ++k) {
      const ReportElement* e = b.elements[k].get();
      if (!e->visible || e->anchor != ReportElement::Anchor::None) continue;
      double need = e->NeededHeight(fonts_);
      if (needs) (*needs)[k] = need;
      if (need > e->height + kEpsilon)
        h = std::max(h, e->top + need + std::max(0.0, b.height - e->Bottom()));
    }
    return h;
  }

  // need: the element's needed height when already measured, else negative.
  QRectF ElementBox(const ReportBand& b, const ReportElement& e, double y, double h, double left,
                    double need) {
    double delta = h - b.height;
    double top = y + e.top;
    double height = e.height;
    if (e.anchor == ReportElement::Anchor::Stretch) height += delta;
    else if (e.anchor == ReportElement::Anchor::Bottom) top += delta;
    else if (b.autoExpand)
      height = std::max(height, need >= 0 ? need : e.NeededHeight(fonts_));
    return QRectF(left + e.left, top, e.width, height);
  }

  // needs: what Height measured of this band, when nothing ran in between.
  void LayBand(const ReportBand& b, double y, double h, const Split* split,
               const std::vector<double>* needs = nullptr) {
    double left = left_ + b.left;
    double width = b.width > 0 ? b.width : width_ - b.left;
    auto& items = Page().items;
    for (std::size_t k = 0; k < b.elements.size(); ++k) {
      const ReportElement* e = b.elements[k].get();
      if (!e->visible) continue;
      if (split && e == split->memo) {
        QRectF box(left + e->left, y + e->top, e->width,
                   static_cast<double>(split->count) * split->lineHeight);
        split->memo->LayLines(fonts_, box, split->first, split->count, items);
        continue;
      }
      e->Lay(fonts_, ElementBox(b, *e, y, h, left, needs ? (*needs)[k] : -1), items);
    }
    Page().bands.push_back({b.name, QRectF(left, y, width, h)});
  }

  void Place(ReportBand& b, bool body) {
    if (!b.visible) return;
    BandContext ctx{b, pageNo_, record_, false, bottom_ - y_};
    if (b.beforePrint && !b.beforePrint(ctx)) return;
    if (ctx.newPage && hasBody_) {
      // The page asked to end still shows the column headers it owes, where they fit.
      if (body && headersOwed_ && y_ + OwedHeaders(&b) <= bottom_ + kEpsilon) LayHeaders();
      NewPage();
    }
    // Each element measured once for the band's height and its own box; a new page in between
    // runs other bands' hooks, and the elements are measured again.
    double h = Height(b, &needs_);
    bool measured = true;
    if (!body) {
      LayBand(b, y_, h, nullptr, b.autoExpand ? &needs_ : nullptr);
      y_ += h;
      AfterPrint(b, ctx);
      return;
    }
    // The column headers the page owes go with the band: both on this page, or both on the next.
    const double headers = headersOwed_ ? OwedHeaders(&b) : 0;
    if (y_ + headers + h > bottom_ + kEpsilon) {
      if (b.canSplit && SplitMemo(b)) {
        PlaceSplit(b);
        AfterPrint(b, ctx);
        return;
      }
      if (hasBody_) {
        NewPage();
        measured = false;
        if (headersOwed_) OwedHeaders(&b);
      }
    }
    if (headersOwed_) LayHeaders();
    LayBand(b, y_, h, nullptr, measured && b.autoExpand ? &needs_ : nullptr);
    y_ += h;
    hasBody_ = true;
    AfterPrint(b, ctx);
  }

  // The column headers the page owes, as they would print right above `next` (nullptr: nothing
  // follows them), each asked by its hook; returns their height.
  double OwedHeaders(const ReportBand* next) {
    owed_.clear();
    double total = 0;
    for (ReportBand* c : r_.ColumnHeaders()) {
      if (!c->visible) continue;
      BandContext ctx{*c, pageNo_, -1, false, bottom_ - y_ - total};
      ctx.next = next;
      if (c->beforePrint && !c->beforePrint(ctx)) continue;
      const double h = Height(*c);
      owed_.push_back({c, h});
      total += h;
    }
    return total;
  }

  // Lays the headers OwedHeaders settled, where the page stands.
  void LayHeaders() {
    headersOwed_ = false;
    for (const Settled& o : owed_) {
      LayBand(*o.band, y_, o.height, nullptr);
      y_ += o.height;
      if (o.band->afterPrint) {
        BandContext ctx{*o.band, pageNo_, -1, false};
        o.band->afterPrint(ctx);
      }
    }
    owed_.clear();
  }

  void AfterPrint(ReportBand& b, BandContext& ctx) {
    if (!b.afterPrint) return;
    ctx.page = pageNo_;
    b.afterPrint(ctx);
  }

  void NewPage() {
    EndPage();
    StartPage();
  }

  const ReportMemo* SplitMemo(const ReportBand& b) const {
    for (const auto& e : b.elements) {
      auto* m = dynamic_cast<const ReportMemo*>(e.get());
      if (m && m->visible && m->autoHeight) return m;
    }
    return nullptr;
  }

  // A band taller than the room left: its growing memo continues on the following pages,
  // each part with the band's other elements around it.
  void PlaceSplit(const ReportBand& b) {
    const ReportMemo& memo = *SplitMemo(b);
    const FittedText fit = memo.Fit(fonts_);
    const std::size_t total = fit.lines.size();
    const double lh = fit.lineHeight;
    const double below = std::max(0.0, b.height - memo.Bottom());
    std::size_t first = 0;
    while (first < total) {
      // A page of its own first shows the column headers it owes.
      const double headers = headersOwed_ ? OwedHeaders(&b) : 0;
      double room = bottom_ - y_ - headers - memo.top - below;
      auto lines = static_cast<std::size_t>(std::max(0.0, std::floor(room / lh + kEpsilon)));
      lines = std::min(lines, total - first);
      if (lines == 0) {
        if (hasBody_) {
          NewPage();
          continue;
        }
        lines = 1;  // not even one line fits an empty page: print it anyway, never loop
      }
      if (headersOwed_) LayHeaders();
      double h = std::max(b.height, memo.top + static_cast<double>(lines) * lh + below);
      Split split{&memo, first, lines, lh};
      LayBand(b, y_, h, &split);
      y_ += h;
      hasBody_ = true;
      first += lines;
      if (first < total) NewPage();
    }
  }

  void FillPageFields() {
    const int count = pageNo_;
    for (std::size_t i = firstPage_; i < pages_.size(); ++i) {
      LaidPage& p = pages_[i];
      p.count = count;
      for (LaidItem& item : p.items) {
        if (item.kind != LaidItem::Kind::Text) continue;
        for (std::string& line : item.lines) {
          if (line.find("{#") == std::string::npos) continue;
          line = ReplaceAll(line, kPageNumberField, std::to_string(p.number));
          line = ReplaceAll(line, kPageCountField, std::to_string(count));
        }
      }
    }
  }

  struct Settled {
    ReportBand* band;
    double height;
  };

  BandReport& r_;
  ReportFonts& fonts_;
  std::vector<LaidPage>& pages_;
  std::size_t firstPage_;
  bool unlimited_ = false;
  double top_ = 0;
  double marginBottom_ = 0;
  double left_ = 0;
  double width_ = 0;
  int pageNo_ = 0;
  int record_ = -1;
  double y_ = 0;
  double bottom_ = 0;
  bool hasBody_ = false;
  std::vector<Settled> footers_;
  std::vector<double> needs_;
  // Whether the titles are done, and whether the page still owes its column headers (with
  // those OwedHeaders settled last).
  bool titlesDone_ = false;
  bool headersOwed_ = false;
  std::vector<Settled> owed_;
};

}  // namespace

LaidDocument ReportLayouter::Prepare(BandReport& report) {
  return Prepare(std::vector<BandReport*>{&report});
}

LaidDocument ReportLayouter::Prepare(const std::vector<BandReport*>& reports) {
  LaidDocument doc;
  doc.fonts = fonts_;
  for (BandReport* r : reports) ReportRun(*r, *fonts_, doc.pages).Run();
  if (!reports.empty()) {
    const BandReport& first = *reports.front();
    doc.title = first.title;
    doc.keywords = first.keywords;
    doc.subject = first.subject;
    doc.author = first.author;
    doc.creator = first.creator;
  }
  return doc;
}

}  // namespace jox
