#pragma once

#include "app/IRemovableDrives.h"

namespace jox {

// Mounted volumes whose block device the kernel marks removable.
class RemovableDrivesQt : public IRemovableDrives {
 public:
  std::vector<Unidade> listar() override;
};

}  // namespace jox
