#pragma once

#include <string_view>

namespace jox {

// The system clipboard, where the key tool and the field sum leave their result.
class IAreaTransferencia {
 public:
  virtual ~IAreaTransferencia() = default;
  virtual void copiarTexto(std::string_view texto) = 0;
};

}  // namespace jox
