#pragma once

#include "manifestation/ListaManifestacoes.h"

namespace jox {

class TZeltNFe;
class TRetDistDFeInt;

// "Desejo buscar mais N.F.e, emitidas para o meu C.N.P.J.": the chosen month's list loaded,
// then one request to the national distribution service for the documents after the last NSU;
// every NF-e summary whose key the list does not hold becomes a new NF-e of the list. The month's
// file is written before the last NSU is handed to the window, so a crash between the two asks
// again for documents already listed (and skips them) instead of losing them.
class DistribuicaoManifestacoes {
 public:
  DistribuicaoManifestacoes(TZeltNFe& zelt, ListaManifestacoes& lista,
                            IOuvinteManifestacao& ouvinte)
      : zelt_(zelt), lista_(lista), ouvinte_(ouvinte) {}

  // Gives the number of NF-e added.
  int buscarNovas(const ContextoManifestacao& ctx);

  // The summaries of the answer whose keys the list does not hold, appended in the answer's
  // order, each once. Gives how many.
  static int AcrescentarResumos(const TRetDistDFeInt& retorno, ListaManifestacoes& lista);

 private:
  TZeltNFe& zelt_;
  ListaManifestacoes& lista_;
  IOuvinteManifestacao& ouvinte_;
};

}  // namespace jox
