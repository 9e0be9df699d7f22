#pragma once

#include "app/core/AppState.h"
#include "app/core/OpcoesDANFE.h"
#include "app/core/Portas.h"
#include "app/core/RunState.h"

namespace jox {

class BufferLinhas;
class Despacho;
class DocumentSession;
class TxtSession;
class TravaPastaTrabalho;
class TZeltNFe;

// What every part of the window's logic shares: the controls, the run's variables, the work
// buffer of the line splitter, the queued TXT, the document component, the printed forms'
// options, the chain's own document, the dispatch, the ports and the hold on the working
// folder. Each logic class takes it in its constructor.
struct AppContext {
  AppState& estado;
  RunState& run;
  // The window's own readers (configuration, bulletin, control files) split their files here;
  // the queued TXT keeps its lines in its own buffer, so a file read meanwhile never replaces
  // the TXT the editor or the auditor is working on.
  BufferLinhas& memo;
  TxtSession& txt;
  TZeltNFe& zelt;
  OpcoesDANFE& danfe;
  OpcoesDANFCe& danfce;
  // The chain's own document: its steps work on it, never on what the operator's screens load.
  DocumentSession& documento;
  // The way the window's events, timers and handlers reach the logic, each with its owner's
  // document in place.
  Despacho& despacho;
  Portas& portas;
  // The working folder the program holds: what is written or sent goes on only while its path
  // still leads there (naPasta).
  const TravaPastaTrabalho& trava;
};

}  // namespace jox
