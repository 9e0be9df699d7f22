#include "owed/RegistrosDevidos.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EFile.h"
#include "platform/FileSyncer.h"
#include "support/AcessosNaPasta.h"
#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

struct Afastado {
  fs::path onde;
  std::string motivo;
};

RegistroDevido RegistroDaChave(const std::string& chave) {
  RegistroDevido r;
  r.acrescentar("CHAVE", chave);
  r.acrescentar("DOCUMENTO", "/trabalho/Emiss\xE3o\n/" + chave + "-nfe.xml");
  return r;
}

TEST(RegistrosDevidos, ARecordWrittenReadsBackWhole) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path() / "Pendentes");
  const fs::path arquivo = registros.arquivo("35.pendente");
  registros.gravar(arquivo, RegistroDaChave("35"));
  EXPECT_EQ(ReadFile(arquivo),
            "DEVIDO|1\r\nCHAVE|35\r\nDOCUMENTO|/trabalho/Emiss\xE3o%0A/35-nfe.xml\r\n");
  const auto lido = registros.ler(arquivo);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->registro, RegistroDaChave("35"));
  EXPECT_FALSE(registros.ler(registros.arquivo("36.pendente")));
}

// What is no record is moved aside and told once, with its reason; nothing under a name is no
// failure and tells nothing. A pipe is not waited on; a link is not followed, and what it points
// at is left as it was.
TEST(RegistrosDevidos, WhatIsNoRecordIsSetAsideAndToldOnce) {
  TempDir dir;
  std::vector<Afastado> avisos;
  const RegistrosDevidos registros(dir.path(), [&](const fs::path& onde, const std::string& m) {
    avisos.push_back({onde, m});
  });
  WriteFile(dir.path() / "alvo.txt", "DEVIDO|1\r\nCHAVE|1\r\n");
  fs::create_symlink(dir.path() / "alvo.txt", dir.path() / "link.pendente");
  ASSERT_EQ(::mkfifo((dir.path() / "fifo.pendente").c_str(), 0600), 0);
  WriteFile(dir.path() / "lixo.pendente", "DEVIDO|1\r\nnada aqui\r\n");
  WriteFile(dir.path() / "grande.pendente", std::string(RegistrosDevidos::kMaxBytes + 1, 'x'));
  struct Caso {
    std::string nome;
    std::string motivo;
  };
  const Caso casos[] = {
      {"link.pendente", "não é um arquivo comum"},
      {"fifo.pendente", "não é um arquivo comum"},
      {"lixo.pendente", "o conteúdo não é o de um registro do aplicativo"},
      {"grande.pendente", "não pôde ser lido: tem 16777217 bytes, mais que o limite de 16777216"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    avisos.clear();
    EXPECT_FALSE(registros.ler(dir.path() / c.nome));
    ASSERT_EQ(avisos.size(), 1u);
    EXPECT_EQ(avisos[0].onde, dir.path() / "Invalidas" / c.nome);
    EXPECT_EQ(avisos[0].motivo, c.motivo);
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / c.nome)));
    // Gone from the folder: it is not told again.
    EXPECT_FALSE(registros.ler(dir.path() / c.nome));
    EXPECT_EQ(avisos.size(), 1u);
  }
  EXPECT_TRUE(fs::is_symlink(dir.path() / "Invalidas" / "link.pendente"));
  EXPECT_EQ(ReadFile(dir.path() / "alvo.txt"), "DEVIDO|1\r\nCHAVE|1\r\n");
}

TEST(RegistrosDevidos, TheNamesLeaveOutFilesBeingWrittenAndThoseSetAside) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path());
  for (const char* nome : {"b.pendente", "a.fila", ".b.pendente.0123456789abcdef.tmp"})
    WriteFile(dir.path() / nome, "x");
  fs::create_directory(dir.path() / "Invalidas");
  EXPECT_THAT(registros.nomes(), ElementsAre("a.fila", "b.pendente"));
  EXPECT_THAT(RegistrosDevidos(dir.path() / "falta").nomes(), IsEmpty());
}

