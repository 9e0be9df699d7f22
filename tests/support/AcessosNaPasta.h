#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace jox::test {

// What is done in some folders, as the kernel tells it (inotify): each file opened, read,
// written, created, moved in or out, changed or removed there, whatever name or link reached it,
// the folders themselves included. A test points it at folders nothing may touch, then looks at
// what it saw before it looks into them itself.
class AcessosNaPasta {
 public:
  explicit AcessosNaPasta(const std::vector<std::filesystem::path>& pastas);
  ~AcessosNaPasta();
  AcessosNaPasta(const AcessosNaPasta&) = delete;
  AcessosNaPasta& operator=(const AcessosNaPasta&) = delete;

  // One line per event since the last call, in order, the event and where ("IN_OPEN
  // fora/segredo.txt", "IN_MOVED_TO desvio/x.pendente"); empty when nothing was done there.
  std::vector<std::string> vistos();

 private:
  int fd_ = -1;
  std::vector<std::pair<int, std::filesystem::path>> vigias_;
};

}  // namespace jox::test
