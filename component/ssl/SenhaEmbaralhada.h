#pragma once

#include <string>
#include <string_view>

namespace jox {

// A password or PIN kept XOR-scrambled in memory with a key made when it is set, so that the
// plain text exists only while it is read.
class SenhaEmbaralhada {
 public:
  // Gives false when value is the password already held (nothing changes); otherwise takes a
  // new key from the clock, keeps value scrambled with it and gives true.
  bool Definir(std::string_view value);
  std::string Ler() const;

  // Byte i of text XORed with key byte i modulo the key length, except a byte equal to its
  // key byte, which stays (so no byte turns into 0 and applying it twice restores the text).
  static std::string Embaralhar(std::string_view text, std::string_view key);

 private:
  std::string chave_;
  std::string embaralhada_;
};

}  // namespace jox
