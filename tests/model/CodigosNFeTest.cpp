/*
 * Checks the NF-e tables: service names and schemas, document versions, vehicle and freight texts,
 * and event codes. Tables whose codes are unique are checked in both directions; those where
 * several values share a text, or that have no decoder here, are checked one way. Some lookups
 * build on each other, so a service name leads to a request kind, then to a schema, then to a
 * schema name. The last test joins this module to the shared event registry: it registers the NF-e
 * parser and decodes through the registry, which it must empty before and after because that state
 * belongs to the whole process.
 */
#include "model/CodigosNFe.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/model/CodigosTestUtil.h"

namespace jox {
namespace {

using test::ConfereFalha;
using test::ConfereIdaEVolta;
using test::ConfereTextos;
using test::Par;

TEST(CodigosNFe, LayOutServicoIdaEVolta) {
  // LayNFeCCe and LayNFeEvento are left out on purpose: they encode to "RecepcaoEvento", which
  // decodes to LayNFeEventoAN, so they could not make the trip back.
  const Par<TLayOut> pares[] = {{LayNfeRecepcao, "NfeRecepcao"},
                                {LayNfeRetRecepcao, "NfeRetRecepcao"},
                                {LayNfeCancelamento, "NfeCancelamento"},
                                {LayNfeInutilizacao, "NfeInutilizacao"},
                                {LayNfeConsulta, "NfeConsultaProtocolo"},
                                {LayNfeStatusServico, "NfeStatusServico"},
                                {LayNfeCadastro, "NfeConsultaCadastro"},
                                {LayNFeEventoAN, "RecepcaoEvento"},
                                {LayNFeConsNFeDest, "NfeConsultaDest"},
                                {LayNFeDownloadNFe, "NfeDownloadNF"},
                                {LayNfeAutorizacao, "NfeAutorizacao"},
                                {LayNfeRetAutorizacao, "NfeRetAutorizacao"},
                                {LayAdministrarCSCNFCe, "AdministrarCSCNFCe"},
                                {LayDistDFeInt, "NFeDistribuicaoDFe"},
                                {LayNFCeEPEC, "EventoEPEC"}};
  ConfereIdaEVolta(pares, LayOutToServico, ServicoToLayOut);

  // Three kinds share the event service; the name decodes to the last of them.
  EXPECT_EQ(LayOutToServico(LayNFeCCe), "RecepcaoEvento");
  // Together with the row for LayNFeEventoAN above, this makes three kinds with one name. Code
  // that turns a kind into a service name and back gets LayNFeEventoAN for each of them.
  EXPECT_EQ(LayOutToServico(LayNFeEvento), "RecepcaoEvento");

  bool ok = false;
  // Letter case is ignored when a service name is looked up.
  EXPECT_EQ(ServicoToLayOut("nfeautorizacao", ok), LayNfeAutorizacao);
  EXPECT_TRUE(ok);
  // "NfeConsulta" is only the beginning of "NfeConsultaProtocolo", "NfeConsultaCadastro" and
  // "NfeConsultaDest". Whole names are compared, so it must miss, and a miss gives the first kind,
  // LayNfeRecepcao.
  ConfereFalha(ServicoToLayOut, "NfeConsulta", LayNfeRecepcao);
  ConfereFalha(ServicoToLayOut, "", LayNfeRecepcao);
}

TEST(CodigosNFe, LayOutToSchemaNFe) {
  // The mapping joins kinds: LayNfeRecepcao and LayNfeAutorizacao share schNfe, and the three
  // event kinds share schenvEvento. A kind can therefore not be recovered from its schema.
  const std::pair<TLayOut, TSchemaNFe> casos[] = {
      {LayNfeRecepcao, schNfe},
      {LayNfeRetRecepcao, schconsReciNFe},
      {LayNfeCancelamento, schcancNFe},
      {LayNfeInutilizacao, schInutNFe},
      {LayNfeConsulta, schconsSitNFe},
      {LayNfeStatusServico, schconsStatServ},
      {LayNfeCadastro, schconsCad},
      {LayNFeCCe, schenvEvento},
      {LayNFeEvento, schenvEvento},
      {LayNFeEventoAN, schenvEvento},
      {LayNFeConsNFeDest, schconsNFeDest},
      {LayNFeDownloadNFe, schdownloadNFe},
      {LayNfeAutorizacao, schNfe},
      {LayNfeRetAutorizacao, schretEnviNFe},
      {LayAdministrarCSCNFCe, schadmCscNFCe},
      {LayDistDFeInt, schdistDFeInt},
      {LayNFCeEPEC, scheventoEPEC},
      // An ordinal past the last kind (still inside the enumeration's range of bits).
      {static_cast<TLayOut>(20), schErro}};
  for (const auto& [layOut, schema] : casos) {
    SCOPED_TRACE(static_cast<int>(layOut));
    // A number with no kind gives schErro rather than an exception, so callers see the failure as
    // a value.
    EXPECT_EQ(LayOutToSchemaNFe(layOut), schema);
  }
}

TEST(CodigosNFe, SchemaNFeToNomeTiraOPrefixo) {
  // Only the leading "sch" goes; the case of what remains is kept as declared, which is why
  // "InutNFe" starts with a capital and "consReciNFe" does not. Changing the spelling of an
  // enumerator here means changing the name it yields.
  const Par<TSchemaNFe> nomes[] = {{schErro, "Erro"},
                                   {schNfe, "Nfe"},
                                   {schcancNFe, "cancNFe"},
                                   {schInutNFe, "InutNFe"},
                                   {schEnvCCe, "EnvCCe"},
                                   {schEnvEventoCancNFe, "EnvEventoCancNFe"},
                                   {schEnvConfRecebto, "EnvConfRecebto"},
                                   {schEnvEPEC, "EnvEPEC"},
                                   {schconsReciNFe, "consReciNFe"},
                                   {schconsSitNFe, "consSitNFe"},
                                   {schconsStatServ, "consStatServ"},
                                   {schconsCad, "consCad"},
                                   {schenvEvento, "envEvento"},
                                   {schconsNFeDest, "consNFeDest"},
                                   {schdownloadNFe, "downloadNFe"},
                                   {schretEnviNFe, "retEnviNFe"},
                                   {schadmCscNFCe, "admCscNFCe"},
                                   {schdistDFeInt, "distDFeInt"},
                                   {scheventoEPEC, "eventoEPEC"},
                                   {schCancSubst, "CancSubst"},
                                   {schPedProrrog1, "PedProrrog1"},
                                   {schPedProrrog2, "PedProrrog2"},
                                   {schCanPedProrrog1, "CanPedProrrog1"},
                                   {schCanPedProrrog2, "CanPedProrrog2"},
                                   {schManifDestConfirmacao, "ManifDestConfirmacao"},
                                   {schManifDestCiencia, "ManifDestCiencia"},
                                   {schManifDestDesconhecimento, "ManifDestDesconhecimento"},
                                   {schManifDestOperNaoRealizada, "ManifDestOperNaoRealizada"}};
  // Fixes the number of rows at compile time. A schema added to the list needs this count raised
  // as well, and a row lost by accident stops the build.
  static_assert(std::size(nomes) == 28);
  ConfereTextos(nomes, SchemaNFeToNome);
}

// The component names a service's schema by chaining the three lookups.
TEST(CodigosNFe, NomeDoSchemaDeUmServico) {
  // The flag must be tested before going on. An unknown service decodes to LayNfeRecepcao, which
  // would lead to schNfe and the name "Nfe", a plausible but wrong answer; the lambda returns
  // empty text instead.
  const auto nomeSchema = [](std::string_view servico) {
    bool ok = false;
    const TLayOut layOut = ServicoToLayOut(servico, ok);
    return ok ? SchemaNFeToNome(LayOutToSchemaNFe(layOut)) : std::string();
  };
  // The steps are "NfeRetAutorizacao", LayNfeRetAutorizacao, schretEnviNFe, and "retEnviNFe" once
  // the prefix is cut.
  EXPECT_EQ(nomeSchema("NfeRetAutorizacao"), "retEnviNFe");
  // That this name stands for three kinds does no harm here: it decodes to LayNFeEventoAN, but all
  // three lead to schenvEvento.
  EXPECT_EQ(nomeSchema("RecepcaoEvento"), "envEvento");
  EXPECT_EQ(nomeSchema("NfeAutorizacao"), "Nfe");
  EXPECT_EQ(nomeSchema("NFeDistribuicaoDFe"), "distDFeInt");
}

TEST(CodigosNFe, SchemaEventoToNomeSchema) {
  // A stem is the letter "e" followed by the event code, so schCancSubst gives "e110112", and
  // "110112" is the code the NF-e parser at the end of these tests reads as teCancSubst.
  const Par<TSchemaNFe> stems[] = {{schEnvCCe, "e110110"},
                                   {schcancNFe, "e110111"},
                                   {schCancSubst, "e110112"},
                                   {schEnvEPEC, "e110140"},
                                   {schPedProrrog1, "e111500"},
                                   {schPedProrrog2, "e111501"},
                                   {schCanPedProrrog1, "e111502"},
                                   {schCanPedProrrog2, "e111503"},
                                   {schManifDestConfirmacao, "e210200"},
                                   {schManifDestCiencia, "e210210"},
                                   {schManifDestDesconhecimento, "e210220"},
                                   {schManifDestOperNaoRealizada, "e210240"},
                                   // Schemas of no event have no stem.
                                   {schNfe, ""},
                                   {schErro, ""},
                                   {schenvEvento, ""},
                                   {schEnvEventoCancNFe, ""}};
  // Checked one way only: four of the rows give the same empty text, so no decoder could bring the
  // values back.
  ConfereTextos(stems, SchemaEventoToNomeSchema);
}

TEST(CodigosNFe, ModeloDF) {
  const Par<TkdwModeloDF> pares[] = {{moNFe, "55"}, {moNFCe, "65"}};
  ConfereIdaEVolta(pares, ModeloDFToCodigo, CodigoToModeloDF);
  // An unknown model falls back to moNFe, the first row, so a caller that ignores the flag would
  // treat the document as an NF-e.
  ConfereFalha(CodigoToModeloDF, "57", moNFe);
  EXPECT_EQ(ModeloDFToPrefixo(moNFe), "NFe");
  EXPECT_EQ(ModeloDFToPrefixo(moNFCe), "NFCe");
}

TEST(CodigosNFe, VersaoDF) {
  // Texts keep two decimals, "3.10" and not "3.1". The number form below drops that difference.
  const Par<TkdwVersaoDF> codigos[] = {
      {ve200, "2.00"}, {ve300, "3.00"}, {ve310, "3.10"}, {ve400, "4.00"}};
  ConfereTextos(codigos, VersaoDFToCodigo);
  EXPECT_DOUBLE_EQ(VersaoDFToNumero(ve200), 2.0);
  EXPECT_DOUBLE_EQ(VersaoDFToNumero(ve300), 3.0);
  // 3.1 has no exact binary form, so the comparison allows for rounding in the last places instead
  // of asking for equal bits.
  EXPECT_DOUBLE_EQ(VersaoDFToNumero(ve310), 3.1);
  EXPECT_DOUBLE_EQ(VersaoDFToNumero(ve400), 4.0);
}

TEST(CodigosNFe, NumeroToVersaoDFPorFaixas) {
  // The number is placed in a range and not matched: below 3 gives ve200, from 3 to below 3.10
  // gives ve300, from 3.10 to below 4 gives ve310, and from 4 upward gives ve400. So 3.09 is still
  // ve300, 3.99 still ve310, and zero and negative numbers end in the lowest range.
  const std::pair<double, TkdwVersaoDF> casos[] = {
      {0, ve200},   {-1, ve200},   {2.99, ve200}, {3, ve300},    {3.09, ve300}, {3.10, ve310},
      {3.1, ve310}, {3.99, ve310}, {4, ve400},    {4.01, ve400}, {10, ve400}};
  for (const auto& [numero, versao] : casos) {
    SCOPED_TRACE(numero);
    bool ok = false;
    EXPECT_EQ(NumeroToVersaoDF(numero, ok), versao);
    // No number in the list is refused, not even -1 or 10, so ok says nothing about whether the
    // version really exists.
    EXPECT_TRUE(ok);
  }
  // Every version's own number maps back to it.
  for (TkdwVersaoDF v : {ve200, ve300, ve310, ve400}) {
    bool ok = false;
    // The trip back is delicate for ve310: its number must not fall below the 3.10 limit by a
    // rounding error, or it would be read as ve300.
    EXPECT_EQ(NumeroToVersaoDF(VersaoDFToNumero(v), ok), v);
  }
}

TEST(CodigosNFe, VersaoQrCode) {
  // The number form is the same digit as the text: veqr200 gives "2" and 2, not 200.
  const Par<TkdwVersaoQrCode> codigos[] = {{veqr000, "0"}, {veqr100, "1"}, {veqr200, "2"}};
  ConfereTextos(codigos, VersaoQrCodeToCodigo);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToNumero(veqr000), 0);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToNumero(veqr100), 1);
  EXPECT_DOUBLE_EQ(VersaoQrCodeToNumero(veqr200), 2);
}

