#pragma once

#include <string_view>

namespace jox {

// The modal message boxes of the TXT tools; the application answers with its dialogs port, the
// tests with a recorder of the exact texts.
class IMensagensTxt {
 public:
  virtual ~IMensagensTxt() = default;
  // Shows the text ("\r" breaks the line) and returns when the operator closes the box.
  virtual void mensagem(std::string_view texto) = 0;
};

}  // namespace jox