// A newer record replaces the older names only once it is written; when it cannot be written,
// the older record stays as it was.
TEST(RegistrosDevidos, ANewerRecordReplacesTheOlderOnlyOnceWritten) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path());
  const fs::path antigo = registros.arquivo("35.T_TXRX.pendente");
  const fs::path novo = registros.arquivo("35.pendente");
  registros.gravar(antigo, RegistroDaChave("35"));
  const std::string antes = ReadFile(antigo);

  // A folder at the new name: the write cannot take it.
  fs::create_directory(novo);
  EXPECT_THROW(registros.substituir(novo, RegistroDaChave("36"), {antigo}), EFile);
  EXPECT_EQ(ReadFile(antigo), antes);

  fs::remove(novo);
  registros.substituir(novo, RegistroDaChave("36"), {antigo, novo});
  EXPECT_FALSE(fs::exists(antigo));
  EXPECT_EQ(registros.ler(novo)->registro, RegistroDaChave("36"));
}

// The acts that follow are lines at the record's end, each read back with it; a line a crash cut
// short is dropped before the next one goes.
TEST(RegistrosDevidos, ActsAreLinesAddedAtTheEnd) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path());
  const fs::path arquivo = registros.arquivo("1.pendente");
  registros.gravar(arquivo, RegistroDaChave("1"));
  {
    auto lido = registros.ler(arquivo);
    auto aberto = registros.abrir(arquivo, lido->inteiras);
    aberto.acrescentar("RESPOSTA", "<retEvento>\n</retEvento>");
  }
  // A crash in the middle of the next line.
  {
    const int fd = ::open(arquivo.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "EMAIL|", 6), 6);
    ::close(fd);
  }
  auto lido = registros.ler(arquivo);
  ASSERT_TRUE(lido);
  EXPECT_EQ(lido->registro.valor("RESPOSTA"), "<retEvento>\n</retEvento>");
  EXPECT_FALSE(lido->registro.tem("EMAIL"));
  auto aberto = registros.abrir(arquivo, lido->inteiras);
  aberto.acrescentar("EMAIL", "2");
  EXPECT_THAT(registros.ler(arquivo)->registro.todos("EMAIL"), ElementsAre("2"));
  EXPECT_THAT(ReadFile(arquivo), HasSubstr("RESPOSTA|<retEvento>%0A</retEvento>\r\nEMAIL|2\r\n"));
}

// A prepared text takes the record's name only when confirmed; dropped, the record stays.
TEST(RegistrosDevidos, APreparedTextTakesTheNameOnlyWhenConfirmed) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path());
  const fs::path arquivo = registros.arquivo("35.pendente");
  registros.gravar(arquivo, RegistroDaChave("35"));
  const auto descartado = registros.preparar(arquivo, RegistroDaChave("36"));
  registros.descartar(descartado);
  EXPECT_EQ(registros.ler(arquivo)->registro, RegistroDaChave("35"));
  EXPECT_THAT(registros.nomes(), ElementsAre("35.pendente"));
  const auto confirmado = registros.preparar(arquivo, RegistroDaChave("37"));
  EXPECT_EQ(registros.ler(arquivo)->registro, RegistroDaChave("35"));
  registros.confirmar(confirmado);
  EXPECT_EQ(registros.ler(arquivo)->registro, RegistroDaChave("37"));
  EXPECT_THAT(registros.nomes(), ElementsAre("35.pendente"));
}

// A newer record its caller syncs with other files in one pass: written, it stands beside the
// older one (a start reads the newest), which goes only once the caller says it is on the disk.
// Made ready before an act, the older names go once it is confirmed, not before.
TEST(RegistrosDevidos, TheOlderNamesGoOnlyOnceTheNewerRecordIsOnTheDisk) {
  TempDir dir;
  const RegistrosDevidos registros(dir.path());
  const fs::path antigo = registros.arquivo("35.T_TXRX.pendente");
  const fs::path novo = registros.arquivo("35.pendente");
  const fs::path ultimo = registros.arquivo("35.T_EMAIL.pendente");
  registros.gravar(antigo, RegistroDaChave("35"));

  registros.gravar(novo, RegistroDaChave("36"), WriteSync::Deferred);
  EXPECT_THAT(registros.nomes(), ElementsAre("35.T_TXRX.pendente", "35.pendente"));
  registros.substituido(novo, {antigo, novo, ultimo});
  EXPECT_THAT(registros.nomes(), ElementsAre("35.pendente"));
  EXPECT_EQ(registros.ler(novo)->registro, RegistroDaChave("36"));

  const auto preparado = registros.preparar(ultimo, RegistroDaChave("37"));
  EXPECT_THAT(registros.nomes(), ElementsAre("35.pendente"));
  registros.confirmar(preparado, {antigo, novo, ultimo});
  EXPECT_THAT(registros.nomes(), ElementsAre("35.T_EMAIL.pendente"));
  EXPECT_EQ(registros.ler(ultimo)->registro, RegistroDaChave("37"));
}

