#include "app/pipeline/NomesAusentes.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace jox {

namespace fs = std::filesystem;

std::vector<fs::path> NomesAusentes::TalvezPresentes(const fs::path& pasta,
                                                     const std::vector<fs::path>& nomes) {
  // The clock before the look: a change after it is stamped no earlier than this.
  timespec antes {};
  ::clock_gettime(CLOCK_REALTIME_COARSE, &antes);
  const std::int64_t antesNs = static_cast<std::int64_t>(antes.tv_sec) * 1'000'000'000 + antes.tv_nsec;
  struct stat st {};
  std::optional<FileIdentity> agora;
  if (!pasta.empty() && ::stat(pasta.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
    agora = FileIdentity::Of(st);
  if (agora && identidade_ && *agora == *identidade_ && pasta == pasta_ && nomes == nomes_) {
    std::vector<fs::path> talvez;
    for (const fs::path& n : nomes)
      if (std::find(ausentes_.begin(), ausentes_.end(), n) == ausentes_.end()) talvez.push_back(n);
    return talvez;
  }
  identidade_.reset();
  ausentes_.clear();
  std::vector<fs::path> talvez;
  for (const fs::path& n : nomes) {
    // The entry itself: a link, even one that leads nowhere, is there.
    struct stat e {};
    if (::lstat(n.c_str(), &e) != 0 && errno == ENOENT && n.parent_path() == pasta)
      ausentes_.push_back(n);
    else
      talvez.push_back(n);
  }
  if (agora && agora->modifiedNs < antesNs && agora->changedNs < antesNs) {
    pasta_ = pasta;
    nomes_ = nomes;
    identidade_ = agora;
  }
  return talvez;
}

}  // namespace jox
