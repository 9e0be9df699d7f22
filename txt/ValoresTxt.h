#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace jox {

// The TXT's money and quantities as the auditor and the value tools read, compare and write
// them, the same under any locale.

// A field read as the importer reads a decimal ("." or "," as the decimal point, no grouping),
// as a double; none when it does not convert (an empty field included).
std::optional<double> LerValorTxt(std::string_view campo);
// The importer's own text for a field that does not convert, quoting it as it was read.
std::string MensagemValorInvalido(std::string_view campo);

// The whole cents of a − b, cut toward zero (the difference taken in double arithmetic, so two
// decimal amounts two cents apart may come out at one cent); a whole number as a double, never
// converted to an integer, so no amount overflows it.
double DiferencaCentavos(double a, double b);
// Within a cent either way, and within four cents either way.
bool DiferencaEstreita(double a, double b);
bool DiferencaLarga(double a, double b);

// x rounded to cents, an exact half going to the even cent.
double ArredondarCentavos(double x);

// A number written with at most 15 significant digits, no trailing zeros, no grouping, and the
// decimal separator given ("-0" written "0").
std::string NumeroGeral(double x, char separador);
// An amount in a message: the general form with "," and always two decimals at least (12,50;
// 12,00; 1,125 stays).
std::string ValorMensagem(double x);
// A value the tools write into the TXT: the general form with "." and ".00" when it has no
// point (15.00, 15.5, 0.125).
std::string ValorTxt(double x);

// The parts of a document's total as the TXT's totals carry them.
struct ParcelasTotal {
  double vProd = 0, vFrete = 0, vSeg = 0, vOutro = 0, vST = 0, vFCPST = 0, vIPI = 0,
         vIPIDevol = 0, vII = 0, vDesc = 0, vICMSDeson = 0;
};
// vProd + vFrete + vSeg + vOutro + vST + vFCPST + vIPI + vIPIDevol + vII − vDesc − vICMSDeson,
// summed in this order (without import tax and relief, exactly the sum of the older rule).
double TotalNota(const ParcelasTotal& p);

}  // namespace jox
