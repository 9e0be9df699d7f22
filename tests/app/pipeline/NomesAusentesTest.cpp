#include "app/pipeline/NomesAusentes.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Until the folder's times are behind the clock that stamps the next change: only then is a look
// at it remembered, and the test is about what is remembered.
void EsperarPastaAtras(const fs::path& pasta) {
  const auto limite = std::chrono::steady_clock::now() + kEsperaFolgada;
  for (;;) {
    struct stat st {};
    ASSERT_EQ(::stat(pasta.c_str(), &st), 0);
    timespec agora {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &agora);
    const auto ns = [](const timespec& t) { return t.tv_sec * 1'000'000'000LL + t.tv_nsec; };
    if (ns(st.st_mtim) < ns(agora) && ns(st.st_ctim) < ns(agora)) return;
    ASSERT_LT(std::chrono::steady_clock::now(), limite);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Names found missing are not looked for again while the folder is unchanged; whatever makes one
// of them (a file, a link that leads nowhere, a second name of a file elsewhere, another folder
// put under the same path) has it looked at again at once.
TEST(NomesAusentes, ANameMadeAfterALookIsLookedAtAgain) {
  struct Caso {
    const char* nome;
    void (*fazer)(const fs::path& pasta, const fs::path& nome, const fs::path& fora);
  };
  const Caso casos[] = {
      {"a file", [](const fs::path&, const fs::path& n, const fs::path&) { WriteFile(n, "x"); }},
      {"a link leading nowhere",
       [](const fs::path&, const fs::path& n, const fs::path& fora) {
         fs::create_symlink(fora / "nada", n);
       }},
      {"a second name of a file elsewhere",
       [](const fs::path&, const fs::path& n, const fs::path& fora) {
         WriteFile(fora / "doc.txt", "x");
         fs::create_hard_link(fora / "doc.txt", n);
       }},
      {"another folder under the path",
       [](const fs::path& pasta, const fs::path& n, const fs::path& fora) {
         fs::rename(pasta, fora / "velha");
         fs::create_directory(pasta);
         WriteFile(n, "x");
       }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir raiz, fora;
    const fs::path pasta = raiz.path() / "trabalho";
    fs::create_directory(pasta);
    WriteFile(pasta / "presente.log", "x");
    const std::vector<fs::path> nomes = {pasta / "a.log", pasta / "presente.log", pasta / "b.log"};
    NomesAusentes ausentes;
    EsperarPastaAtras(pasta);
    EXPECT_THAT(ausentes.TalvezPresentes(pasta, nomes), ElementsAre(pasta / "presente.log"));
    EXPECT_THAT(ausentes.TalvezPresentes(pasta, nomes), ElementsAre(pasta / "presente.log"));
    c.fazer(pasta, pasta / "b.log", fora.path());
    const auto talvez = ausentes.TalvezPresentes(pasta, nomes);
    if (std::string_view(c.nome) == "another folder under the path")
      EXPECT_THAT(talvez, ElementsAre(pasta / "b.log"));
    else
      EXPECT_THAT(talvez, ElementsAre(pasta / "presente.log", pasta / "b.log"));
  }
}

// Other names, or a folder that cannot be looked at, are each looked at.
TEST(NomesAusentes, OtherNamesOrNoFolderAreEachLookedAt) {
  TempDir dir;
  const fs::path pasta = dir.path();
  NomesAusentes ausentes;
  EsperarPastaAtras(pasta);
  EXPECT_THAT(ausentes.TalvezPresentes(pasta, {pasta / "a.log"}), IsEmpty());
  WriteFile(pasta / "b.log", "x");
  EsperarPastaAtras(pasta);
  EXPECT_THAT(ausentes.TalvezPresentes(pasta, {pasta / "b.log"}), ElementsAre(pasta / "b.log"));
  const fs::path sem = pasta / "sem";
  EXPECT_THAT(ausentes.TalvezPresentes(sem, {sem / "a.log"}), IsEmpty());
  fs::create_directory(sem);
  WriteFile(sem / "a.log", "x");
  EXPECT_THAT(ausentes.TalvezPresentes(sem, {sem / "a.log"}), ElementsAre(sem / "a.log"));
}

}  // namespace
}  // namespace jox::test
