/*
 * Checks how TProcNFe joins a signed document and its authorisation protocol into one nfeProc
 * text. The inputs come from files named by paths, from texts given directly, or, for the
 * protocol, from single fields; GerarXML then fills XML_prot and the text in Gerador, or returns
 * false and leaves alerts. The expected elements are cut from the fixture files as raw text, so
 * the comparisons are byte for byte. The fixture class fixes the time zone mode before each test,
 * since the offsets written into a built protocol depend on it.
 */
#include "model/TProcNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/TNFe.h"
#include "model/TTimeZoneConf.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Not;

// The key of the signed fixture document. It is also the mark by which Elemento picks this
// document's protocol out of the batch result.
constexpr char kChave[] = "35240511222333000181550010000000421876543219";
// The exact start of the joined text, with no line break between declaration and root element.
// Attribute order and quoting count, because the tests compare the whole output as a string.
constexpr char kCabecalho[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<nfeProc versao=\"4.00\" xmlns=\"http://www.portalfiscal.inf.br/nfe\">";

std::filesystem::path Dados(const std::string& nome) {
  return test::TestDataDir() / "procnfe" / nome;
}

// The element `tag` whose text contains `marca`, cut from the fixture as stored.
std::string Elemento(const std::string& texto, const std::string& abertura,
                     const std::string& fechamento, const std::string& marca) {
  // Plain text search instead of an XML parser, because parsing and writing again could change
  // spacing or quoting. After a candidate without the mark, the search resumes one character
  // further on, so the same opening is not found twice.
  for (std::size_t p = texto.find(abertura); p != std::string::npos;
       p = texto.find(abertura, p + 1)) {
    // The end position takes in the closing tag by adding its length, which is 10 characters for
    // the protocol's closing tag.
    const std::size_t fim = texto.find(fechamento, p) + fechamento.size();
    const std::string e = texto.substr(p, fim - p);
    if (e.find(marca) != std::string::npos) return e;
  }
  // No match gives an empty text. A test that goes on with it should first check that something
  // was found, since an empty text is contained in every string.
  return "";
}

// xmllint reads from a file, so the text is first written to a temporary directory. The result is
// the command's exit status, 0 when the document fits the schema; its messages go to saida, for
// use in the failure output.
int ValidarSchema(const std::string& xml, const std::string& schema, std::string& saida) {
  test::TempDir dir;
  test::WriteFile(dir / "doc.xml", xml);
  return test::RunCommand("xmllint --noout --schema '" + (test::SchemasDir() / schema).string() +
                              "' '" + (dir / "doc.xml").string() + "'",
                          &saida);
}

// Gives each test a known time zone setting, the two fixture texts and a directory for files it
// writes itself.
class TProcNFeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The setting is shared by the whole process, so it is reset before the mode is chosen and
    // again in TearDown. Without that, the outcome could depend on which tests ran earlier.
    ResetTimeZoneConf();
    GetTimeZoneConf().SetModoDeteccao(tzKDW);  // offsets from the state table, not the machine
    nfe_ = test::ReadFile(Dados("nfe-assinada.xml"));
    reci_ = test::ReadFile(Dados("retConsReciNFe.xml"));
  }
  void TearDown() override { ResetTimeZoneConf(); }

  std::string nfe_;
  std::string reci_;
  test::TempDir dir_;
};

