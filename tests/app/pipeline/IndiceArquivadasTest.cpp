/*
 * Exercises an index that answers which document names in a month folder carry a given model,
 * series and number. The tests run it against real folders, and against a scripted or absent watch
 * where losing notices has to be staged. Each one changes the folder between looks, then compares
 * both the names returned and the running count of listings, since a right answer reached by
 * listing again would hide a broken watch. The steps inside a test build on each other, so their
 * order matters.
 */
#include "app/pipeline/IndiceArquivadas.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

// Two keys of number 124, series 1, model 55 (digits 21-34: 55 001 000000124), that differ in
// their code; one of number 125; one of series 2.
constexpr char kChave124a[] = "35240511222333000181550010000001241123456782";
constexpr char kChave124b[] = "35240511222333000181550010000001241876543216";
constexpr char kChave125[] = "35240511222333000181550010000001251123456780";
constexpr char kChaveSerie2[] = "35240511222333000181550020000001241123456789";
constexpr char kNumero124[] = "55001000000124";

std::string Nome(const char* chave) {
  return std::string(chave) + "-nfe.xml";
}

// Every way a name comes into the month's folder after it was listed, and every way one goes:
// each seen at the next look from the notices alone, the folder listed once.
TEST(IndiceArquivadas, FollowsTheFolderAfterOneListingThroughItsNotices) {
  TempDir dir;
  const fs::path pasta = dir.path() / "P2024_05";
  fs::create_directories(pasta);
  WriteFile(pasta / Nome(kChave125), "x");
  WriteFile(pasta / Nome(kChaveSerie2), "x");
  IndiceArquivadas indice;
  // The folder holds just another number and another series at this point, so the answer is empty,
  // yet this look makes the single listing that the rest of the test has to live on.
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), IsEmpty());
  EXPECT_EQ(indice.listagens(), 1);

  struct Caso {
    const char* como;
    std::function<void()> fazer;
    std::vector<std::string> candidatos;
  };
  const fs::path fora = dir.path() / "fora.xml";
  WriteFile(fora, "x");
  // The cases are cumulative: each expected list is what the folder holds after all the steps so
  // far, so moving or removing one changes those below it. The lists are in name order, not order
  // of arrival: "renamed in" adds 124a while 124b is already there, and 124a still comes first.
  const Caso casos[] = {
      {"written", [&] { WriteFile(pasta / Nome(kChave124a), "x"); }, {Nome(kChave124a)}},
      {"removed", [&] { fs::remove(pasta / Nome(kChave124a)); }, {}},
      {"linked", [&] { fs::create_hard_link(fora, pasta / Nome(kChave124b)); }, {Nome(kChave124b)}},
      {"renamed in",
       [&] {
         WriteFile(dir.path() / "novo", "x");
         fs::rename(dir.path() / "novo", pasta / Nome(kChave124a));
       },
       {Nome(kChave124a), Nome(kChave124b)}},
      {"renamed out",
       [&] { fs::rename(pasta / Nome(kChave124b), dir.path() / "saiu"); },
       {Nome(kChave124a)}},
      {"named after being made unnamed",
       [&] {
         fs::remove(pasta / Nome(kChave124a));
         // O_TMPFILE creates a file in the folder's file system with no name at all. The linkat
         // below, following the /proc entry to the open file, is what first makes a name appear,
         // so the index has to notice a file that was never created or renamed under that name.
         const int fd = ::open(pasta.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, 0644);
         ASSERT_GE(fd, 0);
         const std::string proc = "/proc/self/fd/" + std::to_string(fd);
         ASSERT_EQ(::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, (pasta / Nome(kChave124b)).c_str(),
                            AT_SYMLINK_FOLLOW),
                   0);
         ::close(fd);
       },
       {Nome(kChave124b)}},
      {"a link under a document's name (a candidate: the file itself is looked at)",
       [&] { fs::create_symlink(fora, pasta / Nome(kChave124a)); },
       {Nome(kChave124a), Nome(kChave124b)}},
      {"other names",
       [&] { WriteFile(pasta / (Nome(kChave124a) + ".bak"), "x"); },
       {Nome(kChave124a), Nome(kChave124b)}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    c.fazer();
    EXPECT_EQ(indice.Candidatos(pasta, kNumero124), c.candidatos);
  }
  // Key 125 was there before the first look and has had no notice since, so it can come back here
  // just from what the initial listing kept for other numbers.
  EXPECT_THAT(indice.Candidatos(pasta, "55001000000125"), ElementsAre(Nome(kChave125)));
  EXPECT_EQ(indice.listagens(), 1);
}

