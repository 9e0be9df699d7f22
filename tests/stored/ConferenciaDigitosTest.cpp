#include "stored/ConferenciaDigitos.h"

#include <gtest/gtest.h>

namespace jox {
namespace {

using R = ConferenciaDigitos;

// Check digits worked out by hand: 11.222.333/0001-81 (sum 102, remainder 3, digit 8; then 120
// plus 2 x 8, remainder 4, digit 1) and 123.456.789-09 (sum 210, remainder 1, digit 0; then 255,
// remainder 2, digit 9).
TEST(ConferenciaDigitos, CnpjAndCpfReadByTheirPositions) {
  const struct {
    const char* texto;
    bool cnpj;
    R esperado;
  } casos[] = {
      {"11.222.333/0001-81", true, R::Confere},
      {"11.222.333/0001-91", true, R::NaoConfere},  // first digit wrong
      {"11.222.333/0001-82", true, R::NaoConfere},  // second digit wrong
      {"45.997.418/0001-53", true, R::Confere},
      {"11.222.333/0001- 1", true, R::Incompleto},
      {"  .   .   /    -  ", true, R::Incompleto},
      {"11.222.333/0001", true, R::Incompleto},
      {"123.456.789-09", false, R::Confere},
      {"123.456.789-19", false, R::NaoConfere},
      {"123.456.789-08", false, R::NaoConfere},
      {"123.456.78 -09", false, R::Incompleto},
      // A position that holds a mask character is not read: only the digit positions count.
      {"123x456y789z09", false, R::Confere},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    EXPECT_EQ(c.cnpj ? ConferirCNPJMascarado(c.texto) : ConferirCPFMascarado(c.texto), c.esperado);
  }
}

}  // namespace
}  // namespace jox
