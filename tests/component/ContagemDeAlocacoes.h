#pragma once

#include <cstddef>

namespace jox::test {

// While one lives, counts the blocks and bytes the program asks of the global operator new, from
// every thread: this test program replaces the allocation functions to count them. A copy of a
// std::string or a std::vector comes through there; what the C libraries take with malloc
// (libxml2's trees) does not. One at a time.
class ContagemDeAlocacoes {
 public:
  ContagemDeAlocacoes();
  ~ContagemDeAlocacoes();
  ContagemDeAlocacoes(const ContagemDeAlocacoes&) = delete;
  ContagemDeAlocacoes& operator=(const ContagemDeAlocacoes&) = delete;

  // False under a sanitizer, which keeps the allocation functions its own: nothing is counted.
  static bool Disponivel();

  std::size_t Bytes() const;
  std::size_t Blocos() const;
};

}  // namespace jox::test
