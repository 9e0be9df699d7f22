#pragma once

#include <filesystem>

namespace jox::test {

// A disk that refuses the program's files below one folder, for the tests of this program: while
// an instance lives, each open of a file below the folder for appending fails as a full disk does
// (ENOSPC), or each sync of the folder itself fails with an input/output error (EIO), but for
// the first `poupadas` such calls, which go through. One at a time.
class DiscoCheio {
 public:
  enum class Onde { AoAbrirParaAcrescentar, AoSincronizarPasta };

  DiscoCheio(const std::filesystem::path& pasta, Onde onde, int poupadas = 0);
  ~DiscoCheio();
  DiscoCheio(const DiscoCheio&) = delete;
  DiscoCheio& operator=(const DiscoCheio&) = delete;

  // The calls refused so far.
  int recusas() const;
};

}  // namespace jox::test
