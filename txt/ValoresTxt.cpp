/*
 * Reads numeric fields, compares amounts in whole cents and writes numbers back as text for
 * messages or for the TXT. Both writers start from NumeroGeral and differ in separator and in how
 * they pad decimals.
 */
#include "txt/ValoresTxt.h"

#include <charconv>
#include <cmath>
#include <exception>

#include "txt/ConversaoTxt.h"

namespace jox {

std::optional<double> LerValorTxt(std::string_view campo) {
  try {
    return TxtDouble(campo);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::string MensagemValorInvalido(std::string_view campo) {
  try {
    TxtDouble(campo);
  } catch (const std::exception& e) {
    return e.what();
  }
  // Empty means the field converts; the conversion runs here only for the text of its exception.
  return {};
}

double DiferencaCentavos(double a, double b) {
  const double d = a - b;
  return std::trunc(d * 100);
}

// Compared as doubles: a difference past any integer, or not a number, is never "within".
bool DiferencaEstreita(double a, double b) { return std::fabs(DiferencaCentavos(a, b)) <= 1; }
// The cents are truncated first, so a difference of 0.049 counts as 4 and still passes.
bool DiferencaLarga(double a, double b) { return std::fabs(DiferencaCentavos(a, b)) <= 4; }

double ArredondarCentavos(double x) {
  // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
  return std::nearbyint(x * 100) / 100;
}

std::string NumeroGeral(double x, char separador) {
  // Negative zero also compares equal to 0, and so loses its sign here.
  if (x == 0) return "0";
  char buffer[64];
  // Fifteen significant digits hide binary residue: 0.1 + 0.2 gives "0.3".
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::general, 15);
  std::string texto(buffer, r.ptr);
  for (char& c : texto)
    if (c == '.') c = separador;
  return texto;
}

std::string ValorMensagem(double x) {
  std::string texto = NumeroGeral(x, ',');
  const auto virgula = texto.find(',');
  if (virgula == std::string::npos)
    texto += ",00";
  else if (texto.size() - virgula - 1 == 1)
    texto += '0';
  return texto;
}

std::string ValorTxt(double x) {
  std::string texto = NumeroGeral(x, '.');
  // Only a number without a point is padded: 5 becomes "5.00" while 5.5 stays "5.5", unlike
  // ValorMensagem's "5,50".
  if (texto.find('.') == std::string::npos) texto += ".00";
  return texto;
}

double TotalNota(const ParcelasTotal& p) {
  return p.vProd + p.vFrete + p.vSeg + p.vOutro + p.vST + p.vFCPST + p.vIPI + p.vIPIDevol + p.vII -
         p.vDesc - p.vICMSDeson;
}

}  // namespace jox
