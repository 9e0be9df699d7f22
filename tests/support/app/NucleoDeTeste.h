#pragma once

#include <memory>

#include "app/core/AppCore.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace jox::test {

// The window's logic over recording ports, with a fresh working folder per test.
class NucleoDeTeste {
 public:
  NucleoDeTeste() : core(portas.portas(), pasta.path()) { portas.laco.despacho = &core.despacho; }
  std::filesystem::path trabalho() const { return pasta.path(); }

  TempDir pasta;
  PortasGravadas portas;
  AppCore core;
};

}  // namespace jox::test
