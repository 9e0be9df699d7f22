/*
 * Converts the enumerations of the general fields to and from their short code texts, and turns
 * some of them into printable names. Each conversion hands one constexpr table to a shared lookup:
 * FindCodeByValue goes from enumerator to text, FindValueByCode from text to enumerator. Both
 * directions of a field read the same table, so a code is changed in one place, the header. The
 * state lookup at the end stands apart and scans its own private table by integer. The functions
 * here hold no state of their own, so they can be called in any order.
 */
#include "model/CodigosGerais.h"

namespace jox {

// The enumerator's number is not the code: taProducao is 0 in the enum but is paired with "1", and
// taHomologacao is 1 but is paired with "2". Some enums below do match their codes, yet the table
// is still what decides, so a cast must not replace the lookup.
std::string TipoAmbienteToCodigo(TkdwTipoAmbiente value) {
  return FindCodeByValue(value, kTipoAmbiente);
}
// ok goes to the lookup by reference, so the outcome comes out beside the returned enumerator. The
// overload without it has no such channel: its caller cannot tell an unknown code from a listed
// one that yields the same enumerator.
TkdwTipoAmbiente CodigoToTipoAmbiente(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoAmbiente, ok);
}
TkdwTipoAmbiente CodigoToTipoAmbiente(std::string_view code) {
  return FindValueByCode(code, kTipoAmbiente);
}

std::string TipoEmissaoToCodigo(TkdwTipoEmissao value) {
  return FindCodeByValue(value, kTipoEmissao);
}
TkdwTipoEmissao CodigoToTipoEmissao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoEmissao, ok);
}
TkdwTipoEmissao CodigoToTipoEmissao(std::string_view code) {
  return FindValueByCode(code, kTipoEmissao);
}

std::string TipoImpressaoToCodigo(TkdwTipoImpressao value) {
  return FindCodeByValue(value, kTipoImpressao);
}
TkdwTipoImpressao CodigoToTipoImpressao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoImpressao, ok);
}
TkdwTipoImpressao CodigoToTipoImpressao(std::string_view code) {
  return FindValueByCode(code, kTipoImpressao);
}

std::string ProcessoEmissaoToCodigo(TkdwProcessoEmissao value) {
  return FindCodeByValue(value, kProcessoEmissao);
}
TkdwProcessoEmissao CodigoToProcessoEmissao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kProcessoEmissao, ok);
}
TkdwProcessoEmissao CodigoToProcessoEmissao(std::string_view code) {
  return FindValueByCode(code, kProcessoEmissao);
}

std::string IndicadorPagamentoToCodigo(TkdwIndicadorPagamento value) {
  return FindCodeByValue(value, kIndicadorPagamento);
}
TkdwIndicadorPagamento CodigoToIndicadorPagamento(std::string_view code, bool& ok) {
  return FindValueByCode(code, kIndicadorPagamento, ok);
}
TkdwIndicadorPagamento CodigoToIndicadorPagamento(std::string_view code) {
  return FindValueByCode(code, kIndicadorPagamento);
}

std::string DestinoOperacaoToCodigo(TkdwDestinoOperacao value) {
  return FindCodeByValue(value, kDestinoOperacao);
}
TkdwDestinoOperacao CodigoToDestinoOperacao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kDestinoOperacao, ok);
}
TkdwDestinoOperacao CodigoToDestinoOperacao(std::string_view code) {
  return FindValueByCode(code, kDestinoOperacao);
}

std::string ConsumidorFinalToCodigo(TkdwConsumidorFinal value) {
  return FindCodeByValue(value, kConsumidorFinal);
}
TkdwConsumidorFinal CodigoToConsumidorFinal(std::string_view code, bool& ok) {
  return FindValueByCode(code, kConsumidorFinal, ok);
}
TkdwConsumidorFinal CodigoToConsumidorFinal(std::string_view code) {
  return FindValueByCode(code, kConsumidorFinal);
}

// The codes skip from "5" to "9": pcOutros is 6 in the enum and is written "9", so the result
// cannot be computed from the enumerator's position.
std::string PresencaCompradorToCodigo(TkdwPresencaComprador value) {
  return FindCodeByValue(value, kPresencaComprador);
}
TkdwPresencaComprador CodigoToPresencaComprador(std::string_view code, bool& ok) {
  return FindValueByCode(code, kPresencaComprador, ok);
}
TkdwPresencaComprador CodigoToPresencaComprador(std::string_view code) {
  return FindValueByCode(code, kPresencaComprador);
}

std::string TipoNFeToCodigo(TkdwTipoNFe value) {
  return FindCodeByValue(value, kTipoNFe);
}
TkdwTipoNFe CodigoToTipoNFe(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoNFe, ok);
}
TkdwTipoNFe CodigoToTipoNFe(std::string_view code) {
  return FindValueByCode(code, kTipoNFe);
}

// crtRegimeNormal stands in two pairs of kCRT, so the text returned depends on which pair the
// lookup prefers. Reordering that table can change what is written here.
std::string CRTToCodigo(TkdwCRT value) {
  return FindCodeByValue(value, kCRT);
}
TkdwCRT CodigoToCRT(std::string_view code, bool& ok) {
  return FindValueByCode(code, kCRT, ok);
}
TkdwCRT CodigoToCRT(std::string_view code) {
  return FindValueByCode(code, kCRT);
}

std::string IndIEDestToCodigo(TkdwindIEDest value) {
  return FindCodeByValue(value, kIndIEDest);
}
TkdwindIEDest CodigoToIndIEDest(std::string_view code, bool& ok) {
  return FindValueByCode(code, kIndIEDest, ok);
}
TkdwindIEDest CodigoToIndIEDest(std::string_view code) {
  return FindValueByCode(code, kIndIEDest);
}

