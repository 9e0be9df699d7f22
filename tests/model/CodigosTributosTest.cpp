/*
 * Checks the tables that turn tax enumerations into document codes and back. Most tests list
 * (value, code) pairs and hand them to ConfereIdaEVolta with the encoder and the decoder, then
 * give ConfereFalha a code outside the table together with the default it must fall back to. Where
 * the two directions differ, as for the ICMS situation, each has its own list, and group
 * identifiers are checked one way only. The tests share no state, so they can run in any order.
 */
#include "model/CodigosTributos.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/model/CodigosTestUtil.h"

namespace jox {
namespace {

using test::ConfereFalha;
using test::ConfereIdaEVolta;
using test::Par;

TEST(CodigosTributos, OrigemMercadoriaIdaEVolta) {
  const Par<TkdwOrigemMercadoria> pares[] = {{oeNacional, "0"},
                                             {oeEstrangeiraImportacaoDireta, "1"},
                                             {oeEstrangeiraAdquiridaBrasil, "2"},
                                             {oeNacionalConteudoImportacaoSuperior40, "3"},
                                             {oeNacionalProcessosBasicos, "4"},
                                             {oeNacionalConteudoImportacaoInferiorIgual40, "5"},
                                             {oeEstrangeiraImportacaoDiretaSemSimilar, "6"},
                                             {oeEstrangeiraAdquiridaBrasilSemSimilar, "7"},
                                             {oeNacionalConteudoImportacaoSuperior70, "8"}};
  ConfereIdaEVolta(pares, OrigemMercadoriaToCodigo, CodigoToOrigemMercadoria);
  // The codes run from "0" to "8", so "9" is the first digit past the table. The empty text is a
  // miss here as well, unlike in tables that have a value for it.
  ConfereFalha(CodigoToOrigemMercadoria, "9", oeNacional);
  ConfereFalha(CodigoToOrigemMercadoria, "", oeNacional);
}

// The ICMS situation uses one table per direction; each is checked whole.
TEST(CodigosTributos, CSTIcmsCodificacao) {
  // This list cannot be reused for a round trip, because several values share a code: cst90,
  // cstPart90 and cstICMSOutraUF are all written "90", and cst10 and cstPart10 are both "10".
  const std::pair<TkdwCSTIcms, std::string_view> casos[] = {
      {cst00, "00"},    {cst10, "10"},  {cst20, "20"},          {cst30, "30"},
      {cst40, "40"},    {cst41, "41"},  {cst45, "45"},          {cst50, "50"},
      {cst51, "51"},    {cst60, "60"},  {cst70, "70"},          {cst80, "80"},
      {cst81, "81"},    {cst90, "90"},  {cstPart10, "10"},      {cstPart90, "90"},
      {cstRep41, "41"}, {cstVazio, ""}, {cstICMSOutraUF, "90"}, {cstICMSSN, "SN"},
      {cstRep60, "60"}};
  // Stops the build if a row is dropped or added without updating the count. It counts rows, not
  // enumeration values, so a new value in the enumeration still has to be added here by hand.
  static_assert(std::size(casos) == 21);
  for (const auto& [valor, codigo] : casos) {
    // The trace shows the number of the value, since the code would not identify the row: "90"
    // appears in three of them.
    SCOPED_TRACE(static_cast<int>(valor));
    EXPECT_EQ(CSTIcmsToCodigo(valor), codigo);
  }
}

// Decoding needs suffixes to reach the values that share a code when written: "10" reads as cst10
// and only "10part" as cstPart10. So encoding and then decoding may change the value: cstPart10 is
// written "10" and comes back as cst10. cstICMSOutraUF is read from "91" although it is written
// "90". The "sn" and "90PART" rows require letter case to be ignored.
TEST(CodigosTributos, CSTIcmsDecodificacao) {
  const Par<TkdwCSTIcms> casos[] = {
      {cst00, "00"},       {cst10, "10"},         {cst20, "20"},          {cst30, "30"},
      {cst40, "40"},       {cst41, "41"},         {cst45, "45"},          {cst50, "50"},
      {cst51, "51"},       {cst60, "60"},         {cst70, "70"},          {cst80, "80"},
      {cst81, "81"},       {cst90, "90"},         {cstICMSOutraUF, "91"}, {cstICMSSN, "SN"},
      {cstICMSSN, "sn"},   {cstPart10, "10part"}, {cstPart90, "90part"},  {cstPart90, "90PART"},
      {cstRep41, "41rep"}, {cstRep60, "60rep"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.codigo));
    // Reset for each row, so a decoder that forgets to set the flag fails instead of inheriting
    // true from the row before.
    bool ok = false;
    EXPECT_EQ(CodigoToCSTIcms(c.codigo, ok), c.valor);
    EXPECT_TRUE(ok);
  }
  // No pair for the empty text: an empty CST is a miss, not cstVazio.
  ConfereFalha(CodigoToCSTIcms, "", cst00);
  // The whole text must match: "0" is not padded to "00", and the trailing space in "90 " is not
  // trimmed.
  ConfereFalha(CodigoToCSTIcms, "0", cst00);
  ConfereFalha(CodigoToCSTIcms, "90 ", cst00);
}

// Several values can share one group, so an id cannot be turned back into a value: cst40, cst41
// and cst50 all give "06", and cstRep41 and cstRep60 both give "10b". The empty id is the expected
// result for the four values that have no group: cst45, cstVazio, cstICMSOutraUF and cstICMSSN.
TEST(CodigosTributos, CSTIcmsIdGrupo) {
  const std::pair<TkdwCSTIcms, std::string_view> casos[] = {
      {cst00, "02"},     {cst10, "03"},     {cst20, "04"}, {cst30, "05"},      {cst40, "06"},
      {cst41, "06"},     {cst50, "06"},     {cst51, "07"}, {cst60, "08"},      {cst70, "09"},
      {cst80, "10"},     {cst81, "11"},     {cst90, "12"}, {cstPart10, "10a"}, {cstPart90, "10a"},
      {cstRep41, "10b"}, {cstRep60, "10b"}, {cst45, ""},   {cstVazio, ""},     {cstICMSOutraUF, ""},
      {cstICMSSN, ""}};
  static_assert(std::size(casos) == 21);
  for (const auto& [valor, id] : casos) {
    SCOPED_TRACE(static_cast<int>(valor));
    EXPECT_EQ(CSTIcmsToIdGrupo(valor), id);
  }
}

TEST(CodigosTributos, CSOSNIcmsIdaEVolta) {
  const Par<TkdwCSOSNIcms> pares[] = {{csosn101, "101"}, {csosn102, "102"}, {csosn103, "103"},
                                      {csosn201, "201"}, {csosn202, "202"}, {csosn203, "203"},
                                      {csosn300, "300"}, {csosn400, "400"}, {csosn500, "500"},
                                      {csosn900, "900"}};
  // csosnVazio is left out of the pairs because it would fail the round trip: it is written "0",
  // and "0" is not a readable code.
  ConfereIdaEVolta(pares, CSOSNIcmsToCodigo, CodigoToCSOSNIcms);

  // The one asymmetry: no CSOSN is written "0" but read from the empty text.
  EXPECT_EQ(CSOSNIcmsToCodigo(csosnVazio), "0");
  bool ok = false;
  EXPECT_EQ(CodigoToCSOSNIcms("", ok), csosnVazio);
  EXPECT_TRUE(ok);
  // Both "" and "0" give csosnVazio, so only ok separates them: true for the empty text, false for
  // "0".
  ConfereFalha(CodigoToCSOSNIcms, "0", csosnVazio);
  ConfereFalha(CodigoToCSOSNIcms, "104", csosnVazio);
}

// The group suffix is not always the value's own code. csosn103, csosn300 and csosn400 fall in the
// group of csosn102, so csosn400 has code "400" but suffix "102" and id "10d"; likewise csosn203
// uses the group of csosn202. Each row checks suffix and id together, so a value moved to another
// group must change in both functions.
TEST(CodigosTributos, CSOSNIcmsGrupo) {
  struct Caso {
    TkdwCSOSNIcms valor;
    std::string_view sufixo;
    std::string_view id;
  };
  const Caso casos[] = {
      {csosn101, "101", "10c"}, {csosn102, "102", "10d"}, {csosn103, "102", "10d"},
      {csosn300, "102", "10d"}, {csosn400, "102", "10d"}, {csosn201, "201", "10e"},
      {csosn202, "202", "10f"}, {csosn203, "202", "10f"}, {csosn500, "500", "10g"},
      {csosn900, "900", "10h"}, {csosnVazio, "", ""}};
  static_assert(std::size(casos) == 11);
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.valor));
    EXPECT_EQ(CSOSNIcmsToSufixoGrupo(c.valor), c.sufixo);
    EXPECT_EQ(CSOSNIcmsToIdGrupo(c.valor), c.id);
  }
}

