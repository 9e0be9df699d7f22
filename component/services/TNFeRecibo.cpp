/*
 * Asks once for a batch result, giving the base class the "processed" code as the one that means
 * success.
 */
#include "component/services/TNFeRecibo.h"

#include "component/detail/CodigosStatus.h"

namespace jox {

TNFeRecibo::TNFeRecibo(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais)
    : ConsultaReciboLote(AOwner, ANotasFiscais, detail::kLoteProcessado) {
  TNFeRecibo::Clear();
}

void TNFeRecibo::Clear() {
  ConsultaReciboLote::Clear();
  DefinirValoresServico(stNFeRecibo, LayNfeRetRecepcao, "ped-rec", "pro-rec");
}

}  // namespace jox
