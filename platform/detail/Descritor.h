#pragma once

#include <unistd.h>

#include <utility>

namespace jox::detail {

// Owns a descriptor from the line that opens it, so every way out closes it until it is handed
// on.
struct Descritor {
  int fd = -1;

  Descritor() = default;
  explicit Descritor(int aberto) : fd(aberto) {}
  Descritor(const Descritor&) = delete;
  Descritor& operator=(const Descritor&) = delete;
  ~Descritor() {
    if (fd >= 0) ::close(fd);
  }
  // Hands the descriptor on: it is no longer closed here.
  int soltar() { return std::exchange(fd, -1); }
};

}  // namespace jox::detail
