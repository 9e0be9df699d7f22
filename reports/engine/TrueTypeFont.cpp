/*
 * Parses a TrueType font into character-to-glyph and width lookups and writes reduced copies of it
 * for embedding in a PDF. The constructor loads the whole file, checks the table directory, takes
 * the metrics and then builds the character maps and the name. Tables are read as views into the
 * loaded bytes, which must stay unchanged while a view is in use. A character goes through
 * GlyphIndex to a glyph number, which Advance turns into a width in font units and Subset into
 * outlines. A subset keeps the original glyph numbers, so numbers obtained earlier remain valid in
 * it.
 */
#include "reports/engine/TrueTypeFont.h"

#include <algorithm>
#include <stdexcept>

#include "platform/FileBytes.h"

namespace jox {

namespace {

// Big-endian, as all numbers in the font are. A read past the end gives 0, so an absent or short
// table reads as zeros and the parsers need no length check for each field.
std::uint16_t U16(std::string_view d, std::size_t at) {
  if (at + 2 > d.size()) return 0;
  return static_cast<std::uint16_t>((static_cast<unsigned char>(d[at]) << 8) |
                                    static_cast<unsigned char>(d[at + 1]));
}

std::int16_t S16(std::string_view d, std::size_t at) {
  return static_cast<std::int16_t>(U16(d, at));
}

std::uint32_t U32(std::string_view d, std::size_t at) {
  return (static_cast<std::uint32_t>(U16(d, at)) << 16) | U16(d, at + 2);
}

void Put16(std::string& out, std::uint32_t v) {
  out.push_back(static_cast<char>((v >> 8) & 0xFF));
  out.push_back(static_cast<char>(v & 0xFF));
}

void Put32(std::string& out, std::uint32_t v) {
  Put16(out, v >> 16);
  Put16(out, v & 0xFFFF);
}

void Set32(std::string& out, std::size_t at, std::uint32_t v) {
  out[at] = static_cast<char>(v >> 24);
  out[at + 1] = static_cast<char>((v >> 16) & 0xFF);
  out[at + 2] = static_cast<char>((v >> 8) & 0xFF);
  out[at + 3] = static_cast<char>(v & 0xFF);
}

// Adds the table up as big-endian 32-bit words, wrapping on overflow. Bytes lacking in the last
// word count as zero, just like the padding Subset writes: 01 02 03 04 05 gives 0x01020304 +
// 0x05000000 = 0x06020304.
std::uint32_t Checksum(std::string_view table) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i < table.size(); i += 4) {
    std::uint32_t word = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      word <<= 8;
      if (i + k < table.size()) word |= static_cast<unsigned char>(table[i + k]);
    }
    sum += word;
  }
  return sum;
}

// The glyph without its hinting instructions: a PDF reader draws at any size and resolution,
// and the instructions are a large part of every outline.
std::string WithoutInstructions(std::string_view glyph) {
  // Shorter than a glyph header, such as the empty outline of a space: nothing to strip.
  if (glyph.size() < 10) return std::string(glyph);
  const std::int16_t contours = S16(glyph, 0);
  std::string out;
  if (contours >= 0) {
    // A simple glyph has a 10-byte header, two bytes per contour, the instruction length, the
    // instructions and then the points. With 2 contours and 20 bytes of instructions, the length
    // at 14 becomes 0, bytes 16 to 35 go and the rest follows unchanged. A length that runs past
    // the glyph leaves it as it was.
    const std::size_t ends = 10 + 2 * static_cast<std::size_t>(contours);
    const std::size_t length = U16(glyph, ends);
    if (ends + 2 + length > glyph.size()) return std::string(glyph);
    out.append(glyph.substr(0, ends));
    Put16(out, 0);
    out.append(glyph.substr(ends + 2 + length));
    return out;
  }
  out = std::string(glyph);
  std::size_t at = 10;
  // A composite glyph keeps its instructions after its last component. Each component loses the
  // flag announcing them, and the resize below then cuts them off; doing only one of the two would
  // leave flags and data in disagreement.
  for (;;) {
    std::uint16_t flags = U16(out, at);
    flags &= static_cast<std::uint16_t>(~0x0100);
    out[at] = static_cast<char>(flags >> 8);
    out[at + 1] = static_cast<char>(flags & 0xFF);
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    if (!(flags & 0x0020) || at >= out.size()) break;
  }
  out.resize(std::min(at, out.size()));
  return out;
}

}  // namespace

