#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string_view>
#include <vector>

namespace jox::test {

// A writer of its own process, as the ERP is: each piece the test hands it is appended to the
// file in one open, write and close, and the call returns once the file is closed again. The
// pauses between pieces are the test's, so the file system sees exactly the ERP's writes.
class ProcessoEscritor {
 public:
  explicit ProcessoEscritor(const std::filesystem::path& arquivo);
  ~ProcessoEscritor();
  ProcessoEscritor(const ProcessoEscritor&) = delete;
  ProcessoEscritor& operator=(const ProcessoEscritor&) = delete;

  // At most kMaxPedaco bytes.
  void acrescentar(std::string_view bytes);
  static constexpr std::size_t kMaxPedaco = 1 << 16;

 private:
  pid_t filho_ = -1;
  int ordens_ = -1;     // the parent's end of the pieces' pipe
  int respostas_ = -1;  // the parent's end of the acknowledgements' pipe
};

}  // namespace jox::test