// A record moved on is the same file under the newer name, in one rename that replaces what
// stood there: nothing under the older name is no failure (false), a rename that cannot be done
// is (EFile), the record left where it was. Its folder is synced at once or on a syncer's threads.
TEST(RegistrosDevidos, ARecordMovedOnIsTheSameFileUnderTheNewerName) {
  TempDir dir;
  FileSyncer sincronizador;
  for (FileSyncer* s : {static_cast<FileSyncer*>(nullptr), &sincronizador}) {
    SCOPED_TRACE(s ? "synced on the syncer's threads" : "synced at once");
    const RegistrosDevidos registros(dir.path() / (s ? "b" : "a"));
    const fs::path de = registros.arquivo("35.pendente");
    const fs::path para = registros.arquivo("35.T_DANFE.pendente");
    registros.gravar(de, RegistroDaChave("35"));
    registros.gravar(para, RegistroDaChave("34"));
    struct stat antes {};
    ASSERT_EQ(::stat(de.c_str(), &antes), 0);

    EXPECT_TRUE(registros.mover(de, para, s));
    EXPECT_THAT(registros.nomes(), ElementsAre("35.T_DANFE.pendente"));
    struct stat depois {};
    ASSERT_EQ(::stat(para.c_str(), &depois), 0);
    EXPECT_EQ(depois.st_ino, antes.st_ino);
    EXPECT_EQ(registros.ler(para)->registro, RegistroDaChave("35"));

    EXPECT_FALSE(registros.mover(de, para, s));
    EXPECT_THROW(registros.mover(para, registros.pasta() / "falta" / "35.pendente", s), EFile);
    EXPECT_EQ(registros.ler(para)->registro, RegistroDaChave("35"));
  }
}

// A file set aside goes into a folder "Invalidas" of its own: a link standing at that name (to a
// folder elsewhere) is replaced by a real folder, and nothing is moved to where it pointed.
TEST(RegistrosDevidos, AFileSetAsideNeverFollowsALinkAtInvalidas) {
  TempDir pasta;
  TempDir alheio;
  fs::create_directory_symlink(alheio.path(), pasta.path() / RegistrosDevidos::kPastaInvalidas);
  WriteFile(pasta.path() / "lixo.pendente", "lixo");
  std::string erro;
  const fs::path destino = RegistrosDevidos::Afastar(pasta.path() / "lixo.pendente", erro);
  EXPECT_EQ(erro, "");
  EXPECT_EQ(destino, pasta.path() / RegistrosDevidos::kPastaInvalidas / "lixo.pendente");
  EXPECT_TRUE(
      fs::is_directory(fs::symlink_status(pasta.path() / RegistrosDevidos::kPastaInvalidas)));
  EXPECT_EQ(ReadFile(destino), "lixo");
  EXPECT_TRUE(fs::is_empty(alheio.path()));
}

// "Invalidas" swapped for a link to a folder elsewhere once it was checked, where another program
// could: the file set aside lands in the folder that was checked (made now, or there before),
// never where the link points, which is not touched.
TEST(RegistrosDevidos, AFileSetAsideLandsInTheFolderCheckedWhateverTakesItsName) {
  for (const bool antes : {false, true}) {
    SCOPED_TRACE(antes ? "there before" : "made now");
    TempDir pasta;
    TempDir alheio;
    const fs::path invalidas = pasta.path() / RegistrosDevidos::kPastaInvalidas;
    const fs::path conferida = pasta.path() / "Invalidas.conferida";
    if (antes) fs::create_directory(invalidas);
    WriteFile(pasta.path() / "lixo.pendente", "lixo");
    AcessosNaPasta acessos({alheio.path()});
    std::string erro;
    RegistrosDevidos::Afastar(pasta.path() / "lixo.pendente", erro, [&] {
      fs::rename(invalidas, conferida);
      fs::create_directory_symlink(alheio.path(), invalidas);
    });
    EXPECT_EQ(erro, "");
    EXPECT_THAT(acessos.vistos(), testing::IsEmpty());
    EXPECT_TRUE(fs::is_empty(alheio.path()));
    EXPECT_EQ(ReadFile(conferida / "lixo.pendente"), "lixo");
    EXPECT_FALSE(fs::exists(pasta.path() / "lixo.pendente"));
  }
}

}  // namespace
}  // namespace jox::test
