/*
 * Drives a ProntidaoEntrada through scripted histories of a single file and checks, look by look,
 * whether it calls the file complete. A step may rewrite a.txt in a temporary folder, then hands
 * over the folder's notices, then asks for the verdict, so a look already knows what was told
 * before it. The first table runs with no settle time set; the second sets one second and passes
 * made-up moments, so nothing sleeps. The last two tests call the object directly, for the moment
 * of the next look and for a file that is absent.
 */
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
  // Handed over in one batch, in this order, before the look; with none, an empty batch is still
  // passed.
  std::vector<K> avisos;
  bool completo;
};
struct Caso {
  const char* nome;
  std::vector<Passo> passos;
};

// The steps of a case build on each other. In the second case the look at "A|1|B|" finds a size
// other than the one seen before, so it answers false, and the third look, finding that same state
// again, answers true.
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
    // Made anew for each case, because it remembers a.txt between looks and the next case uses the
    // same name.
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
      // A Lost notice goes without the file name; the other kinds carry it.
      for (K k : p.avisos) eventos.push_back({k, k == K::Lost ? "" : "a.txt"});
      prontidao.notificar(eventos);
      EXPECT_EQ(prontidao.completo(arquivo), p.completo);
    }
  }
}

// With a settle time of 1 s, each look at its moment (ms from the first).
struct PassoNoTempo {
  // Counted from the first look, not from the one before.
  int ms;
  std::string conteudo;  // "-": unchanged
  std::vector<K> avisos;
  bool completo;
};
struct CasoNoTempo {
  const char* nome;
  std::vector<PassoNoTempo> passos;
};

// The pairs one millisecond apart pin the limit as inclusive: after the close at 600 the file is
// due at 600 + 1000 = 1600, so 1599 is too early and 1600 is enough.
const CasoNoTempo casosNoTempo[] = {
    {"closed after writing: whole once left alone for the settle time",
     {{0, "A|1|", {K::Writing, K::Complete}, false}, {999, "-", {}, false}, {1000, "-", {}, true}}},
    {"appended and closed again: the settle time counts from the last close",
     {{0, "A|1|", {K::Complete}, false},
      {600, "A|1|Z|", {K::Writing, K::Complete}, false},
      {1599, "-", {}, false},
      {1600, "-", {}, true}}},
    {"changed after its close before the notice is read: counts from the change",
     {{0, "A|1|", {K::Complete}, false},
      {500, "-", {}, false},
      {800, "A|1|B|", {}, false},
      {1799, "-", {}, false},
      {1800, "-", {}, true}}},
    {"moved into the folder: whole at once", {{0, "A|1|", {K::MovedIn}, true}}},
    {"still open: never whole, however long",
     {{0, "A|1|", {K::Writing}, false}, {60000, "-", {}, false}}},
    {"untold: whole when two looks a settle time apart find it unchanged",
     {{0, "A|1|", {}, false}, {999, "-", {}, false}, {1000, "-", {}, true}}},
    {"untold and grown between the looks: counts from the look that saw the change",
     {{0, "A|1|", {}, false},
      {1500, "A|1|B|", {}, false},
      {2499, "-", {}, false},
      {2500, "-", {}, true}}},
    {"lost notices: the looks decide, from the loss",
     {{0, "A|1|", {K::Writing}, false}, {100, "-", {K::Lost}, false}, {1100, "-", {}, true}}},
};

TEST(ProntidaoEntrada, AClosedOrUntoldFileIsWholeOnceUnchangedForTheSettleTime) {
  for (const CasoNoTempo& c : casosNoTempo) {
    SCOPED_TRACE(c.nome);
    TempDir dir;
    const fs::path arquivo = dir.path() / "a.txt";
    ProntidaoEntrada prontidao;
    // Without this a close notice would make the file complete at the first look, as in the table
    // without a settle time.
    prontidao.definirEspera(std::chrono::seconds(1));
    const ProntidaoEntrada::Instante inicio{std::chrono::hours(1)};
    int n = 0;
    for (const PassoNoTempo& p : c.passos) {
      SCOPED_TRACE(p.ms);
      ++n;
      if (p.conteudo != "-") {
        WriteFile(arquivo, p.conteudo);
        // The shift grows with the step number, so a rewrite at step 3 is stamped two seconds
        // further ahead than one at step 1, even when both fall in the same clock tick.
        fs::last_write_time(arquivo, fs::last_write_time(arquivo) + std::chrono::seconds(n));
      }
      // The notices and the look share this moment, so a close told at 0 starts its wait at 0.
      const auto agora = inicio + std::chrono::milliseconds(p.ms);
      std::vector<FolderEvent> eventos;
      for (K k : p.avisos) eventos.push_back({k, k == K::Lost ? "" : "a.txt"});
      prontidao.notificar(eventos, agora);
      EXPECT_EQ(prontidao.completo(arquivo, agora), p.completo);
    }
  }
}

// The poller is told the moment a waiting file is due for its next look, once.
TEST(ProntidaoEntrada, TheMomentAWaitingFileIsDueIsGivenOnce) {
  TempDir dir;
  const fs::path arquivo = dir.path() / "a.txt";
  WriteFile(arquivo, "A|1|");
  ProntidaoEntrada prontidao;
  prontidao.definirEspera(std::chrono::milliseconds(1500));
  const ProntidaoEntrada::Instante t0{std::chrono::hours(1)};
  // The file is already on disk, but nothing has been told or looked at yet, so no moment is due.
  EXPECT_FALSE(prontidao.proximaOlhada());
  const FolderEvent fechado{K::Complete, "a.txt"};
  prontidao.notificar({&fechado, 1}, t0);
  EXPECT_EQ(prontidao.proximaOlhada(), t0 + std::chrono::milliseconds(1500));
  EXPECT_FALSE(prontidao.completo(arquivo, t0 + std::chrono::milliseconds(200)));
  // The early look at 200 ms leaves the due moment where the close put it, instead of starting the
  // wait again.
  EXPECT_EQ(prontidao.proximaOlhada(), t0 + std::chrono::milliseconds(1500));
  EXPECT_TRUE(prontidao.completo(arquivo, t0 + std::chrono::milliseconds(1500)));
  // The look that found the file complete ended the wait, so no further moment is given.
  EXPECT_FALSE(prontidao.proximaOlhada());
}

TEST(ProntidaoEntrada, AFileNotThereIsNotComplete) {
  TempDir dir;
  ProntidaoEntrada prontidao;
  const FolderEvent fechado{K::Complete, "a.txt"};
  // With no settle time this notice would be enough for a file that exists, so the false below
  // comes from its absence alone.
  prontidao.notificar({&fechado, 1});
  EXPECT_FALSE(prontidao.completo(dir.path() / "a.txt"));
}

}  // namespace
}  // namespace jox::test
