#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace jox::test {

// Checks shared by the code-table tests: every table is a list of (value, code) pairs.

// One (value, code) pair of the layout, written out from the published code lists.
template <class E>
struct Par {
  E valor;
  std::string_view codigo;
};

// Each value encodes to its code, and each code decodes back to its value with ok true.
template <class E, std::size_t N>
void ConfereIdaEVolta(const Par<E> (&pares)[N], std::string (*paraCodigo)(E),
                      E (*paraValor)(std::string_view, bool&)) {
  for (const auto& p : pares) {
    SCOPED_TRACE(std::string("código \"") + std::string(p.codigo) + "\"");
    EXPECT_EQ(paraCodigo(p.valor), p.codigo);
    bool ok = false;
    EXPECT_EQ(paraValor(p.codigo, ok), p.valor);
    EXPECT_TRUE(ok);
  }
}

// A code in no pair gives the default with ok false.
template <class E>
void ConfereFalha(E (*paraValor)(std::string_view, bool&), std::string_view codigo, E padrao) {
  SCOPED_TRACE(std::string("código \"") + std::string(codigo) + "\"");
  bool ok = true;
  EXPECT_EQ(paraValor(codigo, ok), padrao);
  EXPECT_FALSE(ok);
}

// Each value gives its text.
template <class E, std::size_t N>
void ConfereTextos(const Par<E> (&pares)[N], std::string (*paraTexto)(E)) {
  for (const auto& p : pares) {
    SCOPED_TRACE(static_cast<int>(p.valor));
    EXPECT_EQ(paraTexto(p.valor), p.codigo);
  }
}

// For a table with one pair per enumeration value in declaration order: the pairs cover the
// enumeration in that order, round-trip, and a code of no pair decodes to `padrao` with ok
// false.
template <class E, std::size_t N>
void ConfereTabelaEmOrdem(const Par<E> (&pares)[N], std::string (*paraCodigo)(E),
                          E (*paraValor)(std::string_view, bool&), E padrao) {
  for (std::size_t i = 0; i < N; ++i) {
    SCOPED_TRACE(std::string("código \"") + std::string(pares[i].codigo) + "\"");
    EXPECT_EQ(static_cast<std::size_t>(pares[i].valor), i);
  }
  ConfereIdaEVolta(pares, paraCodigo, paraValor);
  ConfereFalha(paraValor, "X7", padrao);
}

}  // namespace jox::test
