#include "reports/engine/Adler32.h"

#include <zlib.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define JOX_ADLER32_SSSE3 1
#endif

namespace jox {

namespace {

constexpr std::uint32_t kBase = 65521;
// The most bytes whose sums still fit 32 bits before they are reduced.
constexpr std::size_t kNmax = 5552;

std::uint32_t Zlib(std::uint32_t adler, const unsigned char* p, std::size_t n) {
  while (n > 0) {
    // zlib takes its lengths as uInt.
    const std::size_t parte = n < (1u << 30) ? n : (1u << 30);
    adler = static_cast<std::uint32_t>(adler32_z(adler, p, parte));
    p += parte;
    n -= parte;
  }
  return adler;
}

#ifdef JOX_ADLER32_SSSE3

// 32 bytes a step: their sum into s1, and into s2 each byte weighted by the bytes from it to
// the step's end (32 for the first, 1 for the last), with s1 as it stood before the step 32
// times.
__attribute__((target("ssse3"))) std::uint32_t Ssse3(std::uint32_t adler, const unsigned char* p,
                                                     std::size_t n) {
  std::uint32_t s1 = adler & 0xFFFF;
  std::uint32_t s2 = adler >> 16;
  const __m128i pesos1 =
      _mm_setr_epi8(32, 31, 30, 29, 28, 27, 26, 25, 24, 23, 22, 21, 20, 19, 18, 17);
  const __m128i pesos2 = _mm_setr_epi8(16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1);
  const __m128i uns = _mm_set1_epi16(1);
  const __m128i zero = _mm_setzero_si128();
  while (n >= 32) {
    std::size_t passos = (n < kNmax ? n : kNmax) / 32;
    n -= passos * 32;
    const std::uint64_t s1Inicial = s1;
    __m128i vs1 = zero;
    __m128i vs1Anteriores = zero;
    __m128i vs2 = zero;
    const std::size_t total = passos;
    for (; passos > 0; --passos, p += 32) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      vs1Anteriores = _mm_add_epi32(vs1Anteriores, vs1);
      vs1 = _mm_add_epi32(vs1, _mm_add_epi32(_mm_sad_epu8(a, zero), _mm_sad_epu8(b, zero)));
      vs2 = _mm_add_epi32(vs2, _mm_madd_epi16(_mm_maddubs_epi16(a, pesos1), uns));
      vs2 = _mm_add_epi32(vs2, _mm_madd_epi16(_mm_maddubs_epi16(b, pesos2), uns));
    }
    const auto soma = [](__m128i v) {
      alignas(16) std::uint32_t l[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(l), v);
      return static_cast<std::uint64_t>(l[0]) + l[1] + l[2] + l[3];
    };
    const std::uint64_t somaS1 = soma(vs1);
    s2 = static_cast<std::uint32_t>(
        (s2 + 32 * (total * s1Inicial + soma(vs1Anteriores)) + soma(vs2)) % kBase);
    s1 = static_cast<std::uint32_t>((s1Inicial + somaS1) % kBase);
  }
  for (; n > 0; --n) {
    s1 += *p++;
    s2 += s1;
  }
  return ((s2 % kBase) << 16) | (s1 % kBase);
}

bool TemSsse3() {
  static const bool tem = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("ssse3") != 0;
  }();
  return tem;
}

#endif

}  // namespace

std::uint32_t Adler32(std::uint32_t adler, std::string_view data) {
  const auto* p = reinterpret_cast<const unsigned char*>(data.data());
#ifdef JOX_ADLER32_SSSE3
  if (TemSsse3()) return Ssse3(adler, p, data.size());
#endif
  return Zlib(adler, p, data.size());
}

}  // namespace jox
