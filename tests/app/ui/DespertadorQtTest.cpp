#include "app/ui/DespertadorQt.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace jox {
namespace {

// Runs `f` on a thread of its own and waits for its end.
void NumaThread(const std::function<void()>& f) {
  std::thread t(f);
  t.join();
}

// A thread's signals queue the step's action on the window's thread: it runs there, after them,
// once for the signals given before it ran, and again for a signal given after.
TEST(DespertadorQt, SignalsFromAThreadRunTheActionOnTheWindowsThreadOnceForThoseBeforeIt) {
  DespertadorQt despertador;
  std::vector<std::thread::id> rodadas;
  const auto despertar = despertador.criar([&] { rodadas.push_back(std::this_thread::get_id()); });
  const std::function<void()> sinal = despertar->sinal();
  NumaThread([&] {
    for (int i = 0; i < 3; ++i) sinal();
  });
  EXPECT_TRUE(rodadas.empty()) << "ran on the thread that signalled";
  QCoreApplication::processEvents();
  ASSERT_EQ(rodadas.size(), 1u);
  EXPECT_EQ(rodadas[0], std::this_thread::get_id());
  QCoreApplication::processEvents();
  EXPECT_EQ(rodadas.size(), 1u);

  NumaThread(sinal);
  QCoreApplication::processEvents();
  EXPECT_EQ(rodadas.size(), 2u);
}

// A step that is gone is never woken: the run queued for it before it went is dropped, and a
// thread that signals afterwards (it keeps its signal) does nothing.
TEST(DespertadorQt, AStepGoneIsNeverWokenAndLaterSignalsAreHarmless) {
  DespertadorQt despertador;
  auto rodadas = std::make_shared<int>(0);
  auto despertar = despertador.criar([rodadas] { ++*rodadas; });
  const std::function<void()> sinal = despertar->sinal();
  NumaThread(sinal);
  despertar.reset();
  QCoreApplication::processEvents();
  EXPECT_EQ(*rodadas, 0);
  NumaThread(sinal);
  QCoreApplication::processEvents();
  EXPECT_EQ(*rodadas, 0);

  // Another step's wake goes on as before.
  int outras = 0;
  const auto outro = despertador.criar([&] { ++outras; });
  NumaThread(outro->sinal());
  QCoreApplication::processEvents();
  EXPECT_EQ(outras, 1);
}

}  // namespace
}  // namespace jox
