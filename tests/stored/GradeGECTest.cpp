/*
 * Drives the gauge grid through its two callbacks, one recording each change of a gauge and the
 * other counting the steps, with the index set by hand before every step.
 */
#include "stored/GradeGEC.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace jox {
namespace {

TEST(GradeGEC, StepsOneGaugeUpToItsMaximumAndResetsAboveFifty) {
  std::vector<std::pair<int, int>> mudancas;
  int processados = 0;
  GradeGEC grade([&](int n, int v) { mudancas.emplace_back(n, v); }, [&] { ++processados; });

  for (int i = 0; i < 4; ++i) {
    grade.IndiceGEC = 12;
    grade.AvancarGEC();
  }
  grade.IndiceGEC = 50;
  grade.AvancarGEC();
  // The fourth step finds gauge 12 full: nothing changes.
  EXPECT_THAT(mudancas, testing::ElementsAre(std::pair{12, 1}, std::pair{12, 2}, std::pair{12, 3},
                                             std::pair{50, 1}));
  // Index 0 selects no gauge, so the list of changes keeps its four entries.
  grade.IndiceGEC = 0;
  grade.AvancarGEC();
  EXPECT_EQ(mudancas.size(), 4u);

  mudancas.clear();
  grade.IndiceGEC = 51;
  grade.AvancarGEC();
  ASSERT_EQ(mudancas.size(), 50u);
  // The reset reports all fifty gauges in order, even those already at 0.
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(mudancas[static_cast<std::size_t>(n - 1)], std::pair(n, 0));
  EXPECT_EQ(grade.IndiceGEC, 0);
  for (int n = 1; n <= 50; ++n) EXPECT_EQ(grade.posicao(n), 0);

  grade.IndiceGEC = 1;
  grade.AvancarGEC();
  EXPECT_EQ(grade.posicao(1), 1);
  // Four steps on gauge 12, then one each for 50, 0, 51 and 1. Steps that change nothing count
  // too.
  EXPECT_EQ(processados, 8);  // every step lets the window breathe
}

}  // namespace
}  // namespace jox
