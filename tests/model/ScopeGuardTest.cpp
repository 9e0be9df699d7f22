#include "model/ScopeGuard.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace jox {
namespace {

TEST(ScopeGuard, ExitRunsOnEveryWayOutAndFailOnlyOnAnException) {
  enum class Saida { Fim, Retorno, Excecao };
  struct Caso {
    const char* nome;
    Saida saida;
    std::vector<std::string> esperado;  // guards run in reverse order of construction
  };
  const Caso casos[] = {
      {"end of scope", Saida::Fim, {"body", "tail", "exit"}},
      {"early return", Saida::Retorno, {"body", "exit"}},
      {"exception", Saida::Excecao, {"body", "fail", "exit", "handler"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::vector<std::string> feito;
    auto corpo = [&] {
      ScopeExit saida([&]() noexcept { feito.push_back("exit"); });
      ScopeFail falha([&]() noexcept { feito.push_back("fail"); });
      feito.push_back("body");
      if (c.saida == Saida::Retorno) return;
      if (c.saida == Saida::Excecao) throw std::runtime_error("x");
      feito.push_back("tail");
    };
    try {
      corpo();
    } catch (const std::runtime_error&) {
      feito.push_back("handler");
    }
    EXPECT_EQ(feito, c.esperado);
  }
}

// A destructor that runs while an exception leaves may itself use a guard: leaving that inner
// scope normally is no failure of it, whatever is unwinding around it.
TEST(ScopeGuard, FailCountsOnlyTheExceptionsThrownInsideItsScope) {
  bool desfeito = false;
  bool desfeitoInterno = false;
  struct Limpeza {
    bool& interno;
    ~Limpeza() {
      ScopeFail f([&]() noexcept { interno = true; });
    }
  };
  try {
    ScopeFail externo([&]() noexcept { desfeito = true; });
    Limpeza l{desfeitoInterno};
    throw std::runtime_error("x");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(desfeito);
  EXPECT_FALSE(desfeitoInterno);
}

}  // namespace
}  // namespace jox
