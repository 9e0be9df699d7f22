#include "txt/TxtSession.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/TextFile.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using testing::HasSubstr;
using testing::ThrowsMessage;

// The queued TXT is read only as the regular file it is named by: a link (even to a good TXT), a
// FIFO (which a plain open would wait on for ever) or a file past the bound is refused with its
// name and cause, and nothing is loaded.
TEST(TxtSession, OnlyARegularFileWithinTheBoundIsLoaded) {
  test::TempDir dir;
  test::WriteFile(dir / "bom.txt", "NOTAFISCAL|1|\r\nA|4.00|NFe|\r\n");
  fs::create_symlink(dir / "bom.txt", dir / "ligado.txt");
  ASSERT_EQ(::mkfifo((dir / "fifo.txt").c_str(), 0600), 0);
  test::WriteFile(dir / "grande.txt", "");
  fs::resize_file(dir / "grande.txt", TxtSession::kMaxBytes + 1);
  struct Caso {
    const char* nome;
    const char* motivo;
  };
  for (const Caso c : {Caso{"ligado.txt", "é um link"}, Caso{"fifo.txt", "é um FIFO"},
                       Caso{"grande.txt", "tem 10485761 bytes, mais que o limite de 10485760"}}) {
    SCOPED_TRACE(c.nome);
    TxtSession sessao;
    EXPECT_THAT([&] { sessao.carregar(dir / c.nome); },
                ThrowsMessage<EFile>(HasSubstr("Não foi possível ler o arquivo " +
                                               (dir / c.nome).string() + ": " + c.motivo)));
    EXPECT_EQ(sessao.memo().contagem(), 0);
  }
  TxtSession sessao;
  sessao.carregar(dir / "bom.txt");
  EXPECT_EQ(sessao.memo().contagem(), 2);
}

// One session loads file after file: each load holds that file's lines alone, however many the
// one before had, and a load that fails leaves nothing of the previous file.
TEST(TxtSession, EachLoadHoldsItsOwnLinesAndAFailedOneNone) {
  test::TempDir dir;
  test::WriteFile(dir / "longo.txt", "NOTAFISCAL|1|\r\nA|4.00|NFe|\r\nB|35|\r\nH|1|ITEM 1|\r\n");
  // Windows-1252: "AÇÚCAR" in its bytes, read as UTF-8 text.
  test::WriteFile(dir / "curto.txt", "NOTAFISCAL|1|\nC|A\xC7\xDA" "CAR|");
  fs::create_symlink(dir / "longo.txt", dir / "ligado.txt");
  const std::vector<std::string> longo = {"NOTAFISCAL|1|", "A|4.00|NFe|", "B|35|", "H|1|ITEM 1|"};
  TxtSession sessao;
  sessao.carregar(dir / "longo.txt");
  EXPECT_EQ(sessao.memo().linhas(), longo);
  sessao.carregar(dir / "curto.txt");
  EXPECT_EQ(sessao.memo().linhas(),
            (std::vector<std::string>{"NOTAFISCAL|1|", "C|A\xC3\x87\xC3\x9A" "CAR|"}));
  EXPECT_EQ(sessao.codificacao(), TextEncoding::Windows1252);
  EXPECT_THROW(sessao.carregar(dir / "ligado.txt"), EFile);
  EXPECT_EQ(sessao.memo().contagem(), 0);
  sessao.carregar(dir / "longo.txt");
  EXPECT_EQ(sessao.memo().linhas(), longo);
}

// While an emission's import holds the session for its file, another file is refused with the
// import's name and leaves the import's lines; the import's own file is read again; the hold
// ends with its scope, giving back the one it found.
TEST(TxtSession, AnImportsHoldRefusesAnotherFileUntilItEnds) {
  test::TempDir dir;
  test::WriteFile(dir / "0000809.txt", "NOTAFISCAL|1|\r\nB|809|\r\n");
  test::WriteFile(dir / "0000800.txt", "NOTAFISCAL|1|\r\nB|800|\r\n");
  const std::vector<std::string> daCadeia = {"NOTAFISCAL|1|", "B|809|"};
  TxtSession sessao;
  {
    TxtSession::Reserva reserva(sessao, dir / "0000809.txt");
    sessao.carregar(dir / "0000809.txt");
    EXPECT_THAT([&] { sessao.carregar(dir / "0000800.txt"); },
                ThrowsMessage<EFile>(
                    "Aguarde o fim da importação do arquivo 0000809.txt e tente de novo."));
    EXPECT_EQ(sessao.memo().linhas(), daCadeia);
    EXPECT_EQ(sessao.caminho(), dir / "0000809.txt");
    sessao.carregar(dir / "0000809.txt");
    EXPECT_EQ(sessao.memo().linhas(), daCadeia);
    {
      TxtSession::Reserva dentro(sessao, dir / "0000800.txt");
      EXPECT_THROW(sessao.carregar(dir / "0000809.txt"), EFile);
    }
    EXPECT_EQ(sessao.reservada(), dir / "0000809.txt");
  }
  EXPECT_FALSE(sessao.reservada());
  sessao.carregar(dir / "0000800.txt");
  EXPECT_EQ(sessao.memo().linhas(), (std::vector<std::string>{"NOTAFISCAL|1|", "B|800|"}));
}

// What was read is what is signed: a write after the load, or the name given to another file,
// shows; the file as it was read does not.
TEST(TxtSession, AFileChangedSinceItWasLoadedIsToldApart) {
  test::TempDir dir;
  const fs::path arquivo = dir / "0000124.txt";
  test::WriteFile(arquivo, "NOTAFISCAL|1|\r\n");
  TxtSession sessao;
  EXPECT_TRUE(sessao.mudou());  // never loaded
  sessao.carregar(arquivo);
  EXPECT_FALSE(sessao.mudou());
  const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "Z||fim|\r\n", 9), 9);
  ::close(fd);
  EXPECT_TRUE(sessao.mudou());
  sessao.carregar(arquivo);
  EXPECT_FALSE(sessao.mudou());
  // The same bytes under a new file of the same name.
  const std::string bytes = test::ReadFile(arquivo);
  fs::remove(arquivo);
  test::WriteFile(dir / "outro", bytes);
  fs::rename(dir / "outro", arquivo);
  EXPECT_TRUE(sessao.mudou());
}

}  // namespace
}  // namespace jox
