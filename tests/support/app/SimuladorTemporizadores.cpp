/*
 * Drives the program's timers on a simulated millisecond clock, without real waiting. A listener
 * on the state keeps each timer's due time current, `rodarAte` jumps from one due time to the
 * next, and `sincronizarRelogio` adds the recorded pauses and publishes the result as the ports'
 * steady time.
 */
#include "support/app/SimuladorTemporizadores.h"

#include <chrono>

namespace jox::test {

SimuladorTemporizadores::SimuladorTemporizadores(AppCore& core, PortasGravadas& portas)
    : core_(core), portas_(portas), proximo_(TabelaTemporizadores().size(), -1) {
  pausasContadas_ = portas_.waiter.milissegundos;
  const auto tabela = TabelaTemporizadores();
  for (std::size_t i = 0; i < tabela.size(); ++i)
    if (core_.estado.timerOn(static_cast<Temporizador>(i))) proximo_[i] = tabela[i].intervaloMs;
  ouvinte_ = core_.estado.listenTimers([this](Temporizador t, bool ligado) {
    const auto i = static_cast<std::size_t>(t);
    proximo_[i] = ligado ? agora_ + Definicao(t).intervaloMs : -1;
  });
  sincronizarRelogio();
}

SimuladorTemporizadores::~SimuladorTemporizadores() { core_.estado.forget(ouvinte_); }

// Only pauses added since the last call count, so calling it again changes nothing.
void SimuladorTemporizadores::sincronizarRelogio() {
  // A pause blocks the window: the time passes, the timers wait.
  const long long pausas = portas_.waiter.milissegundos - pausasContadas_;
  pausasContadas_ = portas_.waiter.milissegundos;
  agora_ += pausas;
  portas_.relogio.passo = std::chrono::steady_clock::time_point(std::chrono::milliseconds(agora_));
}

bool SimuladorTemporizadores::rodarAte(const std::function<bool()>& ate, long long limiteMs) {
  const long long fim = agora_ + limiteMs;
  while (!ate()) {
    std::size_t qual = proximo_.size();
    for (std::size_t i = 0; i < proximo_.size(); ++i)
      if (proximo_[i] >= 0 && (qual == proximo_.size() || proximo_[i] < proximo_[qual])) qual = i;
    if (qual == proximo_.size() || proximo_[qual] > fim) {
      agora_ = fim;
      sincronizarRelogio();
      return false;
    }
    // A timer overdue after a pause ticks now, once: due at 1500 with the clock at 1700 and an
    // interval of 500, it ticks at 1700 and next at 2200.
    agora_ = std::max(agora_, proximo_[qual]);
    // Set before the tick, so that the tick's own switching of this timer has the last word.
    proximo_[qual] = agora_ + TabelaTemporizadores()[qual].intervaloMs;
    sincronizarRelogio();
    core_.passo(static_cast<Temporizador>(qual));
    sincronizarRelogio();
  }
  return true;
}

void SimuladorTemporizadores::avancar(long long ms) {
  rodarAte([] { return false; }, ms);
}

}  // namespace jox::test
