#include "app/pipeline/MarcasPendentes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using T = Temporizador;
using testing::ElementsAre;

constexpr char kChaveMarcada[] = "35240511222333000181550010000001241000000011";
constexpr char kOutra[] = "35240511222333000181550010000001251000000012";

std::vector<std::string> Nomes(const fs::path& pasta) {
  std::vector<std::string> nomes;
  for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
  std::sort(nomes.begin(), nomes.end());
  return nomes;
}

ino_t Inode(const fs::path& arquivo) {
  struct stat st {};
  return ::stat(arquivo.c_str(), &st) == 0 ? st.st_ino : 0;
}

MarcaPendente Marca(const std::string& chave, T passo) {
  return {chave, passo, "/arquivo/" + chave + "-nfe.xml", "a@x.com",
          "124", false, "/entrada/0000124.txt",           "/arquivo/TXT/0000124.txt",
          {}};
}

// A mark moved on is the same file under a new name: nothing written, one mark per key, its
// step read from the name; a step already passed or a key without a mark changes nothing.
TEST(MarcasPendentes, AStepMovesTheMarkByRenamingTheSameFile) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred);
  const ino_t escrito = Inode(dir.path() / (std::string(kChaveMarcada) + ".pendente"));
  ASSERT_NE(escrito, 0u);

  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  EXPECT_EQ(Inode(dir.path() / (std::string(kChaveMarcada) + ".T_DANFE.pendente")), escrito);
  MarcaPendente esperada = Marca(kChaveMarcada, T::T_DANFE);
  EXPECT_EQ(marcas.ler(kChaveMarcada), esperada);
  EXPECT_THAT(marcas.listar(), ElementsAre(esperada));

  // Backwards or to the same step: nothing moves.
  marcas.avancar(kChaveMarcada, T::T_TX);
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  marcas.avancar(kOutra, T::T_DANFE);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));

  marcas.avancar(kChaveMarcada, T::T_EMAIL);
  esperada.passo = T::T_EMAIL;
  EXPECT_EQ(marcas.ler(kChaveMarcada), esperada);
  EXPECT_EQ(Inode(dir.path() / (std::string(kChaveMarcada) + ".T_EMAIL.pendente")), escrito);

  marcas.remover(kChaveMarcada);
  EXPECT_TRUE(fs::is_empty(dir.path()));
  EXPECT_EQ(marcas.ler(kChaveMarcada), std::nullopt);
}

// The marks' folder is made with the first mark; where it cannot be made (a file stands under
// its name) the write fails and tells the mark's file.
TEST(MarcasPendentes, TheFirstMarkMakesItsFolder) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path() / "Pendentes" / "sub");
  marcas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred);
  EXPECT_THAT(Nomes(dir.path() / "Pendentes" / "sub"),
              ElementsAre(std::string(kChaveMarcada) + ".pendente"));
  EXPECT_EQ(marcas.ler(kChaveMarcada), Marca(kChaveMarcada, T::T_TX));

  WriteFile(dir.path() / "arquivo", "x");
  const MarcasPendentes bloqueadas(dir.path() / "arquivo" / "Pendentes");
  const fs::path arquivo = dir.path() / "arquivo" / "Pendentes" / (std::string(kChaveMarcada) + ".pendente");
  EXPECT_THAT([&] { bloqueadas.gravar(Marca(kChaveMarcada, T::T_TX), WriteSync::Deferred); },
              testing::ThrowsMessage<ETextFile>(testing::StartsWith(
                  "Não foi possível gravar o arquivo " + arquivo.string() + ": ")));
  EXPECT_EQ(ReadFile(dir.path() / "arquivo"), "x");
}

// Written again at its step (a start taking it up), a moved mark keeps its name and its step and
// stays the key's only file.
TEST(MarcasPendentes, AMovedMarkWrittenAgainKeepsItsStep) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX));
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  MarcaPendente retomada = *marcas.ler(kChaveMarcada);
  retomada.retomada = true;
  marcas.gravar(retomada);
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_DANFE.pendente"));
  EXPECT_EQ(marcas.ler(kChaveMarcada), retomada);
}

// The delivery's messages the server accepted stay with the mark, whatever step it moves to; a
// mark written without them (at the filing, or by an earlier version) has none.
TEST(MarcasPendentes, TheMessagesAcceptedStayWithTheMark) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  marcas.gravar(Marca(kChaveMarcada, T::T_TX));
  marcas.avancar(kChaveMarcada, T::T_DANFE);
  EXPECT_THAT(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).mensagensEnviadas, testing::IsEmpty());
  MarcaPendente marca = *marcas.ler(kChaveMarcada);
  marca.mensagensEnviadas = {0, 2};
  marcas.gravar(marca);
  EXPECT_EQ(marcas.ler(kChaveMarcada), marca);
  marcas.avancar(kChaveMarcada, T::T_EMAIL);
  EXPECT_THAT(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).mensagensEnviadas, ElementsAre(0u, 2u));
  EXPECT_THAT(Nomes(dir.path()), ElementsAre(std::string(kChaveMarcada) + ".T_EMAIL.pendente"));
}

// What other runs left: a mark of the earlier form holding its step in its text; a key with two
// names (a crash between writing one and removing the other), read at the later step; names that
// are no mark, passed over.
TEST(MarcasPendentes, MarksLeftBehindReadAtTheirNewestStep) {
  TempDir dir;
  const MarcasPendentes marcas(dir.path());
  const auto texto = [](const std::string& chave, const char* passo) {
    return "CHAVE|" + chave + "\r\nPASSO|" + passo +
           "\r\nDOCUMENTO|/arquivo/d.xml\r\nEMAILS|\r\nNUMERO|7\r\nRETOMADA|N\r\n";
  };
  WriteFile(dir.path() / (std::string(kChaveMarcada) + ".pendente"), texto(kChaveMarcada, "T_DANFE"));
  WriteFile(dir.path() / (std::string(kOutra) + ".pendente"), texto(kOutra, "T_TX"));
  WriteFile(dir.path() / (std::string(kOutra) + ".T_EMAIL.pendente"), texto(kOutra, "T_TX"));
  for (const char* estranho : {".T_TX.pendente", ".T_ASS.pendente", ".X.pendente"})
    WriteFile(dir.path() / (std::string(kChaveMarcada) + estranho), texto(kChaveMarcada, "T_TX"));
  WriteFile(dir.path() / "12345.pendente", texto("12345", "T_TX"));

  ASSERT_EQ(marcas.ler(kChaveMarcada).value_or(MarcaPendente{}).passo, T::T_DANFE);
  ASSERT_EQ(marcas.ler(kOutra).value_or(MarcaPendente{}).passo, T::T_EMAIL);
  const auto lista = marcas.listar();
  ASSERT_EQ(lista.size(), 2u);
  EXPECT_EQ(lista[0].chave, kChaveMarcada);
  EXPECT_EQ(lista[0].passo, T::T_DANFE);
  EXPECT_EQ(lista[1].chave, kOutra);
  EXPECT_EQ(lista[1].passo, T::T_EMAIL);

  marcas.remover(kOutra);
  EXPECT_EQ(marcas.ler(kOutra), std::nullopt);
  EXPECT_FALSE(fs::exists(dir.path() / (std::string(kOutra) + ".pendente")));
}

}  // namespace
}  // namespace jox::test