TEST_F(TProcNFeTest, BatchResultGivesASchemaValidNfeProcWithTheMatchingProtocolVerbatim) {
  TProcNFe p;
  // Only the two paths and the version are given. The key and the protocol number checked below
  // must therefore have been read out of the files.
  p.PathNFe = Dados("nfe-assinada.xml").string();
  p.PathRetConsReciNFe = Dados("retConsReciNFe.xml").string();
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << ::testing::PrintToString(p.Gerador.ListaDeAlertas);
  EXPECT_TRUE(p.Gerador.ListaDeAlertas.empty());  // the alerts of the first two are dropped
  EXPECT_EQ(p.chNFe, kChave);
  EXPECT_EQ(p.nProt, "135240000000103");

  // The third protocol, cut by hand from the fixture; the first two belong to other keys.
  const std::string protocolo =
      Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  ASSERT_THAT(protocolo, HasSubstr("ID135240000000103"));
  const std::string documento = Elemento(nfe_, "<NFe xmlns", "</NFe>", kChave);
  EXPECT_EQ(p.XML_prot, protocolo);
  const std::string& xml = p.Gerador.ArquivoFormatoXML;
  // The output is header, document, protocol and closing tag with nothing in between. Comparing
  // the full text also rules out stray blanks or a second XML declaration from the document file.
  EXPECT_EQ(xml, kCabecalho + documento + protocolo + "</nfeProc>");
  EXPECT_THAT(xml, Not(HasSubstr("135240000000101")));

  std::string saida;
  EXPECT_EQ(ValidarSchema(xml, "procNFe_v4.00.xsd", saida), 0) << saida;
  // The signed document is carried unchanged: its signature still verifies.
  test::WriteFile(dir_ / "proc.xml", xml);
  // The id-attr option tells xmlsec1 that Id on infNFe is an identifier, which the signature's
  // reference needs as no DTD declares it. With the insecure option the certificate chain is not
  // checked, so the test does not depend on the fixture's certificate being valid today.
  EXPECT_EQ(test::RunCommand("xmlsec1 --verify --insecure --id-attr:Id infNFe '" +
                                 (dir_ / "proc.xml").string() + "'",
                             &saida),
            0)
      << saida;

  // A second call skips the files and rebuilds the same text.
  p.PathNFe = (dir_ / "nada.xml").string();
  // The path now names a file that was never written, so success proves that the texts kept from
  // the first call are used again.
  ASSERT_TRUE(p.GerarXML());
  EXPECT_EQ(p.Gerador.ArquivoFormatoXML, kCabecalho + documento + protocolo + "</nfeProc>");
}

TEST_F(TProcNFeTest, EarlierProtocolNumberNeverAttachesAProtocolOfAnotherDocument) {
  // Only the first two protocols: neither is this document's.
  std::string outros = reci_;
  const std::string terceiro =
      Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  // Cutting out the matching protocol leaves a well-formed result with only foreign protocols in
  // it, so the failure comes from the missing match and not from a broken file.
  outros.erase(outros.find(terceiro), terceiro.size());
  test::WriteFile(dir_ / "reci.xml", outros);

  TProcNFe p;
  p.PathNFe = Dados("nfe-assinada.xml").string();
  p.PathRetConsReciNFe = (dir_ / "reci.xml").string();
  p.Versao = "4.00";
  // A number already present in the object must not stand in for a protocol that was not found,
  // nor let one of the remaining two be taken.
  p.nProt = "135240000000999";
  EXPECT_FALSE(p.GerarXML());
  const std::string alerta =
      "TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado.";
  // The same alert is expected exactly twice; a change that merges or repeats it will fail here.
  EXPECT_THAT(p.Gerador.ListaDeAlertas, ElementsAreArray({alerta, alerta}));
  EXPECT_TRUE(p.XML_prot.empty());
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());
}

// A batch-result file of 20,000 protocols, this document's the last: found in one pass over
// the file (each protocol was looked for from the start of the file again, quadratic in
// their number). The bound is generous, for a busy machine.
TEST_F(TProcNFeTest, ProtocolAfterThousandsOfOthersIsFoundInLinearTime) {
  const std::string meu = Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  ASSERT_FALSE(meu.empty());
  std::string arquivo = "<retConsReciNFe versao=\"4.00\"><cStat>104</cStat>";
  // The filler key shares its first 33 digits with the document's key, so comparing only the
  // beginning of the keys would pick a wrong protocol.
  for (int i = 0; i < 20000; ++i)
    arquivo += "<protNFe versao=\"4.00\"><infProt><chNFe>35240511222333000181550010000000411111111128"
               "</chNFe><nProt>135240000000001</nProt><cStat>100</cStat></infProt></protNFe>";
  arquivo += meu + "</retConsReciNFe>";
  test::WriteFile(dir_ / "reci.xml", arquivo);

  TProcNFe p;
  p.PathNFe = Dados("nfe-assinada.xml").string();
  p.PathRetConsReciNFe = (dir_ / "reci.xml").string();
  p.Versao = "4.00";
  // Only the call itself is measured; building and writing the large file happens before. The
  // factor from the test support stretches the limit of 5 where needed.
  EXPECT_LT(test::SegundosDeCpu([&] { EXPECT_TRUE(p.GerarXML()); }), 5.0 * test::FatorDeTempo());
  // Speed alone is not enough: the last protocol must still be the one taken, unchanged.
  EXPECT_EQ(p.XML_prot, meu);
  EXPECT_THAT(p.Gerador.ArquivoFormatoXML, HasSubstr(meu + "</nfeProc>"));
}