TrueTypeFont::TrueTypeFont(const std::filesystem::path& file) : file_(file) {
  std::optional<std::string> bytes = TryReadFileBytes(file);
  if (!bytes) throw std::runtime_error("Fonte não encontrada: " + file.string());
  data_ = std::move(*bytes);
  std::string_view d = data_;
  std::uint32_t version = U32(d, 0);
  if (d.size() < 12 || (version != 0x00010000 && version != 0x74727565))
    throw std::runtime_error("Fonte TrueType inválida: " + file.string());
  int numTables = U16(d, 4);
  for (int i = 0; i < numTables; ++i) {
    std::size_t rec = 12 + 16 * static_cast<std::size_t>(i);
    Table t{U32(d, rec + 8), U32(d, rec + 12)};
    // Added as size_t, so that with 64-bit sizes two large 32-bit values cannot wrap round and
    // pass. TableData relies on this check when it takes its views.
    if (static_cast<std::size_t>(t.offset) + t.length > d.size())
      throw std::runtime_error("Fonte TrueType inválida: " + file.string());
    tables_[std::string(d.substr(rec, 4))] = t;
  }
  // GlyphRange uses the glyf entry without testing for null, which this check allows. OS/2, post
  // and name may be absent; their values then come from fallbacks.
  for (const char* required : {"head", "hhea", "maxp", "hmtx", "loca", "glyf", "cmap"})
    if (!FindTable(required))
      throw std::runtime_error("Fonte TrueType sem a tabela " + std::string(required) + ": " +
                               file.string());

  std::string_view head = TableData("head");
  unitsPerEm_ = U16(head, 18);
  for (int i = 0; i < 4; ++i) bbox_[i] = S16(head, 36 + 2 * static_cast<std::size_t>(i));
  longLoca_ = S16(head, 50) == 1;
  glyphCount_ = U16(TableData("maxp"), 4);
  std::string_view hhea = TableData("hhea");
  numberOfHMetrics_ = U16(hhea, 34);
  ascent_ = S16(hhea, 4);
  // hhea gives the descent as a negative number below the baseline; it is kept positive, as OS/2
  // has it.
  descent_ = -S16(hhea, 6);
  std::string_view os2 = TableData("OS/2");
  // These two replace the hhea values when OS/2 is long enough to hold both. The cap height exists
  // only from version 2 of the table on; without it the ascent serves.
  if (os2.size() >= 78) {
    ascent_ = U16(os2, 74);
    descent_ = U16(os2, 76);
    if (U16(os2, 0) >= 2 && os2.size() >= 90) capHeight_ = S16(os2, 88);
  }
  if (capHeight_ == 0) capHeight_ = ascent_;
  std::string_view post = TableData("post");
  if (post.size() >= 16) {
    // The angle is 16.16 fixed point and only its upper half is taken, which rounds down: -12.5
    // becomes -13.
    italicAngle_ = static_cast<std::int16_t>(U16(post, 4));
    fixedPitch_ = U32(post, 12) != 0;
  }
  std::string_view hmtx = TableData("hmtx");
  advances_.resize(static_cast<std::size_t>(glyphCount_));
  for (int g = 0; g < glyphCount_; ++g) {
    // Glyphs past the last full metric share its advance: with 3 metrics, glyph 7 reads entry 2. A
    // fixed-pitch font may store just one.
    int index = std::min(g, numberOfHMetrics_ - 1);
    advances_[static_cast<std::size_t>(g)] = U16(hmtx, 4 * static_cast<std::size_t>(index));
  }
  // Needs glyphCount_, against which it checks every mapped glyph.
  ReadCmap();
  ReadName();
}

