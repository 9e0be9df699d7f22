#pragma once

#include <algorithm>
#include <string>

#include "model/CodigosGerais.h"

namespace jox {

// Decimal places and masks of the quantities and unit values the printed forms show.
class TCasasDecimais {
 public:
  TDetFormato Formato = tdetInteger;
  std::string MaskqCom = ",0.00";
  std::string MaskvUnCom = ",0.00";

  int qCom() const { return qCom_; }
  void SetqCom(int value) { qCom_ = std::clamp(value, 0, 4); }
  int vUnCom() const { return vUnCom_; }
  void SetvUnCom(int value) { vUnCom_ = std::clamp(value, 0, 10); }

  bool operator==(const TCasasDecimais&) const = default;

 private:
  int qCom_ = 2;
  int vUnCom_ = 2;
};

}  // namespace jox
