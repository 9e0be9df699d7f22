/*
 * Checks the code tables shared by the fiscal documents in both directions, together with the
 * printed names of some values and the letters for state codes. Most tables are written out as
 * lists of value and code and passed to a common helper with the encoder, the decoder and the
 * value expected for an unknown code. Separate tests then spell out the cases where tables differ:
 * the empty text as a code, a default that is not the first value, and values outside a table. A
 * decoder's returned value alone never proves a match, because a miss also yields a regular value;
 * the flag decides.
 */
#include "model/CodigosGerais.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/model/CodigosTestUtil.h"

namespace jox {
namespace {

using test::ConfereTabelaEmOrdem;
using test::Par;

// Each table has its own block, so the name l can be reused with another type and the trace label
// ends with the block. A failure inside the helper is then reported with the name of the table it
// belongs to.
TEST(CodigosGerais, EveryTableRoundTrips) {
  {
    SCOPED_TRACE("TipoAmbiente");
    const Par<TkdwTipoAmbiente> l[] = {{taProducao, "1"}, {taHomologacao, "2"}};
    // The last argument is the value an unknown code decodes to. For most tables it is the first
    // row; the exceptions are CRT and IndicadorTotal.
    ConfereTabelaEmOrdem(l, TipoAmbienteToCodigo, CodigoToTipoAmbiente, taProducao);
  }
  {
    SCOPED_TRACE("TipoEmissao");
    const Par<TkdwTipoEmissao> l[] = {{teNormal, "1"}, {teContingencia, "2"}, {teSCAN, "3"},
                                      {teDPEC, "4"},   {teFSDA, "5"},         {teSVCAN, "6"},
                                      {teSVCRS, "7"},  {teSVCSP, "8"},        {teOffLine, "9"}};
    ConfereTabelaEmOrdem(l, TipoEmissaoToCodigo, CodigoToTipoEmissao, teNormal);
  }
  {
    SCOPED_TRACE("TipoImpressao");
    const Par<TkdwTipoImpressao> l[] = {{tiSemGeracao, "0"}, {tiRetrato, "1"},
                                        {tiPaisagem, "2"},   {tiSimplificado, "3"},
                                        {tiNFCe, "4"},       {tiMsgEletronica, "5"}};
    ConfereTabelaEmOrdem(l, TipoImpressaoToCodigo, CodigoToTipoImpressao, tiSemGeracao);
  }
  {
    SCOPED_TRACE("ProcessoEmissao");
    const Par<TkdwProcessoEmissao> l[] = {{peAplicativoContribuinte, "0"},
                                          {peAvulsaFisco, "1"},
                                          {peAvulsaContribuinte, "2"},
                                          {peContribuinteAplicativoFisco, "3"}};
    ConfereTabelaEmOrdem(l, ProcessoEmissaoToCodigo, CodigoToProcessoEmissao,
                         peAplicativoContribuinte);
  }
  {
    SCOPED_TRACE("IndicadorPagamento");
    // ipNenhum is stored as empty text, so an empty field is a match here and not a miss. An
    // unknown code gives ipVista instead.
    const Par<TkdwIndicadorPagamento> l[] = {
        {ipVista, "0"}, {ipPrazo, "1"}, {ipOutras, "2"}, {ipNenhum, ""}};
    ConfereTabelaEmOrdem(l, IndicadorPagamentoToCodigo, CodigoToIndicadorPagamento, ipVista);
  }
  {
    SCOPED_TRACE("DestinoOperacao");
    const Par<TkdwDestinoOperacao> l[] = {
        {doInterna, "1"}, {doInterestadual, "2"}, {doExterior, "3"}};
    ConfereTabelaEmOrdem(l, DestinoOperacaoToCodigo, CodigoToDestinoOperacao, doInterna);
  }
  {
    SCOPED_TRACE("ConsumidorFinal");
    const Par<TkdwConsumidorFinal> l[] = {{cfNao, "0"}, {cfConsumidorFinal, "1"}};
    ConfereTabelaEmOrdem(l, ConsumidorFinalToCodigo, CodigoToConsumidorFinal, cfNao);
  }
  {
    SCOPED_TRACE("PresencaComprador");
    // The codes run from "0" to "5" and then jump to "9", so pcOutros has ordinal 6 if the rows
    // follow the declaration, but code "9".
    const Par<TkdwPresencaComprador> l[] = {{pcNao, "0"},
                                            {pcPresencial, "1"},
                                            {pcInternet, "2"},
                                            {pcTeleatendimento, "3"},
                                            {pcEntregaDomicilio, "4"},
                                            {pcPresencialForaEstabelecimento, "5"},
                                            {pcOutros, "9"}};
    ConfereTabelaEmOrdem(l, PresencaCompradorToCodigo, CodigoToPresencaComprador, pcNao);
  }
  {
    SCOPED_TRACE("TipoNFe");
    const Par<TkdwTipoNFe> l[] = {{tnEntrada, "0"}, {tnSaida, "1"}};
    ConfereTabelaEmOrdem(l, TipoNFeToCodigo, CodigoToTipoNFe, tnEntrada);
  }
  {
    // Asymmetry: the empty text also decodes to crtRegimeNormal (see CRTAbsentReadsAsNormal).
    SCOPED_TRACE("CRT");
    const Par<TkdwCRT> l[] = {
        {crtSimplesNacional, "1"}, {crtSimplesExcessoReceita, "2"}, {crtRegimeNormal, "3"}};
    // The default is the last row and not the first, unlike in the tables above.
    ConfereTabelaEmOrdem(l, CRTToCodigo, CodigoToCRT, crtRegimeNormal);
  }
  {
    SCOPED_TRACE("IndIEDest");
    const Par<TkdwindIEDest> l[] = {
        {inContribuinte, "1"}, {inIsento, "2"}, {inNaoContribuinte, "9"}};
    ConfereTabelaEmOrdem(l, IndIEDestToCodigo, CodigoToIndIEDest, inContribuinte);
  }
  {
    SCOPED_TRACE("ECFModRef");
    // The first row has the empty code and is also the default. An empty text and an unknown one
    // therefore both give ECFModRefVazio, and only the flag tells them apart.
    const Par<TkdwECFModRef> l[] = {
        {ECFModRefVazio, ""}, {ECFModRef2B, "2B"}, {ECFModRef2C, "2C"}, {ECFModRef2D, "2D"}};
    ConfereTabelaEmOrdem(l, ECFModRefToCodigo, CodigoToECFModRef, ECFModRefVazio);
  }
  {
    // Declared "soma" first, but the table lists "0" first, so the default is "não soma".
    SCOPED_TRACE("IndicadorTotal");
    const Par<TkdwIndicadorTotal> l[] = {{itSomaTotalNFe, "1"}, {itNaoSomaTotalNFe, "0"}};
    // Passing the second row as the default records that the lookup order, not the order of
    // declaration, decides what a miss returns.
    ConfereTabelaEmOrdem(l, IndicadorTotalToCodigo, CodigoToIndicadorTotal, itNaoSomaTotalNFe);
  }
  {
    SCOPED_TRACE("TipoViaTransp");
    // Codes here are one or two digits with no leading zero: "9" is followed by "10". The payment
    // codes further down are padded to two digits, so the two styles must not be mixed.
    const Par<TkdwTipoViaTransp> l[] = {{tvMaritima, "1"},      {tvFluvial, "2"},
                                        {tvLacustre, "3"},      {tvAerea, "4"},
                                        {tvPostal, "5"},        {tvFerroviaria, "6"},
                                        {tvRodoviaria, "7"},    {tvConduto, "8"},
                                        {tvMeiosProprios, "9"}, {tvEntradaSaidaFicta, "10"},
                                        {tvCourier, "11"},      {tvHandcarry, "12"}};
    ConfereTabelaEmOrdem(l, TipoViaTranspToCodigo, CodigoToTipoViaTransp, tvMaritima);
  }
  {
    SCOPED_TRACE("TipoIntermedio");
    const Par<TkdwTipoIntermedio> l[] = {
        {tiContaPropria, "1"}, {tiContaOrdem, "2"}, {tiEncomenda, "3"}};
    ConfereTabelaEmOrdem(l, TipoIntermedioToCodigo, CodigoToTipoIntermedio, tiContaPropria);
  }
  {
    SCOPED_TRACE("IndicadorProcesso");
    const Par<TkdwIndicadorProcesso> l[] = {{ipSEFAZ, "0"},
                                            {ipJusticaFederal, "1"},
                                            {ipJusticaEstadual, "2"},
                                            {ipSecexRFB, "3"},
                                            {ipOutros, "9"}};
    ConfereTabelaEmOrdem(l, IndicadorProcessoToCodigo, CodigoToIndicadorProcesso, ipSEFAZ);
  }
  {
    SCOPED_TRACE("FormaPagamento");
    // The codes come in groups with gaps: "05" is followed by "10", and "20" by "90". The 18 rows
    // matter to ValueOutsideTheTableEncodesEmpty, which uses 18 as a number with no value behind
    // it; adding a payment form means choosing a new number there.
    const Par<TkdwFormaPagamento> l[] = {{fpDinheiro, "01"},
                                         {fpCheque, "02"},
                                         {fpCartaoCredito, "03"},
                                         {fpCartaoDebito, "04"},
                                         {fpCreditoLoja, "05"},
                                         {fpValeAlimentacao, "10"},
                                         {fpValeRefeicao, "11"},
                                         {fpValePresente, "12"},
                                         {fpValeCombustivel, "13"},
                                         {fpDuplicataMercantil, "14"},
                                         {fpBoletoBancario, "15"},
                                         {fpDepositoBancario, "16"},
                                         {fpPagamentoInstantaneo, "17"},
                                         {fpTransferenciaBancaria, "18"},
                                         {fpProgramaFidelidade, "19"},
                                         {fpPagamentoInstantaneoEstatico, "20"},
                                         {fpSemPagamento, "90"},
                                         {fpOutro, "99"}};
    ConfereTabelaEmOrdem(l, FormaPagamentoToCodigo, CodigoToFormaPagamento, fpDinheiro);
  }
  {
    SCOPED_TRACE("BandeiraCartao");
    const Par<TkdwBandeiraCartao> l[] = {
        {bcVisa, "01"},       {bcMasterCard, "02"}, {bcAmericanExpress, "03"}, {bcSorocred, "04"},
        {bcDinersClub, "05"}, {bcElo, "06"},        {bcHipercard, "07"},       {bcAura, "08"},
        {bcCabal, "09"},      {bcOutros, "99"}};
    ConfereTabelaEmOrdem(l, BandeiraCartaoToCodigo, CodigoToBandeiraCartao, bcVisa);
  }
  {
    SCOPED_TRACE("TpIntegra");
    // Here too the empty text is a code of its own and the default as well, so an absent field and
    // an unknown code return the same value with different flags.
    const Par<TtpIntegra> l[] = {
        {tiNaoInformado, ""}, {tiPagIntegrado, "1"}, {tiPagNaoIntegrado, "2"}};
    ConfereTabelaEmOrdem(l, TpIntegraToCodigo, CodigoToTpIntegra, tiNaoInformado);
  }
}

TEST(CodigosGerais, DecodingComparesWholeTextIgnoringCaseOnly) {
  struct Caso {
    std::string_view codigo;
    TkdwTipoAmbiente valor;
    bool ok;
  };
  // One real code and five near misses. Spaces are not trimmed and "01" is not read as 1, so each
  // of those falls back to taProducao with ok false.
  const Caso casos[] = {{"2", taHomologacao, true}, {"3", taProducao, false},
                        {"", taProducao, false},    {" 1", taProducao, false},
                        {"1 ", taProducao, false},  {"01", taProducao, false}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string("\"") + std::string(c.codigo) + "\"");
    // Starting from the opposite of the expected flag makes the check fail if the decoder does not
    // write it.
    bool ok = !c.ok;
    EXPECT_EQ(CodigoToTipoAmbiente(c.codigo, ok), c.valor);
    EXPECT_EQ(ok, c.ok);
    // The overload without a flag must return the same value, so a caller using it cannot tell "1"
    // from an unknown code: both give taProducao.
    EXPECT_EQ(CodigoToTipoAmbiente(c.codigo), c.valor);
  }