TEST(CodigosTributos, DeterminacaoBaseIcmsIdaEVolta) {
  const Par<TkdwDeterminacaoBaseIcms> pares[] = {{dbiMargemValorAgregado, "0"},
                                                 {dbiPauta, "1"},
                                                 {dbiPrecoTabelado, "2"},
                                                 {dbiValorOperacao, "3"},
                                                 {dbiNenhum, ""}};
  ConfereIdaEVolta(pares, DeterminacaoBaseIcmsToCodigo, CodigoToDeterminacaoBaseIcms);
  // The default on failure is dbiMargemValorAgregado, not dbiNenhum. The empty text decodes to
  // dbiNenhum with ok true, so a missing code and an unknown one give different values.
  ConfereFalha(CodigoToDeterminacaoBaseIcms, "4", dbiMargemValorAgregado);
}

TEST(CodigosTributos, DeterminacaoBaseIcmsSTIdaEVolta) {
  const Par<TkdwDeterminacaoBaseIcmsST> pares[] = {
      {dbisPrecoTabelado, "0"},  {dbisListaNegativa, "1"},       {dbisListaPositiva, "2"},
      {dbisListaNeutra, "3"},    {dbisMargemValorAgregado, "4"}, {dbisPauta, "5"},
      {dbisValordaOperacao, "6"}};
  ConfereIdaEVolta(pares, DeterminacaoBaseIcmsSTToCodigo, CodigoToDeterminacaoBaseIcmsST);
  // The codes end at "6". Unlike the previous table, this one has no value for the empty text, so
  // "" is a miss.
  ConfereFalha(CodigoToDeterminacaoBaseIcmsST, "7", dbisPrecoTabelado);
  ConfereFalha(CodigoToDeterminacaoBaseIcmsST, "", dbisPrecoTabelado);
}

