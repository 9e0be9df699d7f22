/*
 * Defines the vocabulary of the coded fields: an enum, a compile-time table pairing code texts
 * with enumerators, and functions converting in both directions. Reading takes a code text through
 * a CodigoTo function to an enumerator, and writing takes the enumerator back through the matching
 * ToCodigo function. Three fields have a second table of printed names, used from enumerator to
 * name. The order of pairs counts when a code is unknown or an enumerator is paired twice, so
 * moving a pair can change results. The enums are unscoped, so their enumerators share the jox
 * namespace and need distinct names.
 */
#pragma once

#include <string>
#include <string_view>

#include "model/CodeTable.h"
#include "model/TkdwTipoCampo.h"

namespace jox {

// Enumerations of the general fields of the layouts (identification, emission, parties,
// references, products, payment), each beside its code table, plus the option enumerations
// that the writer, the configuration and the printed documents share.

enum TkdwTipoAmbiente { taProducao, taHomologacao };
// Being inline constexpr, the table can sit in a header included by many sources and still be one
// object in the program. Each pair puts the text first and the enumerator second.
inline constexpr CodePair<TkdwTipoAmbiente> kTipoAmbiente[] = {{"1", taProducao},
                                                               {"2", taHomologacao}};
std::string TipoAmbienteToCodigo(TkdwTipoAmbiente value);
TkdwTipoAmbiente CodigoToTipoAmbiente(std::string_view code, bool& ok);
// For callers that accept a fallback: an unknown code still yields some enumerator, and nothing
// marks it as a guess. Use the overload with ok where a bad code must be noticed.
TkdwTipoAmbiente CodigoToTipoAmbiente(std::string_view code);

// Codes run one ahead of the positions: teNormal is 0 with code "1", and teOffLine is 8 with code
// "9". Inserting an enumerator in the middle shifts the positions but not the codes, because the
// table names each enumerator.
enum TkdwTipoEmissao {
  teNormal,
  teContingencia,
  teSCAN,
  teDPEC,
  teFSDA,
  teSVCAN,
  teSVCRS,
  teSVCSP,
  teOffLine
};
inline constexpr CodePair<TkdwTipoEmissao> kTipoEmissao[] = {
    {"1", teNormal}, {"2", teContingencia}, {"3", teSCAN},  {"4", teDPEC},   {"5", teFSDA},
    {"6", teSVCAN},  {"7", teSVCRS},        {"8", teSVCSP}, {"9", teOffLine}};
std::string TipoEmissaoToCodigo(TkdwTipoEmissao value);
TkdwTipoEmissao CodigoToTipoEmissao(std::string_view code, bool& ok);
TkdwTipoEmissao CodigoToTipoEmissao(std::string_view code);

// Here position and code agree, for example tiNFCe is 4 and has code "4". The ti prefix is shared
// with TkdwTipoIntermedio and TtpIntegra, so the prefix alone does not tell which enum a constant
// belongs to.
enum TkdwTipoImpressao {
  tiSemGeracao,
  tiRetrato,
  tiPaisagem,
  tiSimplificado,
  tiNFCe,
  tiMsgEletronica
};
inline constexpr CodePair<TkdwTipoImpressao> kTipoImpressao[] = {
    {"0", tiSemGeracao},   {"1", tiRetrato}, {"2", tiPaisagem},
    {"3", tiSimplificado}, {"4", tiNFCe},    {"5", tiMsgEletronica}};
std::string TipoImpressaoToCodigo(TkdwTipoImpressao value);
TkdwTipoImpressao CodigoToTipoImpressao(std::string_view code, bool& ok);
TkdwTipoImpressao CodigoToTipoImpressao(std::string_view code);

enum TkdwProcessoEmissao {
  peAplicativoContribuinte,
  peAvulsaFisco,
  peAvulsaContribuinte,
  peContribuinteAplicativoFisco
};
inline constexpr CodePair<TkdwProcessoEmissao> kProcessoEmissao[] = {
    {"0", peAplicativoContribuinte},
    {"1", peAvulsaFisco},
    {"2", peAvulsaContribuinte},
    {"3", peContribuinteAplicativoFisco}};
std::string ProcessoEmissaoToCodigo(TkdwProcessoEmissao value);
TkdwProcessoEmissao CodigoToProcessoEmissao(std::string_view code, bool& ok);
TkdwProcessoEmissao CodigoToProcessoEmissao(std::string_view code);

// ipOutras here and ipOutros in TkdwIndicadorProcesso differ by one letter and belong to different
// enums. Their numbers differ too, 2 against 4, so mixing them up through an int would go
// unnoticed.
enum TkdwIndicadorPagamento { ipVista, ipPrazo, ipOutras, ipNenhum };
inline constexpr CodePair<TkdwIndicadorPagamento> kIndicadorPagamento[] = {
    {"0", ipVista}, {"1", ipPrazo}, {"2", ipOutras}, {"", ipNenhum}};
std::string IndicadorPagamentoToCodigo(TkdwIndicadorPagamento value);
TkdwIndicadorPagamento CodigoToIndicadorPagamento(std::string_view code, bool& ok);
TkdwIndicadorPagamento CodigoToIndicadorPagamento(std::string_view code);

enum TkdwDestinoOperacao { doInterna, doInterestadual, doExterior };
inline constexpr CodePair<TkdwDestinoOperacao> kDestinoOperacao[] = {
    {"1", doInterna}, {"2", doInterestadual}, {"3", doExterior}};
std::string DestinoOperacaoToCodigo(TkdwDestinoOperacao value);
TkdwDestinoOperacao CodigoToDestinoOperacao(std::string_view code, bool& ok);
TkdwDestinoOperacao CodigoToDestinoOperacao(std::string_view code);

enum TkdwConsumidorFinal { cfNao, cfConsumidorFinal };
inline constexpr CodePair<TkdwConsumidorFinal> kConsumidorFinal[] = {{"0", cfNao},
                                                                     {"1", cfConsumidorFinal}};
std::string ConsumidorFinalToCodigo(TkdwConsumidorFinal value);
TkdwConsumidorFinal CodigoToConsumidorFinal(std::string_view code, bool& ok);
TkdwConsumidorFinal CodigoToConsumidorFinal(std::string_view code);

// Positions match the codes up to pcPresencialForaEstabelecimento, which is 5 with code "5".
// pcOutros breaks the run, being 6 with code "9".
enum TkdwPresencaComprador {
  pcNao,
  pcPresencial,
  pcInternet,
  pcTeleatendimento,
  pcEntregaDomicilio,
  pcPresencialForaEstabelecimento,
  pcOutros
};
inline constexpr CodePair<TkdwPresencaComprador> kPresencaComprador[] = {
    {"0", pcNao},
    {"1", pcPresencial},
    {"2", pcInternet},
    {"3", pcTeleatendimento},
    {"4", pcEntregaDomicilio},
    {"5", pcPresencialForaEstabelecimento},
    {"9", pcOutros}};
std::string PresencaCompradorToCodigo(TkdwPresencaComprador value);
TkdwPresencaComprador CodigoToPresencaComprador(std::string_view code, bool& ok);
TkdwPresencaComprador CodigoToPresencaComprador(std::string_view code);

enum TkdwTipoNFe { tnEntrada, tnSaida };
inline constexpr CodePair<TkdwTipoNFe> kTipoNFe[] = {{"0", tnEntrada}, {"1", tnSaida}};
std::string TipoNFeToCodigo(TkdwTipoNFe value);
TkdwTipoNFe CodigoToTipoNFe(std::string_view code, bool& ok);
TkdwTipoNFe CodigoToTipoNFe(std::string_view code);

// crtSimplesNacional is 0 and has code "1", so a zero-initialised variable means that regime and
// not the default described below. Code that wants the default has to set crtRegimeNormal
// explicitly.
enum TkdwCRT { crtSimplesNacional, crtSimplesExcessoReceita, crtRegimeNormal };
// An absent CRT (empty text) reads as the normal regime, which is also the default; the normal
// regime is written "3" because the later pair wins when encoding.
inline constexpr CodePair<TkdwCRT> kCRT[] = {{"", crtRegimeNormal},
                                             {"1", crtSimplesNacional},
                                             {"2", crtSimplesExcessoReceita},
                                             {"3", crtRegimeNormal}};
std::string CRTToCodigo(TkdwCRT value);
TkdwCRT CodigoToCRT(std::string_view code, bool& ok);
TkdwCRT CodigoToCRT(std::string_view code);

// The last code leaves a gap: inNaoContribuinte is 2 in the enum and is written "9", while
// inContribuinte and inIsento are written one above their positions.
enum TkdwindIEDest { inContribuinte, inIsento, inNaoContribuinte };
inline constexpr CodePair<TkdwindIEDest> kIndIEDest[] = {
    {"1", inContribuinte}, {"2", inIsento}, {"9", inNaoContribuinte}};
std::string IndIEDestToCodigo(TkdwindIEDest value);
TkdwindIEDest CodigoToIndIEDest(std::string_view code, bool& ok);
TkdwindIEDest CodigoToIndIEDest(std::string_view code);

enum TkdwECFModRef { ECFModRefVazio, ECFModRef2B, ECFModRef2C, ECFModRef2D };
inline constexpr CodePair<TkdwECFModRef> kECFModRef[] = {
    {"", ECFModRefVazio}, {"2B", ECFModRef2B}, {"2C", ECFModRef2C}, {"2D", ECFModRef2D}};
std::string ECFModRefToCodigo(TkdwECFModRef value);
TkdwECFModRef CodigoToECFModRef(std::string_view code, bool& ok);
TkdwECFModRef CodigoToECFModRef(std::string_view code);

// The declaration order is the reverse of the codes. A zero-initialised variable holds
// itSomaTotalNFe, whereas an unknown code read through the table gives itNaoSomaTotalNFe, so the
// two kinds of default disagree.
enum TkdwIndicadorTotal { itSomaTotalNFe, itNaoSomaTotalNFe };
// Listed "0" first so that an unknown code reads as "not added to the total".
inline constexpr CodePair<TkdwIndicadorTotal> kIndicadorTotal[] = {{"0", itNaoSomaTotalNFe},
                                                                   {"1", itSomaTotalNFe}};
std::string IndicadorTotalToCodigo(TkdwIndicadorTotal value);
TkdwIndicadorTotal CodigoToIndicadorTotal(std::string_view code, bool& ok);
// Because "0" heads the table, a bad code leaves the item out of the total. Sorting the pairs by
// enumerator would silently reverse that fallback.
TkdwIndicadorTotal CodigoToIndicadorTotal(std::string_view code);

enum TkdwTipoViaTransp {
  tvMaritima,
  tvFluvial,
  tvLacustre,
  tvAerea,
  tvPostal,
  tvFerroviaria,
  tvRodoviaria,
  tvConduto,
  tvMeiosProprios,
  tvEntradaSaidaFicta,
  tvCourier,
  tvHandcarry
};
// Each code is the position plus one, written without padding: tvMaritima is 0 with "1", tvCourier
// is 10 with "11". This differs from the payment tables, whose codes have two digits throughout.
inline constexpr CodePair<TkdwTipoViaTransp> kTipoViaTransp[] = {
    {"1", tvMaritima},      {"2", tvFluvial},
    {"3", tvLacustre},      {"4", tvAerea},
    {"5", tvPostal},        {"6", tvFerroviaria},
    {"7", tvRodoviaria},    {"8", tvConduto},
    {"9", tvMeiosProprios}, {"10", tvEntradaSaidaFicta},
    {"11", tvCourier},      {"12", tvHandcarry}};
std::string TipoViaTranspToCodigo(TkdwTipoViaTransp value);
TkdwTipoViaTransp CodigoToTipoViaTransp(std::string_view code, bool& ok);
TkdwTipoViaTransp CodigoToTipoViaTransp(std::string_view code);

enum TkdwTipoIntermedio { tiContaPropria, tiContaOrdem, tiEncomenda };
inline constexpr CodePair<TkdwTipoIntermedio> kTipoIntermedio[] = {
    {"1", tiContaPropria}, {"2", tiContaOrdem}, {"3", tiEncomenda}};
std::string TipoIntermedioToCodigo(TkdwTipoIntermedio value);
TkdwTipoIntermedio CodigoToTipoIntermedio(std::string_view code, bool& ok);
TkdwTipoIntermedio CodigoToTipoIntermedio(std::string_view code);

// The first four positions equal their codes, but ipOutros is 4 with code "9". The enumerators
// also feed the table of printed names, so an added one needs an entry there as well.
enum TkdwIndicadorProcesso { ipSEFAZ, ipJusticaFederal, ipJusticaEstadual, ipSecexRFB, ipOutros };
inline constexpr CodePair<TkdwIndicadorProcesso> kIndicadorProcesso[] = {{"0", ipSEFAZ},
                                                                         {"1", ipJusticaFederal},
                                                                         {"2", ipJusticaEstadual},
                                                                         {"3", ipSecexRFB},
                                                                         {"9", ipOutros}};
// Printed names on the DANFE.
inline constexpr CodePair<TkdwIndicadorProcesso> kIndicadorProcessoDescricao[] = {
    {"SEFAZ", ipSEFAZ},
    {"JUSTIÇA FEDERAL", ipJusticaFederal},
    {"JUSTIÇA ESTADUAL", ipJusticaEstadual},
    {"SECEX / RFB", ipSecexRFB},
    {"OUTROS", ipOutros}};
std::string IndicadorProcessoToCodigo(TkdwIndicadorProcesso value);
TkdwIndicadorProcesso CodigoToIndicadorProcesso(std::string_view code, bool& ok);
TkdwIndicadorProcesso CodigoToIndicadorProcesso(std::string_view code);
// One-way: there is no function to read a printed name back into the enumeration. Keep the
// enumerator or its code wherever the value is needed again.
std::string IndicadorProcessoToDescricao(TkdwIndicadorProcesso value);

// Positions and codes drift apart after the first group: fpCreditoLoja is 4 with "05",
// fpValeAlimentacao is 5 with "10", and fpSemPagamento is 16 with "90". Storing the position in
// place of the code would therefore name another payment form.
enum TkdwFormaPagamento {
  fpDinheiro,
  fpCheque,
  fpCartaoCredito,
  fpCartaoDebito,
  fpCreditoLoja,
  fpValeAlimentacao,
  fpValeRefeicao,
  fpValePresente,
  fpValeCombustivel,
  fpDuplicataMercantil,
  fpBoletoBancario,
  fpDepositoBancario,
  fpPagamentoInstantaneo,
  fpTransferenciaBancaria,
  fpProgramaFidelidade,
  fpPagamentoInstantaneoEstatico,
  fpSemPagamento,
  fpOutro
};
// The texts are two characters with the leading zero as part of the key, so a code held as the
// number 1 must be formatted as "01" before it is looked up.
inline constexpr CodePair<TkdwFormaPagamento> kFormaPagamento[] = {
    {"01", fpDinheiro},
    {"02", fpCheque},
    {"03", fpCartaoCredito},
    {"04", fpCartaoDebito},
    {"05", fpCreditoLoja},
    {"10", fpValeAlimentacao},
    {"11", fpValeRefeicao},
    {"12", fpValePresente},
    {"13", fpValeCombustivel},
    {"14", fpDuplicataMercantil},
    {"15", fpBoletoBancario},
    {"16", fpDepositoBancario},
    {"17", fpPagamentoInstantaneo},
    {"18", fpTransferenciaBancaria},
    {"19", fpProgramaFidelidade},
    {"20", fpPagamentoInstantaneoEstatico},
    {"90", fpSemPagamento},
    {"99", fpOutro}};
// Printed names on the NFC-e receipt.
inline constexpr CodePair<TkdwFormaPagamento> kFormaPagamentoDescricao[] = {
    {"Dinheiro", fpDinheiro},
    {"Cheque", fpCheque},
    {"Cartão de Crédito", fpCartaoCredito},
    {"Cartão de Débito", fpCartaoDebito},
    {"Crédito Loja", fpCreditoLoja},
    {"Vale Alimentação", fpValeAlimentacao},
    {"Vale Refeição", fpValeRefeicao},
    {"Vale Presente", fpValePresente},
    {"Vale Combustível", fpValeCombustivel},
    {"Duplicata Mercantil", fpDuplicataMercantil},
    {"Boleto Bancário", fpBoletoBancario},
    {"Depósito Bancário", fpDepositoBancario},
    {"Pagamento Instantâneo (PIX) – Dinâmico", fpPagamentoInstantaneo},
    {"Transferência bancária, Carteira Digital", fpTransferenciaBancaria},
    {"Programa de fidelidade, Cashback, Crédito Virtual", fpProgramaFidelidade},
    {"Pagamento Instantâneo (PIX) – Estático", fpPagamentoInstantaneoEstatico},
    {"Sem Pagamento", fpSemPagamento},
    {"Outro", fpOutro}};
std::string FormaPagamentoToCodigo(TkdwFormaPagamento value);
TkdwFormaPagamento CodigoToFormaPagamento(std::string_view code, bool& ok);
TkdwFormaPagamento CodigoToFormaPagamento(std::string_view code);
// Uses the table of names and not the code table: fpCheque gives "Cheque" here and "02" from
// FormaPagamentoToCodigo. The result may hold accented letters, so its length in bytes can exceed
// the number of characters printed.
std::string FormaPagamentoToDescricao(TkdwFormaPagamento value);

// The order follows the codes: bcVisa is 0 with "01" and bcCabal is 8 with "09". bcOutros is the
// exception, being 9 with "99", so a brand added before it takes over its position but leaves its
// code alone.
enum TkdwBandeiraCartao {
  bcVisa,
  bcMasterCard,
  bcAmericanExpress,
  bcSorocred,
  bcDinersClub,
  bcElo,
  bcHipercard,
  bcAura,
  bcCabal,
  bcOutros
};
inline constexpr CodePair<TkdwBandeiraCartao> kBandeiraCartao[] = {
    {"01", bcVisa},       {"02", bcMasterCard}, {"03", bcAmericanExpress}, {"04", bcSorocred},
    {"05", bcDinersClub}, {"06", bcElo},        {"07", bcHipercard},       {"08", bcAura},
    {"09", bcCabal},      {"99", bcOutros}};
// Printed names on the NFC-e receipt.
inline constexpr CodePair<TkdwBandeiraCartao> kBandeiraCartaoDescricao[] = {
    {"Visa", bcVisa},
    {"MasterCard", bcMasterCard},
    {"AmericanExpress", bcAmericanExpress},
    {"Sorocred", bcSorocred},
    {"Diners Club", bcDinersClub},
    {"Elo", bcElo},
    {"Hipercard", bcHipercard},
    {"Aura", bcAura},
    {"Cabal", bcCabal},
    {"Outros", bcOutros}};
std::string BandeiraCartaoToCodigo(TkdwBandeiraCartao value);
TkdwBandeiraCartao CodigoToBandeiraCartao(std::string_view code, bool& ok);
TkdwBandeiraCartao CodigoToBandeiraCartao(std::string_view code);
// The names come from their own table, so changing a printed brand name leaves the code written
// for it untouched.
std::string BandeiraCartaoToDescricao(TkdwBandeiraCartao value);

// tiPagIntegrado is 1 with code "1" and tiPagNaoIntegrado is 2 with code "2". Position 0, which a
// zero-initialised variable holds, is tiNaoInformado.
enum TtpIntegra { tiNaoInformado, tiPagIntegrado, tiPagNaoIntegrado };
inline constexpr CodePair<TtpIntegra> kTpIntegra[] = {
    {"", tiNaoInformado}, {"1", tiPagIntegrado}, {"2", tiPagNaoIntegrado}};
std::string TpIntegraToCodigo(TtpIntegra value);
TtpIntegra CodigoToTpIntegra(std::string_view code, bool& ok);
TtpIntegra CodigoToTpIntegra(std::string_view code);

// Option enumerations without codes.

// Whether the writer emits the Signature element.
enum TkdwTagAssinatura { taSempre, taNunca, taSomenteSeAssinada, taSomenteParaNaoAssinada };

// When the writer forces the tags whose absence SEFAZ rejects with code 938.
enum TForcarGeracaoTag { fgtNunca, fgtSomenteProducao, fgtSomenteHomologacao, fgtSempre };

// The prefix fg is close to the fgt of TForcarGeracaoTag above, but the two enums are unrelated.
// fgXML is 0, so it is what a zero-initialised option selects.
enum TkdwFormatoGravacao { fgXML, fgTXT };

// Options of the printed documents.
enum TkdwPercentualTributos { ptValorProdutos, ptValorNF, ptPersonalizado };
// How the approximate taxes of an NFC-e are printed.
enum TkdwTributos { trbNenhum, trbNormal, trbSeparadamente };
// Where an item's additional information is printed: nowhere, after its description, or on a
// line of its own.
enum TinfAdcProd { infNenhum, infDescricao, infSeparadamente };
enum TPosRecibo { prCabecalho, prRodape, prEsquerda };
enum TPosReciboLayout { prlPadrao, prlBarra };
// Three exclusive choices rather than a yes or no flag: idaiSempre is 0, so testing the option as
// a boolean would treat "always" as false and "never" as true.
enum TkdwImprimeDescAcrescItem { idaiSempre, idaiNunca, idaiComValor };
// These are not bit flags: iuComercial is 0, iuTributavel is 1 and iuComercialETributavel is 2.
// The combined choice has to be compared by equality, since masking 2 with 1 gives 0 and would
// miss the taxable unit.
enum TImprimirUnidQtdeValor { iuComercial, iuTributavel, iuComercialETributavel };
enum TDetFormato { tdetInteger, tdetMascara };

// IBGE state code to the state's two upper-case letters; "" for a code of no state.
std::string UFCodeToLetters(int ufCode);

}  // namespace jox
