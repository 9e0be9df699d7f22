#include "app/ui/RemovableDrivesQt.h"

#include <QStorageInfo>
#include <fstream>
#include <string>

namespace jox {

namespace {

// /dev/sdb1 -> /sys/class/block/sdb1/../removable (a partition's disk) or sdb/removable.
bool Removivel(const std::string& dispositivo) {
  const auto nome = std::filesystem::path(dispositivo).filename().string();
  if (nome.empty()) return false;
  for (const auto& arquivo : {std::filesystem::path("/sys/class/block") / nome / "removable",
                              std::filesystem::path("/sys/class/block") / nome / ".." / "removable"}) {
    std::ifstream in(arquivo);
    char c = 0;
    if (in >> c) return c == '1';
  }
  return false;
}

}  // namespace

std::vector<IRemovableDrives::Unidade> RemovableDrivesQt::listar() {
  std::vector<Unidade> unidades;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || !Removivel(v.device().toStdString())) continue;
    unidades.push_back({v.rootPath().toStdString(), static_cast<std::uint64_t>(v.bytesAvailable()),
                        static_cast<std::uint64_t>(v.bytesTotal())});
  }
  return unidades;
}

}  // namespace jox