TEST_F(TProcNFeTest, MissingDocumentIsAFailureEvenWhenAProtocolMatches) {
  TProcNFe p;
  p.PathNFe = (dir_ / "nao-existe.xml").string();
  p.PathRetConsReciNFe = Dados("retConsReciNFe.xml").string();
  p.chNFe = kChave;  // no stand-in for the document's own key
  p.Versao = "4.00";
  EXPECT_FALSE(p.GerarXML());
  ASSERT_FALSE(p.Gerador.ListaDeAlertas.empty());
  // Only the first alert is fixed here, so further ones may follow it. The assertion before it
  // stops the test on an empty list, where reading index 0 would be undefined.
  EXPECT_EQ(p.Gerador.ListaDeAlertas[0], "TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.");
  EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());
}

TEST_F(TProcNFeTest, EachMissingPieceGivesItsAlert) {
  const std::string nfe = Dados("nfe-assinada.xml").string();
  const std::string ausente = (dir_ / "ausente.xml").string();
  const std::string reci = Dados("retConsReciNFe.xml").string();
  // Each case names the three input paths, empty for not given, and the full list of alerts in the
  // order they must appear.
  struct Caso {
    const char* nome;
    std::string pathNFe, pathReci, pathSit;
    std::vector<std::string> alertas;
  };
  // An empty path and a path to an absent file are different cases. With a document and no answer
  // path the alert is about the protocol number, while a named but absent answer gives the alert
  // for that kind of file. When the document is missing as well, its key is unknown too, hence
  // three alerts in the first case.
  const std::vector<Caso> casos = {
      {"sem documento e sem protocolo",
       ausente,
       "",
       "",
       {"TAG: ID:XR04/NFE(NFE) - Arquivo não encontrado.",
        "TAG: ID:XR01/ID/NFE(Numero da chave da NFe) - Nenhum valor informado.",
        "TAG: ID:XR06/RECIBO/SITUAÇÃO(RECIBO/SITUAÇÃO) - Arquivo não encontrado."}},
      {"resultado do lote ausente",
       nfe,
       ausente,
       "",
       {"TAG: ID:XR06/PROTOCOLO(PROTOCOLO) - Arquivo não encontrado."}},
      {"situação ausente",
       nfe,
       "",
       ausente,
       {"TAG: ID:XR06/SITUAÇÃO(SITUAÇÃO) - Arquivo não encontrado."}},
      // Neither answer is read when both are named; no protocol means no success.
      {"dois retornos",
       nfe,
       reci,
       reci,
       {"TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."}},
      // A key without a protocol number is no protocol.
      {"sem número de protocolo",
       nfe,
       "",
       "",
       {"TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Nenhum valor informado."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // A new object for each case, because GerarXML keeps the texts it has loaded and a reused
    // object could carry them into the next case.
    TProcNFe p;
    p.PathNFe = c.pathNFe;
    p.PathRetConsReciNFe = c.pathReci;
    p.PathRetConsSitNFe = c.pathSit;
    p.Versao = "4.00";
    EXPECT_FALSE(p.GerarXML());
    EXPECT_EQ(p.Gerador.ListaDeAlertas, c.alertas);
    EXPECT_TRUE(p.Gerador.ArquivoFormatoXML.empty());
  }
}

TEST_F(TProcNFeTest, SituationOfACancelledDocumentAttachesTheAuthorisationProtocol) {
  // The authorisation protocol is taken from the batch fixture and placed in the situation answer,
  // so the expected text is known to the byte.
  const std::string autorizacao =
      Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  // Header status 101 and an old-style cancellation group with its own number and time.
  const std::string situacao =
      std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") +
      "<retConsSitNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">"
      "<tpAmb>2</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat>"
      "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF>"
      "<dhRecbto>2024-05-11T09:00:00-03:00</dhRecbto><chNFe>" +
      kChave + "</chNFe>" + autorizacao +
      "<retCancNFe versao=\"4.00\"><infCanc Id=\"ID135240000000555\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_NFE_PL009_V4</verAplic><cStat>101</cStat>"
      "<xMotivo>Cancelamento de NF-e homologado</xMotivo><cUF>35</cUF><chNFe>" +
      kChave +
      "</chNFe><dhRecbto>2024-05-11T09:00:00-03:00</dhRecbto><nProt>135240000000555</nProt>"
      "</infCanc></retCancNFe></retConsSitNFe>";
  test::WriteFile(dir_ / "sit.xml", situacao);

  TProcNFe p;
  p.PathNFe = Dados("nfe-assinada.xml").string();
  p.PathRetConsSitNFe = (dir_ / "sit.xml").string();
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << ::testing::PrintToString(p.Gerador.ListaDeAlertas);
  // Two numbers compete in the answer: 135240000000103 from the authorisation and 135240000000555
  // from the cancellation. Only the first may reach the object and the output, although the header
  // status is 101.
  EXPECT_EQ(p.XML_prot, autorizacao);
  EXPECT_EQ(p.nProt, "135240000000103");
  EXPECT_THAT(p.Gerador.ArquivoFormatoXML, Not(HasSubstr("135240000000555")));
  std::string saida;
  EXPECT_EQ(ValidarSchema(p.Gerador.ArquivoFormatoXML, "procNFe_v4.00.xsd", saida), 0) << saida;
}

TEST_F(TProcNFeTest, ProtocolBuiltFromTheFields) {
  struct Caso {
    std::string verAplic, versao, nProt, dhRecbto, id;
  };
  // Offsets in May 2024 (no summer time): SP and the key's state 35 -03:00, AM -04:00.
  const Caso casos[] = {
      {"SP_NFE_PL009_V4", "4.00", "135240000000103", "2024-05-10T10:31:02-03:00",
       "ID135240000000103"},
      {"AM4.00", "3.10", "135240000000103", "2024-05-10T10:31:02-04:00", "ID135240000000103"},
      {"SVRS201805", "4.00", "ID135240000000103", "2024-05-10T10:31:02-03:00", "ID135240000000103"},
      {"SP_NFE_PL009_V4", "2.00", "135240000000103", "2024-05-10T10:31:02", "ID135240000000103"},
  };
  // The cases vary how offset and Id are formed. The start of verAplic decides first, so AM4.00
  // gives -04:00 although the key says 35; SVRS201805 names no state and the key's 35 gives
  // -03:00. Version 2.00 writes the time without an offset. The Id gets the prefix ID only if the
  // number lacks it, so it is not doubled in the third case.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.verAplic + " " + c.versao);
    TProcNFe p;
    p.PathNFe = Dados("nfe-assinada.xml").string();
    // No answer path is given, so the protocol has to be built from the fields set below. The key
    // is not among them and comes from the document file.
    p.Versao = c.versao;
    p.tpAmb = taHomologacao;
    p.verAplic = c.verAplic;
    p.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 2);
    p.nProt = c.nProt;
    p.digVal = "qmPAS42leKdgu4IK/OpZffUUqYA=";
    p.cStat = 100;
    // Contains characters that XML reserves, so the expected text shows them escaped; written raw,
    // they would break the joined document.
    p.xMotivo = "Autorizado o uso da NF-e <P&D>";
    ASSERT_TRUE(p.GerarXML()) << ::testing::PrintToString(p.Gerador.ListaDeAlertas);
    // The element order is part of the expectation. cMsg and xMsg are never set here and still
    // appear, as 0 and as an empty element.
    const std::string esperado = "<protNFe versao=\"" + c.versao + "\"><infProt Id=\"" + c.id +
                                 "\"><tpAmb>2</tpAmb><verAplic>" + c.verAplic +
                                 "</verAplic><chNFe>" + kChave + "</chNFe><dhRecbto>" + c.dhRecbto +
                                 "</dhRecbto><nProt>" + c.nProt +
                                 "</nProt><digVal>qmPAS42leKdgu4IK/OpZffUUqYA=</digVal>"
                                 "<cStat>100</cStat><xMotivo>Autorizado o uso da NF-e "
                                 "&lt;P&amp;D&gt;</xMotivo><cMsg>0</cMsg><xMsg></xMsg>"
                                 "</infProt></protNFe>";
    EXPECT_EQ(p.XML_prot, esperado);
    EXPECT_THAT(p.Gerador.ArquivoFormatoXML, HasSubstr(esperado + "</nfeProc>"));
  }
}

