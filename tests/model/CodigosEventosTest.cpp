/*
 * Checks the conversions of the event-code module: event types to codes and short names, schema
 * file names to schema values, and four small code tables. It also exercises the registry that
 * picks an event parser by document family. The registry tests register stub parsers defined here,
 * decode through CodigoToTpEventoDFe and tell from the returned value which parser ran. That
 * registry is shared by the whole process, so they run in a fixture that empties it around each
 * test. Flags passed to decoders mostly start at the opposite of the expected outcome, so a
 * decoder that leaves them untouched is caught.
 */
#include "model/CodigosEventos.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <string_view>

#include "model/EZeltDFeException.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Covers encoding only. Decoding cannot be checked from this list, because "110112" and "110115"
// each belong to two event types; the registry tests cover decoding by family.
TEST(CodigosEventos, EveryEventTypeHasItsCodeAndShortName) {
  struct Linha {
    TkdwTpEvento valor;
    std::string_view codigo;
    std::string_view nome;
  };
  // The published list, in ordinal order.
  const Linha linhas[] = {
      {teNaoMapeado, "-99999", "NaoMapeado"},
      {teCCe, "110110", "CCe"},
      {teCancelamento, "110111", "Cancelamento"},
      {teManifDestConfirmacao, "210200", "ManifDestConfirmacao"},
      {teManifDestCiencia, "210210", "ManifDestCiencia"},
      {teManifDestDesconhecimento, "210220", "ManifDestDesconhecimento"},
      {teManifDestOperNaoRealizada, "210240", "ManifDestOperNaoRealizada"},
      {teEncerramento, "110112", "Encerramento"},
      {teEPEC, "110113", "EPEC"},
      {teInclusaoCondutor, "110114", "InclusaoCondutor"},
      {teMultiModal, "110160", "MultiModal"},
      {teRegistroPassagem, "310620", "RegistroPassagem"},
      {teRegistroPassagemBRId, "510620", "RegistroPassagemBRId"},
      {teEPECNFe, "110140", "EPECNFe"},
      {teRegistroCTe, "610600", "RegistroCTe"},
      {teRegistroPassagemNFeCancelado, "610501", "RegistroPassagemNFeCancelado"},
      {teRegistroPassagemNFeRFID, "610550", "RegistroPassagemNFeRFID"},
      {teCTeCancelado, "610601", "CTeCancelado"},
      {teMDFeCancelado, "610611", "MDFeCancelado"},
      {teVistoriaSuframa, "990900", "VistoriaSuframa"},
      {tePedProrrog1, "111500", "PedProrrog1"},
      {tePedProrrog2, "111501", "PedProrrog2"},
      {teCanPedProrrog1, "111502", "CanPedProrrog1"},
      {teCanPedProrrog2, "111503", "CanPedProrrog2"},
      {teEventoFiscoPP1, "411500", "EventoFiscoPP1"},
      {teEventoFiscoPP2, "411501", "EventoFiscoPP2"},
      {teEventoFiscoCPP1, "411502", "EventoFiscoCPP1"},
      {teEventoFiscoCPP2, "411503", "EventoFiscoCPP2"},
      {teRegistroPassagemNFe, "610500", "RegistroPassagemNFe"},
      {teConfInternalizacao, "990910", "ConfInternalizacao"},
      {teCTeAutorizado, "000000", "CTeAutorizado"},
      {teMDFeAutorizado, "610610", "MDFeAutorizado"},
      {tePrestDesacordo, "610110", "PrestDesacordo"},
      {teGTV, "110170", "GTV"},
      {teMDFeAutorizado2, "310610", "MDFeAutorizado2"},
      {teNaoEmbarque, "110115", "NaoEmbarque"},
      {teMDFeCancelado2, "310611", "MDFeCancelado2"},
      {teMDFeAutorizadoComCTe, "610614", "MDFeAutorizadoComCTe"},
      {teRegPasNfeProMDFe, "610510", "RegPasNfeProMDFe"},
      {teRegPasNfeProMDFeCte, "610514", "RegPasNfeProMDFeCte"},
      {teRegPasAutMDFeComCte, "610554", "RegPasAutMDFeComCte"},
      {teCancelamentoMDFeAutComCTe, "610615", "CancelamentoMDFeAutComCTe"},
      {teAverbacaoExportacao, "790700", "AverbacaoExportacao"},
      {teAutCteComplementar, "240130", "AutCteComplementar"},
      {teCancCteComplementar, "240131", "CancCteComplementar"},
      {teCTeSubstituicao, "240140", "CTeSubstituicao"},
      {teCTeAnulacao, "240150", "CTeAnulacao"},
      {teLiberacaoEPEC, "240160", "LiberacaoEPEC"},
      {teLiberacaoPrazoCanc, "240170", "LiberacaoPrazoCanc"},
      {teAutorizadoRedespacho, "440130", "AutorizadoRedespacho"},
      {teautorizadoRedespIntermed, "440140", "AutorizadoRedespIntermed"},
      {teAutorizadoSubcontratacao, "440150", "AutorizadoSubcontratacao"},
      {teautorizadoServMultimodal, "440160", "AutorizadoServMultimodal"},
      // Shares "110112" with teEncerramento; its short name is not its value name.
      {teCancSubst, "110112", "CancelamentoPorSubstituicao"},
      {teAlteracaoPoltrona, "110116", "AlteracaoPoltrona"},
      // The last three have no short name; teInclusaoDFe shares "110115" with teNaoEmbarque.
      {teComprEntrega, "110180", ""},
      {teCancComprEntrega, "110181", ""},
      {teInclusaoDFe, "110115", ""}};
  // Pins the number of rows, so a row dropped from the end of the list is noticed; the ordinal
  // check in the loop could not see that. ASSERT stops here because a list of the wrong length
  // makes the row checks pointless.
  ASSERT_EQ(std::size(linhas), 58u);
  for (std::size_t i = 0; i < std::size(linhas); ++i) {
    const auto& l = linhas[i];
    SCOPED_TRACE(i);
    // Ties each row's position to the enumerator's ordinal: teCCe is row 1 and must have value 1.
    // A value inserted in the middle of the enumeration shifts the later ones and fails from that
    // row on, so a new type needs its row at the matching place.
    EXPECT_EQ(static_cast<std::size_t>(l.valor), i);
    EXPECT_EQ(TpEventoToCodigo(l.valor), l.codigo);
    EXPECT_EQ(TpEventoToNome(l.valor), l.nome);
  }
}

