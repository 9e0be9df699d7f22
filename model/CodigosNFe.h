/*
 * Pairs the NF-e enumerations with constexpr tables of wire codes or printed texts, and declares
 * the functions that convert between them. A service kind starts one path: it gives a service name
 * and, by its ordinal, a message schema, whose value name then gives the schema name. Event
 * schemas take another path, to a file stem that contains the event code. The tables are
 * constants, so the conversions share no changing state; registering the event parser is the one
 * declared step that alters something process-wide. Ordinals and codes often differ, so convert
 * through the tables and not by a cast.
 */
#pragma once

#include <iterator>
#include <string>
#include <string_view>

#include "model/CodeTable.h"
#include "model/CodigosEventos.h"

namespace jox {

// Code tables that belong to the NF-e alone: SEFAZ services and their message schemas, document
// model and layout versions, vehicle, arms, scale and freight codes with their printed texts.

// Kinds of SEFAZ service.
enum TLayOut {
  // The ordinals index kLayOutSchemaNFe, so the order of this enumeration is part of that table's
  // meaning. A kind inserted in the middle needs its schema inserted at the same position there,
  // besides a pair in kLayOutServico, which matches by value and does not depend on order.
  LayNfeRecepcao,
  LayNfeRetRecepcao,
  LayNfeCancelamento,
  LayNfeInutilizacao,
  LayNfeConsulta,
  LayNfeStatusServico,
  LayNfeCadastro,
  // This kind and the next two have the same service name and the same schema, schenvEvento. What
  // distinguishes them is therefore lost once only the name is kept, so carry the enumeration
  // value itself where the difference matters.
  LayNFeCCe,
  LayNFeEvento,
  LayNFeEventoAN,
  LayNFeConsNFeDest,
  LayNFeDownloadNFe,
  LayNfeAutorizacao,
  LayNfeRetAutorizacao,
  LayAdministrarCSCNFCe,
  LayDistDFeInt,
  // Has to stay the last kind, because the length check on kLayOutSchemaNFe takes its ordinal as
  // the highest: 16 + 1 = 17 entries. A kind added after it would leave that check passing while
  // its own index lies past the end of the table.
  LayNFCeEPEC
};

// The service names are the keys of the table of service addresses; three kinds share
// "RecepcaoEvento", so decoding it gives the last of them.
inline constexpr CodePair<TLayOut> kLayOutServico[] = {
    {"NfeRecepcao", LayNfeRecepcao},
    {"NfeRetRecepcao", LayNfeRetRecepcao},
    {"NfeCancelamento", LayNfeCancelamento},
    {"NfeInutilizacao", LayNfeInutilizacao},
    {"NfeConsultaProtocolo", LayNfeConsulta},
    {"NfeStatusServico", LayNfeStatusServico},
    {"NfeConsultaCadastro", LayNfeCadastro},
    {"RecepcaoEvento", LayNFeCCe},
    {"RecepcaoEvento", LayNFeEvento},
    {"RecepcaoEvento", LayNFeEventoAN},
    {"NfeConsultaDest", LayNFeConsNFeDest},
    {"NfeDownloadNF", LayNFeDownloadNFe},
    {"NfeAutorizacao", LayNfeAutorizacao},
    {"NfeRetAutorizacao", LayNfeRetAutorizacao},
    {"AdministrarCSCNFCe", LayAdministrarCSCNFCe},
    {"NFeDistribuicaoDFe", LayDistDFeInt},
    {"EventoEPEC", LayNFCeEPEC}};

// Going to the name and back does not restore every kind: LayNFeCCe gives "RecepcaoEvento", which
// is read back as LayNFeEventoAN. The schema survives the trip, since both kinds select
// schenvEvento.
std::string LayOutToServico(TLayOut layOut);
// Here ok carries whether the name was recognised. The overload without it leaves the caller no
// flag for an unknown name, so use this form for a name that comes from outside the program.
TLayOut ServicoToLayOut(std::string_view servico, bool& ok);
TLayOut ServicoToLayOut(std::string_view servico);

// Message schemas; the schema file names derive from the value names (see kSchemaNFeNomes).
enum TSchemaNFe {
  // Ordinal 0, so a value-initialised schema is the error value and not a real message. It is also
  // the answer for a service kind outside the enumeration, which callers need to test before
  // building a schema name from it.
  schErro,
  schNfe,
  schcancNFe,
  schInutNFe,
  schEnvCCe,
  // Has no stem in kSchemaEvento. The stem "e110111" is paired with schcancNFe, so that is the
  // value to pass when the file name of the cancellation event is wanted.
  schEnvEventoCancNFe,
  schEnvConfRecebto,
  schEnvEPEC,
  schconsReciNFe,
  schconsSitNFe,
  schconsStatServ,
  schconsCad,
  // The schema that the three event service kinds select. It stands for the event message in
  // general and has no stem in kSchemaEvento; the schema of a particular event, such as schEnvCCe,
  // has to be chosen separately.
  schenvEvento,
  schconsNFeDest,
  schdownloadNFe,
  schretEnviNFe,
  schadmCscNFCe,
  schdistDFeInt,
  scheventoEPEC,
  schCancSubst,
  schPedProrrog1,
  schPedProrrog2,
  schCanPedProrrog1,
  schCanPedProrrog2,
  schManifDestConfirmacao,
  schManifDestCiencia,
  schManifDestDesconhecimento,
  // Has to stay last, because the length check on kSchemaNFeNomes counts up to it: ordinal 27 + 1
  // = 28 names. A value added after it would have no name, and the check would not notice.
  schManifDestOperNaoRealizada
};

// The value names of TSchemaNFe as text, indexed by ordinal.
inline constexpr std::string_view kSchemaNFeNomes[] = {"schErro",
                                                       "schNfe",
                                                       "schcancNFe",
                                                       "schInutNFe",
                                                       "schEnvCCe",
                                                       "schEnvEventoCancNFe",
                                                       "schEnvConfRecebto",
                                                       "schEnvEPEC",
                                                       "schconsReciNFe",
                                                       "schconsSitNFe",
                                                       "schconsStatServ",
                                                       "schconsCad",
                                                       "schenvEvento",
                                                       "schconsNFeDest",
                                                       "schdownloadNFe",
                                                       "schretEnviNFe",
                                                       "schadmCscNFCe",
                                                       "schdistDFeInt",
                                                       "scheventoEPEC",
                                                       "schCancSubst",
                                                       "schPedProrrog1",
                                                       "schPedProrrog2",
                                                       "schCanPedProrrog1",
                                                       "schCanPedProrrog2",
                                                       "schManifDestConfirmacao",
                                                       "schManifDestCiencia",
                                                       "schManifDestDesconhecimento",
                                                       "schManifDestOperNaoRealizada"};
// Stops the build when a name is missing or left over. It compares lengths only, so two names in
// swapped positions still compile and would give each schema the other's file name; keep the texts
// in the order of the enumeration.
static_assert(std::size(kSchemaNFeNomes) == schManifDestOperNaoRealizada + 1);

// Message schema of each service kind, indexed by the TLayOut ordinal.
inline constexpr TSchemaNFe kLayOutSchemaNFe[] = {schNfe,           // LayNfeRecepcao
                                                  schconsReciNFe,   // LayNfeRetRecepcao
                                                  schcancNFe,       // LayNfeCancelamento
                                                  schInutNFe,       // LayNfeInutilizacao
                                                  schconsSitNFe,    // LayNfeConsulta
                                                  schconsStatServ,  // LayNfeStatusServico
                                                  schconsCad,       // LayNfeCadastro
                                                  schenvEvento,     // LayNFeCCe
                                                  schenvEvento,     // LayNFeEvento
                                                  schenvEvento,     // LayNFeEventoAN
                                                  schconsNFeDest,   // LayNFeConsNFeDest
                                                  schdownloadNFe,   // LayNFeDownloadNFe
                                                  schNfe,           // LayNfeAutorizacao
                                                  schretEnviNFe,    // LayNfeRetAutorizacao
                                                  schadmCscNFCe,    // LayAdministrarCSCNFCe
                                                  schdistDFeInt,    // LayDistDFeInt
                                                  scheventoEPEC};   // LayNFCeEPEC
// Guards the length, not the order. By position, LayNfeConsulta is ordinal 4 and takes entry 4,
// schconsSitNFe; moving one line would silently send a service the schema of its neighbour, which
// is why the entries carry the kind as a trailing note.
static_assert(std::size(kLayOutSchemaNFe) == LayNFCeEPEC + 1);

// schErro for an ordinal outside TLayOut.
TSchemaNFe LayOutToSchemaNFe(TLayOut layOut);
// The value name without its "sch" prefix: schconsReciNFe gives "consReciNFe".
std::string SchemaNFeToNome(TSchemaNFe schema);

// Stems of the event schema files; other schemas have none.
inline constexpr CodePair<TSchemaNFe> kSchemaEvento[] = {{"e110110", schEnvCCe},
                                                         {"e110111", schcancNFe},
                                                         {"e110112", schCancSubst},
                                                         {"e110140", schEnvEPEC},
                                                         {"e111500", schPedProrrog1},
                                                         {"e111501", schPedProrrog2},
                                                         {"e111502", schCanPedProrrog1},
                                                         {"e111503", schCanPedProrrog2},
                                                         {"e210200", schManifDestConfirmacao},
                                                         {"e210210", schManifDestCiencia},
                                                         {"e210220", schManifDestDesconhecimento},
                                                         {"e210240", schManifDestOperNaoRealizada}};

// Works from kSchemaEvento, whose stems are the letter "e" followed by the event code: schEnvCCe
// gives "e110110", and teCCe has the code "110110" in kTpEventoNFe. A new event with its own
// schema file needs a pair in both tables.
std::string SchemaEventoToNomeSchema(TSchemaNFe schema);

// moNFe is ordinal 0, so a model that was only value-initialised counts as NF-e and cannot be told
// from one set on purpose.
enum TkdwModeloDF { moNFe, moNFCe };

// The codes are the document model numbers, far from the ordinals 0 and 1. Casting the number 55
// to the enumeration would give a value that matches neither pair.
inline constexpr CodePair<TkdwModeloDF> kModeloDF[] = {{"55", moNFe}, {"65", moNFCe}};

std::string ModeloDFToCodigo(TkdwModeloDF modelo);
TkdwModeloDF CodigoToModeloDF(std::string_view codigo, bool& ok);
TkdwModeloDF CodigoToModeloDF(std::string_view codigo);
// "NFCe" for moNFCe, "NFe" for any other value.
std::string ModeloDFToPrefixo(TkdwModeloDF modelo);

// Declared from the oldest layout to the newest, so a relational comparison of two values also
// compares the layouts. Keep that order when adding one; kVersaoDFNumero is indexed by it too.
enum TkdwVersaoDF { ve200, ve300, ve310, ve400 };

// The texts keep two decimals, so ve310 is "3.10". Formatting the number 3.1 from kVersaoDFNumero
// in the usual way would drop the final zero, which is why text and number have separate tables.
inline constexpr CodePair<TkdwVersaoDF> kVersaoDF[] = {
    {"2.00", ve200}, {"3.00", ve300}, {"3.10", ve310}, {"4.00", ve400}};

// Indexed by ordinal, unlike the pair table above: ve310 is ordinal 2 and takes entry 2, which is
// 3.1. A new version needs its number at its own position.
inline constexpr double kVersaoDFNumero[] = {2.0, 3.0, 3.1, 4.0};
// Compares the table length with the last version, 3 + 1 = 4. A version added after ve400 has to
// replace it here, otherwise the check goes on passing with one number too few.
static_assert(std::size(kVersaoDFNumero) == ve400 + 1);

std::string VersaoDFToCodigo(TkdwVersaoDF versao);
// The result is a binary floating-point number, and 3.1 has no exact form in it. Compare versions
// through the enumeration where possible, and not against a number that was computed on another
// path.
double VersaoDFToNumero(TkdwVersaoDF versao);
// Every number gives a version (0, a version never set, gives ve200); ok is always true.
TkdwVersaoDF NumeroToVersaoDF(double numero, bool& ok);

enum TkdwVersaoQrCode { veqr000, veqr100, veqr200 };

inline constexpr CodePair<TkdwVersaoQrCode> kVersaoQrCode[] = {
    {"0", veqr000}, {"1", veqr100}, {"2", veqr200}};

// Ordinal, code and number coincide here: veqr200 is ordinal 2, code "2" and number 2. A later
// version that breaks the sequence would need its own number in this table, so do not replace the
// lookup by a cast.
inline constexpr double kVersaoQrCodeNumero[] = {0, 1, 2};
// Ties the length to veqr200, ordinal 2, so three numbers are required. The number 0 belongs to
// veqr000 and is also the answer for an invalid value, hence a result of 0 alone does not prove
// that the version was valid.
static_assert(std::size(kVersaoQrCodeNumero) == veqr200 + 1);

std::string VersaoQrCodeToCodigo(TkdwVersaoQrCode versao);
// 0 for a value outside the enumeration.
double VersaoQrCodeToNumero(TkdwVersaoQrCode versao);

enum TkdwFinalidadeNFe { fnNormal, fnComplementar, fnAjuste, fnDevolucao };

// Codes start at 1 and ordinals at 0, so each code is one above its ordinal: fnDevolucao is
// ordinal 3 and code "4". A cast from the number in the message would select the following
// purpose.
inline constexpr CodePair<TkdwFinalidadeNFe> kFinalidadeNFe[] = {
    {"1", fnNormal}, {"2", fnComplementar}, {"3", fnAjuste}, {"4", fnDevolucao}};

std::string FinalidadeNFeToCodigo(TkdwFinalidadeNFe finalidade);
TkdwFinalidadeNFe CodigoToFinalidadeNFe(std::string_view codigo, bool& ok);
TkdwFinalidadeNFe CodigoToFinalidadeNFe(std::string_view codigo);

enum TkdwTipoOperacao { toVendaConcessionaria, toFaturamentoDireto, toVendaDireta, toOutros };

// The pairs follow the enumeration, not the codes. toOutros is ordinal 3 but has code "0", while
// code "3" belongs to toVendaDireta, ordinal 2, so adding or subtracting one does not convert this
// type.
inline constexpr CodePair<TkdwTipoOperacao> kTipoOperacao[] = {{"1", toVendaConcessionaria},
                                                               {"2", toFaturamentoDireto},
                                                               {"3", toVendaDireta},
                                                               {"0", toOutros}};

// The texts are printed whole and repeat the code as their prefix. A changed code therefore has to
// be changed here as well as in kTipoOperacao, or the printed digit and the transmitted one would
// disagree.
inline constexpr CodePair<TkdwTipoOperacao> kTipoOperacaoDescricao[] = {
    {"1-VENDA CONCESSIONÁRIA", toVendaConcessionaria},
    {"2-FAT. DIRETO CONS. FINAL", toFaturamentoDireto},
    {"3-VENDA DIRETA", toVendaDireta},
    {"0-OUTROS", toOutros}};

std::string TipoOperacaoToCodigo(TkdwTipoOperacao tipo);
// Both decoders read the bare code, such as "2", and not the printed form "2-FAT. DIRETO CONS.
// FINAL", which belongs to the description table alone.
TkdwTipoOperacao CodigoToTipoOperacao(std::string_view codigo, bool& ok);
TkdwTipoOperacao CodigoToTipoOperacao(std::string_view codigo);
std::string TipoOperacaoToDescricao(TkdwTipoOperacao tipo);

enum TkdwCondicaoVeiculo { cvAcabado, cvInacabado, cvSemiAcabado };

// One above the ordinal, as with the issue purposes: cvAcabado is ordinal 0 and code "1". A
// value-initialised condition therefore already means a finished vehicle, not an absent one.
inline constexpr CodePair<TkdwCondicaoVeiculo> kCondicaoVeiculo[] = {
    {"1", cvAcabado}, {"2", cvInacabado}, {"3", cvSemiAcabado}};

inline constexpr CodePair<TkdwCondicaoVeiculo> kCondicaoVeiculoDescricao[] = {
    {"1-ACABADO", cvAcabado}, {"2-INACABADO", cvInacabado}, {"3-SEMI-ACABADO", cvSemiAcabado}};

std::string CondicaoVeiculoToCodigo(TkdwCondicaoVeiculo condicao);
TkdwCondicaoVeiculo CodigoToCondicaoVeiculo(std::string_view codigo, bool& ok);
TkdwCondicaoVeiculo CodigoToCondicaoVeiculo(std::string_view codigo);
std::string CondicaoVeiculoToDescricao(TkdwCondicaoVeiculo condicao);

enum TkdwTipoArma { taUsoPermitido, taUsoRestrito };

// Code and ordinal agree for both values, but the zero value is a real classification,
// taUsoPermitido. A weapon type that was never set looks the same as one declared for permitted
// use.
inline constexpr CodePair<TkdwTipoArma> kTipoArma[] = {{"0", taUsoPermitido}, {"1", taUsoRestrito}};

inline constexpr CodePair<TkdwTipoArma> kTipoArmaDescricao[] = {{"0-USO PERMITIDO", taUsoPermitido},
                                                                {"1-USO RESTRITO", taUsoRestrito}};

std::string TipoArmaToCodigo(TkdwTipoArma tipo);
TkdwTipoArma CodigoToTipoArma(std::string_view codigo, bool& ok);
TkdwTipoArma CodigoToTipoArma(std::string_view codigo);
std::string TipoArmaToDescricao(TkdwTipoArma tipo);

enum TkdwIndEscala { ieRelevante, ieNaoRelevante, ieNenhum };

// Three states and not a flag: ieNenhum stands apart from ieNaoRelevante, whose code is "N". Since
// ieRelevante is ordinal 0, a value-initialised indicator says "S", so code that means no
// indicator has to set ieNenhum explicitly.
inline constexpr CodePair<TkdwIndEscala> kIndEscala[] = {
    {"S", ieRelevante}, {"N", ieNaoRelevante}, {"", ieNenhum}};

std::string IndEscalaToCodigo(TkdwIndEscala indicador);
TkdwIndEscala CodigoToIndEscala(std::string_view codigo, bool& ok);
TkdwIndEscala CodigoToIndEscala(std::string_view codigo);

enum TkdwModalidadeFrete {
  mfContaEmitente,
  mfContaDestinatario,
  mfContaTerceiros,
  mfProprioRemetente,
  mfProprioDestinatario,
  // Ordinal 5 but code "9". The five modes before it have codes equal to their ordinals, so a cast
  // appears to work until this mode is used.
  mfSemFrete
};

inline constexpr CodePair<TkdwModalidadeFrete> kModalidadeFrete[] = {
    {"0", mfContaEmitente},    {"1", mfContaDestinatario},   {"2", mfContaTerceiros},
    {"3", mfProprioRemetente}, {"4", mfProprioDestinatario}, {"9", mfSemFrete}};

// Printed freight texts: layout 4.00 renamed the first two modes.
inline constexpr CodePair<TkdwModalidadeFrete> kModalidadeFreteDescricao[] = {
    {"0 - EMITENTE", mfContaEmitente},        {"1 - DEST/REM", mfContaDestinatario},
    {"2 - TERCEIROS", mfContaTerceiros},      {"3 - PROP/REMT", mfProprioRemetente},
    {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete}};

// Differs from the table above in its first two texts only. The other four are duplicated, so a
// correction to one of them, such as "2 - TERCEIROS", has to be made in both tables.
inline constexpr CodePair<TkdwModalidadeFrete> kModalidadeFreteDescricao400[] = {
    {"0 - REMETENTE", mfContaEmitente},       {"1 - DESTINATARIO", mfContaDestinatario},
    {"2 - TERCEIROS", mfContaTerceiros},      {"3 - PROP/REMT", mfProprioRemetente},
    {"4 - PROP/DEST", mfProprioDestinatario}, {"9 - SEM FRETE", mfSemFrete}};

std::string ModalidadeFreteToCodigo(TkdwModalidadeFrete modalidade);
TkdwModalidadeFrete CodigoToModalidadeFrete(std::string_view codigo, bool& ok);
TkdwModalidadeFrete CodigoToModalidadeFrete(std::string_view codigo);
// Takes the layout version because the text depends on it: mfContaEmitente prints as "0 -
// EMITENTE" or, with the 4.00 texts, as "0 - REMETENTE". Pass the version of the document being
// printed; the transmitted code "0" is the same either way.
std::string ModalidadeFreteToDescricao(TkdwModalidadeFrete modalidade, TkdwVersaoDF versao);

// The operation that a service or the component is running.
enum TStatusZeltNFe {
  // Ordinal 0, so a value-initialised status reads as no operation running. Keep it first if
  // values are added.
  stIdle,
  stNFeStatusServico,
  stNFeRecepcao,
  stNFeRetRecepcao,
  stNFeConsulta,
  stNFeCancelamento,
  stNFeInutilizacao,
  stNFeRecibo,
  stNFeCadastro,
  stNFeEmail,
  stNFeCCe,
  stNFeEvento,
  stConsNFeDest,
  stDownloadNFe,
  stAdmCSCNFCe,
  stDistDFeInt,
  stEnvioWebService
};

// Printed vehicle details of the DANFE. The printed text is the "code" of each pair so that the
// encoding matcher serves as the lookup.
inline constexpr CodePair<int> kVeiculoRestricao[] = {{"0-NÃO HÁ", 0},
                                                      {"1-ALIENAÇÃO FIDUCIÁRIA", 1},
                                                      {"2-RESERVA DE DOMICÍLIO", 2},
                                                      {"3-RESERVA DE DOMÍNIO", 3},
                                                      {"4-PENHOR DE VEÍCULOS", 4},
                                                      {"9-OUTRAS", 9}};

// There is deliberately no pair for 0, the number that stands for text that is not an integer.
// Adding one would print that colour for unreadable input in place of the not-defined text.
inline constexpr CodePair<int> kVeiculoCor[] = {
    {"01-AMARELO", 1}, {"02-AZUL", 2},    {"03-BEGE", 3},      {"04-BRANCA", 4},
    {"05-CINZA", 5},   {"06-DOURADA", 6}, {"07-GRENÁ", 7},     {"08-LARANJA", 8},
    {"09-MARROM", 9},  {"10-PRATA", 10},  {"11-PRETA", 11},    {"12-ROSA", 12},
    {"13-ROXA", 13},   {"14-VERDE", 14},  {"15-VERMELHA", 15}, {"16-FANTASIA", 16}};

inline constexpr CodePair<int> kVeiculoEspecie[] = {
    {"01-PASSAGEIRO", 1}, {"02-CARGA", 2},    {"03-MISTO", 3},  {"04-CORRIDA", 4},
    {"05-TRAÇÃO", 5},     {"06-ESPECIAL", 6}, {"07-COLEÇÃO", 7}};

// Matched by the number in each pair and not by position, so gaps or a different order would do no
// harm. The two-digit prefix is part of the printed text: the number 6 gives "06-AUTOMÓVEL".
inline constexpr CodePair<int> kVeiculoTipo[] = {{"01-BICICLETA", 1},
                                                 {"02-CICLOMOTOR", 2},
                                                 {"03-MOTONETA", 3},
                                                 {"04-MOTOCICLETA", 4},
                                                 {"05-TRICICLO", 5},
                                                 {"06-AUTOMÓVEL", 6},
                                                 {"07-MICROONIBUS", 7},
                                                 {"08-ONIBUS", 8},
                                                 {"09-BONDE", 9},
                                                 {"10-REBOQUE", 10},
                                                 {"11-SEMI-REBOQUE", 11},
                                                 {"12-CHARRETE", 12},
                                                 {"13-CAMIONETA", 13},
                                                 {"14-CAMINHÃO", 14},
                                                 {"15-CARROÇA", 15},
                                                 {"16-CARRO DE MÃO", 16},
                                                 {"17-CAMINHÃO TRATOR", 17},
                                                 {"18-TRATOR DE RODAS", 18},
                                                 {"19-TRATOR DE ESTEIRAS", 19},
                                                 {"20-TRATOR MISTO", 20},
                                                 {"21-QUADRICICLO", 21},
                                                 {"22-CHASSI/PLATAFORMA", 22},
                                                 {"23-CAMINHONETE", 23},
                                                 {"24-SIDE-CAR", 24},
                                                 {"25-UTILITÁRIO", 25},
                                                 {"26-MOTOR-CASA", 26}};

// As with the colours, 0 has to stay without a pair, because the fuel arrives as text and a text
// that is no integer is looked up as 0. The text "16" is looked up as 16 and prints
// "16-ÁLCOOL/GASOLINA".
inline constexpr CodePair<int> kVeiculoCombustivel[] = {{"01-ÁLCOOL", 1},
                                                        {"02-GASOLINA", 2},
                                                        {"03-DIESEL", 3},
                                                        {"04-GASOGÊNIO", 4},
                                                        {"05-GÁS METANO", 5},
                                                        {"06-ELETRICO/F INTERNA", 6},
                                                        {"07-ELETRICO/F EXTERNA", 7},
                                                        {"08-GASOLINA/GNC", 8},
                                                        {"09-ÁLCOOL/GNC", 9},
                                                        {"10-DIESEL / GNC", 10},
                                                        {"11-VIDE CAMPO OBSERVAÇÃO", 11},
                                                        {"12-ÁLCOOL/GNV", 12},
                                                        {"13-GASOLINA/GNV", 13},
                                                        {"14-DIESEL/GNV", 14},
                                                        {"15-GÁS NATURAL VEICULAR", 15},
                                                        {"16-ÁLCOOL/GASOLINA", 16},
                                                        {"17-GASOLINA/ÁLCOOL/GNV", 17},
                                                        {"18-GASOLINA/ELÉTRICO", 18}};

// tpRest; another number gives its decimal text followed by "NÃO DEFINIDO".
std::string VeiculoRestricaoToDescricao(int tpRest);
// cCorDENATRAN, read as an integer (0 when it is none); a miss gives the text + "NÃO DEFINIDA".
std::string VeiculoCorToDescricao(std::string_view cCorDENATRAN);
// VIN: exactly "R" or "N" (letter case counts), anything else "NÃO DEFINIDA".
std::string VeiculoVINToDescricao(std::string_view vin);
// espVeic; another number gives its decimal text followed by "NÃO DEFINIDA".
std::string VeiculoEspecieToDescricao(int espVeic);
// tpVeic; another number gives its decimal text followed by "NÃO DEFINIDO".
std::string VeiculoTipoToDescricao(int tpVeic);
// tpComb, read as an integer (0 when it is none); a miss gives the text + "NÃO DEFINIDO".
std::string VeiculoCombustivelToDescricao(std::string_view tpComb);

// Event codes of the NF-e family. Other families reuse some codes ("110112" closes an MDF-e),
// so a code is read back through its family's parser.
inline constexpr CodePair<TkdwTpEvento> kTpEventoNFe[] = {{"-99999", teNaoMapeado},
                                                          {"110110", teCCe},
                                                          {"110111", teCancelamento},
                                                          {"110112", teCancSubst},
                                                          {"110140", teEPECNFe},
                                                          {"111500", tePedProrrog1},
                                                          {"111501", tePedProrrog2},
                                                          {"111502", teCanPedProrrog1},
                                                          {"111503", teCanPedProrrog2},
                                                          {"210200", teManifDestConfirmacao},
                                                          {"210210", teManifDestCiencia},
                                                          {"210220", teManifDestDesconhecimento},
                                                          {"210240", teManifDestOperNaoRealizada},
                                                          {"610600", teRegistroCTe},
                                                          {"610614", teMDFeAutorizadoComCTe},
                                                          {"790700", teAverbacaoExportacao}};

// The NF-e parser of event codes (shape TStrToTpEvento); teNaoMapeado with ok false on a miss.
TkdwTpEvento CodigoToTpEventoNFe(std::string_view codigo, bool& ok);

// Enters CodigoToTpEventoNFe into the process-wide event-parser registry under "NFe". The
// program calls it once at start, before any document or answer is read.
void RegisterNFeEventKindParser();

}  // namespace jox
