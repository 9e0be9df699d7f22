#include "app/mail/detail/CopiaSemSobrescrever.h"

#include <unistd.h>

#include <cerrno>
#include <random>
#include <string>

namespace jox::detail {

namespace fs = std::filesystem;

bool CopiaSemSobrescrever(const fs::path& origem, const fs::path& destino) {
  std::error_code ec;
  if (fs::exists(destino, ec) || !fs::is_regular_file(origem, ec)) return false;
  std::random_device aleatorio;
  const fs::path temporario =
      destino.parent_path() / ("." + destino.filename().string() + "." + std::to_string(aleatorio()) + ".tmp");
  if (!fs::copy_file(origem, temporario, fs::copy_options::none, ec)) {
    fs::remove(temporario, ec);
    return false;
  }
  // A hard link takes a name only when it is free; where the file system has none, the name is
  // checked just before the rename.
  bool feito = ::link(temporario.c_str(), destino.c_str()) == 0;
  if (!feito && (errno == EPERM || errno == ENOTSUP || errno == EXDEV || errno == EMLINK) &&
      !fs::exists(destino, ec)) {
    fs::rename(temporario, destino, ec);
    feito = !ec;
  }
  fs::remove(temporario, ec);
  return feito;
}

}  // namespace jox::detail
