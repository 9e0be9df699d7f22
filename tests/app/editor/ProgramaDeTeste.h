#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "app/program/Programa.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace jox::test {

// The whole program over recording ports, with a watch folder in a fresh working folder and the
// main panel shown, as when the operator works.
class ProgramaDeTeste {
 public:
  ProgramaDeTeste() : programa(portas.portas(), pasta.path()) {
    std::filesystem::create_directories(vigiada());
    programa.core.estado.setText(Controle::VETXT, vigiada().string());
    programa.core.estado.setVisible(Controle::P_RUN, false);
    programa.core.estado.setVisible(Controle::P_NFE, true);
  }

  std::filesystem::path vigiada() const { return pasta.path() / "Entrada"; }
  // A TXT dropped by the ERP into the watch folder (Windows-1252, CR LF).
  std::filesystem::path soltar(const std::string& nome, const std::vector<std::string>& linhas) {
    const auto arquivo = vigiada() / nome;
    WriteFile(arquivo, Utf8ToWindows1252(JoinLinesCrLf(linhas)));
    return arquivo;
  }
  static std::vector<std::string> fixture(const std::string& nome) {
    return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / nome).text);
  }

  AppState& estado() { return programa.core.estado; }
  const std::vector<std::string>& mensagens() const { return portas.dialogs.mensagens; }

  TempDir pasta;
  PortasGravadas portas;
  Programa programa;
};

}  // namespace jox::test
