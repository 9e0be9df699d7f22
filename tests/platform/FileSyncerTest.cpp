#include "platform/FileSyncer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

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
