#include "app/startup/AcessoRede.h"

#include <sys/stat.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "support/TestSupport.h"
#include "support/app/RedeDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;

// The bulletin installed beside the program, read through its file address: its size is judged
// before a byte is read, and only a regular file is read at all, so neither a huge file nor a
// link to a device fills the memory at start.
TEST(AcessoRede, TheInstalledBulletinIsReadOnlyWhenItIsARegularFileWithinTheBound) {
  test::TempDir dir;
  test::RedeDeTeste rede;
  AcessoRede acesso = rede.acesso();
  ASSERT_EQ(acesso.config.maxResposta, 1024u * 1024u);

  const fs::path bom = dir / "boletim.txt";
  test::WriteFile(bom, "JOX_MNT|N|\r\n");
  EXPECT_EQ(acesso.get(EnderecoDeArquivo(bom)).body, "JOX_MNT|N|\r\n");
  // A link to a regular file (an installation may link it) is read as that file.
  fs::create_symlink(bom, dir / "ligado.txt");
  EXPECT_EQ(acesso.get(EnderecoDeArquivo(dir / "ligado.txt")).body, "JOX_MNT|N|\r\n");

  // 1.5 GB, sparse: refused by its size, at once.
  const fs::path enorme = dir / "enorme.txt";
  test::WriteFile(enorme, "");
  fs::resize_file(enorme, 1536ull * 1024 * 1024);
  try {
    acesso.get(EnderecoDeArquivo(enorme));
    ADD_FAILURE() << "a 1.5 GB bulletin was read";
  } catch (const HttpError& e) {
    EXPECT_EQ(e.kind(), HttpError::Kind::ResponseTooLarge);
    EXPECT_THAT(e.what(), HasSubstr("mais de 1048576 bytes"));
  }

  // A device and a FIFO (no writer: a plain open would wait for ever) are no bulletin.
  fs::create_symlink("/dev/zero", dir / "zero.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  struct Caso {
    const char* nome;
    const char* motivo;
  };
  for (const Caso c : {Caso{"zero.txt", "é um dispositivo"}, Caso{"fifo.txt", "é um FIFO"}}) {
    SCOPED_TRACE(c.nome);
    try {
      acesso.get(EnderecoDeArquivo(dir / c.nome));
      ADD_FAILURE() << "read";
    } catch (const HttpError& e) {
      EXPECT_THAT(e.what(), HasSubstr((dir / c.nome).string()));
      EXPECT_THAT(e.what(), HasSubstr(c.motivo));
    }
  }
}

}  // namespace
}  // namespace jox
