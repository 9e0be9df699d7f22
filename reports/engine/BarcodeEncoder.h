#pragma once

#include <memory>
#include <string_view>

#include "reports/engine/LaidDocument.h"

namespace jox {

// The symbols the forms print, encoded by libzint: module patterns without quiet zones.
class BarcodeEncoder {
 public:
  // Code 128; a text of digits only, of even length, is all in set C. Throws
  // std::runtime_error with libzint's text when the data cannot be encoded.
  static BarcodeModules Code128(std::string_view data);
  // QR code of the text's bytes (UTF-8, no byte-order mark), error correction at the
  // encoder's default level L.
  static BarcodeModules QrCode(std::string_view text);
};

}  // namespace jox
