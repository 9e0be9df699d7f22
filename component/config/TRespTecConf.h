#pragma once

#include <string>

namespace jox {

// Identifier and code of the technical responsible (CSRT), handed to the writer.
struct TRespTecConf {
  int IdCSRT = 0;
  std::string CSRT;

  bool operator==(const TRespTecConf&) const = default;
};

}  // namespace jox
