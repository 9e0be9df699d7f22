/*
 * Classifies status codes by looking them up in fixed lists, and tells which version, model and
 * state use authorization.
 */
#include "component/detail/CodigosStatus.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace jox::detail {

namespace {

// This list and the next hold the same codes but serve separate predicates, so changing one leaves
// the other as it was.
inline constexpr int kCstatConfirmada[] = {100, 110, 150, 301, 302, 303};
inline constexpr int kCstatProcessado[] = {100, 110, 150, 301, 302, 303};
inline constexpr int kCstatCancelada[] = {101, 135, 151, 155};

template <std::size_t N>
bool Contem(const int (&tabela)[N], int valor) {
  return std::find(std::begin(tabela), std::end(tabela), valor) != std::end(tabela);
}

}  // namespace

bool CstatConfirmada(int cStat) {
  return Contem(kCstatConfirmada, cStat);
}

bool CstatProcessado(int cStat) {
  return Contem(kCstatProcessado, cStat);
}

bool CstatCancelada(int cStat) {
  return Contem(kCstatCancelada, cStat);
}

bool EhAutorizacao(TkdwVersaoDF versao, TkdwModeloDF modelo, int cUF) {
  // Under 3.10 an NFC-e is excluded only for state 13; with ve400 the same state gives true.
  // Versions other than these two give false.
  if (versao == ve310 && modelo == moNFCe) return cUF != 13;
  return versao == ve310 || versao == ve400;
}

}  // namespace jox::detail