const TrueTypeFont::Table* TrueTypeFont::FindTable(const char* tag) const {
  auto it = tables_.find(tag);
  return it == tables_.end() ? nullptr : &it->second;
}

std::string_view TrueTypeFont::TableData(const char* tag) const {
  const Table* t = FindTable(tag);
  if (!t) return {};
  return std::string_view(data_).substr(t->offset, t->length);
}

namespace {

// Calls f(platform, encoding, offset) for each subtable a cmap table lists.
template <class F>
void ForEachSubtable(std::string_view cmap, F f) {
  const int count = U16(cmap, 2);
  for (int i = 0; i < count; ++i) {
    const std::size_t rec = 4 + 8 * static_cast<std::size_t>(i);
    f(U16(cmap, rec), U16(cmap, rec + 2), static_cast<std::size_t>(U32(cmap, rec + 4)));
  }
}

}  // namespace

void TrueTypeFont::ReadCmap() {
  std::string_view cmap = TableData("cmap");
  // One entry for each character of the first plane makes the lookup a plain index; 0 is the
  // missing glyph.
  bmp_.assign(0x10000, 0);
  std::size_t best = 0;
  ForEachSubtable(cmap, [&](int platform, int encoding, std::size_t offset) {
    if (U16(cmap, offset) != 4) return;
    // The Windows Unicode table first, a Unicode-platform one otherwise.
    if ((platform == 3 && encoding == 1) || (platform == 0 && best == 0)) best = offset;
  });
  if (best == 0) throw std::runtime_error("Fonte sem tabela Unicode: " + file_.string());
  ReadCmapBeyondBmp(cmap);
  // Four parallel arrays of segX2 bytes each, with two spare bytes after the first. For segX2 = 8
  // they begin 14, 24, 32 and 40 bytes into the subtable.
  std::size_t segX2 = U16(cmap, best + 6);
  std::size_t ends = best + 14;
  std::size_t starts = ends + segX2 + 2;
  std::size_t deltas = starts + segX2;
  std::size_t ranges = deltas + segX2;
  for (std::size_t s = 0; s < segX2; s += 2) {
    std::uint32_t end = U16(cmap, ends + s);
    std::uint32_t start = U16(cmap, starts + s);
    std::uint16_t delta = U16(cmap, deltas + s);
    std::uint16_t rangeOffset = U16(cmap, ranges + s);
    // 0xFFFF is left out: it belongs to the segment that closes the table and is no character.
    for (std::uint32_t c = start; c <= end && c < 0xFFFF; ++c) {
      std::uint16_t g;
      if (rangeOffset == 0) {
        // The sum wraps at 16 bits, which is how negative deltas work: 0x41 + 0xFFE3 gives glyph
        // 0x24.
        g = static_cast<std::uint16_t>(c + delta);
      } else {
        // The range offset counts from its own place in the array, hence ranges + s. A 0 found
        // there means no glyph and must not have the delta added.
        std::size_t at = ranges + s + rangeOffset + 2 * (c - start);
        g = U16(cmap, at);
        if (g != 0) g = static_cast<std::uint16_t>(g + delta);
      }
      bmp_[c] = g < glyphCount_ ? g : 0;
    }
  }
}

void TrueTypeFont::ReadCmapBeyondBmp(std::string_view cmap) {
  // A format 12 table (Windows UCS-4 or Unicode full repertoire) holds the planes past the
  // first, where pictographs such as emoji live.
  std::size_t table = 0;
  ForEachSubtable(cmap, [&](int platform, int encoding, std::size_t offset) {
    if (table == 0 && U16(cmap, offset) == 12 &&
        ((platform == 3 && encoding == 10) || (platform == 0 && (encoding == 4 || encoding == 6))))
      table = offset;
  });
  if (table == 0) return;
  const std::uint32_t groups = U32(cmap, table + 12);
  for (std::uint32_t k = 0; k < groups; ++k) {
    const std::size_t at = table + 16 + 12 * static_cast<std::size_t>(k);
    // Also ends the loop early when the group count is larger than the table can hold.
    if (at + 12 > cmap.size()) break;
    std::uint32_t first = U32(cmap, at);
    const std::uint32_t last = U32(cmap, at + 4);
    std::uint32_t glyph = U32(cmap, at + 8);
    if (last < 0x10000 || last < first || last > 0x10FFFF) continue;
    // A group that begins in the first plane is clipped to the part bmp_ does not answer, its
    // glyph moving along: 0xFFF0 at glyph 100 becomes 0x10000 at glyph 116.
    if (first < 0x10000) {
      glyph += 0x10000 - first;
      first = 0x10000;
    }
    if (glyph + (last - first) >= static_cast<std::uint32_t>(glyphCount_)) continue;
    beyondBmp_.push_back({first, last, glyph});
  }
  // GlyphIndex searches these groups by halving, so they must be in order of their first
  // character.
  std::sort(beyondBmp_.begin(), beyondBmp_.end(), [](const Group& a, const Group& b) { return a.first < b.first; });
}

