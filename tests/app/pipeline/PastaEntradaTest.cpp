#include "app/pipeline/PastaEntrada.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

TEST(PastaEntrada, FilesInNameOrderIgnoringCaseWithoutFolders) {
  test::TempDir pasta;
  for (const char* nome : {"b.txt", "A.TXT", "0000125.txt", "0000124.TXT", "lote_rps_10.txt"})
    test::WriteFile(pasta / nome, "x");
  fs::create_directory(pasta / "0000001");
  std::vector<std::string> nomes;
  for (const fs::path& p : PastaEntrada::Listar(pasta.path())) {
    EXPECT_EQ(p.parent_path(), pasta.path());
    nomes.push_back(p.filename().string());
  }
  EXPECT_THAT(nomes,
              testing::ElementsAre("0000124.TXT", "0000125.txt", "A.TXT", "b.txt", "lote_rps_10.txt"));
  EXPECT_EQ(PastaEntrada::Primeiro(pasta.path()), pasta.path() / "0000124.TXT");
}

// The entries are judged as they are, never through a link: a link (to a system file, to a
// TXT elsewhere), a FIFO, a socket and a folder named like documents are left out and handed
// back apart, whatever they point at; only the regular file is a document.
TEST(PastaEntrada, OnlyRegularFilesAreDocumentsLinksAndSpecialEntriesAreHandedBackApart) {
  test::TempDir pasta, fora;
  test::WriteFile(fora / "valido.txt", "NOTAFISCAL|1|");
  test::WriteFile(pasta / "e.txt", "NOTAFISCAL|1|");
  fs::create_symlink("/etc/passwd", pasta / "a.txt");
  fs::create_symlink(fora / "valido.txt", pasta / "b.txt");
  ASSERT_EQ(::mkfifo((pasta / "c.txt").c_str(), 0600), 0);
  fs::create_directory(pasta / "d.txt");
  const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(s, 0);
  sockaddr_un endereco{};
  endereco.sun_family = AF_UNIX;
  const std::string caminho = (pasta / "f.txt").string();
  ASSERT_LT(caminho.size(), sizeof endereco.sun_path);
  std::copy(caminho.begin(), caminho.end(), endereco.sun_path);
  ASSERT_EQ(::bind(s, reinterpret_cast<sockaddr*>(&endereco), sizeof endereco), 0);

  std::vector<fs::path> naoComuns;
  EXPECT_THAT(PastaEntrada::Listar(pasta.path(), nullptr, {}, &naoComuns),
              testing::ElementsAre(pasta / "e.txt"));
  EXPECT_THAT(naoComuns, testing::ElementsAre(pasta / "a.txt", pasta / "b.txt", pasta / "c.txt",
                                              pasta / "d.txt", pasta / "f.txt"));
  EXPECT_EQ(PastaEntrada::Tipo(pasta / "a.txt"), "um link");
  EXPECT_EQ(PastaEntrada::Tipo(pasta / "c.txt"), "um FIFO");
  EXPECT_EQ(PastaEntrada::Tipo(pasta / "d.txt"), "uma pasta");
  EXPECT_EQ(PastaEntrada::Tipo(pasta / "f.txt"), "um socket");
  EXPECT_EQ(PastaEntrada::Tipo("/dev/null"), "um dispositivo");
  ::close(s);
}

// The program's own files beside the documents (the working folder as the watch folder): its
// ".jox" files and the files its settings name, however the setting writes the path (relative,
// through a link, with "." and "..") and under a second name of the same file; a copy of the same
// bytes, or a setting naming a file not there, takes nothing away.
TEST(PastaEntrada, TheProgramsOwnFilesArePassedOverUnderAnyPathOrNameOfTheSameFile) {
  test::TempDir pasta, fora;
  test::WriteFile(pasta / "logo.bmp", "BM");
  test::WriteFile(pasta / "manual.pdf", "%PDF");
  test::WriteFile(pasta / "copia.bmp", "BM");
  test::WriteFile(pasta / "Config.JOX", "x");
  test::WriteFile(pasta / "0000124.txt", "NOTAFISCAL|1|");
  test::WriteFile(fora / "ws.ini", "x");
  fs::create_hard_link(fora / "ws.ini", pasta / "servicos.ini");
  fs::create_directory_symlink(pasta.path(), fora / "atalho");
  fs::create_directory(pasta / "sub");
  const fs::path outros[] = {fora / "atalho" / "logo.bmp",
                             pasta / "sub" / ".." / "." / "manual.pdf", fora / "ws.ini",
                             pasta / "nao-existe.bmp", fs::path()};
  std::vector<fs::path> doPrograma;
  EXPECT_THAT(PastaEntrada::Listar(pasta.path(), &doPrograma, outros),
              testing::ElementsAre(pasta / "0000124.txt", pasta / "copia.bmp"));
  std::sort(doPrograma.begin(), doPrograma.end());
  EXPECT_THAT(doPrograma, testing::ElementsAre(pasta / "Config.JOX", pasta / "logo.bmp",
                                               pasta / "manual.pdf", pasta / "servicos.ini"));
  EXPECT_TRUE(PastaEntrada::DoPrograma(pasta / "servicos.ini", outros));
  EXPECT_FALSE(PastaEntrada::DoPrograma(pasta / "copia.bmp", outros));
}

TEST(PastaEntrada, AnEmptyOrMissingFolderHasNoFirstFile) {
  test::TempDir pasta;
  fs::create_directory(pasta / "sub");
  EXPECT_EQ(PastaEntrada::Primeiro(pasta.path()), std::nullopt);
  EXPECT_EQ(PastaEntrada::Primeiro(pasta / "nao-existe"), std::nullopt);
  EXPECT_EQ(PastaEntrada::Primeiro(""), std::nullopt);
}

}  // namespace
}  // namespace jox