// A parser of one family, as the family's own code table would give it.
TkdwTpEvento ParserTeste(std::string_view code, bool& ok) {
  // The unmapped value is the first row. The dispatch test relies on this table when it expects
  // teNaoMapeado for the unknown code "999999".
  static constexpr CodePair<TkdwTpEvento> tabela[] = {
      {"-99999", teNaoMapeado}, {"110110", teCCe}, {"110111", teCancelamento}};
  return FindValueByCode(code, tabela, ok);
}

// Gives the same codes another meaning, to tell which parser ran.
TkdwTpEvento OutroParser(std::string_view, bool& ok) {
  // Accepts whatever code it is given, so a result of teGTV can only mean that this parser was
  // chosen and not ParserTeste, whose table has no teGTV.
  ok = true;
  return teGTV;
}

// Counts calls of ParserContador. A parser is registered as a plain function and has no object to
// keep state in, so the counter is at namespace scope and the test that uses it must zero it
// first.
int chamadas = 0;
TkdwTpEvento ParserContador(std::string_view, bool& ok) {
  ++chamadas;
  ok = true;
  return teCCe;
}

// The registry outlives each test. Clearing it in SetUp drops whatever an earlier test or start-up
// code registered, and clearing it in TearDown keeps the stub parsers from answering in tests that
// run later in the same process.
class CodigosEventosRegistro : public ::testing::Test {
 protected:
  void SetUp() override { ResetEventParserRegistry(); }
  void TearDown() override { ResetEventParserRegistry(); }
};

TEST_F(CodigosEventosRegistro, DispatchesByFamilyNameIgnoringCase) {
  RegisterEventKindParser(ParserTeste, "NFe");
  // An ASSERT, because the next line indexes the first entry and must not run on an empty list.
  ASSERT_EQ(GetEventParserRegistry().Entries().size(), 1u);
  // The family name is stored in upper case: "NFe" was registered and "NFE" is kept. That is the
  // form to expect when reading the entries directly.
  EXPECT_EQ(GetEventParserRegistry().Entries()[0].NomeDFe, "NFE");

  for (std::string_view familia : {"NFe", "nfe", "NFE"}) {
    SCOPED_TRACE(std::string(familia));
    bool ok = false;
    EXPECT_EQ(CodigoToTpEventoDFe("110111", familia, ok), teCancelamento);
    EXPECT_TRUE(ok);
  }

  // The family is known here but the code is not in its table, so the failure comes from the
  // parser itself and has to travel back through the registry into ok.
  bool ok = true;
  EXPECT_EQ(CodigoToTpEventoDFe("999999", "NFe", ok), teNaoMapeado);
  EXPECT_FALSE(ok);
}

