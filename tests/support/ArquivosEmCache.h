#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace jox::test {

// Files that take long to make (certificates: several openssl runs each) and that every test
// process asks for alike: made once per build tree and day under a shared folder, then copied.
// `key` names what is made; `make` writes the `files` into the folder it is given. Concurrent
// test processes wait for one another. Without a cache folder (JOX_TEST_CACHE set empty) the
// files are made straight into `folder`.
void CopiarDoCache(const std::string& key, const std::vector<std::string>& files,
                   const std::filesystem::path& folder,
                   const std::function<void(const std::filesystem::path&)>& make);

}  // namespace jox::test