void TrueTypeFont::ReadName() {
  std::string_view name = TableData("name");
  int count = U16(name, 2);
  std::size_t strings = U16(name, 4);
  for (int i = 0; i < count; ++i) {
    std::size_t rec = 6 + 12 * static_cast<std::size_t>(i);
    // Record 6 is the PostScript name; the first one that is not empty is used.
    if (U16(name, rec + 6) != 6) continue;
    int platform = U16(name, rec);
    std::size_t length = U16(name, rec + 8);
    std::size_t offset = strings + U16(name, rec + 10);
    std::string text;
    if (platform == 3 || platform == 0) {
      // Two-byte text of which only the low byte is kept, enough for the ASCII a PostScript name
      // consists of.
      for (std::size_t k = 0; k + 1 < length; k += 2) text.push_back(static_cast<char>(U16(name, offset + k)));
    } else {
      text = std::string(name.substr(offset, length));
    }
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    if (!text.empty()) {
      postScriptName_ = text;
      return;
    }
  }
  postScriptName_ = file_.stem().string();
}

std::uint16_t TrueTypeFont::GlyphIndex(char32_t c) const {
  if (c < bmp_.size()) return bmp_[c];
  // Finds the first group starting after c, so the one before it is the candidate. With a group
  // 0x1F600 to 0x1F64F at glyph 500, 0x1F602 gives 502; a character in a gap between groups gives
  // 0.
  auto it = std::upper_bound(beyondBmp_.begin(), beyondBmp_.end(), c,
                             [](char32_t v, const Group& g) { return v < g.first; });
  if (it == beyondBmp_.begin()) return 0;
  --it;
  return c <= it->last ? static_cast<std::uint16_t>(it->glyph + (c - it->first)) : 0;
}

int TrueTypeFont::Advance(std::uint16_t glyph) const {
  return glyph < advances_.size() ? advances_[glyph] : 0;
}

void TrueTypeFont::GlyphRange(std::uint16_t g, std::uint32_t& begin, std::uint32_t& end) const {
  std::string_view loca = TableData("loca");
  if (longLoca_) {
    begin = U32(loca, 4 * static_cast<std::size_t>(g));
    end = U32(loca, 4 * static_cast<std::size_t>(g) + 4);
  } else {
    // The short form stores half offsets: entries 50 and 80 mean bytes 100 to 160. The entry after
    // a glyph's own marks its end.
    begin = 2u * U16(loca, 2 * static_cast<std::size_t>(g));
    end = 2u * U16(loca, 2 * static_cast<std::size_t>(g) + 2);
  }
  std::uint32_t glyfLength = FindTable("glyf")->length;
  // Keeps begin <= end <= the table's length, so callers can subtract and take substrings; a
  // reversed range becomes empty.
  begin = std::min(begin, glyfLength);
  end = std::clamp(end, begin, glyfLength);
}

