#include "platform/FolderEntries.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>


#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::Pair;
using testing::UnorderedElementsAre;

std::vector<std::pair<std::string, fs::file_type>> Listar(const fs::path& pasta, std::error_code& ec) {
  std::vector<std::pair<std::string, fs::file_type>> r;
  for (const auto& e : FolderEntries::List(pasta, ec)) r.emplace_back(e.name, e.type);
  return r;
}

// Every entry but "." and "..", each with its own type: a link as a link (whether it leads to a
// file, a folder or nowhere), never as what it points at.
TEST(FolderEntries, EachEntryComesWithItsOwnType) {
  TempDir dir;
  const fs::path p = dir.path();
  WriteFile(p / "doc.txt", "x");
  WriteFile(p / ".oculto", "x");
  fs::create_directory(p / "sub");
  fs::create_symlink(p / "doc.txt", p / "link-arquivo");
  fs::create_symlink(p / "sub", p / "link-pasta");
  fs::create_symlink(p / "nada", p / "link-quebrado");
  ASSERT_EQ(::mkfifo((p / "fifo").c_str(), 0600), 0);
  std::error_code ec;
  EXPECT_THAT(Listar(p, ec),
              UnorderedElementsAre(Pair("doc.txt", fs::file_type::regular),
                                   Pair(".oculto", fs::file_type::regular),
                                   Pair("sub", fs::file_type::directory),
                                   Pair("link-arquivo", fs::file_type::symlink),
                                   Pair("link-pasta", fs::file_type::symlink),
                                   Pair("link-quebrado", fs::file_type::symlink),
                                   Pair("fifo", fs::file_type::fifo)));
  EXPECT_FALSE(ec);
}

// A folder that is not there, or is a file, lists nothing and says why.
TEST(FolderEntries, AFolderThatCannotBeReadListsNothingAndSaysWhy) {
  TempDir dir;
  WriteFile(dir.path() / "arquivo", "x");
  std::error_code ec;
  EXPECT_TRUE(Listar(dir.path() / "falta", ec).empty());
  EXPECT_EQ(ec, std::errc::no_such_file_or_directory);
  EXPECT_TRUE(Listar(dir.path() / "arquivo", ec).empty());
  EXPECT_EQ(ec, std::errc::not_a_directory);
  EXPECT_TRUE(Listar(dir.path(), ec).size() == 1 && !ec);
}

}  // namespace
}  // namespace jox::test
