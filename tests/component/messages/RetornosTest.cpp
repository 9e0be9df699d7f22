/*
 * Feeds stored and inline XML answers of the NF-e services to the readers and compares the fields
 * they fill with known values. A read puts the text into Leitor.Arquivo and calls LerXml or
 * LerXML; on true the fields hold the answer, on false MsgErro holds the reason. Parts kept
 * verbatim are compared with pieces that ElementoRetorno cuts from the same text. The closing
 * tests put the readers into tables of Leitura entries, built by the Leitor template, so that one
 * loop can give bad text to types that differ in method name and constructor.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>

#include "component/messages/TRetAdmCSCNFCe.h"
#include "component/messages/TRetConsCad.h"
#include "component/messages/TRetConsReciDFe.h"
#include "component/messages/TRetConsSitNFe.h"
#include "component/messages/TRetConsStatServ.h"
#include "component/messages/TRetEventoNFe.h"
#include "component/messages/TRetInutNFe.h"
#include "component/messages/TretEnvNFe.h"
#include "model/DateTime.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// Access keys of 44 digits: state 35, year and month 2405, the CNPJ, model 55, series 001, then
// the invoice number, which is 41 in K1, 43 in K2 and 42 in K3. The batch fixture lists them as
// K1, K3, K2, so its protocols run by number: 41, 42, 43.
const std::string K1 = "35240511222333000181550010000000411111111128";
const std::string K2 = "35240511222333000181550010000000431222222232";
const std::string K3 = "35240511222333000181550010000000421876543219";

std::string RespostaRetorno(const std::string& nome) {
  return test::ReadFile(test::TestDataDir() / "answers" / nome);
}

// The n-th (from 1) element `nome` of the text, cut by plain search: the expected verbatim
// protocol and event texts.
std::string ElementoRetorno(const std::string& texto, const std::string& nome, int n = 1) {
  // Needs n of at least 1: with 0 the loop body never runs, inicio stays npos and substr throws
  // std::out_of_range.
  std::size_t inicio = std::string::npos;
  // After a hit the search goes on one character past it, so the same element is not found twice.
  // With n = 2 the first turn finds the first element and the second turn, starting at inicio + 1,
  // finds the next.
  for (std::size_t de = 0; n > 0; --n, de = inicio + 1) {
    // The name must be followed by a blank or ">", otherwise a longer name with the same beginning
    // would match. npos is the largest size_t, so std::min picks the hit when just one of the two
    // searches succeeds, and the earlier one when both do.
    inicio = std::min(texto.find("<" + nome + " ", de), texto.find("<" + nome + ">", de));
    // Fewer than n such elements give an empty string, which then fails the comparison in the
    // calling test instead of throwing.
    if (inicio == std::string::npos) return {};
  }
  const std::string fecha = "</" + nome + ">";
  // The length runs from the opening tag through the closing one: an element starting at 10 whose
  // ten-character "</protNFe>" stands at 50 gives 50 + 10 - 10 = 50 characters. The first closing
  // tag ends the cut, so the element must not contain another of the same name.
  return texto.substr(inicio, texto.find(fecha, inicio) + fecha.size() - inicio);
}

TEST(Retorno, FixturesValidateAgainstTheOfficialSchemas) {
  // Pairs each stored answer with the schema it must satisfy. The EPEC answer has a schema of its
  // own, apart from that of the other event answer. A new fixture with a complete root belongs in
  // this table, or the other tests could pass on XML that breaks the layout.
  const std::pair<const char*, const char*> casos[] = {
      {"retEnviNFe.xml", "retEnviNFe_v4.00.xsd"},
      {"retConsReciNFe-104.xml", "retConsReciNFe_v4.00.xsd"},
      {"retConsReciNFe-105.xml", "retConsReciNFe_v4.00.xsd"},
      {"retConsSitNFe-100-eventos.xml", "retConsSitNFe_v4.00.xsd"},
      {"retConsSitNFe-101.xml", "retConsSitNFe_v4.00.xsd"},
      {"procInutNFe.xml", "procInutNFe_v4.00.xsd"},
      {"retInutNFe.xml", "retInutNFe_v4.00.xsd"},
      {"retConsStatServ.xml", "retConsStatServ_v4.00.xsd"},
      {"retConsCad.xml", "retConsCad_v2.00.xsd"},
      {"retConsCad-sem-infCad.xml", "retConsCad_v2.00.xsd"},
      {"retEnvEvento.xml", "retEnvEvento_v1.00.xsd"},
      {"retEnvEvento-EPEC.xml", "retEnvEPEC_v1.00.xsd"},
  };
  for (const auto& [arquivo, schema] : casos) {
    SCOPED_TRACE(arquivo);
    std::string saida;
    // xmllint exits with 0 only if the document is well formed and valid, and it has to be
    // installed for the test to pass. Its output is printed on failure only, and EXPECT rather
    // than ASSERT lets the remaining pairs run too.
    EXPECT_EQ(
        test::RunCommand("xmllint --noout --schema '" + (test::SchemasDir() / schema).string() +
                             "' '" + (test::TestDataDir() / "answers" / arquivo).string() + "'",
                         &saida),
        0)
        << saida;
  }
}

TEST(Retorno, RetEnviNFeGivesTheReceipt) {
  TretEnvNFe ret;
  ret.Leitor.Arquivo = RespostaRetorno("retEnviNFe.xml");
  // ASSERT ends the test here if the read fails, with the reader's own reason in the output, since
  // comparing fields of a failed read would only add noise.
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.tpAmb, taHomologacao);
  EXPECT_EQ(ret.verAplic, "SP_NFE_PL009_V4");
  EXPECT_EQ(ret.cStat, 103);
  EXPECT_EQ(ret.xMotivo, "Lote recebido com sucesso");
  EXPECT_EQ(ret.cUF, 35);
  EXPECT_EQ(ret.infRec.nRec, "351000123456789");
  // dhRecbto stands outside infRec in layout 4.00 and is taken all the same.
  EXPECT_DOUBLE_EQ(ret.infRec.dhRecbto, EncodeDateTime(2024, 5, 10, 10, 31, 0));
  EXPECT_EQ(ret.infRec.tMed, 3);
  // A successful read leaves no message behind, so a caller may tell the outcome from MsgErro as
  // well as from the result.
  EXPECT_EQ(ret.MsgErro, "");
}

TEST(Retorno, RetConsReciWithSeveralProtocolsGivesThemInOrderVerbatim) {
  const std::string texto = RespostaRetorno("retConsReciNFe-104.xml");
  // With "NFe" the reader looks for the root retConsReciNFe and takes the protNFe elements in it
  // as protocols.
  TRetConsReciDFe ret("NFe");
  ret.Leitor.Arquivo = texto;
  ASSERT_TRUE(ret.LerXML()) << ret.MsgErro;
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.nRec, "351000123456789");
  EXPECT_EQ(ret.cStat, 104);
  EXPECT_EQ(ret.xMotivo, "Lote processado");
  EXPECT_EQ(ret.cUF, 35);
  // The batch carries a message code of its own, 7, apart from the cMSg of the protocols. The
  // checks below expect 0 in the first protocol and 12 in the third, so neither level may leak
  // into the other.
  EXPECT_EQ(ret.cMsg, 7);
  EXPECT_EQ(ret.xMsg, "Mensagem do lote");

  // Must be an ASSERT: the code below indexes items 0 to 2.
  ASSERT_EQ(ret.ProtDFe.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // XMLprotDFe has to match the source character for character, not as XML rebuilt from the
    // fields, because reformatting would change the text that gets stored. Items counts from 0 and
    // ElementoRetorno from 1, hence i + 1.
    EXPECT_EQ(ret.ProtDFe.Items(i).XMLprotDFe, ElementoRetorno(texto, "protNFe", i + 1));
  }
  const TProtDFeCollectionItem& autorizado = ret.ProtDFe.Items(0);
  EXPECT_EQ(autorizado.Id, "ID135240000000101");
  EXPECT_EQ(autorizado.tpAmb, taHomologacao);
  EXPECT_EQ(autorizado.chDFe, K1);
  // Date-times are floating-point numbers here, so they are compared with EXPECT_DOUBLE_EQ, which
  // tolerates a difference of a few units in the last place.
  EXPECT_DOUBLE_EQ(autorizado.dhRecbto, EncodeDateTime(2024, 5, 10, 10, 31, 1));
  EXPECT_EQ(autorizado.nProt, "135240000000101");
  EXPECT_EQ(autorizado.digVal, "AAAAAAAAAAAAAAAAAAAAAAAAAAA=");
  EXPECT_EQ(autorizado.cStat, 100);
  EXPECT_EQ(autorizado.cMSg, 0);

  const TProtDFeCollectionItem& rejeitado = ret.ProtDFe.Items(1);
  // The rejected protocol has neither Id nor number. The item before it has both, so empty strings
  // here also show that nothing is carried over from one item to the next.
  EXPECT_EQ(rejeitado.Id, "");
  EXPECT_EQ(rejeitado.chDFe, K3);
  EXPECT_EQ(rejeitado.nProt, "");
  EXPECT_EQ(rejeitado.cStat, 539);
  // The expected reason has a bare "&", which XML text cannot hold unescaped: the field gives the
  // decoded text, while XMLprotDFe keeps the source form.
  EXPECT_EQ(rejeitado.xMotivo,
            "Rejeição: Duplicidade de NF-e com diferença na Chave de Acesso & outros");

  const TProtDFeCollectionItem& denegado = ret.ProtDFe.Items(2);
  EXPECT_EQ(denegado.chDFe, K2);
  EXPECT_EQ(denegado.cStat, 302);
  EXPECT_EQ(denegado.cMSg, 12);
  EXPECT_EQ(denegado.xMsg, "Procure a SEFAZ");
}

// Answers of thousands of items are read in one pass. A rescan from the start for each item took 27 s for these 20,000 protocols and about 30 s
// for the 10,000 events; one pass takes a fraction of a second. The bound sits far from
// both, and the time is the processor's, so a busy machine does not fail the test and a quadratic walk still does.
constexpr double kLimiteSegundos = 5.0;

TEST(Retorno, AnswersOfThousandsOfItemsAreReadInLinearTime) {
  std::string reci =
      "<retConsReciNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>104</cStat>"
      "<xMotivo>Lote processado</xMotivo>";
  // Protocol i gets the number 135240000000000 + i, so item 0 must end in 000001 and item 19999 in
  // 020000. Checking both ends shows that the order is kept and no item is lost.
  for (int i = 1; i <= 20000; ++i)
    reci += "<protNFe versao=\"4.00\"><infProt><chNFe>" + K1 +
            "</chNFe><nProt>" + std::to_string(135240000000000 + i) +
            "</nProt><cStat>100</cStat></infProt></protNFe>";
  reci += "</retConsReciNFe>";
  TRetConsReciDFe ret("NFe");
  ret.Leitor.Arquivo = reci;
  // The ASSERT inside the lambda leaves only the lambda, not the test. If the read fails, it is
  // the count check on the next line that stops the test before any item is indexed.
  EXPECT_LT(test::SegundosDeCpu([&] { ASSERT_TRUE(ret.LerXML()) << ret.MsgErro; }), kLimiteSegundos * test::FatorDeTempo());
  ASSERT_EQ(ret.ProtDFe.Count(), 20000);
  EXPECT_EQ(ret.ProtDFe.Items(0).nProt, "135240000000001");
  EXPECT_EQ(ret.ProtDFe.Items(19999).nProt, "135240000020000");

  std::string sit =
      "<retConsSitNFe versao=\"4.00\"><tpAmb>2</tpAmb><cStat>100</cStat><chNFe>" + K1 +
      "</chNFe>";
  // The events are kept minimal, with no evento element and no Id, and they must still be read one
  // by one.
  for (int i = 1; i <= 10000; ++i)
    sit += "<procEventoNFe versao=\"1.00\"><retEvento versao=\"1.00\"><infEvento>"
           "<cStat>135</cStat><nProt>" +
           std::to_string(135240000000000 + i) + "</nProt></infEvento></retEvento></procEventoNFe>";
  sit += "</retConsSitNFe>";
  TRetConsSitNFe situacao;
  situacao.Leitor.Arquivo = sit;
  EXPECT_LT(test::SegundosDeCpu([&] { ASSERT_TRUE(situacao.LerXml()) << situacao.MsgErro; }), kLimiteSegundos * test::FatorDeTempo());
  ASSERT_EQ(situacao.procEventoNFe.Count(), 10000);
  // Each procEventoNFe becomes an item with its own RetEventoNFe, whose retEvento list holds the
  // single answer. The last one was built with i = 10000, so its number is 135240000000000 +
  // 10000.
  const TRetEventoNFe& ultimo = situacao.procEventoNFe.Items(9999).RetEventoNFe;
  ASSERT_EQ(ultimo.retEvento.Count(), 1);
  EXPECT_EQ(ultimo.retEvento.Items(0).RetInfEvento.nProt, "135240000010000");
}

TEST(Retorno, RetConsReciReadsProtocolsOnlyForAProcessedBatch) {
  TRetConsReciDFe ret("NFe");
  ret.Leitor.Arquivo = RespostaRetorno("retConsReciNFe-105.xml");
  // The result of LerXML says whether the text could be read, not whether the service has
  // finished: status 105 is a successful read with an empty protocol list.
  ASSERT_TRUE(ret.LerXML());
  EXPECT_EQ(ret.cStat, 105);
  EXPECT_EQ(ret.ProtDFe.Count(), 0);
}

TEST(Retorno, RetConsSitReadsProtocolAndEveryEvent) {
  const std::string texto = RespostaRetorno("retConsSitNFe-100-eventos.xml");
  TRetConsSitNFe ret;
  ret.Leitor.Arquivo = texto;
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.cStat, 100);
  EXPECT_EQ(ret.chNfe, K3);
  // This is the moment of the query's answer, 12 May; the protocol below has its own dhRecbto of
  // 10 May. Both elements share a name, so a search over the whole text without regard to nesting
  // could mix them up.
  EXPECT_DOUBLE_EQ(ret.dhRecbto, EncodeDateTime(2024, 5, 12, 8, 0, 0));
  EXPECT_EQ(ret.nRec, "");

  const std::string protocolo = ElementoRetorno(texto, "protNFe");
  // The verbatim protocol is held twice, in XMLprotNFe and in protNFe.XML_prot, and both must
  // equal the source text.
  EXPECT_EQ(ret.XMLprotNFe, protocolo);
  EXPECT_EQ(ret.protNFe.XML_prot, protocolo);
  EXPECT_EQ(ret.protNFe.chNFe, K3);
  EXPECT_EQ(ret.protNFe.nProt, "135240000000142");
  EXPECT_EQ(ret.protNFe.digVal, "q1w2e3r4t5y6u7i8o9p0a1s2d3E=");
  EXPECT_EQ(ret.protNFe.cStat, 100);
  EXPECT_DOUBLE_EQ(ret.protNFe.dhRecbto, EncodeDateTime(2024, 5, 10, 10, 31, 1));
  // With no cancellation in the answer, retCancNFe keeps its zero status, which is how a caller
  // can tell that there is none.
  EXPECT_EQ(ret.retCancNFe.cStat, 0);

  ASSERT_EQ(ret.procEventoNFe.Count(), 2);
  const TRetEventoNFe& cce = ret.procEventoNFe.Items(0).RetEventoNFe;
  EXPECT_EQ(cce.XML, ElementoRetorno(texto, "procEventoNFe", 1));
  // The signature points at the signed element by its Id: "#ID", the event type 110110, the
  // 44-digit key and the two-digit sequence 01. The second event follows the same pattern with
  // type 210210.
  EXPECT_EQ(cce.signature.URI, "#ID110110" + K3 + "01");
  EXPECT_EQ(cce.signature.DigestValue, "ZGlnZXN0LWNjZS0wMQ==");
  EXPECT_EQ(cce.signature.X509Certificate, "Y2VydGlmaWNhZG8tZG8tYXV0b3I=");
  ASSERT_EQ(cce.retEvento.Count(), 1);
  // These fields come from the service's answer inside the event, while the signature above comes
  // from the request stored next to it.
  const TRetInfEvento& r1 = cce.retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(r1.Id, "ID135240000000201");
  EXPECT_EQ(r1.cStat, 135);
  EXPECT_EQ(r1.tpEvento, teCCe);
  EXPECT_EQ(r1.xEvento, "Carta de Correcao registrada");
  EXPECT_EQ(r1.nSeqEvento, 1);
  EXPECT_EQ(r1.CNPJDest, "45997418000153");
  EXPECT_EQ(r1.emailDest, "compras@cliente.com.br");
  EXPECT_DOUBLE_EQ(r1.dhRegEvento, EncodeDateTime(2024, 5, 11, 9, 15, 3));
  EXPECT_EQ(r1.nProt, "135240000000201");

  const TRetEventoNFe& ciencia = ret.procEventoNFe.Items(1).RetEventoNFe;
  EXPECT_EQ(ciencia.signature.URI, "#ID210210" + K3 + "01");
  ASSERT_EQ(ciencia.retEvento.Count(), 1);
  const TRetInfEvento& r2 = ciencia.retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(r2.cOrgao, 91);
  EXPECT_EQ(r2.tpEvento, teManifDestCiencia);
  EXPECT_EQ(r2.CNPJDest, "12345678909");  // CPFDest stands in for CNPJDest
  EXPECT_EQ(r2.nProt, "891240000000301");

  // A second read replaces the event list instead of adding to it.
  ASSERT_TRUE(ret.LerXml());
  EXPECT_EQ(ret.procEventoNFe.Count(), 2);
}

TEST(Retorno, RetConsSitOfACancelledNFeFillsProtocolAndCancellation) {
  TRetConsSitNFe ret;
  ret.Leitor.Arquivo = RespostaRetorno("retConsSitNFe-101.xml");
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  EXPECT_EQ(ret.cStat, 101);
  // A cancelled invoice keeps its original protocol: status 100 and number 135240000000142 stay in
  // protNFe, while status 101 and number 135240000000999 go to retCancNFe. Both blocks use the
  // same element names, so reading one must not overwrite the other.
  EXPECT_EQ(ret.protNFe.nProt, "135240000000142");
  EXPECT_EQ(ret.protNFe.cStat, 100);
  EXPECT_EQ(ret.retCancNFe.cStat, 101);
  EXPECT_EQ(ret.retCancNFe.verAplic, "SP_NFE_PL_006");
  EXPECT_EQ(ret.retCancNFe.xMotivo, "Cancelamento de NF-e homologado");
  EXPECT_EQ(ret.retCancNFe.cUF, 35);
  // The key's field is spelled chNFE here, chNFe in protNFe and chNfe in the answer itself.
  EXPECT_EQ(ret.retCancNFe.chNFE, K3);
  EXPECT_DOUBLE_EQ(ret.retCancNFe.dhRecbto, EncodeDateTime(2024, 5, 11, 16, 45, 10));
  EXPECT_EQ(ret.retCancNFe.nProt, "135240000000999");
  // A cancellation given in its own block is not turned into an item of the event list.
  EXPECT_EQ(ret.procEventoNFe.Count(), 0);
}

TEST(Retorno, SynchronousAnswerReadAsSituationKeepsNRec) {
  // The submission service renames the root before reading the answer as a situation.
  const std::string texto =
      ReplaceAll(RespostaRetorno("retConsReciNFe-104.xml"), "retConsReciNFe", "retConsSitNFe");
  // ReplaceAll has changed the opening and the closing tag alike, so the text stays well formed
  // under its new root.
  TRetConsSitNFe ret;
  ret.Leitor.Arquivo = texto;
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  // The plain situation answer tested above leaves nRec empty; a batch answer read this way keeps
  // its receipt number.
  EXPECT_EQ(ret.nRec, "351000123456789");
  EXPECT_EQ(ret.protNFe.chNFe, K1);  // the first protocol of the text
  // The text holds three protocols, but XMLprotNFe has room for one, and the first is the one
  // taken.
  EXPECT_EQ(ret.XMLprotNFe, ElementoRetorno(texto, "protNFe"));
}

TEST(Retorno, RetInutStoredWithItsRequestGivesRequestIdAndJustification) {
  TRetInutNFe ret;
  ret.Leitor.Arquivo = RespostaRetorno("procInutNFe.xml");
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  // The Id repeats the request's data: state 35, year 24, the CNPJ, model 55, series 001 and the
  // range 000000010 to 000000020. The fields checked below must agree with it.
  EXPECT_EQ(ret.Id, "ID35241122233300018155001000000010000000020");
  EXPECT_EQ(ret.xJust, "Falha no sistema & numeracao pulada");
  EXPECT_EQ(ret.versao, "4.00");
  EXPECT_EQ(ret.cStat, 102);
  EXPECT_EQ(ret.xMotivo, "Inutilização de número homologado");
  // The year has two digits, as in the Id, unlike the full year in dhRecbto.
  EXPECT_EQ(ret.ano, 24);
  EXPECT_EQ(ret.CNPJ, "11222333000181");
  EXPECT_EQ(ret.Modelo, 55);
  EXPECT_EQ(ret.Serie, 1);
  EXPECT_EQ(ret.nNFIni, 10);
  EXPECT_EQ(ret.nNFFin, 20);
  EXPECT_DOUBLE_EQ(ret.dhRecbto, EncodeDateTime(2024, 11, 5, 17, 20, 30));
  EXPECT_EQ(ret.nProt, "135240000000500");

  // Without the stored request there is nowhere to take Id and xJust from, so they stay empty.
  // Status 241 brings no protocol either, yet the read itself succeeds.
  TRetInutNFe bare;
  bare.Leitor.Arquivo = RespostaRetorno("retInutNFe.xml");
  ASSERT_TRUE(bare.LerXml()) << bare.MsgErro;
  EXPECT_EQ(bare.Id, "");
  EXPECT_EQ(bare.xJust, "");
  EXPECT_EQ(bare.cStat, 241);
  EXPECT_EQ(bare.nProt, "");
  EXPECT_EQ(bare.nNFIni, 0);
}

TEST(Retorno, RetConsStatServGivesStatusAndReturnTime) {
  TRetConsStatServ ret("");
  ret.Leitor.Arquivo = RespostaRetorno("retConsStatServ.xml");
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  // The receipt and batch fixtures give taHomologacao, so the other value here shows that tpAmb is
  // taken from the text.
  EXPECT_EQ(ret.tpAmb, taProducao);
  EXPECT_EQ(ret.cStat, 107);
  EXPECT_EQ(ret.xMotivo, "Serviço em Operação");
  EXPECT_EQ(ret.tMed, 1);
  EXPECT_DOUBLE_EQ(ret.dhRetorno, EncodeDateTime(2024, 5, 10, 12, 30, 0));
  EXPECT_EQ(ret.xObs, "Manutenção programada às 12h");
}

TEST(Retorno, RetConsCadGivesEveryEntryWithAddress) {
  TRetConsCad ret;
  ret.Leitor.Arquivo = RespostaRetorno("retConsCad.xml");
  ASSERT_TRUE(ret.LerXML()) << ret.MsgErro;
  EXPECT_EQ(ret.versao, "2.00");
  EXPECT_EQ(ret.cStat, 111);
  EXPECT_EQ(ret.UF, "SP");
  EXPECT_EQ(ret.CNPJ, "11222333000181");
  // The answer names the taxpayer by CNPJ, so the alternative CPF stays empty.
  EXPECT_EQ(ret.CPF, "");
  EXPECT_DOUBLE_EQ(ret.dhCons, EncodeDateTime(2024, 5, 10, 9, 5, 0));
  ASSERT_EQ(ret.InfCad.Count(), 2);
  const TInfCadCollectionItem& a = ret.InfCad.Items(0);
  EXPECT_EQ(a.IE, "110042490114");
  EXPECT_EQ(a.cSit, 1);
  EXPECT_EQ(a.indCredCTe, 4);
  EXPECT_EQ(a.xNome, "JOX COMERCIO DE ROUPAS & ACESSORIOS LTDA");
  EXPECT_EQ(a.xRegApur, "NORMAL - REGIME PERIÓDICO DE APURAÇÃO");
  EXPECT_EQ(a.CNAE, 4781400);
  EXPECT_DOUBLE_EQ(a.dIniAtiv, EncodeDate(2010, 3, 15));
  EXPECT_DOUBLE_EQ(a.dUltSit, EncodeDate(2019, 7, 1));
  // A date that is absent reads as 0, so code that shows or compares dBaixa has to treat 0 as "no
  // date".
  EXPECT_DOUBLE_EQ(a.dBaixa, 0);
  EXPECT_EQ(a.xLgr, "RUA DAS FLORES");
  EXPECT_EQ(a.nro, "120");
  EXPECT_EQ(a.xCpl, "SALA 2");
  EXPECT_EQ(a.cMun, 3550308);
  // The postal code is held as a number and loses its leading zero: 01001000 becomes 1001000. It
  // must be padded to eight digits again when written out.
  EXPECT_EQ(a.CEP, 1001000);
  const TInfCadCollectionItem& b = ret.InfCad.Items(1);
  EXPECT_EQ(b.IE, "110042490115");
  EXPECT_EQ(b.cSit, 0);
  EXPECT_DOUBLE_EQ(b.dBaixa, EncodeDate(2022, 12, 31));
  // The second entry has no address. Empty text and a postal code of 0 show that the first entry's
  // address is not repeated in it.
  EXPECT_EQ(b.xLgr, "");
  EXPECT_EQ(b.CEP, 0);
}

TEST(Retorno, RetConsCadWithoutInfCadLeavesOneEmptyEntryAndFillsTheCnpj) {
  TRetConsCad ret;
  ret.Leitor.Arquivo = RespostaRetorno("retConsCad-sem-infCad.xml");
  ASSERT_TRUE(ret.LerXML()) << ret.MsgErro;
  EXPECT_EQ(ret.cStat, 259);
  // The 12 digits 222333000181 are filled with zeros on the left to the 14 of a CNPJ, giving
  // 00222333000181.
  EXPECT_EQ(ret.CNPJ, "00222333000181");  // sent as 12 digits
  ASSERT_EQ(ret.InfCad.Count(), 1);
  // Comparing with a default-constructed item covers its fields in one step. The list is never
  // empty after such an answer, so a Count of 1 does not by itself mean that a taxpayer was found.
  EXPECT_EQ(ret.InfCad.Items(0), TInfCadCollectionItem());
}

TEST(Retorno, RetAdmCscGivesTheCodesOrOneEmptyItem) {
  // The root is left open on purpose: each case below appends its own content and the closing tag.
  const std::string cabecalho =
      "<retAdmCscNFCe versao=\"1.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">"
      "<tpAmb>1</tpAmb><indOp>1</indOp><cStat>150</cStat><xMotivo>Consulta realizada</xMotivo>";
  TRetAdmCSCNFCe com;
  com.Leitor.Arquivo = cabecalho +
                       "<dadosCsc><idCsc>1</idCsc><codigoCsc>ABCDEF123456</codigoCsc></dadosCsc>"
                       "<dadosCsc><idCsc>2</idCsc><codigoCsc>GHIJKL789012</codigoCsc></dadosCsc>"
                       "</retAdmCscNFCe>";
  ASSERT_TRUE(com.LerXml()) << com.MsgErro;
  EXPECT_EQ(com.versao, "1.00");
  EXPECT_EQ(com.indOP, ioConsultaCSC);
  EXPECT_EQ(com.cStat, 150);
  ASSERT_EQ(com.dadosCsc.Count(), 2);
  EXPECT_EQ(com.dadosCsc.Items(1).idCsc, 2);
  EXPECT_EQ(com.dadosCsc.Items(1).codigoCsc, "GHIJKL789012");

  TRetAdmCSCNFCe sem;
  // The search text includes the tag, so indOp changes from 1 to 3 while the 1 in tpAmb stays as
  // it is.
  sem.Leitor.Arquivo = ReplaceAll(cabecalho, "<indOp>1", "<indOp>3") + "</retAdmCscNFCe>";
  ASSERT_TRUE(sem.LerXml()) << sem.MsgErro;
  EXPECT_EQ(sem.indOP, ioRevogaCSC);
  // As with the taxpayer query, an answer without dadosCsc gives one blank item, recognised by
  // code 0 and empty text, not an empty list.
  ASSERT_EQ(sem.dadosCsc.Count(), 1);
  EXPECT_EQ(sem.dadosCsc.Items(0).idCsc, 0);
  EXPECT_EQ(sem.dadosCsc.Items(0).codigoCsc, "");
}

TEST(Retorno, RetEnvEventoGivesOneItemPerAnswer) {
  const std::string texto = RespostaRetorno("retEnvEvento.xml");
  TRetEventoNFe ret;
  ret.Leitor.Arquivo = texto;
  ASSERT_TRUE(ret.LerXml()) << ret.MsgErro;
  // The batch number has 15 digits, beyond 32 bits, hence the LL suffix and a 64-bit field.
  EXPECT_EQ(ret.idLote, 202405110000017LL);
  EXPECT_EQ(ret.versao, "1.00");
  EXPECT_EQ(ret.cOrgao, 35);
  EXPECT_EQ(ret.cStat, 128);
  EXPECT_EQ(ret.signature.URI, "");  // no evento element in a bare answer
  ASSERT_EQ(ret.retEvento.Count(), 3);
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    // The expected text is cut in two steps, first the i-th retEvento and then the infEvento
    // inside it: XML holds the inner element without its wrapper.
    EXPECT_EQ(ret.retEvento.Items(i).RetInfEvento.XML,
              ElementoRetorno(ElementoRetorno(texto, "retEvento", i + 1), "infEvento"));
  }
  const TRetInfEvento& cancelamento = ret.retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(cancelamento.tpEvento, teCancelamento);
  EXPECT_EQ(cancelamento.chNFe, K1);
  EXPECT_EQ(cancelamento.emailDest, "fiscal@cliente.com.br");
  const TRetInfEvento& rejeitado = ret.retEvento.Items(1).RetInfEvento;
  // The rejected event has neither Id nor protocol, and both stay empty although the item before
  // it was accepted.
  EXPECT_EQ(rejeitado.Id, "");
  EXPECT_EQ(rejeitado.cStat, 573);
  EXPECT_EQ(rejeitado.nSeqEvento, 2);
  EXPECT_EQ(rejeitado.nProt, "");
  const TRetInfEvento& cce = ret.retEvento.Items(2).RetInfEvento;
  EXPECT_EQ(cce.xEvento, "Carta de Correção registrada");
  EXPECT_EQ(cce.CNPJDest, "12345678909");

  TRetEventoNFe epec;
  epec.Leitor.Arquivo = RespostaRetorno("retEnvEvento-EPEC.xml");
  ASSERT_TRUE(epec.LerXml()) << epec.MsgErro;
  ASSERT_EQ(epec.retEvento.Count(), 1);
  const TRetInfEvento& r = epec.retEvento.Items(0).RetInfEvento;
  EXPECT_EQ(r.tpEvento, teEPECNFe);
  EXPECT_EQ(r.cOrgaoAutor, 35);
  // One EPEC answer can list several pending keys, and they are kept in the order of the text.
  ASSERT_EQ(r.chNFePend.Count(), 2);
  EXPECT_EQ(r.chNFePend.Items(0).ChavePend, K1);
  EXPECT_EQ(r.chNFePend.Items(1).ChavePend, K2);
}

// Every reader, fed the given text, must fail with the message given.
struct Leitura {
  // Shown by SCOPED_TRACE, so that a failure in the loop names the reader concerned.
  const char* nome;
  // Reads texto with a new object, puts its MsgErro into msg and returns the reader's result.
  std::function<bool(const std::string& texto, std::string& msg)> ler;
};

// T is given explicitly and A is deduced from the constructor arguments. The method comes as a
// member pointer because some readers call it LerXml and others LerXML.
template <class T, class... A>
Leitura Leitor(const char* nome, bool (T::*metodo)(), A... args) {
  // The capture by value keeps copies of the arguments and of the method pointer, since the
  // closure is called long after Leitor has returned.
  return {nome, [=](const std::string& texto, std::string& msg) {
            // A new object for each call, so that neither fields nor a message from an earlier
            // text can affect the next one.
            T r(args...);
            r.Leitor.Arquivo = texto;
            const bool ok = (r.*metodo)();
            msg = r.MsgErro;
            return ok;
          }};
}

TEST(Retorno, AnswerWithoutItsRootIsReportedNotReadAsEmpty) {
  struct Caso {
    Leitura leitura;
    const char* mensagem;
  };
  // The message names the element that the reader searches for, which is not always the root: the
  // taxpayer query asks for infCons. The readers of inutilização and of events accept either of
  // two elements and name both.
  const Caso casos[] = {
      {Leitor<TretEnvNFe>("retEnviNFe", &TretEnvNFe::LerXml),
       "Resposta inválida: o elemento <retEnviNFe> não foi encontrado."},
      {Leitor<TRetConsReciDFe>("retConsReciNFe", &TRetConsReciDFe::LerXML, std::string("NFe")),
       "Resposta inválida: o elemento <retConsReciNFe> não foi encontrado."},
      {Leitor<TRetConsSitNFe>("retConsSitNFe", &TRetConsSitNFe::LerXml),
       "Resposta inválida: o elemento <retConsSitNFe> não foi encontrado."},
      {Leitor<TRetInutNFe>("retInutNFe", &TRetInutNFe::LerXml),
       "Resposta inválida: não foi encontrado o elemento <retInutNFe> nem o elemento "
       "<infInut>."},
      {Leitor<TRetConsStatServ>("retConsStatServ", &TRetConsStatServ::LerXml, std::string()),
       "Resposta inválida: o elemento <retConsStatServ> não foi encontrado."},
      {Leitor<TRetConsCad>("retConsCad", &TRetConsCad::LerXML),
       "Resposta inválida: o elemento <infCons> não foi encontrado."},
      {Leitor<TRetAdmCSCNFCe>("retAdmCscNFCe", &TRetAdmCSCNFCe::LerXml),
       "Resposta inválida: o elemento <retAdmCscNFCe> não foi encontrado."},
      {Leitor<TRetEventoNFe>("retEnvEvento", &TRetEventoNFe::LerXml),
       "Resposta inválida: não foi encontrado o elemento <retEnvEvento> nem o elemento "
       "<retEvento>."},
  };
  // A SOAP fault is a real answer with content but without the root expected. Accepting it would
  // give blank fields that look like a valid result.
  const std::string semRaiz =
      "<soap:Fault><soap:Reason><soap:Text>Erro interno</soap:Text></soap:Reason></soap:Fault>";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leitura.nome);
    std::string msg;
    EXPECT_FALSE(c.leitura.ler(semRaiz, msg));
    EXPECT_EQ(msg, c.mensagem);
    // White space alone counts as no content and gives a message of its own, the same for each
    // reader. The call overwrites msg, so the text from the check above cannot satisfy this one.
    EXPECT_FALSE(c.leitura.ler(" \r\n", msg));
    EXPECT_EQ(msg, "Resposta vazia: não há conteúdo para ler.");
  }
}

TEST(Retorno, UnreadableFieldEndsTheReadWithItsReason) {
  // Each text is a good fixture with letters put into one date or time. ReplaceAll must find that
  // exact moment: if a fixture's date changes, nothing is replaced, the read succeeds and the case
  // fails at EXPECT_FALSE.
  struct Caso {
    Leitura leitura;
    std::string texto;
    const char* mensagem;
  };
  // The month of the date-time holds letters: the date routine refuses the part "xx".
  const Caso casos[] = {
      {Leitor<TretEnvNFe>("retEnviNFe", &TretEnvNFe::LerXml),
       ReplaceAll(RespostaRetorno("retEnviNFe.xml"), "2024-05-10T10:31:00", "2024-xx-10T10:31:00"),
       "Falha ao ler a resposta <retEnviNFe>: 'xx' não é um valor inteiro válido"},
      {Leitor<TRetConsReciDFe>("retConsReciNFe", &TRetConsReciDFe::LerXML, std::string("NFe")),
       ReplaceAll(RespostaRetorno("retConsReciNFe-104.xml"), "2024-05-10T10:31:05", "2024-xx-10T10:31:05"),
       "Falha ao ler a resposta <retConsReciNFe>: 'xx' não é um valor inteiro válido"},
      {Leitor<TRetConsSitNFe>("retConsSitNFe", &TRetConsSitNFe::LerXml),
       ReplaceAll(RespostaRetorno("retConsSitNFe-101.xml"), "2024-05-11T16:45:10", "2024-05-11T16:4x:10"),
       "Falha ao ler a resposta <retConsSitNFe>: '4x' não é um valor inteiro válido"},
      {Leitor<TRetInutNFe>("retInutNFe", &TRetInutNFe::LerXml),
       ReplaceAll(RespostaRetorno("retInutNFe.xml"), "2024-11-05", "2024-1x-05"),
       "Falha ao ler a resposta <retInutNFe>: '1x' não é um valor inteiro válido"},
      {Leitor<TRetConsCad>("retConsCad", &TRetConsCad::LerXML),
       ReplaceAll(RespostaRetorno("retConsCad.xml"), "2022-12-31", "2022-12-3x"),
       "Falha ao ler a resposta <retConsCad>: '3x' não é um valor inteiro válido"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.leitura.nome);
    std::string msg;
    // A failed conversion must not leave the reader as an exception. It becomes a false result and
    // a message with the root's name and the part refused: "2024-05-11T16:4x:10" is refused for
    // its minutes, '4x'.
    EXPECT_FALSE(c.leitura.ler(c.texto, msg));
    EXPECT_EQ(msg, c.mensagem);
  }
}

}  // namespace
}  // namespace jox
