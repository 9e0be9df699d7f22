#pragma once

#include <string>

#include "component/services/ConsultaReciboLote.h"

namespace jox {

class TNotasFiscais;

// One query of a batch result by its receipt, without waiting and without touching the
// documents; true when the batch was processed (104).
class TNFeRecibo : public ConsultaReciboLote {
 public:
  TNFeRecibo(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais);

  std::string ClassName() const override { return "TNFeRecibo"; }
  void Clear() override;
};

}  // namespace jox
