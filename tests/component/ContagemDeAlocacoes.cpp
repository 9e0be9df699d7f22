/*
 * Replaces the global operator new and delete with versions over malloc and free, and adds up the
 * blocks and bytes asked for while a ContagemDeAlocacoes lives. The object holds no data: its
 * constructor clears the file's atomic counters and raises a flag, and its destructor lowers the
 * flag. Under the address or thread sanitizer the replacements are left out and Disponivel() gives
 * false, so a test has to ask it before relying on the numbers.
 */
#include "tests/component/ContagemDeAlocacoes.h"

#include <atomic>
#include <cassert>
#include <cstdlib>
#include <new>

namespace {

// Initialized at compile time, so operator new can read the flag even when another file's static
// objects allocate before main.
std::atomic<bool> contandoAlocacoes{false};
std::atomic<std::size_t> bytesAlocados{0};
std::atomic<std::size_t> blocosAlocados{0};

}  // namespace

namespace jox::test {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
bool ContagemDeAlocacoes::Disponivel() {
  return false;
}
#else
bool ContagemDeAlocacoes::Disponivel() {
  return true;
}
#endif

ContagemDeAlocacoes::ContagemDeAlocacoes() {
  // A second live object would clear the first one's totals and stop its count on leaving. The
  // check is gone when NDEBUG is defined.
  assert(!contandoAlocacoes.load());
  // Cleared before the flag goes up; the other way round, a block counted by another thread in
  // between would be lost.
  bytesAlocados = 0;
  blocosAlocados = 0;
  contandoAlocacoes = true;
}

ContagemDeAlocacoes::~ContagemDeAlocacoes() {
  contandoAlocacoes = false;
}

// A running total of the sizes requested: a delete subtracts nothing, and rounding up is not
// included.
std::size_t ContagemDeAlocacoes::Bytes() const {
  return bytesAlocados.load();
}

std::size_t ContagemDeAlocacoes::Blocos() const {
  return blocosAlocados.load();
}

}  // namespace jox::test

// A sanitizer's own allocation functions check that each block is freed as it was taken; they
// stay in place there, and the count is not available.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)

namespace {

// Runs inside operator new, so it must not allocate through it. Relaxed order is enough because
// each addition is atomic by itself and the counters guard no other data.
void ContarAlocacao(std::size_t bytes) {
  if (!contandoAlocacoes.load(std::memory_order_relaxed)) return;
  bytesAlocados.fetch_add(bytes, std::memory_order_relaxed);
  blocosAlocados.fetch_add(1, std::memory_order_relaxed);
}

void* AlocarContando(std::size_t bytes) noexcept {
  ContarAlocacao(bytes);
  // malloc(0) may return null, which OuFalta would take for lack of memory, so one byte is asked
  // for instead. The count still records 0 bytes and one block.
  return std::malloc(bytes == 0 ? 1 : bytes);
}

// Rounds the size up: 100 bytes at alignment 64 become 163 / 64 * 64 = 128, while 100 are counted.
// A size of zero takes one whole alignment unit.
void* AlocarAlinhadoContando(std::size_t bytes, std::align_val_t alinhamento) noexcept {
  ContarAlocacao(bytes);
  const auto a = static_cast<std::size_t>(alinhamento);
  // aligned_alloc wants a size that is a multiple of the alignment.
  return std::aligned_alloc(a, bytes == 0 ? a : (bytes + a - 1) / a * a);
}

// Used by the throwing forms only; the nothrow forms hand the null to their caller.
void* OuFalta(void* bloco) {
  if (bloco == nullptr) throw std::bad_alloc();
  return bloco;
}

}  // namespace

void* operator new(std::size_t bytes) {
  return OuFalta(AlocarContando(bytes));
}
void* operator new[](std::size_t bytes) {
  return OuFalta(AlocarContando(bytes));
}
void* operator new(std::size_t bytes, const std::nothrow_t&) noexcept {
  return AlocarContando(bytes);
}
void* operator new[](std::size_t bytes, const std::nothrow_t&) noexcept {
  return AlocarContando(bytes);
}
void* operator new(std::size_t bytes, std::align_val_t alinhamento) {
  return OuFalta(AlocarAlinhadoContando(bytes, alinhamento));
}
void* operator new[](std::size_t bytes, std::align_val_t alinhamento) {
  return OuFalta(AlocarAlinhadoContando(bytes, alinhamento));
}
void* operator new(std::size_t bytes, std::align_val_t alinhamento,
                   const std::nothrow_t&) noexcept {
  return AlocarAlinhadoContando(bytes, alinhamento);
}
void* operator new[](std::size_t bytes, std::align_val_t alinhamento,
                     const std::nothrow_t&) noexcept {
  return AlocarAlinhadoContando(bytes, alinhamento);
}

// free releases blocks from both malloc and aligned_alloc, so every delete form has this same body
// and ignores size and alignment. The new and delete forms have to stay replaced together, or a
// block could go back to a different allocator.
void operator delete(void* bloco) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco) noexcept {
  std::free(bloco);
}
void operator delete(void* bloco, std::size_t) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco, std::size_t) noexcept {
  std::free(bloco);
}
void operator delete(void* bloco, const std::nothrow_t&) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco, const std::nothrow_t&) noexcept {
  std::free(bloco);
}
void operator delete(void* bloco, std::align_val_t) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco, std::align_val_t) noexcept {
  std::free(bloco);
}
void operator delete(void* bloco, std::size_t, std::align_val_t) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco, std::size_t, std::align_val_t) noexcept {
  std::free(bloco);
}
void operator delete(void* bloco, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(bloco);
}
void operator delete[](void* bloco, std::align_val_t, const std::nothrow_t&) noexcept {
  std::free(bloco);
}

#endif
