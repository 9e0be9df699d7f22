#include "app/core/FusoHorarioEstado.h"

#include "model/CodeTable.h"

namespace jox {

namespace {

// Hours from UTC of the states off Brasília's time (the rest, and any other text, -3).
constexpr CodePair<int> kHorasUtcEstado[] = {
    {"", -3}, {"AC", -5}, {"AM", -4}, {"MS", -4}, {"MT", -4}, {"RO", -4}, {"RR", -4}};
// The states whose summer time the maker switches through the bulletin.
constexpr CodePair<bool> kHorarioVeraoEstado[] = {{"", false}, {"SP", true}, {"MG", true}, {"AM", true}};

}  // namespace

std::string FusoHorarioEstado(std::string_view uf, bool horarioVerao) {
  // Exact upper-case abbreviations only, as the document component takes the state.
  const bool exato = uf.size() == 2 && uf[0] >= 'A' && uf[0] <= 'Z' && uf[1] >= 'A' && uf[1] <= 'Z';
  int horas = exato ? FindValueByCode(uf, kHorasUtcEstado) : -3;
  if (horarioVerao && exato && FindValueByCode(uf, kHorarioVeraoEstado)) ++horas;
  const int absoluto = horas < 0 ? -horas : horas;
  std::string texto = horas < 0 ? "-" : "+";
  texto += static_cast<char>('0' + absoluto / 10);
  texto += static_cast<char>('0' + absoluto % 10);
  return texto + ":00";
}

}  // namespace jox
