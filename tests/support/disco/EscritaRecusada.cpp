#include "tests/support/disco/EscritaRecusada.h"

#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>

namespace jox::test {

namespace {

std::mutex gTrava;
// Armed: a look at each write's file is needed; most writes pass without one.
std::atomic<bool> gArmada{false};
std::string gPasta;
int gErro = EIO;
int gRestantes = 0;
std::atomic<int> gRecusas{0};

// The error this write into `fd` fails with (counted then); 0 when it goes through.
int Recusar(int fd) {
  if (!gArmada.load()) return 0;
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  if (n <= 0) return 0;
  std::lock_guard trava(gTrava);
  if (gRestantes <= 0 || !std::string(destino, static_cast<std::size_t>(n)).starts_with(gPasta + "/"))
    return 0;
  --gRestantes;
  ++gRecusas;
  return gErro;
}

}  // namespace

EscritaRecusada::EscritaRecusada(const std::filesystem::path& pasta, int erro, int vezes) {
  std::lock_guard trava(gTrava);
  gPasta = std::filesystem::weakly_canonical(pasta).string();
  gErro = erro;
  gRestantes = vezes;
  gRecusas = 0;
  gArmada = true;
}

EscritaRecusada::~EscritaRecusada() {
  std::lock_guard trava(gTrava);
  gArmada = false;
  gRestantes = 0;
}

int EscritaRecusada::recusas() const {
  return gRecusas;
}

}  // namespace jox::test

extern "C" ssize_t write(int fd, const void* dados, size_t n) {
  static const auto real =
      reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(::dlsym(RTLD_NEXT, "write"));
  if (const int erro = jox::test::Recusar(fd)) {
    errno = erro;
    return -1;
  }
  return real(fd, dados, n);
}