TEST_F(TProcNFeTest, GivenTextsAreJoinedOnlyWhenTheProtocolIsForThisDocument) {
  const std::string protocolo =
      Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  // A real protocol from the same batch that belongs to another key, used below as the wrong
  // partner.
  const std::string outro = Elemento(reci_, "<protNFe", "</protNFe>", "135240000000101");

  TProcNFe p;
  p.PathNFe = (dir_ / "ignorado.xml").string();  // the texts are given: no file is read
  p.XML_NFe = nfe_;
  p.XML_prot = protocolo;
  p.Versao = "4.00";
  ASSERT_TRUE(p.GerarXML()) << ::testing::PrintToString(p.Gerador.ListaDeAlertas);
  EXPECT_THAT(p.Gerador.ArquivoFormatoXML, HasSubstr(protocolo + "</nfeProc>"));

  // Same document, foreign protocol: texts handed in directly are checked against each other too,
  // and the mismatch gives an alert about invalid content instead of a joined text.
  TProcNFe q;
  q.XML_NFe = nfe_;
  q.XML_prot = outro;
  q.Versao = "4.00";
  EXPECT_FALSE(q.GerarXML());
  EXPECT_THAT(
      q.Gerador.ListaDeAlertas,
      ElementsAreArray({"TAG: ID:XR01/PROTOCOLO/NFe(Numero do protocolo) - Conteúdo inválido."}));
  EXPECT_TRUE(q.Gerador.ArquivoFormatoXML.empty());

  TProcNFe r;  // half of the pair
  r.XML_NFe = nfe_;
  r.Versao = "4.00";
  // A document text alone, with no protocol text, paths or fields to get one from, must not
  // produce output.
  EXPECT_FALSE(r.GerarXML());
  EXPECT_TRUE(r.Gerador.ArquivoFormatoXML.empty());
}

