#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/startup/ControladorPartida.h"
#include "support/TestSupport.h"
#include "support/app/NucleoDeTeste.h"
#include "support/app/RedeDeTeste.h"
#include "support/app/SimuladorTemporizadores.h"

namespace jox::test {

// The start-up over recording ports, the real network clients against the maker's server and a
// daytime server on 127.0.0.1, and the window's timers on a simulated clock.
class PartidaFixture : public testing::Test {
 protected:
  using C = Controle;
  using T = Temporizador;

  // A bulletin that lets the start-up through: time from the echo only, no summer time switch
  // since the configuration's, the current version, schemas listed by a file the test makes.
  static constexpr const char* kBoletim =
      "JOX_MNT|N|\r\n"
      "JOX_WSAT|S|N|N|\r\n"
      "JOX_HVERAODFE|16/02/2019|N|\r\n"
      "JOX_VNFE400|4.00.utc|S|01/12/2026|\r\n"
      "JOX_VSCH400|leiaute_v4.00.txt|\r\n"
      "FIM|FIM|FIM|\r\n";
  static constexpr const char* kHoraEco = "Fri, 11 Dec 2026 05:17:33 GMT";

  PartidaFixture() : partida(nucleo.core, rede.acesso()), tempo(nucleo.core, nucleo.portas) {
    rede.apontar(nucleo.core.estado);
  }

  AppState& estado() { return nucleo.core.estado; }
  RunState& run() { return nucleo.core.run; }
  std::filesystem::path trabalho() const { return nucleo.trabalho(); }
  const std::vector<std::string>& mensagens() const { return nucleo.portas.dialogs.mensagens; }
  bool fechada() const { return nucleo.portas.janela.fechada; }

  // config.jox of a company of `uf`, connection state `conexao`, with more lines after.
  void configurar(const std::string& mais = "", const std::string& uf = "SP",
                  const std::string& conexao = "1") {
    WriteFile(trabalho() / "config.jox", "CONEXÃO|" + conexao + "\r\nCNPJ|11.222.333/0001-81|" + uf +
                                             "\r\nHVERAO|16/02/2019|N\r\n" + mais);
  }
  // The schema listing the bulletin names, so the main panel opens without the schema notice.
  void listagemSchemas() {
    std::filesystem::create_directories(trabalho() / "Schemas");
    WriteFile(trabalho() / "Schemas" / "leiaute_v4.00.txt", "");
  }
  // The show event and the start button, then the timers until the clock runs or the window
  // closes; true when the clock runs.
  bool iniciar(long long limiteMs = 300000) {
    partida.sequencia.FormShow();
    if (fechada()) return false;
    if (estado().visible(C::P_RUN)) partida.sequencia.B_RUNClick();
    tempo.rodarAte([this] { return estado().timerOn(T::T_12) || fechada(); }, limiteMs);
    return estado().timerOn(T::T_12) && !fechada();
  }
  bool registrado(const std::string& parte) const {
    for (const auto& l : nucleo.portas.log.linhas)
      if (l.find(parte) != std::string::npos) return true;
    return false;
  }

  NucleoDeTeste nucleo;
  RedeDeTeste rede;
  ControladorPartida partida;
  SimuladorTemporizadores tempo;
};

}  // namespace jox::test
