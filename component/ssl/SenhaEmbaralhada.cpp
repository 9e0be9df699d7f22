/*
 * Keeps a password scrambled with a key taken from the clock; Definir stores it and Ler restores
 * it by the same XOR.
 */
#include "component/ssl/SenhaEmbaralhada.h"

#include "model/DateTime.h"

namespace jox {

bool SenhaEmbaralhada::Definir(std::string_view value) {
  // Scrambling the new value with the current key allows the comparison without restoring the
  // stored one.
  if (!chave_.empty() && Embaralhar(value, chave_) == embaralhada_) return false;
  chave_ = FormatDateTime("hhnnsszzz", Now());
  embaralhada_ = Embaralhar(value, chave_);
  return true;
}

std::string SenhaEmbaralhada::Ler() const {
  return Embaralhar(embaralhada_, chave_);
}

std::string SenhaEmbaralhada::Embaralhar(std::string_view text, std::string_view key) {
  std::string result(text);
  if (key.empty()) return result;
  // Byte 97 with key byte 49 gives 80, and 80 with 49 gives 97 again.
  for (std::size_t i = 0; i < result.size(); ++i) {
    const char k = key[i % key.size()];
    if (result[i] != k) result[i] = static_cast<char>(result[i] ^ k);
  }
  return result;
}

}  // namespace jox
