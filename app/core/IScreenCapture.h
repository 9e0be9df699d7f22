#pragma once

#include <filesystem>

namespace jox {

// A picture of the whole screen saved as a BMP file.
class IScreenCapture {
 public:
  virtual ~IScreenCapture() = default;
  // False when the picture could not be taken or saved.
  virtual bool capturar(const std::filesystem::path& arquivoBmp) = 0;
};

}  // namespace jox
