#include "platform/FileBytes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using ReadErrorKind = ReadError::Kind;
using testing::StrEq;
using testing::ThrowsMessage;

// Reads of this file fail with EIO, as those of a failing disk do: a regular file that opens and
// cannot be read.
const fs::path kIlegivel = "/proc/self/mem";

// The names every test reads, planted fresh in a folder of its own.
struct Plantio {
  test::TempDir dir;
  fs::path arquivo = dir / "nota.xml";
  fs::path vazio = dir / "vazio.xml";
  fs::path pasta = dir / "pasta.xml";
  fs::path fifo = dir / "fifo.xml";
  fs::path link = dir / "link.xml";
  fs::path ausente = dir / "ausente.xml";

  Plantio() {
    test::WriteFile(arquivo, "<NFe>\xE7\xE3o</NFe>");
    test::WriteFile(vazio, "");
    fs::create_directory(pasta);
    EXPECT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink(arquivo, link);
  }
};

// None and the cause for every name that gives no bytes, without waiting on a FIFO; the bytes
// as written, "" for an empty file, and a link followed only when asked.
TEST(FileBytes, TheOptionalFormsGiveNoneAndTheCause) {
  const Plantio p;
  const std::string conteudo = "<NFe>\xE7\xE3o</NFe>";
  struct Caso {
    const char* nome;
    std::function<std::optional<std::string>(ReadError*)> ler;
    std::optional<std::string> bytes;
    ReadErrorKind kind;
    int error;
  };
  const auto livre = [](const fs::path& f) {
    return [f](ReadError* e) { return TryReadFileBytes(f, e); };
  };
  const auto deFora = [](const fs::path& f, std::uintmax_t maximo, bool seguir = false) {
    return [=](ReadError* e) { return TryReadRegularFileBytes(f, maximo, e, nullptr, seguir); };
  };
  const std::size_t tamanho = conteudo.size();
  const Caso casos[] = {
      {"um arquivo", livre(p.arquivo), conteudo, {}, 0},
      {"um arquivo vazio", livre(p.vazio), "", {}, 0},
      {"um link, seguido", livre(p.link), conteudo, {}, 0},
      {"ausente", livre(p.ausente), std::nullopt, ReadErrorKind::Missing, ENOENT},
      {"abaixo de um arquivo", livre(p.arquivo / "x"), std::nullopt, ReadErrorKind::Missing, ENOTDIR},
      {"uma pasta", livre(p.pasta), std::nullopt, ReadErrorKind::Folder, 0},
      {"um FIFO", livre(p.fifo), std::nullopt, ReadErrorKind::NotRegular, 0},
      {"um dispositivo", livre("/dev/null"), std::nullopt, ReadErrorKind::NotRegular, 0},
      {"ilegível", livre(kIlegivel), std::nullopt, ReadErrorKind::Io, EIO},
      {"de fora, no limite", deFora(p.arquivo, tamanho), conteudo, {}, 0},
      {"de fora, um link", deFora(p.link, tamanho), std::nullopt, ReadErrorKind::Link, ELOOP},
      {"de fora, um link seguido", deFora(p.link, tamanho, true), conteudo, {}, 0},
      {"de fora, um byte além", deFora(p.arquivo, tamanho - 1), std::nullopt, ReadErrorKind::TooLarge, 0},
      {"de fora, uma pasta", deFora(p.pasta, 100), std::nullopt, ReadErrorKind::Folder, 0},
      {"de fora, um FIFO", deFora(p.fifo, 100), std::nullopt, ReadErrorKind::NotRegular, 0},
      {"de fora, ausente", deFora(p.ausente, 100), std::nullopt, ReadErrorKind::Missing, ENOENT},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    ReadError erro;
    erro.kind = c.kind == ReadErrorKind::Missing ? ReadErrorKind::Io : ReadErrorKind::Missing;
    const std::optional<std::string> lido = c.ler(&erro);
    EXPECT_EQ(lido, c.bytes);
    if (c.bytes) continue;
    EXPECT_EQ(erro.kind, c.kind);
    EXPECT_EQ(erro.error, c.error);
    EXPECT_FALSE(erro.cause.empty());
    // The cause is optional to ask for.
    EXPECT_EQ(c.ler(nullptr), std::nullopt);
  }

  // The stamp is the opened file's, as the name shows it.
  FileStamp carimbo;
  ASSERT_TRUE(TryReadRegularFileBytes(p.arquivo, 100, nullptr, &carimbo));
  struct stat st {};
  ASSERT_EQ(::stat(p.arquivo.c_str(), &st), 0);
  EXPECT_EQ(carimbo.size, tamanho);
  EXPECT_EQ(carimbo.inode, st.st_ino);
  EXPECT_EQ(StampOf(p.arquivo), carimbo);
}

// The operator reads these texts whole.
TEST(FileBytes, TheThrowingFormsKeepTheirTexts) {
  const Plantio p;
  const auto texto = [](const fs::path& f, const std::string& causa) {
    return "Não foi possível ler o arquivo " + f.string() + ": " + causa;
  };
  struct Caso {
    const char* nome;
    std::function<std::string()> ler;
    std::string mensagem;
  };
  const Caso casos[] = {
      {"ausente", [&] { return ReadFileBytes(p.ausente); },
       texto(p.ausente, std::strerror(ENOENT))},
      {"um FIFO", [&] { return ReadFileBytes(p.fifo); }, texto(p.fifo, "é um FIFO.")},
      {"ilegível", [&] { return ReadFileBytes(kIlegivel); }, texto(kIlegivel, std::strerror(EIO))},
      {"de fora, um link", [&] { return ReadRegularFileBytes(p.link, 100); },
       texto(p.link, "é um link, que não é seguido.")},
      {"de fora, uma pasta", [&] { return ReadRegularFileBytes(p.pasta, 100); },
       texto(p.pasta, "é uma pasta.")},
      {"de fora, um FIFO", [&] { return ReadRegularFileBytes(p.fifo, 100); },
       texto(p.fifo, "é um FIFO.")},
      {"de fora, um dispositivo", [&] { return ReadRegularFileBytes("/dev/null", 100); },
       texto("/dev/null", "é um dispositivo.")},
      {"de fora, grande", [&] { return ReadRegularFileBytes(p.arquivo, 5); },
       texto(p.arquivo, "tem 14 bytes, mais que o limite de 5.")},
      // The system gives this file's size as 0: the bound is found while it is read.
      {"de fora, maior do que diz", [&] { return ReadRegularFileBytes("/proc/self/stat", 5); },
       texto("/proc/self/stat", "tem mais que o limite de 5 bytes.")},
      {"de fora, ilegível", [&] { return ReadRegularFileBytes(kIlegivel, 100); },
       texto(kIlegivel, std::strerror(EIO))},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_THAT(c.ler, ThrowsMessage<EFile>(StrEq(c.mensagem)));
  }
  // A folder under the name reads as nothing.
  EXPECT_EQ(ReadFileBytes(p.pasta), "");
  EXPECT_EQ(ReadFileBytes(p.link), "<NFe>\xE7\xE3o</NFe>");
}

}  // namespace
}  // namespace jox
