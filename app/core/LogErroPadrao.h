#pragma once

#include "app/core/ILog.h"

namespace jox {

// The log on the standard error stream, one stamped line per event (the desktop session keeps
// it with the program's other output).
class LogErroPadrao : public ILog {
 public:
  void linha(std::string_view texto) override;
};

}  // namespace jox
