#pragma once

#include <filesystem>
#include <string>

#include "reports/engine/LaidDocument.h"

namespace jox {

// Writes prepared pages as a PDF file of our own making: texts in the very fonts and at the
// very positions the layout measured (embedded, each font as a subset of the common glyphs and
// the document's own, shared by the files that draw the same, whatever was written before), lines,
// rectangles, pictures, and barcodes and QR codes as sharp vector squares, with the document
// information (title, subject, keywords, author, creator). A platform PDF writer builds a new
// font subset for every file, which costs more than the whole rest of a DANFE.
class PdfDocumentWriter {
 public:
  static std::string ToBytes(const LaidDocument& doc);
  // Creates the missing folders, writes beside the file and renames, so a failed write never
  // leaves half a PDF under the final name. Throws std::runtime_error with the reason.
  static void Write(const LaidDocument& doc, const std::filesystem::path& file);
};

}  // namespace jox
