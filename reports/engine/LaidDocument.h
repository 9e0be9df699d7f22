#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "reports/engine/FontSpec.h"

namespace jox {

class ReportFonts;

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };

// The dark modules of a barcode, row by row (one row for a linear code).
struct BarcodeModules {
  int columns = 0;
  int rows = 0;
  std::vector<bool> dark;  // rows × columns
  bool Dark(int row, int column) const {
    return dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns) +
                static_cast<std::size_t>(column)];
  }
  bool operator==(const BarcodeModules&) const = default;
};

// One drawn thing at its place on the page, in report pixels (96 per inch) from the page's
// top left corner.
struct LaidItem {
  enum class Kind { Text, Line, Rect, Image, Barcode };
  Kind kind = Kind::Text;
  // The element it came from, so tests and hooks can find it.
  std::string name;
  QRectF box;

  // Text: its lines, each drawn inside the box by the alignments; rotation 90 reads upwards.
  std::vector<std::string> lines;
  FontSpec font;
  std::uint32_t color = 0x000000;
  HAlign align = HAlign::Left;
  VAlign valign = VAlign::Top;
  double lineHeight = 0;
  int rotation = 0;
  // Made smaller than its element's font to fit its box's length: it may then reach the end of
  // its box it is not set against, which a text at its own size leaves free.
  bool madeSmallerToFit = false;

  // Line: from p1 to p2.
  QPointF p1, p2;
  double penWidth = 1;
  bool dotted = false;

  // Rect: filled and/or outlined.
  std::optional<std::uint32_t> fill;
  std::optional<std::uint32_t> pen;

  // Image, drawn into box; pixelated images are drawn as sharp squares (QR codes).
  std::shared_ptr<const QImage> image;
  bool pixelated = false;

  // Barcode, stretched over the box.
  std::shared_ptr<const BarcodeModules> bars;

  // The text's lines joined by line feeds.
  std::string Text() const;

  // A filled rectangle without outline (a text's background, a shaded cell).
  static LaidItem Fill(const std::string& name, const QRectF& box, std::uint32_t color);
};

// Where a band landed, for the hooks that place things relative to other bands and for tests.
struct LaidBand {
  std::string name;
  QRectF box;
  bool operator==(const LaidBand&) const = default;
};

struct LaidPage {
  double width = 794;
  double height = 1123;
  // Page number within its own document and that document's page count.
  int number = 1;
  int count = 1;
  std::vector<LaidItem> items;
  std::vector<LaidBand> bands;

  const LaidBand* Band(const std::string& name) const;
  // Items by element name, in drawing order.
  std::vector<const LaidItem*> Items(const std::string& name) const;
  const LaidItem* Item(const std::string& name) const;
  // The text drawn by the element of that name (a label with a background also draws a
  // rectangle of the same name).
  const LaidItem* TextItem(const std::string& name) const;
  // Every text of the page, in drawing order, one line per text line.
  std::string AllText() const;
};

// The prepared pages of one job (one or more chained reports), ready for any output. When it
// ends, its pages' item storage goes back to its fonts' pool for the next document.
struct LaidDocument {
  LaidDocument() = default;
  LaidDocument(const LaidDocument&) = default;
  LaidDocument(LaidDocument&&) noexcept = default;
  LaidDocument& operator=(const LaidDocument&) = default;
  LaidDocument& operator=(LaidDocument&&) noexcept = default;
  ~LaidDocument();

  std::vector<LaidPage> pages;
  // The fonts the pages were measured with; every output draws with the same files.
  std::shared_ptr<ReportFonts> fonts;
  std::string title;
  std::string keywords;
  std::string subject;
  std::string author;
  std::string creator;
};

}  // namespace jox
