#include "app/pipeline/GuardaPastaTrabalho.h"

#include <string>

#include "app/pipeline/Emissao.h"

namespace jox {

using C = Controle;
using T = Temporizador;

GuardaPastaTrabalho::GuardaPastaTrabalho(AppCore& core, Emissao& emissao)
    : core_(core), emissao_(emissao) {
  core_.despacho.definirConferencia([this] { return conferir(); });
  emissao_.trabalho.podeSeguir = [this] { return conferir(); };
}

GuardaPastaTrabalho::~GuardaPastaTrabalho() {
  core_.despacho.definirConferencia(nullptr);
  emissao_.trabalho.podeSeguir = nullptr;
}

bool GuardaPastaTrabalho::conferir() {
  if (core_.trava.naPasta()) return true;
  // Told once: a box may be up while the window's timers tick again.
  if (!parada_) {
    parada_ = true;
    parar();
  }
  return false;
}

void GuardaPastaTrabalho::parar() {
  AppState& e = core_.estado;
  CadeiaEmissao& cadeia = emissao_.cadeia;
  // Asked before the chain stops: whether anyone is there to close a box.
  const bool semOperador = cadeia.semOperador();
  for (T t : CadeiaEmissao::kPassos) e.setTimerOn(t, false);
  e.setTimerOn(T::T_SEFAZ, false);
  emissao_.trabalho.parar();
  cadeia.desligarAutomatico("a pasta de trabalho foi movida ou substituída");
  // Nothing to start an emission or automatic mode with.
  e.setVisible(C::P_PROCNFE, false);
  e.setVisible(C::B_AUT, false);
  const std::string texto = TravaPastaTrabalho::textoMovida(e.text(C::E_CAMINHOEXE));
  if (semOperador) {
    cadeia.avisar(texto);
    return;
  }
  core_.portas.log.linha(e.text(C::L_HORA) + " - " + texto);
  core_.portas.dialogs.mensagem(texto);
}

}  // namespace jox
