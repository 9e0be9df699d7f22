#include "platform/FileSyncer.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/EFile.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

namespace fs = std::filesystem;

// The threads of this process by their ids, as the kernel lists them.
std::set<std::string> Threads() {
  std::set<std::string> ids;
  for (const auto& e : fs::directory_iterator("/proc/self/task")) ids.insert(e.path().filename());
  return ids;
}

TEST(FileSyncer, APassNamesWhatCouldNotBeSynced) {
  test::TempDir tmp;
  test::WriteFile(tmp / "a.xml", "a");
  test::WriteFile(tmp / "b.xml", "b");
  FileSyncer syncer;
  EXPECT_NO_THROW(syncer.Sync({tmp / "a.xml", tmp / "b.xml", tmp / "a.xml"}, {tmp.path()}));
  const fs::path ausente = tmp / "ausente.xml";
  try {
    syncer.Sync({tmp / "a.xml", ausente}, {tmp.path()});
    ADD_FAILURE() << "no failure";
  } catch (const EFile& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo " + ausente.string() + ": " + std::strerror(ENOENT));
  }
  try {
    syncer.Sync({}, {tmp / "sem-pasta"});
    ADD_FAILURE() << "no failure";
  } catch (const EFile& e) {
    EXPECT_EQ(std::string(e.what()), "Não foi possível gravar a pasta " +
                                         (tmp / "sem-pasta").string() + ": " + std::strerror(ENOENT));
  }
  EXPECT_NO_THROW(syncer.Sync({}, {}));
}

// A pass started goes on while the caller works; waiting ends it with what failed, once.
TEST(FileSyncer, AStartedPassIsWaitedForLater) {
  test::TempDir tmp;
  test::WriteFile(tmp / "a.xml", "a");
  FileSyncer syncer;
  FileSyncer::Pending nenhum;
  EXPECT_FALSE(nenhum.active());
  EXPECT_NO_THROW(syncer.Wait(nenhum));

  FileSyncer::Pending bom = syncer.Start({tmp / "a.xml"}, {tmp.path()});
  EXPECT_TRUE(bom.active());
  EXPECT_NO_THROW(syncer.Wait(bom));
  EXPECT_FALSE(bom.active());

  const fs::path ausente = tmp / "ausente.xml";
  FileSyncer::Pending ruim = syncer.Start({tmp / "a.xml", ausente}, {tmp.path()});
  try {
    syncer.Wait(ruim);
    ADD_FAILURE() << "no failure";
  } catch (const EFile& e) {
    EXPECT_EQ(std::string(e.what()),
              "Não foi possível gravar o arquivo " + ausente.string() + ": " + std::strerror(ENOENT));
  }
  // Told once: the pass is over.
  EXPECT_FALSE(ruim.active());
  EXPECT_NO_THROW(syncer.Wait(ruim));
  FileSyncer::Pending vazio = syncer.Start({}, {});
  EXPECT_NO_THROW(syncer.Wait(vazio));
}

// What follows a pass runs on the syncing threads once every sync held, before a wait for the
// pass returns; after a failed sync it does not run at all.
TEST(FileSyncer, WhatFollowsAPassRunsOnlyOnceItsSyncsHeld) {
  test::TempDir tmp;
  test::WriteFile(tmp / "a.xml", "a");
  const std::thread::id chamador = std::this_thread::get_id();
  FileSyncer syncer;
  std::thread::id onde;
  bool feito = false;
  FileSyncer::Pending bom = syncer.Start({tmp / "a.xml"}, {tmp.path()}, [&] {
    onde = std::this_thread::get_id();
    feito = true;
  });
  EXPECT_NO_THROW(syncer.Wait(bom));
  EXPECT_TRUE(feito);
  EXPECT_NE(onde, chamador);

  bool naFalha = false;
  FileSyncer::Pending ruim =
      syncer.Start({tmp / "a.xml", tmp / "ausente.xml"}, {tmp.path()}, [&] { naFalha = true; });
  EXPECT_THROW(syncer.Wait(ruim), EFile);
  EXPECT_FALSE(naFalha);

  // Nothing to sync: due at once, on the caller's thread.
  bool vazio = false;
  FileSyncer::Pending nada = syncer.Start({}, {}, [&] {
    onde = std::this_thread::get_id();
    vazio = true;
  });
  EXPECT_TRUE(vazio);
  EXPECT_EQ(onde, chamador);
  EXPECT_NO_THROW(syncer.Wait(nada));
}

