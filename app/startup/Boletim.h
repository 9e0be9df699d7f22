#pragma once

#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/startup/AcessoRede.h"
#include "app/startup/ConteudoBoletim.h"

namespace jox {

class ArvorePastas;
class ConfigJox;
class HoraDaRede;
struct PassagensPartida;

// The maker's bulletin at start: the fetch from the primary server (the secondary after a
// failure or when the maker sends the clients there), the lamps while it loads, and the reading
// step, which waits for a usable text, applies its keys to the window's settings, and goes on to
// the network time, summer time, the folder tree and the version check.
class Boletim {
 public:
  static constexpr int kEspera = 3000;  // how long a message closes by itself after

  Boletim(AppContext& ctx, AcessoRede& rede, ConfigJox& config, HoraDaRede& hora,
          ArvorePastas& pastas, PassagensPartida& passagens)
      : ctx_(ctx), rede_(rede), config_(config), hora_(hora), pastas_(pastas), passagens_(passagens) {}

  // The direct-download address in use: the secondary's when the connection state is neither
  // "0" nor "1", else the checked server's.
  static std::string endereco(const AppState& estado);

  void T_VIATimer();
  void T_FAROLTimer();
  void T_PCONTimer();

  // The text last fetched.
  const std::string& texto() const { return texto_; }
  // Schema lines the bulletin announced (the schema update's gauge counts from them).
  int linhasSchema() const { return linhasSchema_; }

 private:
  // GETs the bulletin; true when a text arrived.
  bool buscar();
  void marcarChegada();
  // The checks while no usable text is there, fetching again between them.
  void verificar();
  bool usavel() const;
  void aplicar(const ConteudoBoletim& c);
  // Ends the start-up: the timers stop, the message, then the window closes.
  void encerrar(std::string_view mensagem);
  // After a failed primary: the secondary is stored and the program starts again.
  void reiniciarNoSecundario();
  void barras(int valor);

  AppContext& ctx_;
  AcessoRede& rede_;
  ConfigJox& config_;
  HoraDaRede& hora_;
  ArvorePastas& pastas_;
  PassagensPartida& passagens_;
  std::string texto_;
  int linhasSchema_ = 0;
};

}  // namespace jox
