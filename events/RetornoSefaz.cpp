#include "events/RetornoSefaz.h"

namespace jox {

std::string DataHoraDoRetorno(TDateTime valor) {
  return valor == 0 ? std::string() : FormatDateTime("dd/mm/yyyy hh:nn:ss", valor);
}

}  // namespace jox
