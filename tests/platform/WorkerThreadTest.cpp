#include "platform/WorkerThread.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <exception>
#include <future>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/EThread.h"
#include "tests/support/threads/ThreadRecusada.h"

namespace jox {
namespace {

using testing::ElementsAre;

// A thread the system refuses leaves the worker as it was: the hand-over raises the operator's
// text, the job and its wake never run, and nothing waits for that thread. The next job starts
// it; the jobs run in order on that one thread, each waking its waiting side when it tells
// something and once it has ended (its end, and what it did, there by then); a job still running
// is waited for up to a limit only.
TEST(WorkerThread, ARefusedThreadLeavesNothingWaitingAndTheNextJobStartsIt) {
  WorkerThread worker;
  // Under the worker's lock, as an owner keeps them.
  std::vector<std::string> feito;
  std::vector<std::string> acordou;
  const auto anotar = [&](std::vector<std::string>& onde, std::string o) {
    worker.Change([&] { onde.push_back(std::move(o)); });
  };
  {
    test::ThreadRecusada recusa;
    try {
      worker.Post([&] { anotar(feito, "recusado"); }, [&] { anotar(acordou, "recusado"); });
      ADD_FAILURE() << "no failure";
    } catch (const EThread& e) {
      EXPECT_EQ(std::string(e.what()),
                "O sistema não deixou o aplicativo iniciar uma tarefa em segundo plano (" +
                    std::string(std::strerror(EAGAIN)) + ").");
    }
    EXPECT_EQ(recusa.recusas(), 1);
  }
  EXPECT_FALSE(worker.Busy());
  worker.Wait();
  EXPECT_TRUE(worker.WaitUntil(std::chrono::steady_clock::now()));

  std::promise<void> liberar;
  std::shared_future<void> liberado = liberar.get_future().share();
  std::thread::id daThread;
  worker.Post(
      [&] {
        anotar(feito, "primeiro");
        daThread = std::this_thread::get_id();
        worker.Wake();
        liberado.wait();
      },
      [&] {
        const bool ocupado = worker.Busy();
        worker.Change([&] { acordou.push_back(feito.back() + (ocupado ? " em curso" : " feito")); });
      });
  // Held by the test: waited for up to a limit only.
  EXPECT_FALSE(worker.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(20)));
  EXPECT_TRUE(worker.Busy());
  liberar.set_value();
  worker.Await([&] { return acordou.size() == 2; }, [] {});
  EXPECT_FALSE(worker.Busy());
  worker.Post([&] {
    anotar(feito, "segundo");
    EXPECT_EQ(std::this_thread::get_id(), daThread);
  });
  worker.Wait();
  EXPECT_FALSE(worker.Busy());
  EXPECT_NE(daThread, std::this_thread::get_id());
  worker.Locked([&] {
    EXPECT_THAT(feito, ElementsAre("primeiro", "segundo"));
    EXPECT_THAT(acordou, ElementsAre("primeiro em curso", "primeiro feito"));
  });
}

// A job that throws (memory exhausted on the thread) does not end the program: its wake runs as
// at any end, whoever waits for the job takes its failure once, to raise and tell where it waits,
// and the thread goes on with the next job.
TEST(WorkerThread, AJobThatThrowsHandsItsFailureToWhoeverWaitsOnce) {
  WorkerThread worker;
  int acordou = 0;
  worker.Post([] { throw std::bad_alloc(); }, [&] { worker.Change([&] { ++acordou; }); });
  worker.Await([&] { return acordou == 1; }, [] {});
  EXPECT_FALSE(worker.Busy());
  const std::exception_ptr falha = worker.TakeFailure();
  ASSERT_TRUE(falha);
  EXPECT_THROW(std::rethrow_exception(falha), std::bad_alloc);
  EXPECT_FALSE(worker.TakeFailure());

  bool feito = false;
  worker.Post([&] { worker.Change([&] { feito = true; }); });
  worker.Wait();
  worker.Locked([&] { EXPECT_TRUE(feito); });
  EXPECT_FALSE(worker.TakeFailure());
}

}  // namespace
}  // namespace jox
