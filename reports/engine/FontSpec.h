#pragma once

#include <string>

namespace jox {

// A font as the forms name it: the family of the original design ("Arial", "Times New Roman",
// "Courier New", "Lucida Console"), the character height in report pixels (96 per inch) and
// the style.
struct FontSpec {
  std::string family = "Arial";
  double size = 9;
  bool bold = false;
  bool italic = false;

  // Sizes in points, as the forms' settings give them, in report pixels.
  static double PointsToPixels(double points) { return points * 96.0 / 72.0; }
  static double PixelsToPoints(double pixels) { return pixels * 72.0 / 96.0; }

  bool operator==(const FontSpec&) const = default;
};

}  // namespace jox
