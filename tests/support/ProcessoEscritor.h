#pragma once

#include <filesystem>
#include <string_view>

#include "support/ProcessoDeTeste.h"

namespace jox::test {

// A writer of its own process, as the ERP is: each piece the test hands it is appended to the
// file in one open, write and close, and the call returns once the file is closed again. The
// pauses between pieces are the test's, so the file system sees exactly the ERP's writes. The
// process is the test program started again in a role of its own (ProcessoDeTeste).
class ProcessoEscritor {
 public:
  explicit ProcessoEscritor(const std::filesystem::path& arquivo);
  // The writer told that no piece comes, and waited for.
  ~ProcessoEscritor();
  ProcessoEscritor(const ProcessoEscritor&) = delete;
  ProcessoEscritor& operator=(const ProcessoEscritor&) = delete;

  // At most kMaxPedaco bytes.
  void acrescentar(std::string_view bytes);
  static constexpr std::size_t kMaxPedaco = 1 << 16;

 private:
  ProcessoDeTeste processo_;
};

}  // namespace jox::test