void TrueTypeFont::AddComponents(std::uint16_t g, std::vector<bool>& keep) const {
  // The glyph is marked before its parts are visited, so composites that refer to each other in a
  // circle still end.
  if (g >= keep.size() || keep[g]) return;
  keep[g] = true;
  std::uint32_t begin, end;
  GlyphRange(g, begin, end);
  if (end - begin < 10) return;
  std::string_view glyph = TableData("glyf").substr(begin, end - begin);
  if (S16(glyph, 0) >= 0) return;
  // A composite glyph: its parts must travel with it.
  std::size_t at = 10;
  for (;;) {
    std::uint16_t flags = U16(glyph, at);
    std::uint16_t part = U16(glyph, at + 2);
    AddComponents(part, keep);
    // Flags and glyph number take 4 bytes, the offsets 4 or 2, and an optional scale 2, 4 or 8.
    // WithoutInstructions walks the same records and must step alike.
    at += 4 + ((flags & 0x0001) ? 4 : 2);
    if (flags & 0x0008) at += 2;
    else if (flags & 0x0040) at += 4;
    else if (flags & 0x0080) at += 8;
    if (!(flags & 0x0020) || at >= glyph.size()) break;
  }
}

std::string TrueTypeFont::Subset(const std::vector<std::uint16_t>& glyphs) const {
  std::vector<bool> keep(static_cast<std::size_t>(glyphCount_), false);
  // Glyph 0 is what unmapped characters are drawn with, so it goes into every subset.
  AddComponents(0, keep);
  for (std::uint16_t g : glyphs) AddComponents(g, keep);

  std::string_view glyf = TableData("glyf");
  std::string newGlyf;
  std::string newLoca;
  for (int g = 0; g < glyphCount_; ++g) {
    // Written for dropped glyphs too: they get an empty range rather than being renumbered, which
    // lets hmtx and maxp be copied as they are.
    Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
    if (!keep[static_cast<std::size_t>(g)]) continue;
    std::uint32_t begin, end;
    GlyphRange(static_cast<std::uint16_t>(g), begin, end);
    newGlyf.append(WithoutInstructions(glyf.substr(begin, end - begin)));
    while (newGlyf.size() % 4) newGlyf.push_back('\0');
  }
  // One entry more than there are glyphs, to end the last one.
  Put32(newLoca, static_cast<std::uint32_t>(newGlyf.size()));
  std::string newHead(TableData("head"));
  Set32(newHead, 8, 0);          // checkSumAdjustment: not needed inside a PDF
  newHead[50] = 0;
  newHead[51] = 1;               // long loca offsets

  // Only what a PDF reader needs of a font program (no hinting); tables in tag order.
  std::vector<std::pair<std::string, std::string>> out;
  for (const char* tag : {"glyf", "head", "hhea", "hmtx", "loca", "maxp"}) {
    std::string body;
    if (std::string_view(tag) == "glyf") body = newGlyf;
    else if (std::string_view(tag) == "loca") body = newLoca;
    else if (std::string_view(tag) == "head") body = newHead;
    else if (FindTable(tag)) body = std::string(TableData(tag));
    else continue;
    out.emplace_back(tag, std::move(body));
  }
  std::string font;
  Put32(font, 0x00010000);
  auto n = static_cast<std::uint32_t>(out.size());
  std::uint32_t power = 1, log2 = 0;
  // Finds the largest power of two within the table count for the directory's search fields: 6
  // tables give 4 and 2, written as 64, 2 and 32.
  while (power * 2 <= n) {
    power *= 2;
    ++log2;
  }
  Put16(font, n);
  Put16(font, power * 16);
  Put16(font, log2);
  Put16(font, n * 16 - power * 16);
  auto offset = static_cast<std::uint32_t>(12 + 16 * out.size());
  for (const auto& [tag, body] : out) {
    font.append(tag);
    Put32(font, Checksum(body));
    Put32(font, offset);
    Put32(font, static_cast<std::uint32_t>(body.size()));
    // Rounds up to four bytes, matching the padding appended below, while the length recorded
    // stays the unpadded one: a body of 10 bytes moves the next table by 12.
    offset += static_cast<std::uint32_t>((body.size() + 3) / 4 * 4);
  }
  for (const auto& [tag, body] : out) {
    font.append(body);
    while (font.size() % 4) font.push_back('\0');
  }
  return font;
}

}  // namespace jox
