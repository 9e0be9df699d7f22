/*
 * Implements the conversions between tax enumerations and their codes, each as one lookup in a
 * constexpr table from the header. Encoders search by value and decoders by code; a decoder exists
 * with an ok flag and without one. The behaviour therefore lies in the tables: which one a
 * function names, and which pair comes first in it. The functions keep no state and can be called
 * in any order.
 */
#include "model/CodigosTributos.h"

namespace jox {

std::string OrigemMercadoriaToCodigo(TkdwOrigemMercadoria origem) {
  return FindCodeByValue(origem, kOrigemMercadoria);
}
TkdwOrigemMercadoria CodigoToOrigemMercadoria(std::string_view codigo, bool& ok) {
  // The flag matters because an unknown code still yields a value, that of the table's first pair:
  // here oeNacional, the same result as the valid code "0".
  return FindValueByCode(codigo, kOrigemMercadoria, ok);
}
TkdwOrigemMercadoria CodigoToOrigemMercadoria(std::string_view codigo) {
  return FindValueByCode(codigo, kOrigemMercadoria);
}

std::string CSTIcmsToCodigo(TkdwCSTIcms cst) {
  // Uses the encoding table, while the decoders below use kCodigoCSTIcms. Swapping the two would
  // write suffixed codes such as "10part" into the document in place of "10".
  return FindCodeByValue(cst, kCSTIcmsCodigo);
}
TkdwCSTIcms CodigoToCSTIcms(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kCodigoCSTIcms, ok);
}
TkdwCSTIcms CodigoToCSTIcms(std::string_view codigo) {
  // Without the flag an unknown code comes back as cst00, the first pair of this table, and looks
  // like a real "00". Use the other overload where the code may be wrong.
  return FindValueByCode(codigo, kCodigoCSTIcms);
}
std::string CSTIcmsToIdGrupo(TkdwCSTIcms cst) {
  return FindCodeByValue(cst, kCSTIcmsIdGrupo);
}

std::string CSOSNIcmsToCodigo(TkdwCSOSNIcms csosn) {
  // Encodes from kCSOSNIcmsCodigo, where csosnVazio is "0". The decoders use another table, which
  // has no "0".
  return FindCodeByValue(csosn, kCSOSNIcmsCodigo);
}
TkdwCSOSNIcms CodigoToCSOSNIcms(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kCodigoCSOSNIcms, ok);
}
TkdwCSOSNIcms CodigoToCSOSNIcms(std::string_view codigo) {
  return FindValueByCode(codigo, kCodigoCSOSNIcms);
}
std::string CSOSNIcmsToSufixoGrupo(TkdwCSOSNIcms csosn) {
  // Answers with the code of the shared group, not of the value itself: csosn400 gives "102",
  // whereas CSOSNIcmsToCodigo gives "400".
  return FindCodeByValue(csosn, kCSOSNIcmsSufixoGrupo);
}
std::string CSOSNIcmsToIdGrupo(TkdwCSOSNIcms csosn) {
  return FindCodeByValue(csosn, kCSOSNIcmsIdGrupo);
}

std::string DeterminacaoBaseIcmsToCodigo(TkdwDeterminacaoBaseIcms modBC) {
  return FindCodeByValue(modBC, kDeterminacaoBaseIcms);
}
TkdwDeterminacaoBaseIcms CodigoToDeterminacaoBaseIcms(std::string_view codigo, bool& ok) {
  // An unrecognised code gives dbiMargemValorAgregado, the first pair, and not dbiNenhum, so the
  // result alone does not show that the method was missing.
  return FindValueByCode(codigo, kDeterminacaoBaseIcms, ok);
}
TkdwDeterminacaoBaseIcms CodigoToDeterminacaoBaseIcms(std::string_view codigo) {
  return FindValueByCode(codigo, kDeterminacaoBaseIcms);
}

