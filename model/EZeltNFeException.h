#pragma once

#include "model/EZeltDFeException.h"

namespace jox {

// Failure of the NF-e document layers.
class EZeltNFeException : public EZeltDFeException {
 public:
  using EZeltDFeException::EZeltDFeException;
};

}  // namespace jox
