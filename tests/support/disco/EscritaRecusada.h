#pragma once

#include <filesystem>

namespace jox::test {

// A disk that fails the program's writes below one folder, for the tests of one program: while an
// instance lives, the next `vezes` writes into a file below the folder fail with `erro` (an
// input/output error by default) as a failing disk fails them; the writes after them go through.
// The program that links it has every write pass here first. One at a time.
class EscritaRecusada {
 public:
  explicit EscritaRecusada(const std::filesystem::path& pasta, int erro = 5 /* EIO */,
                           int vezes = 1);
  ~EscritaRecusada();
  EscritaRecusada(const EscritaRecusada&) = delete;
  EscritaRecusada& operator=(const EscritaRecusada&) = delete;

  // The writes refused so far.
  int recusas() const;
};

}  // namespace jox::test
