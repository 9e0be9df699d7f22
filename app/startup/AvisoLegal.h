#pragma once

#include <string>

#include "app/AppContext.h"

namespace jox {

class AparenciaJanela;
struct PassagensPartida;

// The maker's legal notice on the main panel's opening: shown while the bulletin's count of
// showings lasts, its reading receipt mailed to the maker, closed by the operator (with the
// agreement mailed when he ticked it).
class AvisoLegal {
 public:
  AvisoLegal(AppContext& ctx, AparenciaJanela& aparencia, PassagensPartida& passagens)
      : ctx_(ctx), aparencia_(aparencia), passagens_(passagens) {}

  // The opening's step: one showing less, the panel shown and the receipt mailed.
  void mostrar();
  // " Sair: " of the notice.
  void Image89Click();

 private:
  // "A empresa: ...", the contact, phones and mail lines that open every mail of the notice.
  std::string empresa() const;
  std::string texto() const;

  AppContext& ctx_;
  AparenciaJanela& aparencia_;
  PassagensPartida& passagens_;
};

}  // namespace jox
