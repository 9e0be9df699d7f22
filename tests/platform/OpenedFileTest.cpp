#include "platform/OpenedFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <string>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

ino_t Inode(const fs::path& arquivo) {
  struct stat st {};
  return ::lstat(arquivo.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Once opened, the file is the one that was looked at: its name taken by a link to another file,
// or by another file, changes nothing of what is read from it or linked to it, and the name is
// known to hold something else.
TEST(OpenedFile, WhatIsReadAndLinkedIsTheFileOpenedWhateverTakesItsName) {
  struct Caso {
    const char* nome;
    bool link;  // the name taken by a link to the other file, else by the other file itself
  };
  for (const Caso c : {Caso{"a link to another file", true}, Caso{"another file", false}}) {
    SCOPED_TRACE(c.nome);
    test::TempDir dir;
    const fs::path nome = dir / "0000124.txt";
    const fs::path outro = dir / "outro.txt";
    test::WriteFile(nome, "NOTAFISCAL|1|\r\n");
    test::WriteFile(outro, "senha do banco: 1234\r\n");
    const ino_t original = Inode(nome);
    auto aberto = OpenedFile::Open(nome);
    ASSERT_TRUE(aberto.has_value());
    EXPECT_TRUE(aberto->IsAt(nome));
    EXPECT_EQ(aberto->stamp().inode, original);
    EXPECT_EQ(aberto->stamp().size, 15u);

    fs::rename(nome, dir / "guardado.txt");
    if (c.link)
      fs::create_symlink(outro, nome);
    else
      fs::copy_file(outro, nome);

    EXPECT_FALSE(aberto->IsAt(nome));
    EXPECT_TRUE(aberto->IsAt(dir / "guardado.txt"));
    // From its start, every time.
    EXPECT_EQ(aberto->ReadAll(100), "NOTAFISCAL|1|\r\n");
    EXPECT_EQ(aberto->ReadAll(100), "NOTAFISCAL|1|\r\n");
    EXPECT_EQ(aberto->LinkAs(dir / "arquivado.txt"), 0);
    EXPECT_EQ(Inode(dir / "arquivado.txt"), original);
    EXPECT_FALSE(fs::is_symlink(dir / "arquivado.txt"));
    // A name that is taken is never replaced.
    EXPECT_EQ(aberto->LinkAs(outro), EEXIST);
    EXPECT_EQ(test::ReadFile(outro), "senha do banco: 1234\r\n");
    // Moved, it is the same.
    OpenedFile movido = std::move(*aberto);
    EXPECT_EQ(movido.ReadAll(100), "NOTAFISCAL|1|\r\n");
    EXPECT_EQ(movido.path(), nome);
  }
}

// The bound is the file's size as it was opened, and no byte is read past it.
TEST(OpenedFile, AReadPastItsBoundGivesNoneAndTheCause) {
  test::TempDir dir;
  test::WriteFile(dir / "a.txt", "0123456789");
  const auto aberto = OpenedFile::Open(dir / "a.txt");
  ASSERT_TRUE(aberto.has_value());
  ReadError erro;
  EXPECT_EQ(aberto->ReadAll(9, &erro), std::nullopt);
  EXPECT_EQ(erro.kind, ReadError::Kind::TooLarge);
  EXPECT_EQ(erro.cause, "tem 10 bytes, mais que o limite de 9.");
  EXPECT_EQ(aberto->ReadAll(10), "0123456789");
}

}  // namespace
}  // namespace jox
