#include "txt/ContextoImportacao.h"

namespace jox {

TinfRespTec ResponsavelTecnicoFabricante() {
  TinfRespTec r;
  r.CNPJ = JOX_RESPTEC_CNPJ;
  r.xContato = JOX_RESPTEC_CONTATO;
  r.email = JOX_RESPTEC_EMAIL;
  r.fone = JOX_RESPTEC_FONE;
  return r;
}

}  // namespace jox
