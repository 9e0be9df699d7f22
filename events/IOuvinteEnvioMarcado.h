#pragma once

#include <string_view>

namespace jox {

// What a marked send tells the operator: the window implements it, the tests record it.
class IOuvinteEnvioMarcado {
 public:
  virtual ~IOuvinteEnvioMarcado() = default;
  // One line of the program's log.
  virtual void log(std::string_view linha) = 0;
  // A failure told: its message box ("\r" breaks its lines), and the same text on one line of
  // the log.
  virtual void falha(std::string_view texto) = 0;
};

}  // namespace jox
