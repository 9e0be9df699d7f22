/*
 * Converts the NF-e and NFC-e enumerations to and from codes, version numbers, schema names and
 * printed descriptions. Most functions pass a table to the shared lookups; a few index an array by
 * the enumerator's number and check the bound first. The vehicle descriptions share a helper that
 * falls back to a "not defined" text, after a numeric parse where the field arrives as text. The
 * event code parser is handed to a common registry by the last function, which has to be called
 * for that to happen.
 */
#include "model/CodigosNFe.h"

#include <algorithm>
#include <charconv>

namespace jox {

namespace {

// A whole decimal integer, or 0 for anything else (the empty text included).
int TextToIntOrZero(std::string_view s) {
  // from_chars leaves value untouched when no number is found, and the final test also demands
  // that the whole text was consumed. "12" gives 12; "12a" stops early and gives 0; a text too
  // large for int reports an error and gives 0.
  int value = 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  // from_chars does not accept a leading plus sign, so it is stepped over here; otherwise "+5"
  // would give 0. The check against last keeps an empty text from being dereferenced.
  if (first != last && *first == '+') ++first;
  auto [ptr, ec] = std::from_chars(first, last, value);
  return (ec == std::errc() && ptr == last) ? value : 0;
}

// The printed text of a number, or the shown text followed by the miss suffix.
template <std::size_t N>
std::string DescricaoOuNaoDefinido(int numero, const CodePair<int> (&table)[N],
                                   std::string_view mostrado, std::string_view naoDefinido) {
  // An empty result is taken as the miss signal, so a table entry whose text is empty would be
  // reported as not defined. The suffix is joined directly to mostrado, without a separator.
  std::string texto = FindCodeByValue(numero, table);
  if (texto.empty()) texto = std::string(mostrado) + std::string(naoDefinido);
  return texto;
}

// Portuguese needs a masculine and a feminine form; each caller passes the one it prints.
constexpr std::string_view kNaoDefinido = "NÃO DEFINIDO";
constexpr std::string_view kNaoDefinida = "NÃO DEFINIDA";

}  // namespace

std::string LayOutToServico(TLayOut layOut) {
  return FindCodeByValue(layOut, kLayOutServico);
}
TLayOut ServicoToLayOut(std::string_view servico, bool& ok) {
  return FindValueByCode(servico, kLayOutServico, ok);
}
TLayOut ServicoToLayOut(std::string_view servico) {
  return FindValueByCode(servico, kLayOutServico);
}

// The table is indexed by position, so its entries must follow the order of TLayOut. A negative
// value becomes a huge size_t in the cast, fails the bound test and yields schErro like one past
// the end.
TSchemaNFe LayOutToSchemaNFe(TLayOut layOut) {
  const auto i = static_cast<std::size_t>(layOut);
  return i < std::size(kLayOutSchemaNFe) ? kLayOutSchemaNFe[i] : schErro;
}

std::string SchemaNFeToNome(TSchemaNFe schema) {
  const auto i = static_cast<std::size_t>(schema);
  if (i >= std::size(kSchemaNFeNomes)) return {};
  // Drops the first three characters of the stored name, so each entry must have at least three;
  // substr throws std::out_of_range on a shorter one.
  return std::string(kSchemaNFeNomes[i].substr(3));
}

std::string SchemaEventoToNomeSchema(TSchemaNFe schema) {
  return FindCodeByValue(schema, kSchemaEvento);
}

std::string ModeloDFToCodigo(TkdwModeloDF modelo) {
  return FindCodeByValue(modelo, kModeloDF);
}
TkdwModeloDF CodigoToModeloDF(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kModeloDF, ok);
}
TkdwModeloDF CodigoToModeloDF(std::string_view codigo) {
  return FindValueByCode(codigo, kModeloDF);
}
// moNFCe is the one value tested; whatever else is passed gives "NFe".
std::string ModeloDFToPrefixo(TkdwModeloDF modelo) {
  return modelo == moNFCe ? "NFCe" : "NFe";
}

std::string VersaoDFToCodigo(TkdwVersaoDF versao) {
  return FindCodeByValue(versao, kVersaoDF);
}

// Zero marks an enumerator outside the array. Entries must stay in the order of TkdwVersaoDF,
// because position is the link between the two.
double VersaoDFToNumero(TkdwVersaoDF versao) {
  const auto i = static_cast<std::size_t>(versao);
  return i < std::size(kVersaoDFNumero) ? kVersaoDFNumero[i] : 0;
}

TkdwVersaoDF NumeroToVersaoDF(double numero, bool& ok) {
  ok = true;
  if (numero < 3) return ve200;
  if (numero < 3.1) return ve300;
  if (numero < 4) return ve310;
  return ve400;
}

std::string VersaoQrCodeToCodigo(TkdwVersaoQrCode versao) {
  return FindCodeByValue(versao, kVersaoQrCode);
}

double VersaoQrCodeToNumero(TkdwVersaoQrCode versao) {
  const auto i = static_cast<std::size_t>(versao);
  return i < std::size(kVersaoQrCodeNumero) ? kVersaoQrCodeNumero[i] : 0;
}

std::string FinalidadeNFeToCodigo(TkdwFinalidadeNFe finalidade) {
  return FindCodeByValue(finalidade, kFinalidadeNFe);
}
TkdwFinalidadeNFe CodigoToFinalidadeNFe(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kFinalidadeNFe, ok);
}
TkdwFinalidadeNFe CodigoToFinalidadeNFe(std::string_view codigo) {
  return FindValueByCode(codigo, kFinalidadeNFe);
}

