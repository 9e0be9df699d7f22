#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace jox {

// The removable drives mounted now (for the monthly backup).
class IRemovableDrives {
 public:
  struct Unidade {
    std::filesystem::path raiz;
    std::uint64_t livre = 0;    // free bytes
    std::uint64_t tamanho = 0;  // size in bytes
  };
  virtual ~IRemovableDrives() = default;
  virtual std::vector<Unidade> listar() = 0;
};

}  // namespace jox
