/*
 * Makes costly files once and hands out copies. The entry's folder name joins the day and a hash
 * of the key, so a new day or another key leads to a new entry. A marker file tells a finished
 * entry from a broken one, and a lock file shared by all entries lets one process make files at a
 * time.
 */
#include "support/ArquivosEmCache.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace jox::test {
namespace {

std::filesystem::path PastaDoCache() {
  const char* v = std::getenv("JOX_TEST_CACHE");
  if (v) return v;
  return JOX_DEFAULT_TEST_CACHE;
}

// FNV-1a: stable across runs, unlike std::hash.
std::string Resumo(const std::string& texto) {
  std::uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : texto) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  // Sixteen hex digits for 64 bits, and the ending null.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
  return buf;
}

// Certificates carry validity periods counted from the day they are made.
std::string Hoje() {
  const std::time_t agora = std::time(nullptr);
  std::tm tm{};
  localtime_r(&agora, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y%m%d", &tm);
  return buf;
}

class Trava {
 public:
  explicit Trava(const std::filesystem::path& arquivo)
      : fd_(::open(arquivo.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {
    // flock waits here until the current holder lets go.
    if (fd_ < 0 || ::flock(fd_, LOCK_EX) != 0)
      throw std::runtime_error("cannot lock " + arquivo.string());
  }
  ~Trava() {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  Trava(const Trava&) = delete;
  Trava& operator=(const Trava&) = delete;

 private:
  int fd_;
};

}  // namespace

void CopiarDoCache(const std::string& key, const std::vector<std::string>& files,
                   const std::filesystem::path& folder,
                   const std::function<void(const std::filesystem::path&)>& make) {
  namespace fs = std::filesystem;
  fs::create_directories(folder);
  const fs::path raiz = PastaDoCache();
  if (raiz.empty()) {
    make(folder);
    return;
  }
  fs::create_directories(raiz);
  const fs::path entrada = raiz / (Hoje() + "-" + Resumo(key));
  if (!fs::exists(entrada / ".pronto")) {
    Trava trava(raiz / ".trava");
    // Looked at again under the lock: another process may have finished the entry while this one
    // waited.
    if (!fs::exists(entrada / ".pronto")) {
      // A folder without the marker is left from a make that did not finish, so it is started
      // afresh.
      fs::remove_all(entrada);
      fs::create_directories(entrada);
      make(entrada);
      // Written only after make returns; if make throws, the entry stays unfinished for the next
      // caller.
      std::FILE* f = std::fopen((entrada / ".pronto").c_str(), "w");
      if (f) std::fclose(f);
    }
  }
  for (const std::string& nome : files)
    fs::copy_file(entrada / nome, folder / nome, fs::copy_options::overwrite_existing);
}

}  // namespace jox::test