TEST(CodigosNFe, FinalidadeNFe) {
  const Par<TkdwFinalidadeNFe> pares[] = {
      {fnNormal, "1"}, {fnComplementar, "2"}, {fnAjuste, "3"}, {fnDevolucao, "4"}};
  ConfereIdaEVolta(pares, FinalidadeNFeToCodigo, CodigoToFinalidadeNFe);
  // The codes start at "1", so "0" misses and gives the first value, fnNormal. The empty text
  // below misses in the same way, since this table has no empty code.
  ConfereFalha(CodigoToFinalidadeNFe, "0", fnNormal);
  ConfereFalha(CodigoToFinalidadeNFe, "", fnNormal);
}

TEST(CodigosNFe, TipoOperacao) {
  // toOutros has code "0" but stands last, so the rows are not in numeric order and the position
  // says nothing about the code.
  const Par<TkdwTipoOperacao> pares[] = {{toVendaConcessionaria, "1"},
                                         {toFaturamentoDireto, "2"},
                                         {toVendaDireta, "3"},
                                         {toOutros, "0"}};
  ConfereIdaEVolta(pares, TipoOperacaoToCodigo, CodigoToTipoOperacao);
  // A miss gives the first row, toVendaConcessionaria, and not toOutros as the name might suggest.
  // A caller that wants unknown codes treated as toOutros must test the flag and do so itself.
  ConfereFalha(CodigoToTipoOperacao, "4", toVendaConcessionaria);
  // Each text repeats the code before a hyphen, so the digit must stay in step with the code table
  // above: toOutros is "0" there and "0-OUTROS" here.
  const Par<TkdwTipoOperacao> textos[] = {{toVendaConcessionaria, "1-VENDA CONCESSIONÁRIA"},
                                          {toFaturamentoDireto, "2-FAT. DIRETO CONS. FINAL"},
                                          {toVendaDireta, "3-VENDA DIRETA"},
                                          {toOutros, "0-OUTROS"}};
  ConfereTextos(textos, TipoOperacaoToDescricao);
}

