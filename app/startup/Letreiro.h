#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/startup/AcessoRede.h"
#include "platform/WorkerThread.h"

namespace jox {

// The maker's message band on the main panel: about every three minutes the bulletin is fetched
// again from the server in use and its message and style lines are applied; the style line says
// whether to go on. The fetch runs beside the window, bounded in all, so a slow line never holds
// the clock or the emission; a failed fetch keeps the message and is only logged. The ticker
// keeps its own text, so the work buffer is never disturbed.
class Letreiro {
 public:
  static constexpr int kTicksEntreBuscas = 180;
  // The longest a fetch may take, from the first byte asked to the last received.
  static constexpr std::chrono::seconds kLimiteBusca{10};

  Letreiro(AppContext& ctx, AcessoRede& rede) : ctx_(ctx), rede_(rede) {}
  // A fetch still running is stopped and waited for.
  ~Letreiro();
  Letreiro(const Letreiro&) = delete;
  Letreiro& operator=(const Letreiro&) = delete;

  // The tick of T_ATUMENS: it starts the fetch when due, and takes in one that has ended.
  void T_ATUMENSTimer();
  // Whether a fetch is running beside the window.
  bool buscando() const { return busca_ != nullptr; }

 private:
  // What the fetch's thread hands back; read by the window once `feita` is set.
  struct Busca {
    std::string endereco;
    std::optional<std::string> texto;  // the answer of a 2xx status
    std::string falha;                 // otherwise why not
    std::atomic<bool> feita{false};
    std::atomic<bool> parar{false};
  };

  void iniciarBusca();
  void colherBusca();
  void aplicar();

  AppContext& ctx_;
  AcessoRede& rede_;
  std::string texto_;
  std::shared_ptr<Busca> busca_;
  // Last: it ends before what its fetch hands back.
  WorkerThread trabalhador_;
};

}  // namespace jox
