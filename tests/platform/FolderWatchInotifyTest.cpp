#include "platform/FolderWatchInotify.h"

#include <fcntl.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/TestSupport.h"

namespace jox::test {
namespace {

namespace fs = std::filesystem;
using K = FolderEvent::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

TEST(FolderWatchInotify, TellsAFileWrittenThenClosedMovedInAndRemoved) {
  TempDir dir;
  const fs::path pasta = dir.path() / "entrada";
  fs::create_directories(pasta);
  FolderWatchInotify vigia;
  EXPECT_EQ(vigia.Descriptor(), -1);
  vigia.Watch(pasta);
  ASSERT_GE(vigia.Descriptor(), 0);
  EXPECT_THAT(vigia.Read(), IsEmpty());

  const int fd = ::open((pasta / "a.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "A|", 2), 2);
  EXPECT_THAT(vigia.Read(), ElementsAre(FolderEvent{K::Writing, "a.txt"}));
  ASSERT_EQ(::write(fd, "B|", 2), 2);
  ::close(fd);
  EXPECT_THAT(vigia.Read(),
              ElementsAre(FolderEvent{K::Writing, "a.txt"}, FolderEvent{K::Complete, "a.txt"}));

  WriteFile(dir.path() / "b.txt", "x");
  fs::rename(dir.path() / "b.txt", pasta / "b.txt");
  fs::create_directory(pasta / "sub");
  fs::create_hard_link(pasta / "b.txt", pasta / "ligado.txt");
  fs::remove(pasta / "a.txt");
  // A file renamed into the folder is told apart from one closed after writing.
  EXPECT_THAT(vigia.Read(),
              ElementsAre(FolderEvent{K::MovedIn, "b.txt"}, FolderEvent{K::Gone, "a.txt"}));

  // Another folder: the first one's changes are no longer told.
  const fs::path outra = dir.path() / "outra";
  fs::create_directories(outra);
  vigia.Watch(outra);
  WriteFile(pasta / "c.txt", "x");
  WriteFile(outra / "d.txt", "x");
  EXPECT_THAT(vigia.Read(),
              ElementsAre(FolderEvent{K::Writing, "d.txt"}, FolderEvent{K::Complete, "d.txt"}));
}

// Watching entries: every name that comes (made, linked, moved in) or goes, not the writes; the
// folder itself moved away ends the watch and is told as a loss.
TEST(FolderWatchInotify, EntriesTellEveryNameThatComesOrGoesAndTheFolderGoing) {
  TempDir dir;
  const fs::path pasta = dir.path() / "P2024_05";
  fs::create_directories(pasta);
  FolderWatchInotify vigia(FolderWatchInotify::What::Entries);
  vigia.Watch(pasta);
  WriteFile(pasta / "feito.xml", "x");
  WriteFile(dir.path() / "fora.xml", "x");
  fs::create_hard_link(dir.path() / "fora.xml", pasta / "ligado.xml");
  fs::rename(dir.path() / "fora.xml", pasta / "movido.xml");
  fs::create_directory(pasta / "sub");
  WriteFile(pasta / "feito.xml", "outra vez");
  fs::rename(pasta / "ligado.xml", dir.path() / "saiu.xml");
  fs::remove(pasta / "movido.xml");
  EXPECT_THAT(
      vigia.Read(),
      ElementsAre(FolderEvent{K::Appeared, "feito.xml"}, FolderEvent{K::Appeared, "ligado.xml"},
                  FolderEvent{K::MovedIn, "movido.xml"}, FolderEvent{K::Gone, "ligado.xml"},
                  FolderEvent{K::Gone, "movido.xml"}));
  fs::rename(pasta, dir.path() / "antiga");
  EXPECT_THAT(vigia.Read(), ElementsAre(FolderEvent{K::Lost, {}}));
  EXPECT_EQ(vigia.Descriptor(), -1);
  // Nothing of the folder where it went, nor of one made under its old name.
  fs::remove(dir.path() / "antiga" / "feito.xml");
  fs::create_directories(pasta);
  WriteFile(pasta / "novo.xml", "x");
  EXPECT_THAT(vigia.Read(), IsEmpty());
  vigia.Watch(pasta);
  fs::remove_all(pasta);
  EXPECT_THAT(vigia.Read(),
              ElementsAre(FolderEvent{K::Gone, "novo.xml"}, FolderEvent{K::Lost, {}}));
}

TEST(FolderWatchInotify, AFolderThatIsNotThereIsRefusedWithItsCause) {
  TempDir dir;
  FolderWatchInotify vigia;
  try {
    vigia.Watch(dir.path() / "nada");
    FAIL() << "watched a missing folder";
  } catch (const EFolderWatch& e) {
    EXPECT_EQ(std::string(e.what()),
              (dir.path() / "nada").string() + ": No such file or directory");
  }
  EXPECT_EQ(vigia.Descriptor(), -1);
}

}  // namespace
}  // namespace jox::test
