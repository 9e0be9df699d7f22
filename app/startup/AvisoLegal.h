#pragma once

#include <string>

#include "app/core/AppContext.h"

namespace jox {

class AparenciaJanela;
struct PassagensPartida;

// The maker's legal notice on the main panel's opening: shown while the bulletin's count of
// showings lasts, its reading receipt mailed to the maker, closed by the operator (with the
// agreement mailed when he ticked it); the operator may show the last one again, which the maker
// is told too.
class AvisoLegal {
 public:
  AvisoLegal(AppContext& ctx, AparenciaJanela& aparencia, PassagensPartida& passagens)
      : ctx_(ctx), aparencia_(aparencia), passagens_(passagens) {}

  // The opening's step: one showing less, the panel shown and the receipt mailed.
  void mostrar();
  // " Sair: " of the notice.
  void Image89Click() { fecharAviso(); }
  // " Aviso Legal: " of the main panel.
  void Image9Click() { mostrarUltimoAviso(); }

 private:
  // The agreement mailed when the operator ticked it, then the panel closed.
  void fecharAviso();
  // The last notice shown again, its viewing mailed.
  void mostrarUltimoAviso();

  std::string texto() const;
  // The receipt's body: the company, the network date and time after `dia`, `oQue` and the
  // notice itself.
  std::string corpo(const std::string& dia, const std::string& oQue) const;

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  PassagensPartida& passagens_;
};

}  // namespace jox
