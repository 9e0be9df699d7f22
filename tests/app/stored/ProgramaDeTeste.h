#pragma once

#include <filesystem>

#include "app/program/Programa.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace jox::test {

// The running program over recording ports (and the printed forms given, if any), with a fresh
// working folder.
class ProgramaDeTeste {
 public:
  explicit ProgramaDeTeste(IFormulariosImpressos* formularios = nullptr)
      : programa(comFormularios(formularios), pasta.path()) {}

  // The folder tree of that network month, as the start-up builds it.
  void montarPastas(const char* ano, const char* mes) {
    programa.core.estado.setText(Controle::E_ANONET, ano);
    programa.core.estado.setText(Controle::E_MESNET, mes);
    programa.core.pastas.DTHRVEPASTAS();
  }

  std::filesystem::path trabalho() const { return pasta.path(); }
  AppState& estado() { return programa.core.estado; }

  TempDir pasta;
  PortasGravadas portas;
  Programa programa;

 private:
  Portas comFormularios(IFormulariosImpressos* formularios) {
    Portas p = portas.portas();
    p.formularios = formularios;
    return p;
  }
};

}  // namespace jox::test