TEST(CodigosNFe, CondicaoVeiculo) {
  const Par<TkdwCondicaoVeiculo> pares[] = {
      {cvAcabado, "1"}, {cvInacabado, "2"}, {cvSemiAcabado, "3"}};
  ConfereIdaEVolta(pares, CondicaoVeiculoToCodigo, CodigoToCondicaoVeiculo);
  // "0" is below the first code and gives cvAcabado, a real condition, so the flag has to be read.
  ConfereFalha(CodigoToCondicaoVeiculo, "0", cvAcabado);
  const Par<TkdwCondicaoVeiculo> textos[] = {
      {cvAcabado, "1-ACABADO"}, {cvInacabado, "2-INACABADO"}, {cvSemiAcabado, "3-SEMI-ACABADO"}};
  ConfereTextos(textos, CondicaoVeiculoToDescricao);
}

TEST(CodigosNFe, TipoArma) {
  // Here "0" is a valid code, unlike in the vehicle condition table, so the miss below is tested
  // with "2".
  const Par<TkdwTipoArma> pares[] = {{taUsoPermitido, "0"}, {taUsoRestrito, "1"}};
  ConfereIdaEVolta(pares, TipoArmaToCodigo, CodigoToTipoArma);
  ConfereFalha(CodigoToTipoArma, "2", taUsoPermitido);
  const Par<TkdwTipoArma> textos[] = {{taUsoPermitido, "0-USO PERMITIDO"},
                                      {taUsoRestrito, "1-USO RESTRITO"}};
  ConfereTextos(textos, TipoArmaToDescricao);
}

