#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <utility>

namespace jox {

// The grid of 50 small gauges (GEC01 to GEC50, five rows of ten, each full at 3) that shows the
// progress of the month's package for the accountant, and its stepping routine AvancarGEC with
// the index of the gauge it advances next (IndiceGEC).
class GradeGEC {
 public:
  static constexpr int kGauges = 50;
  static constexpr int kMaximo = 3;

  // `mudou` hears every gauge position set (number 1 to 50 and the position; a reset sets all
  // 50, so a display that drifted is emptied too);
  // `processar` lets the window handle its pending messages.
  GradeGEC(std::function<void(int, int)> mudou, std::function<void()> processar)
      : mudou_(std::move(mudou)), processar_(std::move(processar)) {}

  int IndiceGEC = 0;

  // 1 to 50: that gauge advances by one (a full one stays full); above 50: every gauge empties
  // and the index returns to 0; 0 or less: nothing changes. The window then handles its
  // messages.
  void AvancarGEC();

  // The position of gauge n (1 to 50).
  int posicao(int n) const { return posicoes_[static_cast<std::size_t>(n - 1)]; }

 private:
  void definir(int n, int valor);

  std::function<void(int, int)> mudou_;
  std::function<void()> processar_;
  std::array<int, kGauges> posicoes_{};
};

}  // namespace jox