TEST_F(TProcNFeTest, CopiesAndComparisonsLeaveTheWriterOut) {
  TProcNFe a;
  a.XML_NFe = nfe_;
  a.XML_prot = Elemento(reci_, "<protNFe", "</protNFe>", std::string("<chNFe>") + kChave);
  a.Versao = "4.00";
  a.nProt = "135240000000103";
  a.cStat = 100;
  a.dhRecbto = 45000.5;
  ASSERT_TRUE(a.GerarXML());

  // The copy takes the data fields, including both texts, but starts with an empty writer. It
  // still equals its source, so equality must leave the writer's output out as well.
  const TProcNFe b(a);
  EXPECT_EQ(b, a);
  EXPECT_EQ(b.XML_prot, a.XML_prot);
  EXPECT_TRUE(b.Gerador.ArquivoFormatoXML.empty());

  TProcNFe c;
  c.Assign(a);
  EXPECT_EQ(c, a);
  // A single changed field is enough to make the objects differ, which shows that the equality
  // above is not trivially true.
  c.cMsg = 1;
  EXPECT_FALSE(c == a);

  TNFe nfe;
  // A document holds its protocol data by value, so copying the document must carry it along and
  // comparing documents must include it.
  nfe.procNFe = a;
  const TNFe copia = nfe;
  EXPECT_EQ(copia.procNFe.nProt, "135240000000103");
  EXPECT_EQ(copia, nfe);
}

}  // namespace
}  // namespace jox
