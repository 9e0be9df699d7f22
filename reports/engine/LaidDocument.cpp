/*
 * Gives a finished document's item storage back to its fonts' pool, and finds bands, items and
 * text on a page by scanning them in stored order.
 */
#include "reports/engine/LaidDocument.h"

#include "reports/engine/ReportFonts.h"

namespace jox {

LaidDocument::~LaidDocument() {
  // A moved-from document has null fonts and returns here, so the storage is given back once, by
  // the document that took it over.
  if (!fonts) return;
  for (LaidPage& p : pages) fonts->ItemPool().Give(std::move(p.items));
}

std::string LaidItem::Text() const {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i) out += '\n';
    out += lines[i];
  }
  return out;
}

LaidItem LaidItem::Fill(const std::string& name, const QRectF& box, std::uint32_t color) {
  LaidItem f;
  f.kind = Kind::Rect;
  f.name = name;
  f.box = box;
  f.fill = color;
  return f;
}

const LaidBand* LaidPage::Band(const std::string& name) const {
  for (const auto& b : bands)
    if (b.name == name) return &b;
  return nullptr;
}

// The pointers lead into items, so adding or removing items can invalidate them.
std::vector<const LaidItem*> LaidPage::Items(const std::string& name) const {
  std::vector<const LaidItem*> out;
  for (const auto& i : items)
    if (i.name == name) out.push_back(&i);
  return out;
}

const LaidItem* LaidPage::Item(const std::string& name) const {
  for (const auto& i : items)
    if (i.name == name) return &i;
  return nullptr;
}

const LaidItem* LaidPage::TextItem(const std::string& name) const {
  for (const auto& i : items)
    if (i.name == name && i.kind == LaidItem::Kind::Text) return &i;
  return nullptr;
}

// Unlike LaidItem::Text, every line ends with a line feed, the last one included.
std::string LaidPage::AllText() const {
  std::string out;
  for (const auto& i : items) {
    if (i.kind != LaidItem::Kind::Text) continue;
    for (const auto& l : i.lines) {
      out += l;
      out += '\n';
    }
  }
  return out;
}

}  // namespace jox
