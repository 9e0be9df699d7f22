/*
 * Lets the logic write and read clipboard text through an interface.
 */
#pragma once

#include <string>
#include <string_view>

namespace jox {

class IClipboard {
 public:
  virtual ~IClipboard() = default;
  virtual void definirTexto(std::string_view texto) = 0;
  virtual std::string texto() = 0;
};

}  // namespace jox
