/*
 * Stands in front of the C library's open, open64 and fsync, so a test can make chosen calls fail
 * for one folder while other calls are forwarded. An instance of the class only sets and clears
 * the global state that the replaced functions consult, which is why two cannot live at once.
 */
#include "tests/events/DiscoCheio.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <mutex>
#include <string>

namespace jox::test {

namespace {

std::mutex gTrava;
std::string gPasta;  // empty: nothing refused
DiscoCheio::Onde gOnde = DiscoCheio::Onde::AoAbrirParaAcrescentar;
std::atomic<int> gRecusas{0};
int gPoupadas = 0;  // calls still let through

// One more call of the kind refused: whether it fails.
bool Recusar() {
  std::lock_guard<std::mutex> trava(gTrava);
  // With poupadas at 1, the first matching call passes and the second is refused and counted.
  if (gPoupadas > 0) {
    --gPoupadas;
    return false;
  }
  ++gRecusas;
  return true;
}

bool AbaixoDaPasta(const char* caminho) {
  // The added slash keeps a sibling such as /tmp/ab from matching the folder /tmp/a.
  std::lock_guard<std::mutex> trava(gTrava);
  return !gPasta.empty() && gOnde == DiscoCheio::Onde::AoAbrirParaAcrescentar &&
         std::string(caminho).starts_with(gPasta + "/");
}

// The descriptor names the folder itself.
bool EhAPasta(int fd) {
  {
    // The lock ends with this block, before readlink, and is taken again for the comparison;
    // std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> trava(gTrava);
    if (gPasta.empty() || gOnde != DiscoCheio::Onde::AoSincronizarPasta) return false;
  }
  char destino[4096] = {};
  const std::string proprio = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(proprio.c_str(), destino, sizeof destino - 1);
  std::lock_guard<std::mutex> trava(gTrava);
  return n > 0 && std::string(destino, static_cast<std::size_t>(n)) == gPasta;
}

// The mode argument exists only with these flags. O_TMPFILE consists of several bits, so all must
// match.
mode_t ModoDaChamada(int opcoes, va_list& resto) {
  return (opcoes & O_CREAT) != 0 || (opcoes & O_TMPFILE) == O_TMPFILE ? va_arg(resto, mode_t) : 0;
}

}  // namespace

DiscoCheio::DiscoCheio(const std::filesystem::path& pasta, Onde onde, int poupadas) {
  std::lock_guard<std::mutex> trava(gTrava);
  // Resolved because links under /proc/self/fd give resolved paths.
  gPasta = std::filesystem::weakly_canonical(pasta).string();
  gOnde = onde;
  gRecusas = 0;
  gPoupadas = poupadas;
}

DiscoCheio::~DiscoCheio() {
  std::lock_guard<std::mutex> trava(gTrava);
  gPasta.clear();
}

int DiscoCheio::recusas() const {
  return gRecusas;
}

}  // namespace jox::test

// The program's own opens and syncs pass here first.
extern "C" int open(const char* caminho, int opcoes, ...) {
  // RTLD_NEXT finds the definition after this one; a plain lookup could return this function and
  // recurse.
  static const auto real =
      reinterpret_cast<int (*)(const char*, int, ...)>(::dlsym(RTLD_NEXT, "open"));
  va_list resto;
  va_start(resto, opcoes);
  const mode_t modo = jox::test::ModoDaChamada(opcoes, resto);
  va_end(resto);
  // Recusar comes last because it uses up a spared call.
  if ((opcoes & O_APPEND) != 0 && jox::test::AbaixoDaPasta(caminho) && jox::test::Recusar()) {
    errno = ENOSPC;
    return -1;
  }
  return real(caminho, opcoes, modo);
}
extern "C" int open64(const char* caminho, int opcoes, ...) __attribute__((alias("open")));

extern "C" int fsync(int fd) {
  static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
  if (jox::test::EhAPasta(fd) && jox::test::Recusar()) {
    errno = EIO;
    return -1;
  }
  return real(fd);
}
