/*
 * Holds the enumerations for DF-e event and distribution codes, the constant tables pairing them
 * with their texts, and the conversions that scan those tables. Event types differ on the way in:
 * a code travels with its family's name to EventParserRegistry, which hands it to the parser
 * registered for that family, so registration comes first. In the other decoders an unknown code
 * gives the first pair's value, with ok false where the overload takes ok, except in
 * NomeToSchemaDFe, which throws.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/CodeTable.h"

namespace jox {

// Event types of every document family (NF-e, CT-e, MDF-e, BP-e) in one enumeration, so that
// the events met in the distribution of DF-e fit one field.
enum TkdwTpEvento {
  // Ordinal 0, and the answer of EventParserRegistry::Parse for a family without a parser. It has
  // a row of its own, so it encodes as "-99999" and not as "".
  teNaoMapeado,
  teCCe,
  teCancelamento,
  // The four manifestation codes are 210200, 210210, 210220 and 210240. The step is not even, so a
  // code has to come from kTpEvento and not from arithmetic on the ordinal.
  teManifDestConfirmacao,
  teManifDestCiencia,
  teManifDestDesconhecimento,
  teManifDestOperNaoRealizada,
  // Shares the code "110112" with teCancSubst. Encoding either value gives the same text, but
  // FindValueByCode over kTpEvento would take the last match and read it as teCancSubst, never as
  // this value.
  teEncerramento,
  teEPEC,
  teInclusaoCondutor,
  teMultiModal,
  teRegistroPassagem,
  teRegistroPassagemBRId,
  // Not interchangeable with teEPEC: this one is written "110140" and named "EPECNFe", the other
  // "110113" and "EPEC".
  teEPECNFe,
  teRegistroCTe,
  teRegistroPassagemNFeCancelado,
  teRegistroPassagemNFeRFID,
  teCTeCancelado,
  teMDFeCancelado,
  teVistoriaSuframa,
  // The request values tePedProrrog1 to teCanPedProrrog2 take 111500 to 111503, and the
  // teEventoFisco values that follow take 411500 to 411503 in the same order: 1 and 2, then their
  // C counterparts.
  tePedProrrog1,
  tePedProrrog2,
  teCanPedProrrog1,
  teCanPedProrrog2,
  teEventoFiscoPP1,
  teEventoFiscoPP2,
  teEventoFiscoCPP1,
  teEventoFiscoCPP2,
  teRegistroPassagemNFe,
  teConfInternalizacao,
  teCTeAutorizado,
  teMDFeAutorizado,
  tePrestDesacordo,
  teGTV,
  // A second value for a second code: this is "310610" while teMDFeAutorizado is "610610".
  // teMDFeCancelado2 and teMDFeCancelado differ in the same way, "310611" against "610611", so
  // code that tests for one of a pair does not cover the other.
  teMDFeAutorizado2,
  // Shares the code "110115" with teInclusaoDFe, so the text alone cannot tell the two apart; the
  // family's name has to come with it.
  teNaoEmbarque,
  teMDFeCancelado2,
  teMDFeAutorizadoComCTe,
  teRegPasNfeProMDFe,
  teRegPasNfeProMDFeCte,
  teRegPasAutMDFeComCte,
  teCancelamentoMDFeAutComCTe,
  teAverbacaoExportacao,
  teAutCteComplementar,
  teCancCteComplementar,
  teCTeSubstituicao,
  teCTeAnulacao,
  teLiberacaoEPEC,
  teLiberacaoPrazoCanc,
  teAutorizadoRedespacho,
  // The small "a" after "te" belongs to the identifier only; kTpEventoNome spells the name
  // "AutorizadoRedespIntermed". The same holds for teautorizadoServMultimodal.
  teautorizadoRedespIntermed,
  teAutorizadoSubcontratacao,
  teautorizadoServMultimodal,
  // Its short name is "CancelamentoPorSubstituicao", so a name cannot be derived from the
  // identifier by dropping "te".
  teCancSubst,
  teAlteracaoPoltrona,
  // From here on the values have a code but no row in kTpEventoNome, so TpEventoToNome gives ""
  // for them.
  teComprEntrega,
  teCancComprEntrega,
  // The order check in the .cpp names this value as the last one. A value added after it needs a
  // row at the end of kTpEvento and its name put into that check: with the row alone the build
  // stops, and with neither the build passes but the new value encodes as "".
  teInclusaoDFe
};

// One row per value, in ordinal order (checked in the .cpp). Codes are not unique across
// families ("110112", "110115"), so decoding goes through each family's own parser instead.
inline constexpr CodePair<TkdwTpEvento> kTpEvento[] = {{"-99999", teNaoMapeado},
                                                       {"110110", teCCe},
                                                       {"110111", teCancelamento},
                                                       {"210200", teManifDestConfirmacao},
                                                       {"210210", teManifDestCiencia},
                                                       {"210220", teManifDestDesconhecimento},
                                                       {"210240", teManifDestOperNaoRealizada},
                                                       {"110112", teEncerramento},
                                                       {"110113", teEPEC},
                                                       {"110114", teInclusaoCondutor},
                                                       {"110160", teMultiModal},
                                                       {"310620", teRegistroPassagem},
                                                       {"510620", teRegistroPassagemBRId},
                                                       {"110140", teEPECNFe},
                                                       {"610600", teRegistroCTe},
                                                       {"610501", teRegistroPassagemNFeCancelado},
                                                       {"610550", teRegistroPassagemNFeRFID},
                                                       {"610601", teCTeCancelado},
                                                       {"610611", teMDFeCancelado},
                                                       {"990900", teVistoriaSuframa},
                                                       {"111500", tePedProrrog1},
                                                       {"111501", tePedProrrog2},
                                                       {"111502", teCanPedProrrog1},
                                                       {"111503", teCanPedProrrog2},
                                                       {"411500", teEventoFiscoPP1},
                                                       {"411501", teEventoFiscoPP2},
                                                       {"411502", teEventoFiscoCPP1},
                                                       {"411503", teEventoFiscoCPP2},
                                                       {"610500", teRegistroPassagemNFe},
                                                       {"990910", teConfInternalizacao},
                                                       {"000000", teCTeAutorizado},
                                                       {"610610", teMDFeAutorizado},
                                                       {"610110", tePrestDesacordo},
                                                       {"110170", teGTV},
                                                       {"310610", teMDFeAutorizado2},
                                                       {"110115", teNaoEmbarque},
                                                       {"310611", teMDFeCancelado2},
                                                       {"610614", teMDFeAutorizadoComCTe},
                                                       {"610510", teRegPasNfeProMDFe},
                                                       {"610514", teRegPasNfeProMDFeCte},
                                                       {"610554", teRegPasAutMDFeComCte},
                                                       {"610615", teCancelamentoMDFeAutComCTe},
                                                       {"790700", teAverbacaoExportacao},
                                                       {"240130", teAutCteComplementar},
                                                       {"240131", teCancCteComplementar},
                                                       {"240140", teCTeSubstituicao},
                                                       {"240150", teCTeAnulacao},
                                                       {"240160", teLiberacaoEPEC},
                                                       {"240170", teLiberacaoPrazoCanc},
                                                       {"440130", teAutorizadoRedespacho},
                                                       {"440140", teautorizadoRedespIntermed},
                                                       {"440150", teAutorizadoSubcontratacao},
                                                       {"440160", teautorizadoServMultimodal},
                                                       {"110112", teCancSubst},
                                                       {"110116", teAlteracaoPoltrona},
                                                       {"110180", teComprEntrega},
                                                       {"110181", teCancComprEntrega},
                                                       {"110115", teInclusaoDFe}};

// Short names (the event folders' subfolder names); the last three values have none.
inline constexpr CodePair<TkdwTpEvento> kTpEventoNome[] = {
    {"NaoMapeado", teNaoMapeado},
    {"CCe", teCCe},
    {"Cancelamento", teCancelamento},
    {"ManifDestConfirmacao", teManifDestConfirmacao},
    {"ManifDestCiencia", teManifDestCiencia},
    {"ManifDestDesconhecimento", teManifDestDesconhecimento},
    {"ManifDestOperNaoRealizada", teManifDestOperNaoRealizada},
    {"Encerramento", teEncerramento},
    {"EPEC", teEPEC},
    {"InclusaoCondutor", teInclusaoCondutor},
    {"MultiModal", teMultiModal},
    {"RegistroPassagem", teRegistroPassagem},
    {"RegistroPassagemBRId", teRegistroPassagemBRId},
    {"EPECNFe", teEPECNFe},
    {"RegistroCTe", teRegistroCTe},
    {"RegistroPassagemNFeCancelado", teRegistroPassagemNFeCancelado},
    {"RegistroPassagemNFeRFID", teRegistroPassagemNFeRFID},
    {"CTeCancelado", teCTeCancelado},
    {"MDFeCancelado", teMDFeCancelado},
    {"VistoriaSuframa", teVistoriaSuframa},
    {"PedProrrog1", tePedProrrog1},
    {"PedProrrog2", tePedProrrog2},
    {"CanPedProrrog1", teCanPedProrrog1},
    {"CanPedProrrog2", teCanPedProrrog2},
    {"EventoFiscoPP1", teEventoFiscoPP1},
    {"EventoFiscoPP2", teEventoFiscoPP2},
    {"EventoFiscoCPP1", teEventoFiscoCPP1},
    {"EventoFiscoCPP2", teEventoFiscoCPP2},
    {"RegistroPassagemNFe", teRegistroPassagemNFe},
    {"ConfInternalizacao", teConfInternalizacao},
    {"CTeAutorizado", teCTeAutorizado},
    {"MDFeAutorizado", teMDFeAutorizado},
    {"PrestDesacordo", tePrestDesacordo},
    {"GTV", teGTV},
    {"MDFeAutorizado2", teMDFeAutorizado2},
    {"NaoEmbarque", teNaoEmbarque},
    {"MDFeCancelado2", teMDFeCancelado2},
    {"MDFeAutorizadoComCTe", teMDFeAutorizadoComCTe},
    {"RegPasNfeProMDFe", teRegPasNfeProMDFe},
    {"RegPasNfeProMDFeCte", teRegPasNfeProMDFeCte},
    {"RegPasAutMDFeComCte", teRegPasAutMDFeComCte},
    {"CancelamentoMDFeAutComCTe", teCancelamentoMDFeAutComCTe},
    {"AverbacaoExportacao", teAverbacaoExportacao},
    {"AutCteComplementar", teAutCteComplementar},
    {"CancCteComplementar", teCancCteComplementar},
    {"CTeSubstituicao", teCTeSubstituicao},
    {"CTeAnulacao", teCTeAnulacao},
    {"LiberacaoEPEC", teLiberacaoEPEC},
    {"LiberacaoPrazoCanc", teLiberacaoPrazoCanc},
    {"AutorizadoRedespacho", teAutorizadoRedespacho},
    {"AutorizadoRedespIntermed", teautorizadoRedespIntermed},
    {"AutorizadoSubcontratacao", teAutorizadoSubcontratacao},
    {"AutorizadoServMultimodal", teautorizadoServMultimodal},
    {"CancelamentoPorSubstituicao", teCancSubst},
    {"AlteracaoPoltrona", teAlteracaoPoltrona}};

// Safe to use for both holders of a shared code, since the search goes by value: teEncerramento
// and teCancSubst each give "110112".
std::string TpEventoToCodigo(TkdwTpEvento value);
// A caller that builds a path from the name has to expect "", for example for teComprEntrega.
std::string TpEventoToNome(TkdwTpEvento value);

// Event-code parser of one document family.
using TStrToTpEvento = TkdwTpEvento (*)(std::string_view code, bool& ok);

// One registry row, tying a family to the function that decodes its event codes. Register stores
// the name already upper-cased, so a row built to compare with Entries() needs "NFE", not "NFe".
struct TStrToTpEventoDFe {
  std::string NomeDFe;  // the family's name in upper case ("NFE")
  // Parse passes over a row whose pointer is null, as if the family had no parser.
  TStrToTpEvento StrToTpEventoMethod = nullptr;

  // Two rows are equal when the names match letter for letter and both point to the same function.
  bool operator==(const TStrToTpEventoDFe&) const = default;
};

// The parsers by which an event code is read back for its document family. Filled at start-up,
// read-only afterwards; no lock, since nothing writes to it while documents are read.
class EventParserRegistry {
 public:
  // A family already present keeps its first parser. The name is upper-cased (a to z).
  void Register(TStrToTpEvento parser, std::string_view nomeDFe);
  // teNaoMapeado with ok false for a family without a parser.
  TkdwTpEvento Parse(std::string_view code, std::string_view nomeDFe, bool& ok) const;
  // A reference to the live list, in order of first registration. A later Register may move the
  // rows and Clear removes them, so iterators and row references must not be kept across either
  // call.
  const std::vector<TStrToTpEventoDFe>& Entries() const { return entries_; }
  // Afterwards Parse answers teNaoMapeado with ok false until families are registered again. As
  // Register ignores a family already present, this is also the way to give a family another
  // parser.
  void Clear() { entries_.clear(); }

 private:
  // Holds one row at most for each upper-cased name; Register keeps it so, and Parse relies on it
  // to have a single parser settle the result.
  std::vector<TStrToTpEventoDFe> entries_;
};

// The one process-wide registry; the list dies with the program.
EventParserRegistry& GetEventParserRegistry();
// Empties the process-wide registry, for tests.
void ResetEventParserRegistry();

// Has to run before the family's first event code is read. A second call for the same family, even
// spelt in another letter case, changes nothing and reports nothing.
void RegisterEventKindParser(TStrToTpEvento parser, std::string_view nomeDFe);
// The family's name counts in no particular letter case: "NFe" and "nfe" reach the same parser.
// When ok comes back false, the cause may be a family that was not registered or a code its parser
// refused; the result does not say which.
TkdwTpEvento CodigoToTpEventoDFe(std::string_view code, std::string_view nomeDFe, bool& ok);

// The ordinals are not the codes: taFisco is 3 here and "5" in the layouts, so convert through the
// functions below and not with a cast.
enum TkdwTipoAutor {
  taEmpresaEmitente,
  taEmpresaDestinataria,
  taEmpresa,
  taFisco,
  taRFB,
  taOutros
};
// The codes have gaps at "4", "7" and "8". Decoding "4" finds no pair and gives taEmpresaEmitente,
// the first value, with ok false.
inline constexpr CodePair<TkdwTipoAutor> kTipoAutor[] = {{"1", taEmpresaEmitente},
                                                         {"2", taEmpresaDestinataria},
                                                         {"3", taEmpresa},
                                                         {"5", taFisco},
                                                         {"6", taRFB},
                                                         {"9", taOutros}};
std::string TipoAutorToCodigo(TkdwTipoAutor value);
TkdwTipoAutor CodigoToTipoAutor(std::string_view code, bool& ok);
// Cannot tell an unknown code from "1", since both give taEmpresaEmitente; use the overload with
// ok where that matters.
TkdwTipoAutor CodigoToTipoAutor(std::string_view code);

enum TkdwIndOperacao { ioConsultaCSC, ioNovoCSC, ioRevogaCSC };
// Each code is one above its ordinal, "1" for ioConsultaCSC, which is 0. The first row doubles as
// the fallback in decoding, so moving the rows changes what an unknown code gives.
inline constexpr CodePair<TkdwIndOperacao> kIndOperacao[] = {
    {"1", ioConsultaCSC}, {"2", ioNovoCSC}, {"3", ioRevogaCSC}};
std::string IndOperacaoToCodigo(TkdwIndOperacao value);
TkdwIndOperacao CodigoToIndOperacao(std::string_view code, bool& ok);
// An empty or unknown code gives ioConsultaCSC, just as "1" does.
TkdwIndOperacao CodigoToIndOperacao(std::string_view code);

// Situation of a document summary in the distribution answer; read only.
enum TSituacaoDFe { snAutorizado, snDenegado, snCancelado, snEncerrado };
// snAutorizado stands first and is therefore what an unknown code decodes to.
inline constexpr CodePair<TSituacaoDFe> kSituacaoDFe[] = {
    {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};
// Test ok before acting on the result: "5" gives snAutorizado with ok false, while "1" gives it
// with ok true.
TSituacaoDFe CodigoToSituacaoDFe(std::string_view code, bool& ok);
TSituacaoDFe CodigoToSituacaoDFe(std::string_view code);

// Transport mode of CT-e events in the distribution answer; read only.
enum TkdwteModal { mdRodoviario, mdAereo, mdAquaviario, mdFerroviario, mdDutoviario, mdMultimodal };
// The leading zero is part of the code, since whole texts are compared: "06" gives mdMultimodal,
// but "6" matches no pair and gives mdRodoviario with ok false.
inline constexpr CodePair<TkdwteModal> kModal[] = {{"01", mdRodoviario}, {"02", mdAereo},
                                                   {"03", mdAquaviario}, {"04", mdFerroviario},
                                                   {"05", mdDutoviario}, {"06", mdMultimodal}};
TkdwteModal CodigoToModal(std::string_view code, bool& ok);
// For input known to hold one of the six codes, or where mdRodoviario will do for a missing one.
TkdwteModal CodigoToModal(std::string_view code);

// Kind of a document packed in the distribution answer.
enum TSchemaDFe {
  // The value order is free of the constraint on TkdwTpEvento, because the lookup goes by name and
  // no check ties ordinals to rows. A new kind does need its row in kSchemaDFeNome, or
  // NomeToSchemaDFe throws for it.
  schresNFe,
  schresEvento,
  schprocNFe,
  schprocEventoNFe,
  schresCTe,
  schprocCTe,
  // Begins with the whole name of schprocCTe; the two stay apart because names are compared in
  // full and not by prefix.
  schprocCTeOS,
  schprocEventoCTe,
  schresMDFe,
  schprocMDFe,
  schprocEventoMDFe,
  schresBPe,
  schprocBPe,
  schprocEventoBPe
};
// The value names, by which the schema attribute of a packed document is recognised.
inline constexpr CodePair<TSchemaDFe> kSchemaDFeNome[] = {{"schresNFe", schresNFe},
                                                          {"schresEvento", schresEvento},
                                                          {"schprocNFe", schprocNFe},
                                                          {"schprocEventoNFe", schprocEventoNFe},
                                                          {"schresCTe", schresCTe},
                                                          {"schprocCTe", schprocCTe},
                                                          {"schprocCTeOS", schprocCTeOS},
                                                          {"schprocEventoCTe", schprocEventoCTe},
                                                          {"schresMDFe", schresMDFe},
                                                          {"schprocMDFe", schprocMDFe},
                                                          {"schprocEventoMDFe", schprocEventoMDFe},
                                                          {"schresBPe", schresBPe},
                                                          {"schprocBPe", schprocBPe},
                                                          {"schprocEventoBPe", schprocEventoBPe}};

// "resNFe_v1.01.xsd" gives schresNFe. A text that names no value raises std::runtime_error
// with the message "\"<name>\" não é um valor TSchemaDFe válido.".
TSchemaDFe NomeToSchemaDFe(std::string_view schema);

}  // namespace jox
