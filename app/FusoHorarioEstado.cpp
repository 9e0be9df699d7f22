#include "app/FusoHorarioEstado.h"

#include "model/FiscalHelpers.h"
#include "model/TTimeZoneConf.h"

namespace jox {

std::string FusoHorarioEstado(std::string_view uf, TDateTime quando) {
  // The model answers by its process-wide mode; the state table is its tzKDW mode. The
  // setting is put back at once (one thread; the component copies its own before each use).
  TTimeZoneConf& global = GetTimeZoneConf();
  TTimeZoneConf salvo;
  salvo.Assign(global);
  global.SetModoDeteccao(tzKDW);
  std::string texto = UtcOffsetForState(uf, quando);
  global.Assign(salvo);
  return texto;
}

}  // namespace jox