  // "2b" matches "2B"; letter case is the one difference the comparison forgives.
  bool ok = false;
  EXPECT_EQ(CodigoToECFModRef("2b", ok), ECFModRef2B);
  EXPECT_TRUE(ok);

  EXPECT_EQ(CodigoToTipoViaTransp("10", ok), tvEntradaSaidaFicta);
  EXPECT_TRUE(ok);
  // "010" is not "10" with a leading zero but a different text, so it misses and gives the first
  // value.
  EXPECT_EQ(CodigoToTipoViaTransp("010", ok), tvMaritima);
  EXPECT_FALSE(ok);
}

TEST(CodigosGerais, EmptyTextIsACodeWhereATableHasIt) {
  bool ok = false;
  EXPECT_EQ(CodigoToIndicadorPagamento("", ok), ipNenhum);
  EXPECT_TRUE(ok);
  // ok is still true from the match above, so this also shows that a miss clears it. The value
  // changes too: ipNenhum for the empty text, ipVista for an unknown one.
  EXPECT_EQ(CodigoToIndicadorPagamento("7", ok), ipVista);
  EXPECT_FALSE(ok);
  EXPECT_EQ(IndicadorPagamentoToCodigo(ipNenhum), "");

  // Checking the value alone would prove nothing, since a miss also gives tiNaoInformado; the flag
  // shows that the empty text was really found.
  EXPECT_EQ(CodigoToTpIntegra("", ok), tiNaoInformado);
  EXPECT_TRUE(ok);
}

TEST(CodigosGerais, CRTAbsentReadsAsNormal) {
  EXPECT_EQ(CRTToCodigo(crtRegimeNormal), "3");
  bool ok = false;
  // Decoding accepts one text more than encoding produces: "" and "3" both give crtRegimeNormal,
  // but encoding gives "3". Reading an empty field and writing it back therefore does not restore
  // the empty text.
  EXPECT_EQ(CodigoToCRT("", ok), crtRegimeNormal);
  EXPECT_TRUE(ok);
  // The same value as for the empty text, this time as a miss. A caller that must refuse bad codes
  // has to look at ok.
  EXPECT_EQ(CodigoToCRT("4", ok), crtRegimeNormal);
  EXPECT_FALSE(ok);
}

TEST(CodigosGerais, IndicadorTotalDefaultsToNotAdded) {
  bool ok = true;
  // A miss must not return itSomaTotalNFe, the first declared value; the fallback is the value
  // with code "0".
  EXPECT_EQ(CodigoToIndicadorTotal("5", ok), itNaoSomaTotalNFe);
  EXPECT_FALSE(ok);
  EXPECT_EQ(IndicadorTotalToCodigo(itSomaTotalNFe), "1");
}

TEST(CodigosGerais, ValueOutsideTheTableEncodesEmpty) {
  // 18 lies inside the enumeration's range of representable values but names no value.
  const auto foraDaTabela = static_cast<TkdwFormaPagamento>(18);
  // A value with no row gives empty text in both directions of output, code and description,
  // rather than an exception. In tables where the empty text is a code, such an output could not
  // be told from that code.
  EXPECT_EQ(FormaPagamentoToCodigo(foraDaTabela), "");
  EXPECT_EQ(FormaPagamentoToDescricao(foraDaTabela), "");
  // A contrast with a real value: fpSemPagamento does have a row and gives its code.
  EXPECT_EQ(FormaPagamentoToCodigo(fpSemPagamento), "90");
}

TEST(CodigosGerais, PrintedNames) {
  // The texts are compared byte for byte, so accents and the long dash in the two PIX names must
  // be encoded the same way here and in the table.
  const std::pair<TkdwFormaPagamento, std::string_view> formas[] = {
      {fpDinheiro, "Dinheiro"},
      {fpCheque, "Cheque"},
      {fpCartaoCredito, "Cartão de Crédito"},
      {fpCartaoDebito, "Cartão de Débito"},
      {fpCreditoLoja, "Crédito Loja"},
      {fpValeAlimentacao, "Vale Alimentação"},
      {fpValeRefeicao, "Vale Refeição"},
      {fpValePresente, "Vale Presente"},
      {fpValeCombustivel, "Vale Combustível"},
      {fpDuplicataMercantil, "Duplicata Mercantil"},
      {fpBoletoBancario, "Boleto Bancário"},
      {fpDepositoBancario, "Depósito Bancário"},
      {fpPagamentoInstantaneo, "Pagamento Instantâneo (PIX) – Dinâmico"},
      {fpTransferenciaBancaria, "Transferência bancária, Carteira Digital"},
      {fpProgramaFidelidade, "Programa de fidelidade, Cashback, Crédito Virtual"},
      {fpPagamentoInstantaneoEstatico, "Pagamento Instantâneo (PIX) – Estático"},
      {fpSemPagamento, "Sem Pagamento"},
      {fpOutro, "Outro"}};
  for (const auto& [valor, texto] : formas) {
    SCOPED_TRACE(std::string(texto));
    EXPECT_EQ(FormaPagamentoToDescricao(valor), texto);
  }

  // Spacing is not uniform and is part of the expected text: "AmericanExpress" is one word,
  // "Diners Club" is two.
  const std::pair<TkdwBandeiraCartao, std::string_view> bandeiras[] = {
      {bcVisa, "Visa"},
      {bcMasterCard, "MasterCard"},
      {bcAmericanExpress, "AmericanExpress"},
      {bcSorocred, "Sorocred"},
      {bcDinersClub, "Diners Club"},
      {bcElo, "Elo"},
      {bcHipercard, "Hipercard"},
      {bcAura, "Aura"},
      {bcCabal, "Cabal"},
      {bcOutros, "Outros"}};
  for (const auto& [valor, texto] : bandeiras) {
    SCOPED_TRACE(std::string(texto));
    EXPECT_EQ(BandeiraCartaoToDescricao(valor), texto);
  }

  // These names are in capitals, accents included, and "SECEX / RFB" has spaces around the slash.
  const std::pair<TkdwIndicadorProcesso, std::string_view> processos[] = {
      {ipSEFAZ, "SEFAZ"},
      {ipJusticaFederal, "JUSTIÇA FEDERAL"},
      {ipJusticaEstadual, "JUSTIÇA ESTADUAL"},
      {ipSecexRFB, "SECEX / RFB"},
      {ipOutros, "OUTROS"}};
  for (const auto& [valor, texto] : processos) {
    SCOPED_TRACE(std::string(texto));
    EXPECT_EQ(IndicadorProcessoToDescricao(valor), texto);
  }
}

TEST(CodigosGerais, UFCodeToLetters) {
  // IBGE codes of the units of the federation.
  const std::pair<int, std::string_view> ufs[] = {
      {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
      {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
      {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
      {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"}, {53, "DF"}};
  // The parameter is a number, so the trace shows the code itself when a row fails.
  for (const auto& [codigo, letras] : ufs) {
    SCOPED_TRACE(codigo);
    EXPECT_EQ(UFCodeToLetters(codigo), letras);
  }
  // Numbers without a state give empty text. Besides zero and a negative, the list takes the edges
  // of the table: 10 is just below the first code, 34 lies in the gap between 33 and 35, and 54 is
  // just above the last.
  for (int semUF : {90, 91, 0, -1, 10, 34, 54}) {
    SCOPED_TRACE(semUF);
    EXPECT_EQ(UFCodeToLetters(semUF), "");
  }
}

}  // namespace
}  // namespace jox