std::string TipoOperacaoToCodigo(TkdwTipoOperacao tipo) {
  return FindCodeByValue(tipo, kTipoOperacao);
}
TkdwTipoOperacao CodigoToTipoOperacao(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kTipoOperacao, ok);
}
TkdwTipoOperacao CodigoToTipoOperacao(std::string_view codigo) {
  return FindValueByCode(codigo, kTipoOperacao);
}
std::string TipoOperacaoToDescricao(TkdwTipoOperacao tipo) {
  return FindCodeByValue(tipo, kTipoOperacaoDescricao);
}

std::string CondicaoVeiculoToCodigo(TkdwCondicaoVeiculo condicao) {
  return FindCodeByValue(condicao, kCondicaoVeiculo);
}
TkdwCondicaoVeiculo CodigoToCondicaoVeiculo(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kCondicaoVeiculo, ok);
}
TkdwCondicaoVeiculo CodigoToCondicaoVeiculo(std::string_view codigo) {
  return FindValueByCode(codigo, kCondicaoVeiculo);
}
std::string CondicaoVeiculoToDescricao(TkdwCondicaoVeiculo condicao) {
  return FindCodeByValue(condicao, kCondicaoVeiculoDescricao);
}

std::string TipoArmaToCodigo(TkdwTipoArma tipo) {
  return FindCodeByValue(tipo, kTipoArma);
}
TkdwTipoArma CodigoToTipoArma(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kTipoArma, ok);
}
TkdwTipoArma CodigoToTipoArma(std::string_view codigo) {
  return FindValueByCode(codigo, kTipoArma);
}
std::string TipoArmaToDescricao(TkdwTipoArma tipo) {
  return FindCodeByValue(tipo, kTipoArmaDescricao);
}

std::string IndEscalaToCodigo(TkdwIndEscala indicador) {
  return FindCodeByValue(indicador, kIndEscala);
}
TkdwIndEscala CodigoToIndEscala(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kIndEscala, ok);
}
TkdwIndEscala CodigoToIndEscala(std::string_view codigo) {
  return FindValueByCode(codigo, kIndEscala);
}

std::string ModalidadeFreteToCodigo(TkdwModalidadeFrete modalidade) {
  return FindCodeByValue(modalidade, kModalidadeFrete);
}
TkdwModalidadeFrete CodigoToModalidadeFrete(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kModalidadeFrete, ok);
}
TkdwModalidadeFrete CodigoToModalidadeFrete(std::string_view codigo) {
  return FindValueByCode(codigo, kModalidadeFrete);
}
// The wording depends on the layout version: ve400 has its own table, and the other versions share
// the second one. Pass the version of the document being printed.
std::string ModalidadeFreteToDescricao(TkdwModalidadeFrete modalidade, TkdwVersaoDF versao) {
  return versao == ve400 ? FindCodeByValue(modalidade, kModalidadeFreteDescricao400)
                         : FindCodeByValue(modalidade, kModalidadeFreteDescricao);
}

std::string VeiculoRestricaoToDescricao(int tpRest) {
  // The temporary from to_string lives until the end of this full expression, so the view passed
  // to the helper stays valid throughout the call.
  return DescricaoOuNaoDefinido(tpRest, kVeiculoRestricao, std::to_string(tpRest), kNaoDefinido);
}

// The number is used for the lookup, but a miss prints the caller's original text. An unreadable
// colour is looked up as 0 and, if that has no entry, appears as it was received.
std::string VeiculoCorToDescricao(std::string_view cCorDENATRAN) {
  return DescricaoOuNaoDefinido(TextToIntOrZero(cCorDENATRAN), kVeiculoCor, cCorDENATRAN,
                                kNaoDefinida);
}

std::string VeiculoVINToDescricao(std::string_view vin) {
  static constexpr std::pair<std::string_view, std::string_view> kVIN[] = {{"R", "R-REMARCADO"},
                                                                           {"N", "N-NORMAL"}};
  // The match is exact and case-sensitive: "R" gives "R-REMARCADO", while "r" or an empty text
  // gives the fallback alone, without echoing the input as the other vehicle functions do.
  const auto* it =
      std::find_if(std::begin(kVIN), std::end(kVIN), [&](const auto& p) { return p.first == vin; });
  return std::string(it != std::end(kVIN) ? it->second : kNaoDefinida);
}

std::string VeiculoEspecieToDescricao(int espVeic) {
  return DescricaoOuNaoDefinido(espVeic, kVeiculoEspecie, std::to_string(espVeic), kNaoDefinida);
}

std::string VeiculoTipoToDescricao(int tpVeic) {
  return DescricaoOuNaoDefinido(tpVeic, kVeiculoTipo, std::to_string(tpVeic), kNaoDefinido);
}

std::string VeiculoCombustivelToDescricao(std::string_view tpComb) {
  return DescricaoOuNaoDefinido(TextToIntOrZero(tpComb), kVeiculoCombustivel, tpComb, kNaoDefinido);
}

TkdwTpEvento CodigoToTpEventoNFe(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kTpEventoNFe, ok);
}

// Registration is not automatic at start-up: it happens when this function runs. The parser is
// passed as a function under the key "NFe", so its signature must keep matching what the registry
// takes.
void RegisterNFeEventKindParser() {
  RegisterEventKindParser(CodigoToTpEventoNFe, "NFe");
}

}  // namespace jox
