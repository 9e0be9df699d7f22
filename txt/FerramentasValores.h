#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "txt/LinhasTxt.h"

namespace jox {

// The tools panel's value tools over the working text. Each gives the new lines (or a finding)
// and never writes the file; values are read as the TXT writes them and written with "." under
// any locale.

inline constexpr std::string_view kLegendaRateioInicial =
    "Distribuir o valor de R$: 0,00 nos Ítens da Nota e acrescentar ao total da Nota.";
inline constexpr std::string_view kLegendaBotaoRateio = "Distribuir e Somar\rao Total da N.F.e. ...";
inline constexpr std::string_view kAvisoRateio =
    "Aterar o valor do: Frete, Seguro, Despesas ou Desconto\rnão vai recalcular o valor dos Impostos!";
inline constexpr std::string_view kRateioConcluido =
    "Processo concluído com sucesso!\rVocê deve corrigir o valor das parcelas\ra receber no controle "
    "Financeiro.";
inline constexpr std::string_view kProcessoConcluido = "Processo concluído com sucesso !!!";

// The amount typed in cents: what a change of the box's text does. `mudou` false: the text is
// empty and nothing changes; otherwise the amount is `valor` (0 without a digit) and the caption
// becomes `legenda` when there is one.
struct ValorDigitado {
  bool mudou = false;
  double valor = 0;
  std::optional<std::string> legenda;
};
ValorDigitado LerValorDigitado(std::string_view texto);

enum class CampoRateio { Frete, Seguro, Despesas, Desconto };
enum class ParcelasRateio { Distribuir, LancarNaPrimeira };

// The spread of an amount over the items (in proportion to their value, rounded to cents half
// to even, the last item with a value taking what is left, so the shares add up to the amount)
// and onto the totals: the total of the field, vNF
// recomputed as the layout adds it up, the invoice, the instalments and the payments. Every
// value is read before anything is written: a value that does not convert, or a products total
// of 0, leaves every line as it was and gives its message and box.
struct FimRateio {
  bool ok = false;
  std::vector<std::string> linhas;  // the new text (when ok)
  int linha = 2;                    // where the walk ended, or the line of the failure
  int posicao = 0;                  // the failure's box
  std::string mensagem;
};
FimRateio RatearValor(const LinhasTxt& texto, double valor, CampoRateio campo, ParcelasRateio parcelas);

// Image101: each product's vUnCom := vProd / qCom and vUnTrib := vProd / qTrib, up to "Z"; an item
// whose values do not convert (or whose quantity is 0) keeps what it had from there on.
std::vector<std::string> RecalcularPrecosUnitarios(const LinhasTxt& texto);

// Image102: the sum of field n + 1 of every record `registro` up to "Z" (values that do not
// convert are passed over), written with "." ("0.00" when 0 or below).
std::string SomarCampo(const LinhasTxt& texto, std::string_view registro, int n);

// Image106: the ICMS records of the checked buttons (codes "40" ... "900", in the panel's order)
// with the origin, inserted before the line at the cursor.
inline constexpr std::string_view kSemOrigem = "Você precisa definir a ORIGEM do produto!";
inline constexpr std::string_view kSemCstCsosn = "Você precisa definir a CST/CSOSN do produto!";
std::vector<std::string> InserirRegistrosIcms(const std::vector<std::string>& linhas, int cursor,
                                              std::string_view origem,
                                              const std::vector<std::string>& codigos);

}  // namespace jox