TEST(CodigosTributos, MotivoDesoneracaoICMSIdaEVolta) {
  const Par<TkdwMotivoDesoneracaoICMS> pares[] = {{mdiTaxi, "1"},
                                                  {mdiDeficienteFisico, "2"},
                                                  {mdiProdutorAgropecuario, "3"},
                                                  {mdiFrotistaLocadora, "4"},
                                                  {mdiDiplomaticoConsular, "5"},
                                                  {mdiAmazoniaLivreComercio, "6"},
                                                  {mdiSuframa, "7"},
                                                  {mdiVendaOrgaosPublicos, "8"},
                                                  {mdiOutros, "9"},
                                                  {mdiDeficienteCondutor, "10"},
                                                  {mdiDeficienteNaoCondutor, "11"},
                                                  {mdiOrgaoFomento, "12"},
                                                  {mdiOlimpiadaRio2016, "16"},
                                                  {mdiSolicitadoFisco, "90"}};
  ConfereIdaEVolta(pares, MotivoDesoneracaoICMSToCodigo, CodigoToMotivoDesoneracaoICMS);
  // The codes have gaps: "12" is followed by "16" and then "90", so a code cannot be computed from
  // a position, and "13" falls in the first gap.
  ConfereFalha(CodigoToMotivoDesoneracaoICMS, "13", mdiTaxi);
  // Codes are compared as text, not as numbers: "1" is mdiTaxi, but "01" is a miss.
  ConfereFalha(CodigoToMotivoDesoneracaoICMS, "01", mdiTaxi);
}

TEST(CodigosTributos, CstIpiIdaEVolta) {
  const Par<TkdwCstIpi> pares[] = {{ipi00, "00"}, {ipi49, "49"}, {ipi50, "50"}, {ipi99, "99"},
                                   {ipi01, "01"}, {ipi02, "02"}, {ipi03, "03"}, {ipi04, "04"},
                                   {ipi05, "05"}, {ipi51, "51"}, {ipi52, "52"}, {ipi53, "53"},
                                   {ipi54, "54"}, {ipi55, "55"}};
  ConfereIdaEVolta(pares, CstIpiToCodigo, CodigoToCstIpi);
  // The declaration order is not numeric: ipi00 is first, so it is the default.
  ConfereFalha(CodigoToCstIpi, "48", ipi00);
  // The leading zero is part of the code, so "0" does not stand for "00". The value returned is
  // ipi00 either way, and only ok shows the miss.
  ConfereFalha(CodigoToCstIpi, "0", ipi00);
}