TEST(CodigosNFe, IndEscala) {
  // The empty text is a code and decodes to ieNenhum with ok true. Absent and unknown are
  // therefore different results in this table.
  const Par<TkdwIndEscala> pares[] = {{ieRelevante, "S"}, {ieNaoRelevante, "N"}, {ieNenhum, ""}};
  ConfereIdaEVolta(pares, IndEscalaToCodigo, CodigoToIndEscala);
  bool ok = false;
  EXPECT_EQ(CodigoToIndEscala("n", ok), ieNaoRelevante);
  EXPECT_TRUE(ok);
  // An unknown letter gives ieRelevante, the same value as "S", so ignoring the flag would turn a
  // bad field into a positive statement.
  ConfereFalha(CodigoToIndEscala, "X", ieRelevante);
}

TEST(CodigosNFe, ModalidadeFrete) {
  // The codes jump from "4" to "9". The miss below uses "5", the first number in that gap.
  const Par<TkdwModalidadeFrete> pares[] = {
      {mfContaEmitente, "0"},    {mfContaDestinatario, "1"},   {mfContaTerceiros, "2"},
      {mfProprioRemetente, "3"}, {mfProprioDestinatario, "4"}, {mfSemFrete, "9"}};
  ConfereIdaEVolta(pares, ModalidadeFreteToCodigo, CodigoToModalidadeFrete);
  ConfereFalha(CodigoToModalidadeFrete, "5", mfContaEmitente);
}

