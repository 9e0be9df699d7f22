#pragma once

#include <stdexcept>
#include <string>

namespace jox {

// A file or folder that could not be read, written or synced, or a state file whose name could
// not be made; the message is the operator's text. `erro`: the system's error number where the
// system gave one (0 where the file itself is the cause: a name that is no regular file, a size
// past its limit).
class EFile : public std::runtime_error {
 public:
  explicit EFile(const std::string& texto, int erro = 0)
      : std::runtime_error(texto), erro_(erro) {}
  int erro() const { return erro_; }

 private:
  int erro_ = 0;
};

// A file or folder of the program's own that could not be written or synced: its disk, its room
// or its folder failed, never the document it holds.
class EFileWrite : public EFile {
 public:
  using EFile::EFile;
};

// A text its file's encoding cannot hold: nothing was written.
class ETextFile : public EFile {
 public:
  using EFile::EFile;
};

}  // namespace jox