TEST(CodigosTributos, CstPisECofinsIdaEVolta) {
  // The 33 situations shared by PIS and COFINS, in declaration order.
  const std::string_view codigos[] = {"01", "02", "03", "04", "05", "06", "07", "08", "09",
                                      "49", "50", "51", "52", "53", "54", "55", "56", "60",
                                      "61", "62", "63", "64", "65", "66", "67", "70", "71",
                                      "72", "73", "74", "75", "98", "99"};
  static_assert(std::size(codigos) == 33);
  // The loop below casts an index to each enumeration, which works only while their values run in
  // the same order as the codes. If the last value leaves position 32, the build stops here.
  static_assert(pis99 == 32 && cof99 == 32);
  for (std::size_t i = 0; i < std::size(codigos); ++i) {
    SCOPED_TRACE(std::string(codigos[i]));
    // The index serves as both position and value: i = 9 selects "49" and must be the value named
    // pis49, which the spot check after the loop confirms by name.
    const auto pis = static_cast<TkdwCstPis>(i);
    const auto cofins = static_cast<TkdwCstCofins>(i);
    bool ok = false;
    EXPECT_EQ(CstPisToCodigo(pis), codigos[i]);
    EXPECT_EQ(CodigoToCstPis(codigos[i], ok), pis);
    EXPECT_TRUE(ok);
    // Cleared again because the PIS decoder has just set it to true, which would hide a COFINS
    // decoder that never sets it.
    ok = false;
    EXPECT_EQ(CstCofinsToCodigo(cofins), codigos[i]);
    EXPECT_EQ(CodigoToCstCofins(codigos[i], ok), cofins);
    EXPECT_TRUE(ok);
  }
  // Spot checks of names against codes, so a shifted order cannot pass.
  EXPECT_EQ(CstPisToCodigo(pis49), "49");
  EXPECT_EQ(CstPisToCodigo(pis70), "70");
  EXPECT_EQ(CstCofinsToCodigo(cof67), "67");
  EXPECT_EQ(CstCofinsToCodigo(cof98), "98");
  // "10" falls in the gap between "09" and "49", and "1" lacks its leading zero.
  ConfereFalha(CodigoToCstPis, "10", pis01);
  ConfereFalha(CodigoToCstCofins, "1", cof01);
}

TEST(CodigosTributos, ISSQNcSitTribIdaEVolta) {
  const Par<TkdwISSQNcSitTrib> pares[] = {{ISSQNcSitTribVazio, ""},
                                          {ISSQNcSitTribNORMAL, "N"},
                                          {ISSQNcSitTribRETIDA, "R"},
                                          {ISSQNcSitTribSUBSTITUTA, "S"},
                                          {ISSQNcSitTribISENTA, "I"}};
  ConfereIdaEVolta(pares, ISSQNcSitTribToCodigo, CodigoToISSQNcSitTrib);
  bool ok = false;
  // Reading accepts lower case, while writing gives "R", so a text read as "r" is not written back
  // unchanged.
  EXPECT_EQ(CodigoToISSQNcSitTrib("r", ok), ISSQNcSitTribRETIDA);
  EXPECT_TRUE(ok);
  // ISSQNcSitTribVazio is both the value of the empty text and the default for an unknown code, so
  // the value alone does not show whether the read succeeded.
  ConfereFalha(CodigoToISSQNcSitTrib, "X", ISSQNcSitTribVazio);
}

TEST(CodigosTributos, IndicadoresISSQNIdaEVolta) {
  const Par<TkdwindISS> iss[] = {
      {iiExigivel, "1"},           {iiNaoIncidencia, "2"}, {iiIsencao, "3"},
      {iiExportacao, "4"},         {iiImunidade, "5"},     {iiExigSuspDecisaoJudicial, "6"},
      {iiExigSuspProcessoAdm, "7"}};
  ConfereIdaEVolta(iss, IndISSToCodigo, CodigoToIndISS);
  ConfereFalha(CodigoToIndISS, "8", iiExigivel);

  const Par<TkdwindIncentivo> incentivo[] = {{iiSim, "1"}, {iiNao, "2"}};
  ConfereIdaEVolta(incentivo, IndIncentivoToCodigo, CodigoToIndIncentivo);
  // A failed read returns iiSim, so a caller that ignores ok would treat the unknown code "0" like
  // "1".
  ConfereFalha(CodigoToIndIncentivo, "0", iiSim);
}

TEST(CodigosTributos, RegTribISSQNIdaEVolta) {
  const Par<TkdwRegTribISSQN> pares[] = {
      {RTISSNenhum, "0"},      {RTISSMicroempresaMunicipal, "1"},
      {RTISSEstimativa, "2"},  {RTISSSociedadeProfissionais, "3"},
      {RTISSCooperativa, "4"}, {RTISSMEI, "5"},
      {RTISSMEEPP, "6"}};
  ConfereIdaEVolta(pares, RegTribISSQNToCodigo, CodigoToRegTribISSQN);
  // The table starts with RTISSNenhum, though it is the last value declared.
  ConfereFalha(CodigoToRegTribISSQN, "7", RTISSNenhum);
  // RTISSNenhum has the written code "0", so the empty text is a miss; both return the same value
  // and differ only in ok.
  ConfereFalha(CodigoToRegTribISSQN, "", RTISSNenhum);
}

}  // namespace
}  // namespace jox
