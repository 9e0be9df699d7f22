#include "app/core/FusoHorarioEstado.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

TEST(FusoHorarioEstadoTest, EveryStateHasItsOffsetAndSummerTimeMovesOnlyTheSwitchedStates) {
  struct Caso {
    const char* uf;
    const char* padrao;
    const char* verao;
  };
  // Brasília's time for most states; Amazonas, Mato Grosso, Mato Grosso do Sul, Rondônia and
  // Roraima an hour behind; Acre two; summer time only where the maker switches it.
  const Caso casos[] = {
      {"SP", "-03:00", "-02:00"}, {"MG", "-03:00", "-02:00"}, {"AM", "-04:00", "-03:00"},
      {"RJ", "-03:00", "-03:00"}, {"DF", "-03:00", "-03:00"}, {"BA", "-03:00", "-03:00"},
      {"PR", "-03:00", "-03:00"}, {"MT", "-04:00", "-04:00"}, {"MS", "-04:00", "-04:00"},
      {"RO", "-04:00", "-04:00"}, {"RR", "-04:00", "-04:00"}, {"AC", "-05:00", "-05:00"},
      {"", "-03:00", "-03:00"},   {"sp", "-03:00", "-03:00"}, {"XX", "-03:00", "-03:00"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.uf);
    EXPECT_EQ(FusoHorarioEstado(c.uf, false), c.padrao);
    EXPECT_EQ(FusoHorarioEstado(c.uf, true), c.verao);
  }
}

}  // namespace
}  // namespace jox
