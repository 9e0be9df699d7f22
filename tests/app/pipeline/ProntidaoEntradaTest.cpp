#include "app/pipeline/ProntidaoEntrada.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using K = FolderEvent::Kind;

// One look after another at a.txt, each after what happens to the file and what the folder
// told before it.
struct Passo {
  std::string conteudo;  // what the file holds at the look ("-": unchanged)
  std::vector<K> avisos;
  bool completo;
};
struct Caso {
  const char* nome;
  std::vector<Passo> passos;
};

const Caso casos[] = {
    {"unknown file: complete when two looks find it unchanged",
     {{"A|1|", {}, false}, {"-", {}, true}, {"-", {}, true}}},
    {"unknown file that grew between the looks waits one more",
     {{"A|1|", {}, false}, {"A|1|B|", {}, false}, {"-", {}, true}}},
    {"an empty file is never complete by its looks",
     {{"", {}, false}, {"-", {}, false}, {"-", {}, false}}},
    {"written and not closed: never complete, however long unchanged",
     {{"A|1|", {K::Writing}, false},
      {"-", {}, false},
      {"-", {}, false},
      {"-", {K::Complete}, true}}},
    {"closed after writing or moved in: complete at the first look",
     {{"A|1|", {K::Complete}, true}}},
    {"even empty, when its writer closed it", {{"", {K::Complete}, true}}},
    {"written again after its close: waits for the next close",
     {{"A|1|", {K::Complete}, true}, {"A|1|B|", {K::Writing}, false}, {"-", {K::Complete}, true}}},
    {"lost notices: the looks decide", {{"A|1|", {K::Writing}, false}, {"-", {K::Lost}, true}}},
    {"gone and back: what was told of it is forgotten",
     {{"A|1|", {K::Complete}, true}, {"A|2|", {K::Gone}, false}, {"-", {}, true}}},
};

TEST(ProntidaoEntrada, AFileIsCompleteOnceClosedMovedInOrUnchangedOverTwoLooks) {
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TempDir dir;
    const fs::path arquivo = dir.path() / "a.txt";
    ProntidaoEntrada prontidao;
    int n = 0;
    for (const Passo& p : c.passos) {
      SCOPED_TRACE(++n);
      if (p.conteudo != "-") {
        WriteFile(arquivo, p.conteudo);
        // A new time even on a coarse clock: the looks compare size and time.
        fs::last_write_time(arquivo, fs::last_write_time(arquivo) + std::chrono::seconds(n));
      }
      std::vector<FolderEvent> eventos;
      for (K k : p.avisos) eventos.push_back({k, k == K::Lost ? "" : "a.txt"});
      prontidao.notificar(eventos);
      EXPECT_EQ(prontidao.completo(arquivo), p.completo);
    }
  }
}

TEST(ProntidaoEntrada, AFileNotThereIsNotComplete) {
  TempDir dir;
  ProntidaoEntrada prontidao;
  const FolderEvent fechado{K::Complete, "a.txt"};
  prontidao.notificar({&fechado, 1});
  EXPECT_FALSE(prontidao.completo(dir.path() / "a.txt"));
}

}  // namespace
}  // namespace jox::test
