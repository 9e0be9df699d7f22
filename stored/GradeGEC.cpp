/*
 * Steps the progress gauges and tells the window of each position set.
 */
#include "stored/GradeGEC.h"

namespace jox {

void GradeGEC::definir(int n, int valor) {
  posicoes_[static_cast<std::size_t>(n - 1)] = valor;
  if (mudou_) mudou_(n, valor);
}

void GradeGEC::AvancarGEC() {
  if (IndiceGEC >= 1 && IndiceGEC <= kGauges) {
    if (posicao(IndiceGEC) < kMaximo) definir(IndiceGEC, posicao(IndiceGEC) + 1);
  } else if (IndiceGEC > kGauges) {
    for (int n = 1; n <= kGauges; ++n) definir(n, 0);
    // At index 0 further calls move no gauge until the caller sets the index again.
    IndiceGEC = 0;
  }
  if (processar_) processar_();
}

}  // namespace jox