std::string ECFModRefToCodigo(TkdwECFModRef value) {
  return FindCodeByValue(value, kECFModRef);
}
TkdwECFModRef CodigoToECFModRef(std::string_view code, bool& ok) {
  return FindValueByCode(code, kECFModRef, ok);
}
TkdwECFModRef CodigoToECFModRef(std::string_view code) {
  return FindValueByCode(code, kECFModRef);
}

// Enum order and code order run in opposite directions: itSomaTotalNFe is 0 and gives "1",
// itNaoSomaTotalNFe is 1 and gives "0". Casting to int would invert the flag.
std::string IndicadorTotalToCodigo(TkdwIndicadorTotal value) {
  return FindCodeByValue(value, kIndicadorTotal);
}
TkdwIndicadorTotal CodigoToIndicadorTotal(std::string_view code, bool& ok) {
  return FindValueByCode(code, kIndicadorTotal, ok);
}
TkdwIndicadorTotal CodigoToIndicadorTotal(std::string_view code) {
  return FindValueByCode(code, kIndicadorTotal);
}

std::string TipoViaTranspToCodigo(TkdwTipoViaTransp value) {
  return FindCodeByValue(value, kTipoViaTransp);
}
// Codes are one or two characters long, so the whole text must be passed: "1" is tvMaritima, while
// "10" is tvEntradaSaidaFicta.
TkdwTipoViaTransp CodigoToTipoViaTransp(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoViaTransp, ok);
}
TkdwTipoViaTransp CodigoToTipoViaTransp(std::string_view code) {
  return FindValueByCode(code, kTipoViaTransp);
}

std::string TipoIntermedioToCodigo(TkdwTipoIntermedio value) {
  return FindCodeByValue(value, kTipoIntermedio);
}
TkdwTipoIntermedio CodigoToTipoIntermedio(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTipoIntermedio, ok);
}
TkdwTipoIntermedio CodigoToTipoIntermedio(std::string_view code) {
  return FindValueByCode(code, kTipoIntermedio);
}

std::string IndicadorProcessoToCodigo(TkdwIndicadorProcesso value) {
  return FindCodeByValue(value, kIndicadorProcesso);
}
TkdwIndicadorProcesso CodigoToIndicadorProcesso(std::string_view code, bool& ok) {
  return FindValueByCode(code, kIndicadorProcesso, ok);
}
TkdwIndicadorProcesso CodigoToIndicadorProcesso(std::string_view code) {
  return FindValueByCode(code, kIndicadorProcesso);
}

// The codes carry a leading zero, so fpDinheiro gives "01" and fpOutro gives "99". The result is
// text and loses its form if turned into a number.
std::string FormaPagamentoToCodigo(TkdwFormaPagamento value) {
  return FindCodeByValue(value, kFormaPagamento);
}
TkdwFormaPagamento CodigoToFormaPagamento(std::string_view code, bool& ok) {
  return FindValueByCode(code, kFormaPagamento, ok);
}
TkdwFormaPagamento CodigoToFormaPagamento(std::string_view code) {
  return FindValueByCode(code, kFormaPagamento);
}

std::string BandeiraCartaoToCodigo(TkdwBandeiraCartao value) {
  return FindCodeByValue(value, kBandeiraCartao);
}
TkdwBandeiraCartao CodigoToBandeiraCartao(std::string_view code, bool& ok) {
  return FindValueByCode(code, kBandeiraCartao, ok);
}
TkdwBandeiraCartao CodigoToBandeiraCartao(std::string_view code) {
  return FindValueByCode(code, kBandeiraCartao);
}

std::string TpIntegraToCodigo(TtpIntegra value) {
  return FindCodeByValue(value, kTpIntegra);
}
TtpIntegra CodigoToTpIntegra(std::string_view code, bool& ok) {
  return FindValueByCode(code, kTpIntegra, ok);
}
TtpIntegra CodigoToTpIntegra(std::string_view code) {
  return FindValueByCode(code, kTpIntegra);
}

// Runs the same lookup over a second table whose text column holds names: ipSecexRFB gives "SECEX
// / RFB" here and "3" from IndicadorProcessoToCodigo. A new enumerator therefore needs a pair in
// both tables.
std::string IndicadorProcessoToDescricao(TkdwIndicadorProcesso value) {
  return FindCodeByValue(value, kIndicadorProcessoDescricao);
}

std::string FormaPagamentoToDescricao(TkdwFormaPagamento value) {
  return FindCodeByValue(value, kFormaPagamentoDescricao);
}

std::string BandeiraCartaoToDescricao(TkdwBandeiraCartao value) {
  return FindCodeByValue(value, kBandeiraCartaoDescricao);
}

namespace {

// letras is a view that owns nothing; it stays valid because the entries below point it at string
// literals, which live as long as the program.
struct UFCodigo {
  int codigo;
  std::string_view letras;
};

// IBGE codes of the 27 units of the federation.
constexpr UFCodigo kUFCodigos[] = {
    {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
    {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
    {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
    {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"}};

}  // namespace

std::string UFCodeToLetters(int ufCode) {
  // A linear scan, so the order of entries does not matter while each codigo is listed once. 35
  // returns "SP"; 34 falls in a gap of the numbering, matches no entry and leaves the loop.
  for (const auto& uf : kUFCodigos)
    if (uf.codigo == ufCode) return std::string(uf.letras);
  // Zero, negative and unlisted codes end here without an exception, so the caller has to test for
  // the empty result.
  return {};
}

}  // namespace jox