TEST_F(CodigosEventosRegistro, FamilyWithoutParserGivesNaoMapeadoWithoutReadingTheCode) {
  chamadas = 0;
  // This parser would answer teCCe with ok set to true. If a lookup for "CTe" fell back to the
  // "NFe" entry, the value, the flag and the counter would all give it away.
  RegisterEventKindParser(ParserContador, "NFe");
  bool ok = true;
  EXPECT_EQ(CodigoToTpEventoDFe("110111", "CTe", ok), teNaoMapeado);
  EXPECT_FALSE(ok);
  EXPECT_EQ(chamadas, 0);

  // Empty registry: same answer.
  ResetEventParserRegistry();
  // The previous call left ok at false, so it is raised again; otherwise the check below would
  // pass even if the flag were never written.
  ok = true;
  EXPECT_EQ(CodigoToTpEventoDFe("110111", "NFe", ok), teNaoMapeado);
  EXPECT_FALSE(ok);
}

TEST_F(CodigosEventosRegistro, FirstRegistrationOfAFamilyStays) {
  RegisterEventKindParser(ParserTeste, "NFe");
  // "nfe" is the same family as "NFe" once case is ignored, so this registration is ignored rather
  // than replacing the first. "CTe" below is a new family and gets its own entry, which gives two
  // entries from three calls.
  RegisterEventKindParser(OutroParser, "nfe");
  RegisterEventKindParser(OutroParser, "CTe");
  ASSERT_EQ(GetEventParserRegistry().Entries().size(), 2u);
  EXPECT_EQ(GetEventParserRegistry().Entries()[1].NomeDFe, "CTE");

  bool ok = false;
  // "110110" separates the two parsers: ParserTeste maps it to teCCe, while OutroParser would give
  // teGTV.
  EXPECT_EQ(CodigoToTpEventoDFe("110110", "NFe", ok), teCCe);
  EXPECT_TRUE(ok);
  EXPECT_EQ(CodigoToTpEventoDFe("110110", "CTe", ok), teGTV);
}

TEST_F(CodigosEventosRegistro, ALocalRegistryIsIndependentOfTheProcessOne) {
  EventParserRegistry local;
  local.Register(ParserTeste, "bpe");
  bool ok = false;
  EXPECT_EQ(local.Parse("110111", "BPe", ok), teCancelamento);
  EXPECT_TRUE(ok);
  // Registering in the local object must leave the process-wide registry empty, as the fixture's
  // SetUp left it.
  EXPECT_TRUE(GetEventParserRegistry().Entries().empty());
}

TEST(CodigosEventos, NomeToSchemaDFeTakesTheStemBeforeTheVersion) {
  struct Caso {
    std::string_view schema;
    TSchemaDFe valor;
  };
  // Each name is cut before the version part and given the prefix "sch" if it lacks it, then
  // looked up: "procNFe_v4.00.xsd" becomes "procNFe", then "schprocNFe".
  const Caso casos[] = {{"resNFe_v1.01.xsd", schresNFe},
                        {"resEvento_v1.01.xsd", schresEvento},
                        {"procNFe_v4.00.xsd", schprocNFe},
                        {"procEventoNFe_v1.00.xsd", schprocEventoNFe},
                        {"resCTe_v1.00.xsd", schresCTe},
                        {"procCTe_v3.00.xsd", schprocCTe},
                        {"procCTeOS_v3.00.xsd", schprocCTeOS},
                        {"procEventoCTe_v3.00.xsd", schprocEventoCTe},
                        {"resMDFe_v1.00.xsd", schresMDFe},
                        {"procMDFe_v3.00.xsd", schprocMDFe},
                        {"procEventoMDFe_v3.00.xsd", schprocEventoMDFe},
                        {"resBPe_v1.00.xsd", schresBPe},
                        {"procBPe_v1.00.xsd", schprocBPe},
                        {"procEventoBPe_v1.00.xsd", schprocEventoBPe},
                        // Already prefixed, no version part.
                        {"schprocNFe", schprocNFe},
                        // The lookup ignores case once the prefix is in place.
                        {"PROCNFE_v4.00.xsd", schprocNFe},
                        {"schRESnfe", schresNFe}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.schema));
    EXPECT_EQ(NomeToSchemaDFe(c.schema), c.valor);
  }
}

TEST(CodigosEventos, NomeToSchemaDFeRefusesUnknownNames) {
  struct Caso {
    std::string_view schema;
    const char* mensagem;
  };
  const Caso casos[] = {// The prefix test counts case, so "schSCHprocNFe" is what is looked up.
                        {"SCHprocNFe", "\"schSCHprocNFe\" não é um valor TSchemaDFe válido."},
                        {"resXYZ_v1.00.xsd", "\"schresXYZ\" não é um valor TSchemaDFe válido."},
                        {"", "\"sch\" não é um valor TSchemaDFe válido."},
                        {"_v1.00.xsd", "\"sch\" não é um valor TSchemaDFe válido."}};
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.schema));
    // The call is wrapped in a lambda because ThrowsMessage needs something it can invoke itself.
    // StrEq compares the whole message, so the text quoted in it shows the name after cutting and
    // prefixing: an empty input is reported as "sch".
    EXPECT_THAT([&] { NomeToSchemaDFe(c.schema); },
                ThrowsMessage<std::runtime_error>(StrEq(c.mensagem)));
  }
  // A plain exception, not one of the document layers' classes (EZeltNFeException derives
  // from EZeltDFeException).
  try {
    // The handler for EZeltDFeException stands before the general one because handlers are tried
    // in order; a broader handler placed first would also take exceptions derived from it.
    NomeToSchemaDFe("resXYZ");
    ADD_FAILURE() << "no exception";
  } catch (const EZeltDFeException&) {
    ADD_FAILURE() << "EZeltDFeException";
  } catch (const std::runtime_error&) {
  }
}

