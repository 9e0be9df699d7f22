#pragma once

#include <string>

#include "app/AppContext.h"
#include "app/startup/AcessoRede.h"

namespace jox {

// The maker's message band on the main panel: about every three minutes the bulletin is fetched
// again from the server in use and its message and style lines are applied; the style line says
// whether to go on. The ticker keeps its own text, so the work buffer is never disturbed.
class Letreiro {
 public:
  static constexpr int kTicksEntreBuscas = 180;

  Letreiro(AppContext& ctx, AcessoRede& rede) : ctx_(ctx), rede_(rede) {}

  // The tick of T_ATUMENS.
  void T_ATUMENSTimer();

 private:
  void buscar();
  void aplicar();

  AppContext& ctx_;
  AcessoRede& rede_;
  std::string texto_;
};

}  // namespace jox