TEST(CodigosNFe, ModalidadeFreteToDescricaoPorVersao) {
  struct Caso {
    TkdwModalidadeFrete valor;
    std::string_view ate310;
    std::string_view v400;
  };
  // Only the first two rows change with the version: code "0" reads "EMITENTE" up to 3.10 and
  // "REMETENTE" in 4.00, and code "1" changes from "DEST/REM" to "DESTINATARIO". The other rows
  // repeat one text in both columns, so a change meant for one version would show up in the other.
  const Caso casos[] = {{mfContaEmitente, "0 - EMITENTE", "0 - REMETENTE"},
                        {mfContaDestinatario, "1 - DEST/REM", "1 - DESTINATARIO"},
                        {mfContaTerceiros, "2 - TERCEIROS", "2 - TERCEIROS"},
                        {mfProprioRemetente, "3 - PROP/REMT", "3 - PROP/REMT"},
                        {mfProprioDestinatario, "4 - PROP/DEST", "4 - PROP/DEST"},
                        {mfSemFrete, "9 - SEM FRETE", "9 - SEM FRETE"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(static_cast<int>(c.valor));
    // Three versions are held to the older text, which puts the switch between ve310 and ve400.
    EXPECT_EQ(ModalidadeFreteToDescricao(c.valor, ve200), c.ate310);
    EXPECT_EQ(ModalidadeFreteToDescricao(c.valor, ve300), c.ate310);
    EXPECT_EQ(ModalidadeFreteToDescricao(c.valor, ve310), c.ate310);
    EXPECT_EQ(ModalidadeFreteToDescricao(c.valor, ve400), c.v400);
  }
}

TEST(CodigosNFe, VeiculoRestricaoEspecieETipo) {
  struct Caso {
    // A pointer to the function under test lets one table serve three functions with the same
    // signature. The colour and fuel functions take text instead of a number and need a table of
    // their own.
    std::string (*descricao)(int);
    int numero;
    std::string_view texto;
  };
  // A hit and a miss are formatted differently. For a kind of vehicle, 1 gives "01-PASSAGEIRO"
  // with two digits and a hyphen, while 8 gives "8NÃO DEFINIDA" with the bare number and no
  // separator. Restriction codes are not padded even on a hit, as in "0-NÃO HÁ". The ending also
  // varies: "DEFINIDA" for the kind, "DEFINIDO" for the restriction and the type.
  const Caso casos[] = {{VeiculoRestricaoToDescricao, 0, "0-NÃO HÁ"},
                        {VeiculoRestricaoToDescricao, 1, "1-ALIENAÇÃO FIDUCIÁRIA"},
                        {VeiculoRestricaoToDescricao, 2, "2-RESERVA DE DOMICÍLIO"},
                        {VeiculoRestricaoToDescricao, 3, "3-RESERVA DE DOMÍNIO"},
                        {VeiculoRestricaoToDescricao, 4, "4-PENHOR DE VEÍCULOS"},
                        {VeiculoRestricaoToDescricao, 9, "9-OUTRAS"},
                        {VeiculoRestricaoToDescricao, 5, "5NÃO DEFINIDO"},
                        {VeiculoRestricaoToDescricao, -1, "-1NÃO DEFINIDO"},
                        {VeiculoEspecieToDescricao, 1, "01-PASSAGEIRO"},
                        {VeiculoEspecieToDescricao, 2, "02-CARGA"},
                        {VeiculoEspecieToDescricao, 3, "03-MISTO"},
                        {VeiculoEspecieToDescricao, 4, "04-CORRIDA"},
                        {VeiculoEspecieToDescricao, 5, "05-TRAÇÃO"},
                        {VeiculoEspecieToDescricao, 6, "06-ESPECIAL"},
                        {VeiculoEspecieToDescricao, 7, "07-COLEÇÃO"},
                        {VeiculoEspecieToDescricao, 0, "0NÃO DEFINIDA"},
                        {VeiculoEspecieToDescricao, 8, "8NÃO DEFINIDA"},
                        {VeiculoTipoToDescricao, 1, "01-BICICLETA"},
                        {VeiculoTipoToDescricao, 2, "02-CICLOMOTOR"},
                        {VeiculoTipoToDescricao, 3, "03-MOTONETA"},
                        {VeiculoTipoToDescricao, 4, "04-MOTOCICLETA"},
                        {VeiculoTipoToDescricao, 5, "05-TRICICLO"},
                        {VeiculoTipoToDescricao, 6, "06-AUTOMÓVEL"},
                        {VeiculoTipoToDescricao, 7, "07-MICROONIBUS"},
                        {VeiculoTipoToDescricao, 8, "08-ONIBUS"},
                        {VeiculoTipoToDescricao, 9, "09-BONDE"},
                        {VeiculoTipoToDescricao, 10, "10-REBOQUE"},
                        {VeiculoTipoToDescricao, 11, "11-SEMI-REBOQUE"},
                        {VeiculoTipoToDescricao, 12, "12-CHARRETE"},
                        {VeiculoTipoToDescricao, 13, "13-CAMIONETA"},
                        {VeiculoTipoToDescricao, 14, "14-CAMINHÃO"},
                        {VeiculoTipoToDescricao, 15, "15-CARROÇA"},
                        {VeiculoTipoToDescricao, 16, "16-CARRO DE MÃO"},
                        {VeiculoTipoToDescricao, 17, "17-CAMINHÃO TRATOR"},
                        {VeiculoTipoToDescricao, 18, "18-TRATOR DE RODAS"},
                        {VeiculoTipoToDescricao, 19, "19-TRATOR DE ESTEIRAS"},
                        {VeiculoTipoToDescricao, 20, "20-TRATOR MISTO"},
                        {VeiculoTipoToDescricao, 21, "21-QUADRICICLO"},
                        {VeiculoTipoToDescricao, 22, "22-CHASSI/PLATAFORMA"},
                        {VeiculoTipoToDescricao, 23, "23-CAMINHONETE"},
                        {VeiculoTipoToDescricao, 24, "24-SIDE-CAR"},
                        {VeiculoTipoToDescricao, 25, "25-UTILITÁRIO"},
                        {VeiculoTipoToDescricao, 26, "26-MOTOR-CASA"},
                        {VeiculoTipoToDescricao, 27, "27NÃO DEFINIDO"},
                        {VeiculoTipoToDescricao, 0, "0NÃO DEFINIDO"}};
  for (const auto& c : casos) {
    // The expected text already contains the number in nearly every form, so it identifies the
    // failing row better than the number, which recurs across the three functions.
    SCOPED_TRACE(std::string(c.texto));
    EXPECT_EQ(c.descricao(c.numero), c.texto);
  }
}

TEST(CodigosNFe, VeiculoCorECombustivelLidosComoNumero) {
  struct Caso {
    // The field arrives as text taken from the document and is turned into a number inside the
    // function, which is why "7" and "07" can give the same result.
    std::string (*descricao)(std::string_view);
    std::string_view campo;
    std::string_view texto;
  };
  // Hits are found by number, so "7" and "07" both give "07-GRENÁ". The misses cover text that is
  // no number ("XX"), a number without a row ("017", read as 17), an empty field, and eleven
  // digits, more than a 32-bit integer can hold; none of them may throw. The fuel texts are not
  // uniform in spacing or accents: "10-DIESEL / GNC" has spaces around the slash and
  // "14-DIESEL/GNV" has none.
  const Caso casos[] = {{VeiculoCorToDescricao, "1", "01-AMARELO"},
                        {VeiculoCorToDescricao, "2", "02-AZUL"},
                        {VeiculoCorToDescricao, "3", "03-BEGE"},
                        {VeiculoCorToDescricao, "4", "04-BRANCA"},
                        {VeiculoCorToDescricao, "5", "05-CINZA"},
                        {VeiculoCorToDescricao, "6", "06-DOURADA"},
                        {VeiculoCorToDescricao, "7", "07-GRENÁ"},
                        {VeiculoCorToDescricao, "07", "07-GRENÁ"},
                        {VeiculoCorToDescricao, "8", "08-LARANJA"},
                        {VeiculoCorToDescricao, "9", "09-MARROM"},
                        {VeiculoCorToDescricao, "10", "10-PRATA"},
                        {VeiculoCorToDescricao, "11", "11-PRETA"},
                        {VeiculoCorToDescricao, "12", "12-ROSA"},
                        {VeiculoCorToDescricao, "13", "13-ROXA"},
                        {VeiculoCorToDescricao, "14", "14-VERDE"},
                        {VeiculoCorToDescricao, "15", "15-VERMELHA"},
                        {VeiculoCorToDescricao, "16", "16-FANTASIA"},
                        // A miss repeats the field as given, not the number read from it.
                        {VeiculoCorToDescricao, "XX", "XXNÃO DEFINIDA"},
                        {VeiculoCorToDescricao, "017", "017NÃO DEFINIDA"},
                        {VeiculoCorToDescricao, "", "NÃO DEFINIDA"},
                        {VeiculoCorToDescricao, "99999999999", "99999999999NÃO DEFINIDA"},
                        {VeiculoCombustivelToDescricao, "1", "01-ÁLCOOL"},
                        {VeiculoCombustivelToDescricao, "2", "02-GASOLINA"},
                        {VeiculoCombustivelToDescricao, "3", "03-DIESEL"},
                        {VeiculoCombustivelToDescricao, "4", "04-GASOGÊNIO"},
                        {VeiculoCombustivelToDescricao, "5", "05-GÁS METANO"},
                        {VeiculoCombustivelToDescricao, "6", "06-ELETRICO/F INTERNA"},
                        {VeiculoCombustivelToDescricao, "7", "07-ELETRICO/F EXTERNA"},
                        {VeiculoCombustivelToDescricao, "8", "08-GASOLINA/GNC"},
                        {VeiculoCombustivelToDescricao, "9", "09-ÁLCOOL/GNC"},
                        {VeiculoCombustivelToDescricao, "10", "10-DIESEL / GNC"},
                        {VeiculoCombustivelToDescricao, "11", "11-VIDE CAMPO OBSERVAÇÃO"},
                        {VeiculoCombustivelToDescricao, "12", "12-ÁLCOOL/GNV"},
                        {VeiculoCombustivelToDescricao, "13", "13-GASOLINA/GNV"},
                        {VeiculoCombustivelToDescricao, "14", "14-DIESEL/GNV"},
                        {VeiculoCombustivelToDescricao, "15", "15-GÁS NATURAL VEICULAR"},
                        {VeiculoCombustivelToDescricao, "16", "16-ÁLCOOL/GASOLINA"},
                        {VeiculoCombustivelToDescricao, "17", "17-GASOLINA/ÁLCOOL/GNV"},
                        {VeiculoCombustivelToDescricao, "18", "18-GASOLINA/ELÉTRICO"},
                        {VeiculoCombustivelToDescricao, "02", "02-GASOLINA"},
                        {VeiculoCombustivelToDescricao, "19", "19NÃO DEFINIDO"},
                        {VeiculoCombustivelToDescricao, "0", "0NÃO DEFINIDO"},
                        {VeiculoCombustivelToDescricao, "G", "GNÃO DEFINIDO"}};
  for (const auto& c : casos) {
    // The trace shows the raw field, which on a miss is also the start of the expected text.
    SCOPED_TRACE(std::string(c.campo));
    EXPECT_EQ(c.descricao(c.campo), c.texto);
  }
}

TEST(CodigosNFe, VeiculoVINDistingueMaiusculas) {
  EXPECT_EQ(VeiculoVINToDescricao("R"), "R-REMARCADO");
  EXPECT_EQ(VeiculoVINToDescricao("N"), "N-NORMAL");
  // Only the exact capital letters count, in contrast to the code tables, where "n" is accepted
  // for "N". The answer for a miss also differs from that of the colour and fuel functions: it
  // does not repeat the field.
  EXPECT_EQ(VeiculoVINToDescricao("r"), "NÃO DEFINIDA");
  EXPECT_EQ(VeiculoVINToDescricao("n"), "NÃO DEFINIDA");
  // The whole field is compared, so a trailing space is enough to miss.
  EXPECT_EQ(VeiculoVINToDescricao("R "), "NÃO DEFINIDA");
  EXPECT_EQ(VeiculoVINToDescricao(""), "NÃO DEFINIDA");
}

TEST(CodigosNFe, CodigoToTpEventoNFe) {
  // Two codes show why events are decoded by family. "110112" is shared by teEncerramento and
  // teCancSubst in the general list, and the NF-e parser must settle on teCancSubst. The first row
  // is the unmapped value's own code, which counts as a match with ok true.
  const Par<TkdwTpEvento> pares[] = {{teNaoMapeado, "-99999"},
                                     {teCCe, "110110"},
                                     {teCancelamento, "110111"},
                                     {teCancSubst, "110112"},
                                     {teEPECNFe, "110140"},
                                     {tePedProrrog1, "111500"},
                                     {tePedProrrog2, "111501"},
                                     {teCanPedProrrog1, "111502"},
                                     {teCanPedProrrog2, "111503"},
                                     {teManifDestConfirmacao, "210200"},
                                     {teManifDestCiencia, "210210"},
                                     {teManifDestDesconhecimento, "210220"},
                                     {teManifDestOperNaoRealizada, "210240"},
                                     {teRegistroCTe, "610600"},
                                     {teMDFeAutorizadoComCTe, "610614"},
                                     {teAverbacaoExportacao, "790700"}};
  // Checked in one direction with a plain loop, since the subject is the parser of this family and
  // encoding belongs to the general event table.
  for (const auto& p : pares) {
    SCOPED_TRACE(std::string(p.codigo));
    bool ok = false;
    // For "-99999" the value is the same as after a miss, so the flag checked next is what proves
    // that the code was found.
    EXPECT_EQ(CodigoToTpEventoNFe(p.codigo, ok), p.valor);
    EXPECT_TRUE(ok);
  }
  // 110113 is the CT-e EPEC, not an NF-e event.
  ConfereFalha(CodigoToTpEventoNFe, "110113", teNaoMapeado);
  ConfereFalha(CodigoToTpEventoNFe, "", teNaoMapeado);
  // The leading space is not trimmed, so a valid code with a space before it still misses.
  ConfereFalha(CodigoToTpEventoNFe, " 110110", teNaoMapeado);
}

// The distribution reader decodes event codes through the registry, by document family.
TEST(CodigosNFe, ParserDeEventosRegistradoComoNFe) {
  // This is a plain TEST without a fixture to clear the registry, so it empties the shared state
  // itself, both here and at the end. An entry left by another test would spoil the first check
  // and the count of entries.
  ResetEventParserRegistry();
  bool ok = true;
  // With no parser registered, even a valid NF-e code is unmapped. The same call is repeated after
  // the registration and must then succeed, which shows that the registration makes the
  // difference.
  EXPECT_EQ(CodigoToTpEventoDFe("110112", "NFe", ok), teNaoMapeado);
  EXPECT_FALSE(ok);

  // Decoding NF-e events through the registry depends on this call having been made first.
  RegisterNFeEventKindParser();
  // Stops the test if the list is empty, because the next line reads its first entry.
  ASSERT_EQ(GetEventParserRegistry().Entries().size(), 1u);
  EXPECT_EQ(GetEventParserRegistry().Entries()[0].NomeDFe, "NFE");
  ok = false;
  EXPECT_EQ(CodigoToTpEventoDFe("110112", "NFe", ok), teCancSubst);
  EXPECT_TRUE(ok);
  // The family is given in lower case this time and must still reach the entry stored as "NFE".
  EXPECT_EQ(CodigoToTpEventoDFe("210210", "nfe", ok), teManifDestCiencia);
  EXPECT_TRUE(ok);
  // A miss of another sort than the first one: the family now has a parser, but that parser does
  // not know "110113". The value and the flag are the same in both cases, so a caller cannot tell
  // a missing parser from an unknown code.
  EXPECT_EQ(CodigoToTpEventoDFe("110113", "NFe", ok), teNaoMapeado);
  EXPECT_FALSE(ok);
  // Leaves the registry empty, so the real NF-e parser does not stay in place for tests that run
  // afterwards and register their own.
  ResetEventParserRegistry();
}

}  // namespace
}  // namespace jox
