/*
 * Puts date and time before each text and writes it to std::clog.
 */
#include "app/core/LogErroPadrao.h"

#include <iostream>

#include "model/DateTime.h"

namespace jox {

void LogErroPadrao::linha(std::string_view texto) {
  std::clog << FormatDateTime("yyyy-mm-dd hh:nn:ss", Now()) << " joxPlau: " << texto << '\n';
}

}  // namespace jox
