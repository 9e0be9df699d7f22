#include "platform/TemporaryFiles.h"

#include <pthread.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "platform/FileBytes.h"
#include "platform/Hash.h"
#include "platform/ParseNumber.h"

namespace jox {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSufixo = ".tmp";
constexpr std::size_t kDigitos = 16;
constexpr std::size_t kMaxBytesNomeTemporario = 143;

bool Hexadecimal(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// A finaliser of SplitMix64: every bit of the input reaches every bit of the output.
unsigned long long Misturar(unsigned long long x) {
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
  return x ^ (x >> 31);
}

unsigned long long Semente() {
  unsigned long long s = 0;
  if (::getrandom(&s, sizeof s, 0) != static_cast<ssize_t>(sizeof s))
    s = static_cast<unsigned long long>(::getpid()) << 32 ^
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  return s;
}

std::atomic<unsigned long long> semente_{0};
std::atomic<unsigned long long> contador_{0};
std::once_flag iniciada_;

}  // namespace

fs::path TemporaryPathFor(const fs::path& target) {
  // One random draw per process (a forked child draws its own), then a counter through a
  // bijection: names never repeat within the process and are unpredictable across processes,
  // without a system call per file (the writers open them exclusively anyway).
  std::call_once(iniciada_, [] {
    semente_ = Semente();
    ::pthread_atfork(nullptr, nullptr, [] { semente_ = Semente(); });
  });
  const unsigned long long aleatorio =
      Misturar(semente_.load(std::memory_order_relaxed) + contador_.fetch_add(1, std::memory_order_relaxed));
  char hex[kDigitos + 1];
  std::snprintf(hex, sizeof hex, "%016llx", aleatorio);
  const fs::path pasta = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string nome = target.filename().string();
  // The readable form only while it fits every usual file system's limit (eCryptfs's is the
  // smallest): a longer one is named by its digest, which keeps one target's temporary names
  // together.
  if (1 + nome.size() + 1 + kDigitos + kSufixo.size() > kMaxBytesNomeTemporario)
    nome = ToHex(Sha256(nome)).substr(0, kDigitos);
  return pasta / ("." + nome + "." + hex + std::string(kSufixo));
}

bool IsTemporaryFileName(std::string_view nome) {
  if (nome.size() < 1 + 1 + 1 + 1 + kSufixo.size() || nome.front() != '.' || !nome.ends_with(kSufixo))
    return false;
  nome.remove_suffix(kSufixo.size());
  const auto ponto = nome.rfind('.');
  // The target's name holds at least one character between the two dots.
  if (ponto == std::string_view::npos || ponto < 2) return false;
  const std::string_view digitos = nome.substr(ponto + 1);
  if (digitos.empty() || digitos.size() > kDigitos) return false;
  for (char c : digitos)
    if (!Hexadecimal(c)) return false;
  return true;
}

namespace {

// The wall clock and the time since boot read as one instant: of a few tries, the pair read
// closest together, so that a thread put off between the two readings (a busy machine) does not
// move the start found by as long as it waited.
std::pair<std::chrono::system_clock::time_point, std::chrono::nanoseconds> RelogiosJuntos() {
  const auto desde = [](const timespec& t) {
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  std::chrono::nanoseconds melhorIntervalo = std::chrono::nanoseconds::max();
  std::pair<std::chrono::system_clock::time_point, std::chrono::nanoseconds> melhor{};
  for (int tentativa = 0; tentativa < 8; ++tentativa) {
    timespec antes{}, depois{};
    if (::clock_gettime(CLOCK_BOOTTIME, &antes) != 0) break;
    const auto agora = std::chrono::system_clock::now();
    if (::clock_gettime(CLOCK_BOOTTIME, &depois) != 0) break;
    const auto intervalo = desde(depois) - desde(antes);
    if (intervalo < melhorIntervalo) {
      melhorIntervalo = intervalo;
      melhor = {agora, desde(antes) + intervalo / 2};
    }
    if (intervalo < std::chrono::microseconds(50)) break;
  }
  return melhor;
}

}  // namespace

fs::file_time_type ProcessStartTime() {
  // Field 22 of the process's status line: its start in clock ticks since boot. The command's
  // name (field 2) may hold blanks and parentheses, so fields are counted after its last ")".
  const std::optional<std::string> status = TryReadFileBytes("/proc/self/stat");
  const std::string linha = status ? status->substr(0, status->find('\n')) : std::string();
  const auto fim = linha.rfind(')');
  const long ticks = ::sysconf(_SC_CLK_TCK);
  if (fim == std::string::npos || ticks <= 0) return fs::file_time_type::min();
  std::istringstream campos(linha.substr(fim + 1));
  std::string campo;
  std::optional<unsigned long long> lido;
  for (int n = 3; n <= 22 && campos >> campo; ++n)
    if (n == 22) lido = ParseInteger<unsigned long long>(campo);
  if (!lido) return fs::file_time_type::min();
  const unsigned long long inicio = *lido;
  const auto [agora, agoraBoot] = RelogiosJuntos();
  if (agoraBoot == std::chrono::nanoseconds::zero()) return fs::file_time_type::min();
  const auto inicioBoot = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::chrono::duration<double>(static_cast<double>(inicio) / static_cast<double>(ticks)));
  // The tick count is cut down to its tick: the start found is at most one tick early.
  const auto inicioReal =
      agora - std::chrono::duration_cast<std::chrono::system_clock::duration>(agoraBoot - inicioBoot);
  return std::chrono::file_clock::from_sys(inicioReal);
}

std::vector<fs::path> RemoveStaleTemporaryFiles(const fs::path& folder, fs::file_time_type before) {
  std::vector<fs::path> removidos;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code e;
    if (it->symlink_status(e).type() != fs::file_type::regular || e) continue;
    if (!IsTemporaryFileName(it->path().filename().string())) continue;
    const auto quando = fs::last_write_time(it->path(), e);
    if (e || quando >= before) continue;
    if (fs::remove(it->path(), e) && !e) removidos.push_back(it->path());
  }
  return removidos;
}

}  // namespace jox
