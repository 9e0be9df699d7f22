/*
 * Defines the tax enumerations of an item with the tables that tie each value to its code, and
 * declares the lookups over them. One table usually serves both directions, but the ICMS
 * situations and the CSOSN have separate tables for writing and reading, plus tables that lead
 * from the value to the group that holds it. In a table used for reading, the order of pairs
 * matters, because the first one supplies the result for an unknown code. Enumeration order is
 * independent of the codes, so a cast is no substitute for a lookup.
 */
#pragma once

#include <string>
#include <string_view>

#include "model/CodeTable.h"

namespace jox {

// Code tables of the tax groups of an item (ICMS, IPI, PIS, COFINS, ISSQN) and the names of the
// ICMS group that a tax situation selects.

enum TkdwOrigemMercadoria {
  oeNacional,
  oeEstrangeiraImportacaoDireta,
  oeEstrangeiraAdquiridaBrasil,
  oeNacionalConteudoImportacaoSuperior40,
  oeNacionalProcessosBasicos,
  oeNacionalConteudoImportacaoInferiorIgual40,
  oeEstrangeiraImportacaoDiretaSemSimilar,
  oeEstrangeiraAdquiridaBrasilSemSimilar,
  oeNacionalConteudoImportacaoSuperior70
};

// Codes and ordinals coincide from 0 to 8. The pair for oeNacional is first and so is also the
// result for an unknown code; check ok to tell the two apart.
inline constexpr CodePair<TkdwOrigemMercadoria> kOrigemMercadoria[] = {
    {"0", oeNacional},
    {"1", oeEstrangeiraImportacaoDireta},
    {"2", oeEstrangeiraAdquiridaBrasil},
    {"3", oeNacionalConteudoImportacaoSuperior40},
    {"4", oeNacionalProcessosBasicos},
    {"5", oeNacionalConteudoImportacaoInferiorIgual40},
    {"6", oeEstrangeiraImportacaoDiretaSemSimilar},
    {"7", oeEstrangeiraAdquiridaBrasilSemSimilar},
    {"8", oeNacionalConteudoImportacaoSuperior70}};

std::string OrigemMercadoriaToCodigo(TkdwOrigemMercadoria origem);
TkdwOrigemMercadoria CodigoToOrigemMercadoria(std::string_view codigo, bool& ok);
TkdwOrigemMercadoria CodigoToOrigemMercadoria(std::string_view codigo);

enum TkdwCSTIcms {
  cst00,
  cst10,
  cst20,
  cst30,
  cst40,
  cst41,
  cst45,
  cst50,
  cst51,
  cst60,
  cst70,
  cst80,
  cst81,
  cst90,
  // This value and the others that share a plain code exist because the code alone does not select
  // the group: cst10 and cstPart10 are both written "10", but their identifiers are "03" and
  // "10a". Code that builds the group has to branch on the value, not on the written code.
  cstPart10,
  cstPart90,
  cstRep41,
  cstVazio,
  cstICMSOutraUF,
  cstICMSSN,
  cstRep60
};

// The two directions differ: encoding gives the plain CST that the layout writes (the partition,
// repass and other-state groups share it), decoding also knows the suffixed codes ("91",
// "10part", "41rep") that name those groups and has no pair for the empty text.
inline constexpr CodePair<TkdwCSTIcms> kCSTIcmsCodigo[] = {
    {"", cstVazio},    {"00", cst00},     {"10", cst10},     {"20", cst20},
    {"30", cst30},     {"40", cst40},     {"41", cst41},     {"45", cst45},
    {"50", cst50},     {"51", cst51},     {"60", cst60},     {"70", cst70},
    {"80", cst80},     {"81", cst81},     {"90", cst90},     {"90", cstICMSOutraUF},
    {"SN", cstICMSSN}, {"10", cstPart10}, {"90", cstPart90}, {"41", cstRep41},
    {"60", cstRep60}};

// Writing and then reading is not a round trip for the shared codes: cstPart90 is written "90",
// and "90" reads as cst90. A reader that has recognised the group must pass the suffixed form,
// "90part", or set the value itself.
inline constexpr CodePair<TkdwCSTIcms> kCodigoCSTIcms[] = {
    {"00", cst00},         {"10", cst10},         {"20", cst20},          {"30", cst30},
    {"40", cst40},         {"41", cst41},         {"45", cst45},          {"50", cst50},
    {"51", cst51},         {"60", cst60},         {"70", cst70},          {"80", cst80},
    {"81", cst81},         {"90", cst90},         {"91", cstICMSOutraUF}, {"SN", cstICMSSN},
    {"10part", cstPart10}, {"90part", cstPart90}, {"41rep", cstRep41},    {"60rep", cstRep60}};

std::string CSTIcmsToCodigo(TkdwCSTIcms cst);
TkdwCSTIcms CodigoToCSTIcms(std::string_view codigo, bool& ok);
// Gives no sign of a miss: an unknown code returns cst00, the first pair of the decoding table.
TkdwCSTIcms CodigoToCSTIcms(std::string_view codigo);

// Layout identifier suffix of the ICMS group; the writer's alerts name the group "N" + suffix.
inline constexpr CodePair<TkdwCSTIcms> kCSTIcmsIdGrupo[] = {
    {"02", cst00},     {"03", cst10},    {"04", cst20}, {"05", cst30},      {"06", cst40},
    {"06", cst41},     {"06", cst50},    {"07", cst51}, {"08", cst60},      {"09", cst70},
    {"10", cst80},     {"11", cst81},    {"12", cst90}, {"10a", cstPart10}, {"10a", cstPart90},
    {"10b", cstRep41}, {"10b", cstRep60}};

// The empty text for cst45, cstVazio, cstICMSOutraUF and cstICMSSN.
std::string CSTIcmsToIdGrupo(TkdwCSTIcms cst);

enum TkdwCSOSNIcms {
  // Ordinal 0, so a value-initialised CSOSN means none. Keep it first in the enumeration.
  csosnVazio,
  csosn101,
  csosn102,
  csosn103,
  csosn201,
  csosn202,
  csosn203,
  csosn300,
  csosn400,
  csosn500,
  csosn900
};

// Encoding writes "0" for no CSOSN, while decoding takes the empty text as none.
inline constexpr CodePair<TkdwCSOSNIcms> kCSOSNIcmsCodigo[] = {
    {"0", csosnVazio}, {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
    {"201", csosn201}, {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
    {"400", csosn400}, {"500", csosn500}, {"900", csosn900}};

// "0", which the encoder writes for csosnVazio, is absent here. Reading it back still gives
// csosnVazio, as the first pair, but with ok false, so a caller that treats false as an error has
// to allow for it.
inline constexpr CodePair<TkdwCSOSNIcms> kCodigoCSOSNIcms[] = {
    {"", csosnVazio},  {"101", csosn101}, {"102", csosn102}, {"103", csosn103},
    {"201", csosn201}, {"202", csosn202}, {"203", csosn203}, {"300", csosn300},
    {"400", csosn400}, {"500", csosn500}, {"900", csosn900}};

std::string CSOSNIcmsToCodigo(TkdwCSOSNIcms csosn);
TkdwCSOSNIcms CodigoToCSOSNIcms(std::string_view codigo, bool& ok);
TkdwCSOSNIcms CodigoToCSOSNIcms(std::string_view codigo);

// Several CSOSN share one ICMSSN group; the writer writes "ICMSSN" + this suffix.
inline constexpr CodePair<TkdwCSOSNIcms> kCSOSNIcmsSufixoGrupo[] = {
    {"", csosnVazio},  {"101", csosn101}, {"102", csosn102}, {"102", csosn103},
    {"201", csosn201}, {"202", csosn202}, {"202", csosn203}, {"102", csosn300},
    {"102", csosn400}, {"500", csosn500}, {"900", csosn900}};

// Groups the values exactly as the suffix table does: 102, 103, 300 and 400 share "10d", and 202
// and 203 share "10f". A CSOSN added or moved needs the same change in both tables, or an alert
// would name a different group from the one written.
inline constexpr CodePair<TkdwCSOSNIcms> kCSOSNIcmsIdGrupo[] = {
    {"", csosnVazio},  {"10c", csosn101}, {"10d", csosn102}, {"10d", csosn103},
    {"10e", csosn201}, {"10f", csosn202}, {"10f", csosn203}, {"10d", csosn300},
    {"10d", csosn400}, {"10g", csosn500}, {"10h", csosn900}};

std::string CSOSNIcmsToSufixoGrupo(TkdwCSOSNIcms csosn);
std::string CSOSNIcmsToIdGrupo(TkdwCSOSNIcms csosn);

enum TkdwDeterminacaoBaseIcms {
  dbiMargemValorAgregado,
  dbiPauta,
  dbiPrecoTabelado,
  dbiValorOperacao,
  dbiNenhum
};

// dbiNenhum is last, so it is not the result for an unknown code; that is dbiMargemValorAgregado.
// A value-initialised field has that value too, so the absence of a method has to be set
// explicitly.
inline constexpr CodePair<TkdwDeterminacaoBaseIcms> kDeterminacaoBaseIcms[] = {
    {"0", dbiMargemValorAgregado},
    {"1", dbiPauta},
    {"2", dbiPrecoTabelado},
    {"3", dbiValorOperacao},
    {"", dbiNenhum}};

std::string DeterminacaoBaseIcmsToCodigo(TkdwDeterminacaoBaseIcms modBC);
TkdwDeterminacaoBaseIcms CodigoToDeterminacaoBaseIcms(std::string_view codigo, bool& ok);
TkdwDeterminacaoBaseIcms CodigoToDeterminacaoBaseIcms(std::string_view codigo);

enum TkdwDeterminacaoBaseIcmsST {
  dbisPrecoTabelado,
  dbisListaNegativa,
  dbisListaPositiva,
  dbisListaNeutra,
  dbisMargemValorAgregado,
  dbisPauta,
  dbisValordaOperacao
};

// The same ideas have other numbers than in kDeterminacaoBaseIcms: the listed price is "2" there
// and "0" here, the fixed value "1" there and "5" here. Never carry a code or an ordinal from one
// table to the other.
inline constexpr CodePair<TkdwDeterminacaoBaseIcmsST> kDeterminacaoBaseIcmsST[] = {
    {"0", dbisPrecoTabelado},  {"1", dbisListaNegativa},       {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},    {"4", dbisMargemValorAgregado}, {"5", dbisPauta},
    {"6", dbisValordaOperacao}};

std::string DeterminacaoBaseIcmsSTToCodigo(TkdwDeterminacaoBaseIcmsST modBCST);
TkdwDeterminacaoBaseIcmsST CodigoToDeterminacaoBaseIcmsST(std::string_view codigo, bool& ok);
TkdwDeterminacaoBaseIcmsST CodigoToDeterminacaoBaseIcmsST(std::string_view codigo);

enum TkdwMotivoDesoneracaoICMS {
  mdiTaxi,
  mdiDeficienteFisico,
  mdiProdutorAgropecuario,
  mdiFrotistaLocadora,
  mdiDiplomaticoConsular,
  mdiAmazoniaLivreComercio,
  mdiSuframa,
  mdiVendaOrgaosPublicos,
  mdiOutros,
  mdiDeficienteCondutor,
  mdiDeficienteNaoCondutor,
  mdiOrgaoFomento,
  mdiOlimpiadaRio2016,
  mdiSolicitadoFisco
};

// Code is ordinal + 1 only up to "12". After that the codes jump: mdiOlimpiadaRio2016 is ordinal
// 12 with code "16", and mdiSolicitadoFisco is ordinal 13 with code "90".
inline constexpr CodePair<TkdwMotivoDesoneracaoICMS> kMotivoDesoneracaoICMS[] = {
    {"1", mdiTaxi},
    {"2", mdiDeficienteFisico},
    {"3", mdiProdutorAgropecuario},
    {"4", mdiFrotistaLocadora},
    {"5", mdiDiplomaticoConsular},
    {"6", mdiAmazoniaLivreComercio},
    {"7", mdiSuframa},
    {"8", mdiVendaOrgaosPublicos},
    {"9", mdiOutros},
    {"10", mdiDeficienteCondutor},
    {"11", mdiDeficienteNaoCondutor},
    {"12", mdiOrgaoFomento},
    {"16", mdiOlimpiadaRio2016},
    {"90", mdiSolicitadoFisco}};

std::string MotivoDesoneracaoICMSToCodigo(TkdwMotivoDesoneracaoICMS motivo);
TkdwMotivoDesoneracaoICMS CodigoToMotivoDesoneracaoICMS(std::string_view codigo, bool& ok);
TkdwMotivoDesoneracaoICMS CodigoToMotivoDesoneracaoICMS(std::string_view codigo);

// Declaration order, not the numeric one.
enum TkdwCstIpi {
  ipi00,
  ipi49,
  ipi50,
  ipi99,
  ipi01,
  ipi02,
  ipi03,
  ipi04,
  ipi05,
  ipi51,
  ipi52,
  ipi53,
  ipi54,
  ipi55
};

// Follows the declaration order, so position says nothing about the code: ipi49 is ordinal 1 and
// ipi01 is ordinal 4. Sorting the pairs is harmless as long as ipi00 stays first, since it is the
// result for an unknown code.
inline constexpr CodePair<TkdwCstIpi> kCstIpi[] = {
    {"00", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}, {"01", ipi01},
    {"02", ipi02}, {"03", ipi03}, {"04", ipi04}, {"05", ipi05}, {"51", ipi51},
    {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55}};

std::string CstIpiToCodigo(TkdwCstIpi cst);
TkdwCstIpi CodigoToCstIpi(std::string_view codigo, bool& ok);
TkdwCstIpi CodigoToCstIpi(std::string_view codigo);

enum TkdwCstPis {
  pis01,
  pis02,
  pis03,
  pis04,
  pis05,
  pis06,
  pis07,
  pis08,
  pis09,
  pis49,
  pis50,
  pis51,
  pis52,
  pis53,
  pis54,
  pis55,
  pis56,
  pis60,
  pis61,
  pis62,
  pis63,
  pis64,
  pis65,
  pis66,
  pis67,
  pis70,
  pis71,
  pis72,
  pis73,
  pis74,
  pis75,
  pis98,
  pis99
};

// The codes have gaps, from "09" to "49" and from "75" to "98", so the ordinals drift away from
// them: pis49 is ordinal 9. The leading zero is part of the text, so "1" is not the code "01".
inline constexpr CodePair<TkdwCstPis> kCstPis[] = {
    {"01", pis01}, {"02", pis02}, {"03", pis03}, {"04", pis04}, {"05", pis05}, {"06", pis06},
    {"07", pis07}, {"08", pis08}, {"09", pis09}, {"49", pis49}, {"50", pis50}, {"51", pis51},
    {"52", pis52}, {"53", pis53}, {"54", pis54}, {"55", pis55}, {"56", pis56}, {"60", pis60},
    {"61", pis61}, {"62", pis62}, {"63", pis63}, {"64", pis64}, {"65", pis65}, {"66", pis66},
    {"67", pis67}, {"70", pis70}, {"71", pis71}, {"72", pis72}, {"73", pis73}, {"74", pis74},
    {"75", pis75}, {"98", pis98}, {"99", pis99}};

std::string CstPisToCodigo(TkdwCstPis cst);
TkdwCstPis CodigoToCstPis(std::string_view codigo, bool& ok);
TkdwCstPis CodigoToCstPis(std::string_view codigo);

enum TkdwCstCofins {
  cof01,
  cof02,
  cof03,
  cof04,
  cof05,
  cof06,
  cof07,
  cof08,
  cof09,
  cof49,
  cof50,
  cof51,
  cof52,
  cof53,
  cof54,
  cof55,
  cof56,
  cof60,
  cof61,
  cof62,
  cof63,
  cof64,
  cof65,
  cof66,
  cof67,
  cof70,
  cof71,
  cof72,
  cof73,
  cof74,
  cof75,
  cof98,
  cof99
};

// Has the same codes in the same order as kCstPis, but a type of its own. C++ does not convert one
// enumeration to another implicitly, so a PIS value handed to a COFINS function does not compile;
// a code added to one tax usually has to be considered for both.
inline constexpr CodePair<TkdwCstCofins> kCstCofins[] = {
    {"01", cof01}, {"02", cof02}, {"03", cof03}, {"04", cof04}, {"05", cof05}, {"06", cof06},
    {"07", cof07}, {"08", cof08}, {"09", cof09}, {"49", cof49}, {"50", cof50}, {"51", cof51},
    {"52", cof52}, {"53", cof53}, {"54", cof54}, {"55", cof55}, {"56", cof56}, {"60", cof60},
    {"61", cof61}, {"62", cof62}, {"63", cof63}, {"64", cof64}, {"65", cof65}, {"66", cof66},
    {"67", cof67}, {"70", cof70}, {"71", cof71}, {"72", cof72}, {"73", cof73}, {"74", cof74},
    {"75", cof75}, {"98", cof98}, {"99", cof99}};

std::string CstCofinsToCodigo(TkdwCstCofins cst);
TkdwCstCofins CodigoToCstCofins(std::string_view codigo, bool& ok);
TkdwCstCofins CodigoToCstCofins(std::string_view codigo);

enum TkdwISSQNcSitTrib {
  ISSQNcSitTribVazio,
  ISSQNcSitTribNORMAL,
  ISSQNcSitTribRETIDA,
  ISSQNcSitTribSUBSTITUTA,
  ISSQNcSitTribISENTA
};

// Codes are letters and the first pair is ISSQNcSitTribVazio, so an unknown letter reads as no
// situation, with ok to tell the difference.
inline constexpr CodePair<TkdwISSQNcSitTrib> kISSQNcSitTrib[] = {{"", ISSQNcSitTribVazio},
                                                                 {"N", ISSQNcSitTribNORMAL},
                                                                 {"R", ISSQNcSitTribRETIDA},
                                                                 {"S", ISSQNcSitTribSUBSTITUTA},
                                                                 {"I", ISSQNcSitTribISENTA}};

std::string ISSQNcSitTribToCodigo(TkdwISSQNcSitTrib sitTrib);
TkdwISSQNcSitTrib CodigoToISSQNcSitTrib(std::string_view codigo, bool& ok);
TkdwISSQNcSitTrib CodigoToISSQNcSitTrib(std::string_view codigo);

enum TkdwindISS {
  iiExigivel,
  iiNaoIncidencia,
  iiIsencao,
  iiExportacao,
  iiImunidade,
  iiExigSuspDecisaoJudicial,
  iiExigSuspProcessoAdm
};

// Each code is one above its ordinal: iiExigivel is 0 and "1", iiExigSuspProcessoAdm is 6 and "7".
// An unknown code reads as iiExigivel, the first pair.
inline constexpr CodePair<TkdwindISS> kIndISS[] = {
    {"1", iiExigivel},           {"2", iiNaoIncidencia}, {"3", iiIsencao},
    {"4", iiExportacao},         {"5", iiImunidade},     {"6", iiExigSuspDecisaoJudicial},
    {"7", iiExigSuspProcessoAdm}};

std::string IndISSToCodigo(TkdwindISS indISS);
TkdwindISS CodigoToIndISS(std::string_view codigo, bool& ok);
TkdwindISS CodigoToIndISS(std::string_view codigo);

// iiSim is ordinal 0 and iiNao is 1, so using a value as a condition gives the opposite of its
// meaning. Compare with iiSim explicitly; a value-initialised field also says yes.
enum TkdwindIncentivo { iiSim, iiNao };

inline constexpr CodePair<TkdwindIncentivo> kIndIncentivo[] = {{"1", iiSim}, {"2", iiNao}};

std::string IndIncentivoToCodigo(TkdwindIncentivo indIncentivo);
TkdwindIncentivo CodigoToIndIncentivo(std::string_view codigo, bool& ok);
TkdwindIncentivo CodigoToIndIncentivo(std::string_view codigo);

enum TkdwRegTribISSQN {
  RTISSMicroempresaMunicipal,
  RTISSEstimativa,
  RTISSSociedadeProfissionais,
  RTISSCooperativa,
  RTISSMEI,
  RTISSMEEPP,
  // Declared last, as ordinal 6, although its code is "0". A value-initialised regime is therefore
  // RTISSMicroempresaMunicipal, code "1", and having no regime must be set explicitly.
  RTISSNenhum
};

// RTISSNenhum comes first, so it is the value of an unknown code.
inline constexpr CodePair<TkdwRegTribISSQN> kRegTribISSQN[] = {
    {"0", RTISSNenhum},      {"1", RTISSMicroempresaMunicipal},
    {"2", RTISSEstimativa},  {"3", RTISSSociedadeProfissionais},
    {"4", RTISSCooperativa}, {"5", RTISSMEI},
    {"6", RTISSMEEPP}};

std::string RegTribISSQNToCodigo(TkdwRegTribISSQN regTrib);
TkdwRegTribISSQN CodigoToRegTribISSQN(std::string_view codigo, bool& ok);
TkdwRegTribISSQN CodigoToRegTribISSQN(std::string_view codigo);

// Held by the item's ISSQN group only; no code table.
enum TkdwindISSRet { iirSim, iirNao };

}  // namespace jox
