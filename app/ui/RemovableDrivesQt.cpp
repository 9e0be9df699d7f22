/*
 * Lists the mounted volumes that sit on removable disks, judged by the Linux sysfs tree. For each
 * ready volume, listar hands the device to Removivel, which finds the whole disk and accepts the
 * first sign that fits: the removable flag, a USB controller in its path, or an SD card type.
 */
#include "app/ui/RemovableDrivesQt.h"

#include <QStorageInfo>
#include <sstream>

#include "platform/FileBytes.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

std::string PrimeiraPalavra(const fs::path& arquivo) {
  // An unreadable file counts as empty and gives an empty word, which matches no sign.
  std::istringstream in(TryReadFileBytes(arquivo).value_or(""));
  std::string palavra;
  in >> palavra;
  return palavra;
}

// The disk's own folder: a partition's parent (sdb1 -> sdb), or the disk itself.
fs::path Disco(const fs::path& dispositivo) {
  std::error_code ec;
  // The class entry is a link, so ".." is resolved from its target: the disk's folder, not the
  // class folder.
  if (fs::exists(dispositivo / "partition", ec)) return fs::canonical(dispositivo / "..", ec);
  return fs::canonical(dispositivo, ec);
}

}  // namespace

bool RemovableDrivesQt::Removivel(const fs::path& classeBlock, const std::string& dispositivo) {
  const std::string nome = fs::path(dispositivo).filename().string();
  if (nome.empty() || nome == "." || nome == "..") return false;
  const fs::path disco = Disco(classeBlock / nome);
  // Devices without an entry there, such as tmpfs, end here.
  if (disco.empty()) return false;
  if (PrimeiraPalavra(disco / "removable") == "1") return true;
  // The device's place among the buses: a USB disk sits below a "usbN" controller.
  for (const fs::path& parte : disco)
    if (parte.string().rfind("usb", 0) == 0) return true;
  return PrimeiraPalavra(disco / "device" / "type") == "SD";
}

std::vector<IRemovableDrives::Unidade> RemovableDrivesQt::listar() {
  std::vector<Unidade> unidades;
  for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
    if (!v.isValid() || !v.isReady() || !Removivel("/sys/class/block", v.device().toStdString()))
      continue;
    unidades.push_back({v.rootPath().toStdString(), static_cast<std::uint64_t>(v.bytesAvailable()),
                        static_cast<std::uint64_t>(v.bytesTotal())});
  }
  return unidades;
}

}  // namespace jox
