#pragma once

#include "app/AppState.h"
#include "app/OpcoesDANFE.h"
#include "app/Portas.h"
#include "app/RunState.h"

namespace jox {

class BufferLinhas;
class TZeltNFe;

// What every part of the window's logic shares: the controls, the run's variables, the work
// buffer of the line splitter, the document component, the printed forms' options and the
// ports. Each logic class takes it in its constructor.
struct AppContext {
  AppState& estado;
  RunState& run;
  BufferLinhas& memo;
  TZeltNFe& zelt;
  OpcoesDANFE& danfe;
  OpcoesDANFCe& danfce;
  Portas& portas;
};

}  // namespace jox