TEST(CodigosEventos, SmallTablesRoundTrip) {
  // Rows follow the ordinals while the codes have gaps: "3" is followed by "5", and "6" by "9". An
  // ordinal can therefore not be turned into a code by arithmetic.
  const std::pair<TkdwTipoAutor, std::string_view> autores[] = {{taEmpresaEmitente, "1"},
                                                                {taEmpresaDestinataria, "2"},
                                                                {taEmpresa, "3"},
                                                                {taFisco, "5"},
                                                                {taRFB, "6"},
                                                                {taOutros, "9"}};
  for (std::size_t i = 0; i < std::size(autores); ++i) {
    const auto& [valor, codigo] = autores[i];
    SCOPED_TRACE(std::string(codigo));
    EXPECT_EQ(static_cast<std::size_t>(valor), i);
    EXPECT_EQ(TipoAutorToCodigo(valor), codigo);
    bool ok = false;
    EXPECT_EQ(CodigoToTipoAutor(codigo, ok), valor);
    EXPECT_TRUE(ok);
  }

  const std::pair<TkdwIndOperacao, std::string_view> operacoes[] = {
      {ioConsultaCSC, "1"}, {ioNovoCSC, "2"}, {ioRevogaCSC, "3"}};
  for (std::size_t i = 0; i < std::size(operacoes); ++i) {
    const auto& [valor, codigo] = operacoes[i];
    SCOPED_TRACE(std::string(codigo));
    EXPECT_EQ(static_cast<std::size_t>(valor), i);
    EXPECT_EQ(IndOperacaoToCodigo(valor), codigo);
    bool ok = false;
    EXPECT_EQ(CodigoToIndOperacao(codigo, ok), valor);
    EXPECT_TRUE(ok);
  }

  // Decoding only.
  const std::pair<std::string_view, TSituacaoDFe> situacoes[] = {
      {"1", snAutorizado}, {"2", snDenegado}, {"3", snCancelado}, {"4", snEncerrado}};
  for (std::size_t i = 0; i < std::size(situacoes); ++i) {
    const auto& [codigo, valor] = situacoes[i];
    SCOPED_TRACE(std::string(codigo));
    EXPECT_EQ(static_cast<std::size_t>(valor), i);
    bool ok = false;
    EXPECT_EQ(CodigoToSituacaoDFe(codigo, ok), valor);
    EXPECT_TRUE(ok);
  }

  // These codes have two digits, and the leading zero is part of the code.
  const std::pair<std::string_view, TkdwteModal> modais[] = {
      {"01", mdRodoviario},  {"02", mdAereo},      {"03", mdAquaviario},
      {"04", mdFerroviario}, {"05", mdDutoviario}, {"06", mdMultimodal}};
  for (std::size_t i = 0; i < std::size(modais); ++i) {
    const auto& [codigo, valor] = modais[i];
    SCOPED_TRACE(std::string(codigo));
    EXPECT_EQ(static_cast<std::size_t>(valor), i);
    bool ok = false;
    EXPECT_EQ(CodigoToModal(codigo, ok), valor);
    EXPECT_TRUE(ok);
  }
}

TEST(CodigosEventos, SmallTablesMissToTheirFirstValue) {
  // On a miss these decoders return the first value of their table, which is also a valid result,
  // so only ok tells a miss from a real match. The flag is raised before each call to prove that
  // it is cleared.
  bool ok = true;
  EXPECT_EQ(CodigoToSituacaoDFe("5", ok), snAutorizado);
  EXPECT_FALSE(ok);
  ok = true;
  // "6" misses although "06" is mdMultimodal: the text is compared as it stands, not read as a
  // number.
  EXPECT_EQ(CodigoToModal("6", ok), mdRodoviario);
  EXPECT_FALSE(ok);
  ok = true;
  // "4" falls in the gap between taEmpresa "3" and taFisco "5".
  EXPECT_EQ(CodigoToTipoAutor("4", ok), taEmpresaEmitente);
  EXPECT_FALSE(ok);
  ok = true;
  EXPECT_EQ(CodigoToIndOperacao("0", ok), ioConsultaCSC);
  EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace jox
