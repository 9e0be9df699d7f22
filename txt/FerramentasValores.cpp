/*
 * Works out new lines for the working text when an amount is spread over the items, unit prices
 * are recomputed or ICMS records are inserted, and adds up one field over the text. RatearValor
 * goes through the text twice: the first pass finds the products total, the last item that can
 * take a share and the number of payments, and the second computes shares, invoice total and
 * instalments from them. The results go into a copy of the lines, so the caller's text stays as it
 * was whatever the outcome.
 */
#include "txt/FerramentasValores.h"

#include <algorithm>
#include <array>
#include <utility>

#include "model/TextUtils.h"
#include "txt/CaminhadasEditor.h"
#include "txt/EditorRegistros.h"
#include "txt/LayoutTxt.h"
#include "txt/ValoresTxt.h"

namespace jox {

namespace {

std::string MsgTotal(std::string_view nome) {
  return "A descrição do valor total " + std::string(nome) +
         ",\rdeve ter apenas \".\" para separar os centavos!";
}

// The fields of "W02" the layout's vNF is made of, with the message each gives when it does not
// convert.
struct CampoTotal {
  int posicao;
  std::string_view nome;
};
constexpr CampoTotal kCamposTotal[] = {
    {13, "do Produto"},         {14, "do Frete"},     {15, "do Seguro"},
    {16, "do Desconto"},        {22, "da Despesa"},   {10, "do I.C.M.S. Subst."},
    {11, "do F.C.P. Subst."},   {18, "do I.P.I."},    {19, "do I.P.I. Devolvido"},
    {17, "do Imp. Importação"}, {4, "do I.C.M.S. Desonerado"}};

constexpr std::string_view kProdutosZerados =
    "O Total dos Produtos da N.F.e. está zerado,\rnão é possível distribuir o valor nos ítens!";

}  // namespace

// Reads the digits as cents and ignores every other character: "1.234,56" becomes 123456 and then
// 1234.56, and a single "5" becomes 0.05. The caption is cut from the digits themselves and not
// from the number, so leading zeros typed in the box show up in it.
ValorDigitado LerValorDigitado(std::string_view texto) {
  ValorDigitado r;
  if (Trim(texto).empty()) return r;
  r.mudou = true;
  const std::string digitos = OnlyNumbers(texto);
  if (digitos.empty()) return r;
  double numero = 0;
  for (char c : digitos) numero = numero * 10 + (c - '0');
  r.valor = numero / 100;
  std::string mostrado;
  if (digitos.size() == 1)
    mostrado = "0,0" + digitos;
  else if (digitos.size() == 2)
    mostrado = "0," + digitos;
  else
    mostrado = digitos.substr(0, digitos.size() - 2) + "," + digitos.substr(digitos.size() - 2);
  r.legenda = "Distribuir o valor de R$: " + mostrado + " nos ítens da Nota e acrescentar ao total da Nota.";
  return r;
}

FimRateio RatearValor(const LinhasTxt& texto, double valor, CampoRateio campo, ParcelasRateio parcelas) {
  const bool desconto = campo == CampoRateio::Desconto;
  constexpr std::array<int, 4> kPosicaoItem = {16, 17, 19, 18};
  constexpr std::array<int, 4> kPosicaoTotal = {14, 15, 22, 16};
  // The enumerator is the index into both tables, so their entries must stay in the order of
  // CampoRateio.
  const int posItem = kPosicaoItem[static_cast<std::size_t>(campo)];
  const int posTotal = kPosicaoTotal[static_cast<std::size_t>(campo)];
  const auto falha = [](int linha, int posicao, std::string mensagem) {
    FimRateio f;
    f.linha = linha;
    f.posicao = posicao;
    f.mensagem = std::move(mensagem);
    return f;
  };

  // First pass: the last item with a value to share by, the products total, the payments;
  // whether there are instalments.
  int linhaUltimaQuota = -1;
  double totalProdutos = 0;
  int linhaW02 = 2;
  int pagamentos = 0;
  bool temParcelas = false;
  for (int c = 2;; ++c) {
    const CamposLinha campos = texto.campos(c);
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    if (id.empty()) break;
    if (id == "W02") {
      const auto v = LerValorTxt(campos[13]);
      if (!v) return falha(c, 13, MsgTotal("do Produto"));
      totalProdutos = *v;
      linhaW02 = c;
    }
    // The YA02 count also divides the Y07 instalments below, so those add up to the invoice when
    // there are as many of them as payments.
    if (id == "YA02") ++pagamentos;
    if (id == "Y07") temParcelas = true;
    if (id == "I" && !Trim(campos[11]).empty()) {
      const auto v = LerValorTxt(campos[11]);
      if (!v) return falha(c, 11, MsgTotal("do Produto"));
      // Items of value 0 get no share, so they cannot be the one that takes the remainder.
      if (*v > 0) linhaUltimaQuota = c;
    }
  }
  // Nothing to divide by: no share could be worked out.
  if (linhaUltimaQuota >= 0 && totalProdutos == 0)
    return falha(linhaW02, 13, std::string(kProdutosZerados));

  // Second pass: every line worked out before any is written.
  std::vector<std::string> saida = texto.linhas();
  double somaQuotas = 0;
  double vNF = 0;
  double descontoTotal = 0;
  double valorParcela = 0;
  double acrescimo = parcelas == ParcelasRateio::LancarNaPrimeira ? (desconto ? -valor : valor) : 0;
  int contagem = 0;
  double somaAnteriores = 0;
  double corrente = 0;
  int c = 2;
  while (!texto.id(c).empty()) {
    ++c;
    CamposLinha campos = texto.campos(c);
    const std::string id = LayoutTxt::NormalizarId(campos[1]);
    // The walk advances before it reads, so c can end one past the last line. The index is held to
    // the last line for that step, and nothing is written there because the id is empty.
    std::string& linha = saida[static_cast<std::size_t>(std::min(c, texto.contagem() - 1))];
    if (id == "I" && !Trim(campos[11]).empty()) {
      // The first pass has already returned on an item value that does not convert, so the
      // optional holds one here.
      const double v = *LerValorTxt(campos[11]);
      if (v <= 0) continue;
      // The last item with a value takes what the others left, so the shares add up to the
      // amount even when items of value 0 come after it.
      const bool ultima = c == linhaUltimaQuota;
      // With 10.00 over three items of 1.00 the first two get 3.33 each and the last gets 10.00 -
      // 6.66 = 3.34.
      double quota = ultima ? valor - somaQuotas : valor * v / totalProdutos;
      quota = ArredondarCentavos(quota);
      somaQuotas += quota;
      campos.definir(posItem, ValorTxt(quota));
      linha = LinhaDosCampos(campos);
    } else if (id == "W02") {
      // The amount replaces the old total of the field. It must be set before the loop below,
      // which reads the positions back to add up vNF.
      campos.definir(posTotal, ValorTxt(valor));
      ParcelasTotal p;
      // The same positions as kCamposTotal: one missing here would be read and checked but left
      // out of vNF.
      const std::pair<int, double*> destinos[] = {{13, &p.vProd}, {14, &p.vFrete}, {15, &p.vSeg},
                                                  {16, &p.vDesc}, {22, &p.vOutro}, {10, &p.vST},
                                                  {11, &p.vFCPST}, {18, &p.vIPI}, {19, &p.vIPIDevol},
                                                  {17, &p.vII},   {4, &p.vICMSDeson}};
      for (const CampoTotal& t : kCamposTotal) {
        double v = 0;
        if (!Trim(campos[t.posicao]).empty()) {
          const auto lido = LerValorTxt(campos[t.posicao]);
          if (!lido) return falha(c, t.posicao, MsgTotal(t.nome));
          v = *lido;
        }
        for (const auto& [posicao, destino] : destinos)
          if (posicao == t.posicao) *destino = v;
      }
      vNF = TotalNota(p);
      descontoTotal = p.vDesc;
      campos.definir(23, ValorTxt(vNF));
      linha = LinhaDosCampos(campos);
      if (pagamentos > 0) {
        // When the first instalment takes the whole amount, the equal parts come from the invoice
        // without it. With 10.00 of freight, a vNF of 110.00 and two payments, the base is 100.00
        // and each part 50.00; the first becomes 60.00 through acrescimo and the last 110.00 -
        // 60.00 = 50.00. A discount works the other way, with a negative acrescimo.
        const double base = parcelas == ParcelasRateio::LancarNaPrimeira
                                ? (desconto ? vNF + valor : vNF - valor)
                                : vNF;
        valorParcela = ArredondarCentavos(base / pagamentos);
      }
    } else if (id == "Y02") {
      // The gross value, the discount and the net value: 100.00, 10.00 and 90.00 for a vNF of
      // 90.00. They come from the W02, which must stand earlier in the text, as it must for the
      // instalments and payments.
      campos.definir(3, ValorTxt(vNF + descontoTotal));
      campos.definir(4, ValorTxt(descontoTotal));
      campos.definir(5, ValorTxt(vNF));
      linha = LinhaDosCampos(campos);
    } else if (id == "Y07" || (id == "YA02" && !temParcelas)) {
      // An instalment; without instalments each payment takes the value one would have had.
      ++contagem;
      // The last one takes what is left of vNF, so cents lost in rounding end there: 100.00 in
      // three gives 33.33, 33.33 and 33.34.
      double v = contagem == pagamentos ? vNF - somaAnteriores : valorParcela + acrescimo;
      acrescimo = 0;
      somaAnteriores += v;
      corrente = v;
      // Only the written value becomes 0; the share still counts in somaAnteriores.
      if (id == "YA02" && campos[3] == "90") v = 0;
      campos.definir(4, ValorTxt(v));
      linha = LinhaDosCampos(campos);
    } else if (id == "YA02") {
      // A payment takes the value written last into an instalment.
      if (campos[3] == "90") corrente = 0;
      campos.definir(4, ValorTxt(corrente));
      linha = LinhaDosCampos(campos);
    }
  }
  FimRateio r;
  r.ok = true;
  r.linhas = std::move(saida);
  r.linha = c;
  return r;
}

std::vector<std::string> RecalcularPrecosUnitarios(const LinhasTxt& texto) {
  std::vector<std::string> saida = texto.linhas();
  // The limit ends the walk in a text that has no "Z".
  for (int c = 2; c < kLimiteCaminhada && texto.id(c) != "Z";) {
    ++c;
    if (texto.id(c) != "I" || c >= texto.contagem()) continue;
    CamposLinha campos = texto.campos(c);
    std::string& linha = saida[static_cast<std::size_t>(c)];
    const auto produto = LerValorTxt(campos[11]);
    const auto quantidade = LerValorTxt(campos[9]);
    if (!produto || !quantidade || *quantidade == 0) continue;
    // A product of 10.00 with quantity 4 gives a unit price of 2.5.
    campos.definir(10, ValorTxt(*produto / *quantidade));
    linha = LinhaDosCampos(campos);
    // The line already holds the new vUnCom, so leaving here loses only the change to vUnTrib.
    const auto tributavel = LerValorTxt(campos[14]);
    if (!tributavel || *tributavel == 0) continue;
    campos.definir(15, ValorTxt(*produto / *tributavel));
    linha = LinhaDosCampos(campos);
  }
  return saida;
}

std::string SomarCampo(const LinhasTxt& texto, std::string_view registro, int n) {
  const std::string procurado = LayoutTxt::NormalizarId(registro);
  double soma = 0;
  for (int c = 2; c < kLimiteCaminhada && texto.id(c) != "Z";) {
    ++c;
    if (texto.id(c) != procurado) continue;
    // Position 1 is the record's id, so field n stands at position n + 1.
    if (const auto v = LerValorTxt(texto.campos(c)[n + 1])) soma += *v;
  }
  return soma > 0 ? ValorTxt(soma) : "0.00";
}

std::vector<std::string> InserirRegistrosIcms(const std::vector<std::string>& linhas, int cursor,
                                              std::string_view origem,
                                              const std::vector<std::string>& codigos) {
  const std::string o(origem);
  const std::pair<std::string_view, std::string> kRegistros[] = {
      {"40", "N06|" + o + "|40|"},
      {"41", "N06|" + o + "|41|"},
      {"50", "N06|" + o + "|50|"},
      {"60", "N08|" + o + "|60|"},
      {"90", "N10|" + o + "|90|3|0.00|0.00|0.00|0.00|0|0.00|0.00|5|0.00|0.00|0.00|0.00|0.00|0.00|0.00|||||||||||||||||||||"},
      {"102", "N10d|" + o + "|102|"},
      {"103", "N10d|" + o + "|103|"},
      {"300", "N10d|" + o + "|300|"},
      {"400", "N10d|" + o + "|400|"},
      {"500", "N10g|" + o + "|500|0.00|0.00|"},
      {"900", "N10h|" + o + "|900|3|||||5|||||||||||||||||||||||||||||||"}};
  // The table is the outer loop, so the records come out in its order and not in that of codigos.
  // A code repeated in codigos gives its record again, and one that is not in the table gives
  // nothing.
  std::vector<std::string> novos;
  for (const auto& [codigo, registro] : kRegistros)
    for (const std::string& marcado : codigos)
      if (marcado == codigo) novos.push_back(registro);
  std::vector<std::string> saida = linhas;
  // A cursor below 0 inserts at the start, and one past the end appends.
  const auto onde = static_cast<std::size_t>(std::clamp(cursor, 0, static_cast<int>(saida.size())));
  saida.insert(saida.begin() + static_cast<std::ptrdiff_t>(onde), novos.begin(), novos.end());
  return saida;
}

}  // namespace jox
