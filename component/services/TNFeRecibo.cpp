#include "component/services/TNFeRecibo.h"

namespace jox {

namespace {

constexpr int kLoteProcessado = 104;

}  // namespace

TNFeRecibo::TNFeRecibo(IDonoServicos& AOwner, TNotasFiscais& ANotasFiscais)
    : ConsultaReciboLote(AOwner, ANotasFiscais, kLoteProcessado) {
  TNFeRecibo::Clear();
}

void TNFeRecibo::Clear() {
  ConsultaReciboLote::Clear();
  DefinirValoresServico(stNFeRecibo, LayNfeRetRecepcao, "ped-rec", "pro-rec");
}

}  // namespace jox
