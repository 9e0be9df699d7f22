#pragma once

#include <filesystem>
#include <string>

#include "app/core/IRemovableDrives.h"

namespace jox {

// Mounted volumes on a disk the operator can pull: one the kernel marks removable, one on the
// USB bus (external disks and many pen drives say they are fixed) or an SD card.
class RemovableDrivesQt : public IRemovableDrives {
 public:
  std::vector<Unidade> listar() override;

  // Whether the block device (as "/dev/sdb1") is such a disk or a partition of one, as the
  // kernel's block class (normally /sys/class/block) describes it.
  static bool Removivel(const std::filesystem::path& classeBlock, const std::string& dispositivo);
};

}  // namespace jox
