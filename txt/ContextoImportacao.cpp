/*
 * Copies four build-time settings into a fresh technical responsible record, returned by value.
 */
#include "txt/ContextoImportacao.h"

namespace jox {

TinfRespTec ResponsavelTecnicoFabricante() {
  TinfRespTec r;
  r.CNPJ = JOX_RESP_TECNICO_CNPJ;
  r.xContato = JOX_RESP_TECNICO_CONTATO;
  r.email = JOX_RESP_TECNICO_EMAIL;
  r.fone = JOX_RESP_TECNICO_FONE;
  return r;
}

}  // namespace jox