std::string DeterminacaoBaseIcmsSTToCodigo(TkdwDeterminacaoBaseIcmsST modBCST) {
  return FindCodeByValue(modBCST, kDeterminacaoBaseIcmsST);
}
TkdwDeterminacaoBaseIcmsST CodigoToDeterminacaoBaseIcmsST(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kDeterminacaoBaseIcmsST, ok);
}
TkdwDeterminacaoBaseIcmsST CodigoToDeterminacaoBaseIcmsST(std::string_view codigo) {
  return FindValueByCode(codigo, kDeterminacaoBaseIcmsST);
}

std::string MotivoDesoneracaoICMSToCodigo(TkdwMotivoDesoneracaoICMS motivo) {
  return FindCodeByValue(motivo, kMotivoDesoneracaoICMS);
}
TkdwMotivoDesoneracaoICMS CodigoToMotivoDesoneracaoICMS(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kMotivoDesoneracaoICMS, ok);
}
TkdwMotivoDesoneracaoICMS CodigoToMotivoDesoneracaoICMS(std::string_view codigo) {
  return FindValueByCode(codigo, kMotivoDesoneracaoICMS);
}

std::string CstIpiToCodigo(TkdwCstIpi cst) {
  return FindCodeByValue(cst, kCstIpi);
}
TkdwCstIpi CodigoToCstIpi(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kCstIpi, ok);
}
TkdwCstIpi CodigoToCstIpi(std::string_view codigo) {
  return FindValueByCode(codigo, kCstIpi);
}

std::string CstPisToCodigo(TkdwCstPis cst) {
  return FindCodeByValue(cst, kCstPis);
}
TkdwCstPis CodigoToCstPis(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kCstPis, ok);
}
TkdwCstPis CodigoToCstPis(std::string_view codigo) {
  return FindValueByCode(codigo, kCstPis);
}

std::string CstCofinsToCodigo(TkdwCstCofins cst) {
  return FindCodeByValue(cst, kCstCofins);
}
TkdwCstCofins CodigoToCstCofins(std::string_view codigo, bool& ok) {
  // Searches the COFINS table although its codes equal the PIS ones; the separate table gives the
  // result its own type.
  return FindValueByCode(codigo, kCstCofins, ok);
}
TkdwCstCofins CodigoToCstCofins(std::string_view codigo) {
  return FindValueByCode(codigo, kCstCofins);
}

std::string ISSQNcSitTribToCodigo(TkdwISSQNcSitTrib sitTrib) {
  return FindCodeByValue(sitTrib, kISSQNcSitTrib);
}
TkdwISSQNcSitTrib CodigoToISSQNcSitTrib(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kISSQNcSitTrib, ok);
}
TkdwISSQNcSitTrib CodigoToISSQNcSitTrib(std::string_view codigo) {
  return FindValueByCode(codigo, kISSQNcSitTrib);
}

std::string IndISSToCodigo(TkdwindISS indISS) {
  return FindCodeByValue(indISS, kIndISS);
}
TkdwindISS CodigoToIndISS(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kIndISS, ok);
}
TkdwindISS CodigoToIndISS(std::string_view codigo) {
  return FindValueByCode(codigo, kIndISS);
}

std::string IndIncentivoToCodigo(TkdwindIncentivo indIncentivo) {
  return FindCodeByValue(indIncentivo, kIndIncentivo);
}
TkdwindIncentivo CodigoToIndIncentivo(std::string_view codigo, bool& ok) {
  return FindValueByCode(codigo, kIndIncentivo, ok);
}
TkdwindIncentivo CodigoToIndIncentivo(std::string_view codigo) {
  return FindValueByCode(codigo, kIndIncentivo);
}

std::string RegTribISSQNToCodigo(TkdwRegTribISSQN regTrib) {
  return FindCodeByValue(regTrib, kRegTribISSQN);
}
TkdwRegTribISSQN CodigoToRegTribISSQN(std::string_view codigo, bool& ok) {
  // A miss gives RTISSNenhum, since that pair was put first; reordering the table would change
  // this result.
  return FindValueByCode(codigo, kRegTribISSQN, ok);
}
TkdwRegTribISSQN CodigoToRegTribISSQN(std::string_view codigo) {
  return FindValueByCode(codigo, kRegTribISSQN);
}

}  // namespace jox