// Whether something has `fifo` open for reading: a write end opened without waiting is refused
// (ENXIO) while nothing reads. Waits for the reader up to the suite's wait for an event.
bool LeitorChega(const fs::path& fifo) {
  const auto prazo = std::chrono::steady_clock::now() + test::kEsperaFolgada;
  while (std::chrono::steady_clock::now() < prazo) {
    const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return false;
}

// The syncs of one pass are in the disk's hands at the same time, so that it can serve them
// with one flush. A named pipe stands for a slow disk: opening it to sync it waits until a
// writer comes, so each sync of the pass waits there until all of them are waiting.
TEST(FileSyncer, ThePassesSyncsWaitOnTheDiskAtTheSameTime) {
  test::TempDir tmp;
  std::vector<fs::path> canos;
  for (int i = 0; i < 4; ++i) {
    canos.push_back(tmp / ("cano" + std::to_string(i)));
    ASSERT_EQ(::mkfifo(canos.back().c_str(), 0600), 0) << std::strerror(errno);
  }
  FileSyncer syncer;
  // A first pass makes the kept threads; they sleep when the pass on the pipes comes.
  test::WriteFile(tmp / "a.xml", "a");
  test::WriteFile(tmp / "b.xml", "b");
  syncer.Sync({tmp / "a.xml", tmp / "b.xml"}, {tmp.path()});
  FileSyncer::Pending passe = syncer.Start(canos, {});
  // Looked at from the last: were the syncs issued one after another, the first would wait
  // for ever on its writer and the others would never be opened.
  for (auto c = canos.rbegin(); c != canos.rend(); ++c)
    EXPECT_TRUE(LeitorChega(*c)) << c->filename() << " never opened while the others waited";
  // A pipe held open for reading and writing lets every open of it go on, now and later.
  std::vector<int> abertos;
  for (const fs::path& c : canos) abertos.push_back(::open(c.c_str(), O_RDWR | O_CLOEXEC));
  // A pipe cannot be synced: the pass ends, naming one of them.
  EXPECT_THROW(syncer.Wait(passe), EFile);
  for (int fd : abertos)
    if (fd >= 0) ::close(fd);
}

// Passes started from several threads at once each end with all their syncs done: no sync is
// left in the queue with every kept thread asleep.
TEST(FileSyncer, EveryPassOfManyCallersEnds) {
  test::TempDir tmp;
  std::vector<fs::path> arquivos;
  for (int i = 0; i < 9; ++i) {
    arquivos.push_back(tmp / ("f" + std::to_string(i)));
    test::WriteFile(arquivos.back(), std::to_string(i));
  }
  FileSyncer syncer;
  std::atomic<int> seguintes{0};
  std::vector<std::thread> chamadores;
  for (int c = 0; c < 4; ++c)
    chamadores.emplace_back([&, c] {
      for (int i = 0; i < 60; ++i) {
        // From one file to all nine, with the folder now and then.
        const std::size_t n = static_cast<std::size_t>((i + c) % 9 + 1);
        std::vector<fs::path> parte(arquivos.begin(), arquivos.begin() + static_cast<long>(n));
        std::vector<fs::path> pastas;
        if (i % 3 == 0) pastas.push_back(tmp.path());
        FileSyncer::Pending p = syncer.Start(parte, pastas, [&] { ++seguintes; });
        syncer.Wait(p);
        if (i % 5 == 0) syncer.Sync(parte, pastas);
      }
    });
  for (std::thread& t : chamadores) t.join();
  EXPECT_EQ(seguintes.load(), 4 * 60);
}

TEST(FileSyncer, ItsThreadsAreKeptFromOnePassToTheNext) {
  test::TempDir tmp;
  std::vector<fs::path> arquivos;
  for (int i = 0; i < 4; ++i) {
    arquivos.push_back(tmp / ("f" + std::to_string(i)));
    test::WriteFile(arquivos.back(), std::string(100, 'x'));
  }
  FileSyncer syncer;
  const auto antes = Threads();
  syncer.Sync(arquivos, {tmp.path()});
  // Still there once the pass is over: kept, not joined.
  const auto mantidas = Threads();
  EXPECT_GT(mantidas.size(), antes.size());
  EXPECT_LE(mantidas.size(), antes.size() + 7);
  for (int i = 0; i < 20; ++i) {
    test::WriteFile(arquivos[i % 4], std::to_string(i));
    syncer.Sync(arquivos, {tmp.path()});
  }
  // A hundred syncs on the very threads of the first pass: none made since.
  EXPECT_EQ(Threads(), mantidas);
}

TEST(FileSyncer, OneFileIsSyncedOnTheCallersThread) {
  test::TempDir tmp;
  test::WriteFile(tmp / "a.xml", "a");
  const auto antes = Threads();
  FileSyncer syncer;
  syncer.Sync({tmp / "a.xml"}, {});
  EXPECT_EQ(Threads(), antes);
}

}  // namespace
}  // namespace jox
