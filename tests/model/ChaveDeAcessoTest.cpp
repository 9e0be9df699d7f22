#include <gtest/gtest.h>

#include "model/ChaveDeAcesso.h"

namespace jox::test {
namespace {

// The key of the published example of the access key (its check digit 5), and near misses.
TEST(ChaveDeAcesso, DigitsAndCheckDigit) {
  struct Caso {
    std::string chave;
    bool valida;
  };
  const Caso casos[] = {
      {"52060433009911002506550120000007800267301615", true},
      // The check digit one off, and two digits of the body swapped.
      {"52060433009911002506550120000007800267301614", false},
      {"25060433009911002506550120000007800267301615", false},
      // 43 and 45 digits; the prefix SEFAZ writes before it; a blank; a separator.
      {"5206043300991100250655012000000780026730161", false},
      {"520604330099110025065501200000078002673016150", false},
      {"NFe52060433009911002506550120000007800267301615", false},
      {"52060433009911002506550120000007800267301615 ", false},
      {"5206043300991100250655012000000780026730161/", false},
      {"", false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    EXPECT_EQ(ChaveDeAcessoValida(c.chave), c.valida);
  }
}

}  // namespace
}  // namespace jox::test