// The folder moved away and another made under its name (a backup put back): the new one is
// listed, and followed from then on.
TEST(IndiceArquivadas, AFolderReplacedUnderItsNameIsListedAgain) {
  TempDir dir;
  const fs::path pasta = dir.path() / "P2024_05";
  fs::create_directories(pasta);
  WriteFile(pasta / Nome(kChave124a), "x");
  IndiceArquivadas indice;
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), ElementsAre(Nome(kChave124a)));
  // The old folder lives on under another name, so a watch tied to the folder itself would go on
  // reporting the wrong one. The look after the swap has to list again, which takes the count from
  // 1 to 2.
  fs::rename(pasta, dir.path() / "antiga");
  fs::create_directories(pasta);
  WriteFile(pasta / Nome(kChave124b), "x");
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), ElementsAre(Nome(kChave124b)));
  EXPECT_EQ(indice.listagens(), 2);
  // A document written into the folder that was moved away must not show up under the old path:
  // the query for number 125 below has to stay empty, while 124a, written to the new folder, is
  // found without a third listing.
  WriteFile(dir.path() / "antiga" / Nome(kChave125), "x");
  WriteFile(pasta / Nome(kChave124a), "x");
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124),
              ElementsAre(Nome(kChave124a), Nome(kChave124b)));
  EXPECT_THAT(indice.Candidatos(pasta, "55001000000125"), IsEmpty());
  EXPECT_EQ(indice.listagens(), 2);
}

// Notices the system could not keep, or none at all: the folder is listed at the look.
class VigiaRoteirizada : public IFolderWatch {
 public:
  // The script is held by reference, so a test can queue notices after the index has already made
  // its watch.
  explicit VigiaRoteirizada(std::vector<std::vector<FolderEvent>>& roteiro) : roteiro_(roteiro) {}
  void Watch(const fs::path&) override {}
  int Descriptor() const override { return 0; }
  // Hands out one batch per call, in order, and reports no notices once the script is used up.
  std::vector<FolderEvent> Read() override {
    if (roteiro_.empty()) return {};
    std::vector<FolderEvent> eventos = std::move(roteiro_.front());
    roteiro_.erase(roteiro_.begin());
    return eventos;
  }

 private:
  std::vector<std::vector<FolderEvent>>& roteiro_;
};

TEST(IndiceArquivadas, ListsTheFolderAgainWhenNoticesWereLostOrCannotBeHad) {
  TempDir dir;
  const fs::path pasta = dir.path() / "P2024_05";
  fs::create_directories(pasta);
  std::vector<std::vector<FolderEvent>> roteiro;
  IndiceArquivadas indice([&]() -> std::unique_ptr<IFolderWatch> {
    return std::make_unique<VigiaRoteirizada>(roteiro);
  });
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), IsEmpty());
  // Written while the notices were dropped.
  WriteFile(pasta / Nome(kChave124a), "x");
  // One batch with a single Lost notice that names no file: the index cannot tell what changed, so
  // it has to list again, and the count goes from 1 to 2.
  roteiro = {{{FolderEvent::Kind::Lost, {}}}};
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), ElementsAre(Nome(kChave124a)));
  EXPECT_EQ(indice.listagens(), 2);

  // A factory that yields no watch leaves nothing to follow, so two looks cost two listings.
  IndiceArquivadas semVigia([] { return std::unique_ptr<IFolderWatch>(); });
  EXPECT_THAT(semVigia.Candidatos(pasta, kNumero124), ElementsAre(Nome(kChave124a)));
  WriteFile(pasta / Nome(kChave124b), "x");
  EXPECT_THAT(semVigia.Candidatos(pasta, kNumero124),
              ElementsAre(Nome(kChave124a), Nome(kChave124b)));
  EXPECT_EQ(semVigia.listagens(), 2);
}

// The month's first document: no folder yet. It is looked for again until it is there, then
// followed.
TEST(IndiceArquivadas, AFolderNotThereYetIsLookedForAgainUntilItIs) {
  TempDir dir;
  const fs::path pasta = dir.path() / "P2024_06";
  IndiceArquivadas indice;
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), IsEmpty());
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), IsEmpty());
  fs::create_directories(pasta);
  WriteFile(pasta / Nome(kChave124a), "x");
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124), ElementsAre(Nome(kChave124a)));
  // Two looks at the missing folder and one after it was made: each counts as a listing, giving 3.
  // The count then stays at 3, as 124b is picked up from notices.
  EXPECT_EQ(indice.listagens(), 3);
  WriteFile(pasta / Nome(kChave124b), "x");
  EXPECT_THAT(indice.Candidatos(pasta, kNumero124),
              ElementsAre(Nome(kChave124a), Nome(kChave124b)));
  EXPECT_EQ(indice.listagens(), 3);
}

}  // namespace
}  // namespace jox::test
