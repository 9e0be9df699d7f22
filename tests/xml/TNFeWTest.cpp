/*
 * Checks the XML text that TNFeW writes for an NF-e (model 55) or NFC-e (model 65): its frame,
 * key, protocol, signature and the groups from ide to autXML. A test takes a base document,
 * changes fields or the layout version, generates it through Gerar or its own TNFeW, and compares
 * a group cut out by Grupo, the alert list or the schema result. The writer works on the caller's
 * document and stores values in it, such as the key, the check digit and a drawn cNF, so a reused
 * document carries them on. The fixture resets the shared time zone settings around each test.
 */
#include "xml/TNFeW.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/FiscalHelpers.h"
#include "model/TTimeZoneConf.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using test::ErrosDeSchema;
using test::Geracao;
using test::Gerar;
using test::Grupo;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;

// With a protocol this attribute stands twice at the start of the text, once on nfeProc and once
// on the NFe inside it; without one it stands on NFe alone.
constexpr char kNs[] = "xmlns=\"http://www.portalfiscal.inf.br/nfe\"";

// The time zone settings are reached through free functions and outlive a test, so the fixture
// resets them on both sides. Expected times such as 2024-05-10T10:30:00-03:00 depend on the mode
// chosen here: the model holds no offset, and the writer adds the one for the issuer's state.
class TNFeWTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetTimeZoneConf();
    GetTimeZoneConf().SetModoDeteccao(tzKDW);  // offsets from the state table
  }
  void TearDown() override { ResetTimeZoneConf(); }
};

// ---- frame ----

TEST_F(TNFeWTest, BaseDocumentsAreSchemaValidWithoutAlerts) {
  // Both tuples must deduce the same type, or the braced list cannot be looped over; this is why
  // the factories are passed as function pointers and not called here.
  for (auto [nome, fabrica, chave] : {std::tuple{"55", &test::NFeBase55, test::kChaveBase55},
                                      std::tuple{"65", &test::NFeBase65, test::kChaveBase65}}) {
    SCOPED_TRACE(nome);
    TNFe nfe = fabrica();
    TNFeW w(nfe);
    // The result goes together with the alert list: true here with no alert, false in the tests
    // below that expect one. A failure ends the test, since the later checks read the generated
    // text.
    ASSERT_TRUE(w.GerarXml());
    EXPECT_THAT(w.Gerador.ListaDeAlertas, IsEmpty());
    // The key is put together from ide and the issuer. For model 55: 35, 2405, 11222333000181, 55,
    // 001, 000001234, 1 and 12345678 make 43 digits. Their modulo 11 sum is 508, the remainder is
    // 2, and 11 - 2 gives the check digit 9.
    EXPECT_EQ(w.ChaveNFe, chave);
    // Generation stores the key in the document with the prefix NFe, the same value that the Id
    // attribute and the signature's Reference URI use. Code that keeps the document afterwards
    // sees the change.
    EXPECT_EQ(nfe.infNFe.ID, std::string("NFe") + chave);
    EXPECT_EQ(nfe.Ide.cDV, 9);
    EXPECT_EQ(w.ObterNomeArquivo(), std::string(chave) + "-nfe.xml");
    EXPECT_EQ(w.Versao, "4.00");
    EXPECT_TRUE(w.Usar_tcDe4);
    const std::string& xml = w.Gerador.ArquivoFormatoXML;
    EXPECT_THAT(xml, StartsWith(std::string("<NFe ") + kNs + "><infNFe versao=\"4.00\" Id=\"NFe" +
                                chave + "\"><ide>"));
    EXPECT_THAT(xml, EndsWith("</Signature></NFe>"));
    EXPECT_EQ(w.Gerador.TagNivel(), "");  // every group opened was closed
    // The generated text is passed as the failure message, because a schema error alone does not
    // show which element was written.
    EXPECT_EQ(ErrosDeSchema(xml), "") << xml;

    // The same document written again gives the same bytes.
    ASSERT_TRUE(w.GerarXml());
    EXPECT_EQ(w.Gerador.ArquivoFormatoXML, xml);
    // A second writer starts from a document that already holds the ID and check digit stored by
    // the first one; those stored values must not alter the output.
    TNFeW outro(nfe);
    ASSERT_TRUE(outro.GerarXml());
    EXPECT_EQ(outro.Gerador.ArquivoFormatoXML, xml);
  }
}

// The schema fixes the order of the groups, so each tag must be found after the one before it.
// Alerts are left unchecked, because the places and the party added here are filled in just far
// enough to appear.
TEST_F(TNFeWTest, GroupsFollowTheLayoutOrder) {
  TNFe nfe = test::NFeBase55();
  // A street is enough to have the group written. The same holds for the delivery place on the
  // next line.
  nfe.Retirada.xLgr = "RUA A";
  nfe.Entrega.xLgr = "RUA B";
  nfe.autXML.New().CNPJCPF = "12345678000195";
  const Geracao g = Gerar(nfe);
  // Starting from 0 works because the root element comes first, so even the ide group is found at
  // a position above 0.
  std::size_t anterior = 0;
  for (const char* tag :
       {"<ide>", "<emit>", "<dest>", "<retirada>", "<entrega>", "<autXML>", "<det ", "<total>",
        "<transp>", "<pag>", "<infRespTec>", "</infNFe>", "<Signature ", "</NFe>"}) {
    SCOPED_TRACE(tag);
    // Tags with attributes are searched with a trailing space. For det this also keeps the search
    // from stopping at detPag.
    const std::size_t p = g.xml.find(tag);
    ASSERT_NE(p, std::string::npos);
    EXPECT_GT(p, anterior);
    anterior = p;
  }
}

// With a protocol the document is wrapped: nfeProc becomes the root, the signed NFe stays whole
// inside it, and protNFe follows. The protocol goes after the signature because it is not part of
// the signed document.
TEST_F(TNFeWTest, ProtocolTurnsTheRootIntoNfeProcAndFollowsTheDocument) {
  TNFe nfe = test::NFeBase55();
  TProcNFe& p = nfe.procNFe;
  p.tpAmb = taHomologacao;
  p.verAplic = "SP_NFE_PL009_V4";
  p.chNFe = test::kChaveBase55;
  // The reception time carries no offset in the model; the writer adds -03:00, as it does for the
  // emission date.
  p.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 2);
  p.nProt = "135240000001234";
  p.digVal = nfe.signature.DigestValue;
  p.cStat = 100;
  p.xMotivo = "Autorizado o uso da NF-e";
  const Geracao g = Gerar(nfe);
  ASSERT_TRUE(g.ok);
  EXPECT_THAT(g.xml, StartsWith(std::string("<nfeProc versao=\"4.00\" ") + kNs + "><NFe " + kNs +
                                "><infNFe "));
  const std::string protocolo =
      std::string(
          "</Signature></NFe><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
          "<verAplic>SP_NFE_PL009_V4</verAplic><chNFe>") +
      test::kChaveBase55 +
      "</chNFe><dhRecbto>2024-05-10T10:31:02-03:00</dhRecbto><nProt>135240000001234</nProt>"
      "<digVal>" +
      nfe.signature.DigestValue +
      "</digVal><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>"
      "</protNFe></nfeProc>";
  EXPECT_THAT(g.xml, EndsWith(protocolo));
  // The schema has to be named here, as the root is nfeProc; the calls without a second argument
  // check documents whose root is NFe.
  EXPECT_EQ(ErrosDeSchema(g.xml, "procNFe_v4.00.xsd"), "");
}

// Two rules are checked. cMsg and xMsg are written as a pair as soon as one of them is filled:
// code 5 without text still gives an empty xMsg, and a text without a code gives cMsg 0. The
// reception time has an offset in layouts 3.10 and 4.00, but 3.00 writes 2024-05-10T10:31:02
// without one.
TEST_F(TNFeWTest, ProtocolMessageAndReceptionOffset) {
  struct Caso {
    double versao;
    int cMsg;
    std::string xMsg;
    std::string xMotivo;
    // Searched anywhere in protNFe, so a row may hold just the part it is about, as the last two
    // rows do with the reception time.
    std::string fim;
  };
  const Caso casos[] = {
      {4.00, 0, "", "Autorizado",
       "<dhRecbto>2024-05-10T10:31:02-03:00</dhRecbto>"
       "<nProt>135240000001234</nProt><digVal>D</digVal><cStat>100</cStat>"
       "<xMotivo>Autorizado</xMotivo></infProt>"},
      {4.00, 5, "", "Autorizado",
       "<xMotivo>Autorizado</xMotivo><cMsg>5</cMsg><xMsg></xMsg>"
       "</infProt>"},
      {3.10, 0, "Aviso <1>", "A&B",
       "<xMotivo>A&amp;B</xMotivo><cMsg>0</cMsg>"
       "<xMsg>Aviso &lt;1&gt;</xMsg></infProt>"},
      {3.10, 0, "", "Autorizado", "<dhRecbto>2024-05-10T10:31:02-03:00</dhRecbto>"},
      {3.00, 0, "", "Autorizado", "<dhRecbto>2024-05-10T10:31:02</dhRecbto>"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.fim);
    TNFe nfe = test::NFeBase55();
    nfe.infNFe.SetVersao(c.versao);
    nfe.procNFe.nProt = "135240000001234";
    nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 2);
    nfe.procNFe.digVal = "D";
    nfe.procNFe.cStat = 100;
    nfe.procNFe.xMotivo = c.xMotivo;
    nfe.procNFe.cMsg = c.cMsg;
    nfe.procNFe.xMsg = c.xMsg;
    const Geracao g = Gerar(nfe);
    const std::string prot = Grupo(g.xml, "protNFe");
    EXPECT_THAT(prot, HasSubstr(c.fim));
    // With code 0 and no text the pair must be missing altogether. The fragment alone would not
    // prove that for the rows that stop at dhRecbto.
    if (c.cMsg == 0 && c.xMsg.empty()) {
      EXPECT_THAT(prot, Not(HasSubstr("<cMsg>")));
    }
  }
}

// When XML_prot holds the text received, it is copied byte for byte, including the line breaks,
// the indentation and the Id attribute. Building it again from the fields would lose these.
TEST_F(TNFeWTest, ProtocolReadFromTheAuthorityIsAppendedVerbatim) {
  TNFe nfe = test::NFeBase55();
  const std::string bruto =
      "<protNFe versao=\"4.00\">\r\n  <infProt Id=\"ID135240000001234\">"
      "<tpAmb>2</tpAmb><verAplic>SP</verAplic><chNFe>35240511222333000181550010000012341123456789"
      "</chNFe><dhRecbto>2024-05-10T10:31:02-03:00</dhRecbto><nProt>135240000001234</nProt>"
      "<digVal>AAAAAAAAAAAAAAAAAAAAAAAAAAA=</digVal><cStat>100</cStat>"
      "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt>\r\n</protNFe>";
  nfe.procNFe.nProt = "135240000001234";
  nfe.procNFe.XML_prot = bruto;
  // Differs from the reason inside the raw text on purpose: if the writer used the fields, this
  // word would show up in the output.
  nfe.procNFe.xMotivo = "diferente";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, EndsWith("</NFe>" + bruto + "</nfeProc>"));
}

// A separately issued document takes the CNPJ of Avulsa into its key in place of the issuer's. The
// numeric code is random, so the test compares the key, the model and the text with each other
// instead of with fixed values.
TEST_F(TNFeWTest, KeyTakesTheIssuingOfficeAndARandomCodeWhenNoneIsGiven) {
  TNFe nfe = test::NFeBase55();
  nfe.Avulsa.CNPJ = "45997418000153";
  nfe.Avulsa.xOrgao = "SEFAZ";
  nfe.Avulsa.matr = "123";
  nfe.Avulsa.xAgente = "AGENTE";
  nfe.Avulsa.UF = "SP";
  nfe.Avulsa.repEmi = "REPARTICAO";
  // Zero stands for no code given and makes the writer draw one. The 12345678 of the base document
  // would be kept.
  nfe.Ide.cNF = 0;
  TNFeW w(nfe);
  w.GerarXml();
  // Positions 7 to 20 of the key hold the issuer's document, 36 to 43 the numeric code.
  EXPECT_EQ(w.ChaveNFe.substr(6, 14), "45997418000153");
  // The check digit has to be worked out after both the CNPJ and the drawn code are in place; with
  // the base document's digit the key would normally fail here.
  EXPECT_TRUE(IsValidAccessKey(w.ChaveNFe)) << w.ChaveNFe;
  EXPECT_NE(nfe.Ide.cNF, 0);
  // The drawn number can have fewer than eight digits, so it is padded before the comparison.
  // Offset 35 is what precedes the code: 2 + 4 + 14 + 2 + 3 + 9 + 1.
  EXPECT_EQ(IntToZeroPadded(nfe.Ide.cNF, 8), w.ChaveNFe.substr(35, 8));
  EXPECT_THAT(w.Gerador.ArquivoFormatoXML,
              HasSubstr("<cNF>" + w.ChaveNFe.substr(35, 8) + "</cNF>"));
  EXPECT_THAT(w.Gerador.ArquivoFormatoXML, HasSubstr("<avulsa><CNPJ>45997418000153</CNPJ>"));
  // The drawn code stays with the document: writing again gives the same text.
  const std::string primeira = w.Gerador.ArquivoFormatoXML;
  // On this run cNF is no longer zero, so no new code is drawn; otherwise key, Id and cNF would
  // all change between two writings of one document.
  w.GerarXml();
  EXPECT_EQ(w.Gerador.ArquivoFormatoXML, primeira);
}

// The group needs model 65 and a QR text. The consultation address is added in layout 4.00 and
// left out in 3.10.
TEST_F(TNFeWTest, QrCodeGroupByLayoutAndModel) {
  const std::string qr = test::NFeBase65().infNFeSupl.qrCode;
  const std::string url = test::NFeBase65().infNFeSupl.urlChave;
  struct Caso {
    const char* nome;
    TNFe nfe;
    double versao;
    std::string esperado;  // "" for no group
  };
  // The consultation address stays filled, which shows that it does not bring up the group without
  // a QR text.
  TNFe semQr = test::NFeBase65();
  semQr.infNFeSupl.qrCode.clear();
  const Caso casos[] = {
      {"65 4.00", test::NFeBase65(), 4.00,
       "<infNFeSupl><qrCode><![CDATA[" + qr + "]]></qrCode><urlChave>" + url +
           "</urlChave></infNFeSupl><Signature "},
      {"65 3.10", test::NFeBase65(), 3.10,
       "<infNFeSupl><qrCode><![CDATA[" + qr + "]]></qrCode></infNFeSupl><Signature "},
      {"65 sem QR", semQr, 4.00, ""},
      {"55", test::NFeBase55(), 4.00, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // The table is const and generation stores values in the document, so each case works on a
    // copy.
    TNFe nfe = c.nfe;
    nfe.infNFe.SetVersao(c.versao);
    const Geracao g = Gerar(nfe);
    if (c.esperado.empty())
      EXPECT_THAT(g.xml, Not(HasSubstr("infNFeSupl")));
    else
      EXPECT_THAT(g.xml, HasSubstr("</infNFe>" + c.esperado));
  }
}

// The QR text is written inside CDATA, where nothing is escaped, so the characters ]]> would end
// the section and turn what follows into markup. Such a text is dropped and reported, leaving an
// empty qrCode. The address stands outside CDATA and has its & escaped as usual.
TEST_F(TNFeWTest, QrCodeCannotLeaveItsCdataAndTheUrlIsEscaped) {
  TNFe nfe = test::NFeBase65();
  nfe.infNFeSupl.qrCode += "]]><x/>";
  nfe.infNFeSupl.urlChave = "https://nfce.sefaz.sp.gov.br/c?a=1&b=2";
  const Geracao g = Gerar(nfe);
  EXPECT_FALSE(g.ok);
  EXPECT_THAT(g.alertas, ElementsAre("TAG:<infNFeSupl> ID:ZX02/qrCode(Texto com o QR-Code impresso "
                                     "no DANFE NFC-e.) - Conteúdo inválido."));
  EXPECT_THAT(g.xml, HasSubstr("<infNFeSupl><qrCode/><urlChave>https://nfce.sefaz.sp.gov.br/"
                               "c?a=1&amp;b=2</urlChave></infNFeSupl>"));
  EXPECT_THAT(g.xml, Not(HasSubstr("<x/>")));
}

// The option and the state of the signature decide together. taNunca leaves out even a complete
// signature, taSempre writes the element even with no values, and the other two each write it in
// one state: taSomenteSeAssinada for signed documents, taSomenteParaNaoAssinada for unsigned ones.
TEST_F(TNFeWTest, SignatureElementByOption) {
  struct Caso {
    TkdwTagAssinatura opcao;
    bool assinada;
    bool escrita;
  };
  const Caso casos[] = {
      {taSomenteSeAssinada, true, true},
      {taSomenteSeAssinada, false, false},
      {taNunca, true, false},
      {taSempre, false, true},
      {taSomenteParaNaoAssinada, false, true},
      {taSomenteParaNaoAssinada, true, false},
  };
  for (const Caso& c : casos) {
    // Joins both inputs in one number for the failure message: an option with value 2 shows as 21
    // when signed and 20 when not.
    SCOPED_TRACE(static_cast<int>(c.opcao) * 10 + c.assinada);
    TNFe nfe = test::NFeBase55();
    // Unsigned here means one of the three values missing (all three for the template case).
    if (!c.assinada) {
      // Clearing this value alone is enough for the document to count as unsigned under
      // taSomenteSeAssinada, although digest and certificate are still there.
      nfe.signature.SignatureValue.clear();
      if (c.opcao != taSomenteSeAssinada) nfe.signature.Clear();
    }
    const Geracao g = Gerar(nfe, [&](TNFeW& w) { w.Opcoes.GerarTagAssinatura = c.opcao; });
    if (c.escrita) {
      EXPECT_THAT(g.xml, HasSubstr(std::string("</infNFe><Signature xmlns=\"http://www.w3.org/2000/"
                                               "09/xmldsig#\"><SignedInfo>")));
      // The reference is built from the key, so it is right even when the signature was cleared. A
      // signing step can then fill in the values.
      EXPECT_THAT(g.xml,
                  HasSubstr(std::string("<Reference URI=\"#NFe") + test::kChaveBase55 + "\">"));
      EXPECT_THAT(g.xml, EndsWith("</Signature></NFe>"));
    } else {
      EXPECT_THAT(g.xml, Not(HasSubstr("Signature")));
      EXPECT_THAT(g.xml, EndsWith("</infNFe></NFe>"));
    }
  }
}

// An NF-e has its dest group even without a document number. An NFC-e has one just when the
// consumer is identified by CPF or foreign document, or has the state EX. Payments are written for
// an NFC-e in 3.10 and 4.00, but for an NF-e in 4.00 and not in 3.10.
TEST_F(TNFeWTest, RecipientAndPaymentGroupsByModelAndLayout) {
  struct Caso {
    const char* nome;
    int modelo;
    double versao;
    std::function<void(TNFe&)> ajuste;
    bool dest;
    bool pag;
  };
  const Caso casos[] = {
      {"NFC-e sem destinatário", 65, 4.00, {}, false, true},
      {"NFC-e com CPF", 65, 4.00, [](TNFe& n) { n.Dest.CNPJCPF = "12345678909"; }, true, true},
      {"NFC-e estrangeiro", 65, 4.00, [](TNFe& n) { n.Dest.idEstrangeiro = "AB123"; }, true, true},
      {"NFC-e UF EX", 65, 4.00, [](TNFe& n) { n.Dest.EnderDest.UF = "EX"; }, true, true},
      {"NF-e sem documento", 55, 4.00, [](TNFe& n) { n.Dest.CNPJCPF.clear(); }, true, true},
      {"NFC-e 3.10", 65, 3.10, {}, false, true},
      {"NF-e 3.10", 55, 3.10, {}, true, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = c.modelo == 55 ? test::NFeBase55() : test::NFeBase65();
    nfe.infNFe.SetVersao(c.versao);
    // Rows that change nothing hold an empty function, and calling one throws
    // std::bad_function_call.
    if (c.ajuste) c.ajuste(nfe);
    const Geracao g = Gerar(nfe);
    EXPECT_EQ(g.xml.find("<dest>") != std::string::npos, c.dest);
    EXPECT_EQ(g.xml.find("<pag>") != std::string::npos, c.pag);
  }
}

// Each broken field gives exactly its alert; the text is still complete.
TEST_F(TNFeWTest, BrokenFieldsGiveExactlyTheirAlerts) {
  struct Caso {
    const char* nome;
    // The writer is passed too, because the rows that check a state registration must also switch
    // on an option.
    std::function<void(TNFe&, TNFeW&)> ajuste;
    std::vector<std::string> alertas;
  };
  const std::string maximo = "Número de ocorrências maior que o máximo permitido - Máximo ";
  // The text after TAG: is the path of the groups open when the alert arose: <emit><enderEmit> for
  // an address field, but nothing for the key or the autXML list, which are handled outside those
  // groups. A number of ten digits therefore gives two alerts, first from the key and then from
  // nNF inside ide.
  const std::vector<Caso> casos = {
      {"cUF",
       [](TNFe& n, TNFeW&) { n.Ide.cUF = 99; },
       {"TAG:<ide> ID:B02/cUF(Código do UF (Unidade da Federação)) - Conteúdo inválido."}},
      // A number the key cannot hold is reported, not thrown.
      {"nNF de dez dígitos",
       [](TNFe& n, TNFeW&) { n.Ide.nNF = 1000000000; },
       {"TAG: ID:A03/Id(Chave de acesso da NF-e) - Valor inválido para o campo nNF da chave de "
        "acesso: 1000000000 (até 9 dígitos).",
        "TAG:<ide> ID:B08/nNF(Número do Documento Fiscal) - Tamanho maior que o máximo "
        "permitido [1000000000]."}},
      // A date never set is an empty field, not 1899-12-30.
      {"sem data de emissão",
       [](TNFe& n, TNFeW&) { n.Ide.dEmi = 0; },
       {"TAG:<ide> ID:B09/dhEmi(Data de emissão) - Nenhum valor informado."}},
      {"natOp vazio",
       [](TNFe& n, TNFeW&) { n.Ide.natOp = ""; },
       {"TAG:<ide> ID:B04/natOp(Descrição da Natureza da Operação) - Nenhum valor informado."}},
      {"cMunFG",
       [](TNFe& n, TNFeW&) { n.Ide.cMunFG = 3550309; },
       {"TAG:<ide> ID:B12/cMunFG(Código do Município FG) - Conteúdo inválido."}},
      {"contingência sem justificativa",
       [](TNFe& n, TNFeW&) { n.Ide.dhCont = EncodeDateTime(2024, 5, 10, 9, 0, 0); },
       {"TAG:<ide> ID:B29/xJust(Justificativa de entrada em contingencia) - Nenhum valor "
        "informado."}},
      {"xNome curto",
       [](TNFe& n, TNFeW&) { n.Emit.xNome = "X"; },
       {"TAG:<emit> ID:C03/xNome(Razão Social ou Nome) - Tamanho menor que o mínimo permitido "
        "[X]."}},
      {"cMun do emitente",
       [](TNFe& n, TNFeW&) { n.Emit.EnderEmit.cMun = 3550309; },
       {"TAG:<emit><enderEmit> ID:C10/cMun(Código do Município) - Conteúdo inválido."}},
      {"UF do emitente",
       [](TNFe& n, TNFeW&) { n.Emit.EnderEmit.UF = "XX"; },
       {"TAG:<emit><enderEmit> ID:C12/UF(Sigla da UF) - Conteúdo inválido."}},
      {"IE do emitente com validação",
       [](TNFe& n, TNFeW& w) {
         // One off the base document's 110042490114 in its last digit, which is a check digit. The
         // check that rejects it is switched on by the option below.
         n.Emit.IE = "110042490115";
         w.Opcoes.ValidarInscricoes = true;
       },
       {"TAG:<emit> ID:C17/IE(Inscrição Estadual) - Conteúdo inválido."}},
      {"país não listado",
       [](TNFe& n, TNFeW&) { n.Dest.EnderDest.cPais = 1059; },
       {"TAG:<dest><enderDest> ID:E14/cPais(Código do País) - Conteúdo inválido."}},
      {"IE do destinatário com validação",
       [](TNFe& n, TNFeW& w) {
         n.Dest.IE = "110042490115";
         w.Opcoes.ValidarInscricoes = true;
       },
       {"TAG:<dest> ID:E17/IE(Inscrição Estadual) - Conteúdo inválido."}},
      {"cMun da entrega",
       [](TNFe& n, TNFeW&) {
         // The rest of the address is filled in so that the municipality is the only fault. Its
         // code 3550309 is one above the right 3550308, and the last digit of these codes is a
         // check digit.
         n.Entrega.CNPJCPF = "45997418000153";
         n.Entrega.xLgr = "RUA B";
         n.Entrega.nro = "1";
         n.Entrega.xBairro = "CENTRO";
         n.Entrega.cMun = 3550309;
         n.Entrega.xMun = "SAO PAULO";
         n.Entrega.UF = "SP";
       },
       {"TAG:<entrega> ID:G07/cMun(Código do Município) - Conteúdo inválido."}},
      {"11 autorizados",
       [](TNFe& n, TNFeW&) {
         // Eleven is one above the limit of ten. The entries may repeat: no alert about duplicates
         // is expected.
         for (int i = 0; i < 11; ++i) n.autXML.New().CNPJCPF = "12345678000195";
       },
       {"TAG: ID:G50/autXML() - " + maximo + "10."}},
      {"501 referências",
       [](TNFe& n, TNFeW&) {
         for (int i = 0; i < 501; ++i) n.Ide.NFref.New().refNFe = test::kChaveBase65;
       },
       {"TAG:<ide> ID:B12a/NFref(Quantidade de Documento Fiscal) - " + maximo + "500."}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = test::NFeBase55();
    TNFeW w(nfe);
    // The writer exists before the change and still has to see it, so it must hold a reference to
    // the document and not a copy. The document has to outlive it.
    c.ajuste(nfe, w);
    EXPECT_FALSE(w.GerarXml());
    // Comparing the whole list also fixes the order of the alerts and shows that one fault does
    // not set off others.
    EXPECT_EQ(w.Gerador.ListaDeAlertas, c.alertas);
    // An alert does not stop the writing; the text still runs to the closing root tag.
    EXPECT_THAT(w.Gerador.ArquivoFormatoXML, EndsWith("</Signature></NFe>"));
  }
}

// A limit causes an alert but does not cut the list. Cutting it would silently lose references or
// parties that the user entered.
TEST_F(TNFeWTest, ListsOverTheirLimitAreWrittenInFull) {
  TNFe nfe = test::NFeBase55();
  for (int i = 0; i < 501; ++i) nfe.Ide.NFref.New().refNFe = test::kChaveBase65;
  for (int i = 0; i < 11; ++i) nfe.autXML.New().CNPJCPF = "12345678000195";
  const Geracao g = Gerar(nfe);
  auto conta = [&](const std::string& s) {
    int n = 0;
    for (std::size_t p = g.xml.find(s); p != std::string::npos; p = g.xml.find(s, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(conta("<NFref>"), 501);
  EXPECT_EQ(conta("<autXML>"), 11);
}

// ---- ide ----

TEST_F(TNFeWTest, IdeOfLayoutFour) {
  TNFe nfe = test::NFeBase55();
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "ide"),
            "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp><mod>55</mod>"
            "<serie>1</serie><nNF>1234</nNF><dhEmi>2024-05-10T10:30:00-03:00</dhEmi><tpNF>1</tpNF>"
            "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1</tpEmis>"
            "<cDV>9</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal>"
            "<indPres>1</indPres><procEmi>0</procEmi><verProc>joxPlau 1.0</verProc></ide>");
}

TEST_F(TNFeWTest, IdeOfLayoutThreeTenEndsWithTheReferences) {
  TNFe nfe = test::NFeBase55();
  nfe.infNFe.SetVersao(3.10);
  nfe.Ide.dSaiEnt = EncodeDateTime(2024, 5, 11, 8, 0, 0);
  nfe.Ide.dhCont = EncodeDateTime(2024, 5, 10, 9, 0, 0);
  nfe.Ide.xJust = "FALHA DE COMUNICACAO COM A SEFAZ";
  // The reference points into the document's list, so what is set below reaches nfe. One item can
  // carry several kinds of reference, and they share one NFref element.
  TNFrefCollectionItem& ref = nfe.Ide.NFref.New();
  ref.refNFe = test::kChaveBase65;
  // Values are given in the order of the members: state, year and month, CNPJ, model, series,
  // number. The model 1 comes out as 01, while the series and number are not padded.
  ref.RefNF = {35, "2404", "45997418000153", 1, 1, 10};
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "ide"),
            std::string("<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp>"
                        "<indPag>0</indPag><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
                        "<dhEmi>2024-05-10T10:30:00-03:00</dhEmi>"
                        "<dhSaiEnt>2024-05-11T08:00:00-03:00</dhSaiEnt><tpNF>1</tpNF>"
                        "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp>"
                        "<tpEmis>1</tpEmis><cDV>9</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe>"
                        "<indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi>"
                        "<verProc>joxPlau 1.0</verProc><dhCont>2024-05-10T09:00:00-03:00</dhCont>"
                        "<xJust>FALHA DE COMUNICACAO COM A SEFAZ</xJust><NFref><refNFe>") +
                test::kChaveBase65 +
                "</refNFe><refNF><cUF>35</cUF><AAMM>2404</AAMM><CNPJ>45997418000153</CNPJ>"
                "<mod>01</mod><serie>1</serie><nNF>10</nNF></refNF></NFref></ide>");
  EXPECT_THAT(g.alertas, IsEmpty());

  // The same document as NFC-e has no exit date.
  nfe.Ide.modelo = 65;
  EXPECT_THAT(Grupo(Gerar(nfe).xml, "ide"), Not(HasSubstr("dhSaiEnt")));
  nfe.Ide.modelo = 55;
  // A date of 0 means not set, and the optional exit date then disappears without a trace.
  nfe.Ide.dSaiEnt = 0;
  EXPECT_THAT(Grupo(Gerar(nfe).xml, "ide"), Not(HasSubstr("dhSaiEnt")));
}

// Layout 2.00 writes dates without time or offset and keeps the exit time in an element of its
// own. The references stand before tpImp instead of at the end, and idDest, indFinal and indPres
// do not exist yet.
TEST_F(TNFeWTest, IdeOfLayoutTwoPutsTheReferencesAfterTheMunicipality) {
  TNFe nfe = test::NFeBase55();
  nfe.infNFe.SetVersao(2.00);
  nfe.Ide.dSaiEnt = EncodeDate(2024, 5, 11);
  nfe.Ide.hSaiEnt = EncodeTime(8, 15, 0);
  TNFrefCollectionItem& ref = nfe.Ide.NFref.New();
  // Both numbers are padded with zeros to a fixed width: 5 becomes 005 and 123 becomes 000123.
  ref.RefECF = {ECFModRef2D, "5", "123"};
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "ide"),
            "<ide><cUF>35</cUF><cNF>12345678</cNF><natOp>VENDA DE MERCADORIA</natOp>"
            "<indPag>0</indPag><mod>55</mod><serie>1</serie><nNF>1234</nNF>"
            "<dEmi>2024-05-10</dEmi><dSaiEnt>2024-05-11</dSaiEnt><hSaiEnt>08:15:00</hSaiEnt>"
            "<tpNF>1</tpNF><cMunFG>3550308</cMunFG><NFref><refECF><mod>2D</mod><nECF>005</nECF>"
            "<nCOO>000123</nCOO></refECF></NFref><tpImp>1</tpImp><tpEmis>1</tpEmis><cDV>9</cDV>"
            "<tpAmb>2</tpAmb><finNFe>1</finNFe><procEmi>0</procEmi>"
            "<verProc>joxPlau 1.0</verProc></ide>");
}

TEST_F(TNFeWTest, ProducerInvoiceAndTransportReferences) {
  TNFe nfe = test::NFeBase55();
  TNFrefCollectionItem& ref = nfe.Ide.NFref.New();
  // Eleven digits select the CPF element; a CNPJ has fourteen.
  ref.RefNFP = {35, "2403", "12345678909", "110042490114", "04", 2, 77};
  ref.refCTe = "35240511222333000181570010000000011000000015";  // check digit should be 0
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "NFref"),
            "<NFref><refNFP><cUF>35</cUF><AAMM>2403</AAMM><CPF>12345678909</CPF>"
            "<IE>110042490114</IE><mod>04</mod><serie>2</serie><nNF>77</nNF></refNFP>"
            "<refCTe>35240511222333000181570010000000011000000015</refCTe></NFref>");
  EXPECT_THAT(g.alertas, ElementsAre("TAG:<ide><NFref> ID:B20i/refCTe(Chave de acesso do CT-e "
                                     "referenciado) - Conteúdo inválido."));
}

// ---- emit ----

TEST_F(TNFeWTest, EmitOfTheBaseDocument) {
  TNFe nfe = test::NFeBase55();
  EXPECT_EQ(Grupo(Gerar(nfe).xml, "emit"),
            "<emit><CNPJ>11222333000181</CNPJ><xNome>JOX COMERCIO DE ROUPAS LTDA</xNome>"
            "<xFant>JOX ROUPAS</xFant><enderEmit><xLgr>RUA DAS FLORES</xLgr><nro>120</nro>"
            "<xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            "<CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais><fone>1133334444</fone>"
            "</enderEmit><IE>110042490114</IE><CRT>3</CRT></emit>");
}

// Rules of the issuer: CNAE is written together with IM or not at all, the country is 1058
// whatever the model says, and a house number made of digits is trimmed and padded to three
// places, so " 7 " gives 007 while 7A stays as it is.
TEST_F(TNFeWTest, EmitRules) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> ajuste;
    std::string contem;
    std::string naoContem;
  };
  const Caso casos[] = {
      {"ISENTO", [](TNFe& n) { n.Emit.IE = "ISENTO"; }, "<IE>ISENTO</IE>", ""},
      {"CNAE sem IM", [](TNFe& n) { n.Emit.CNAE = "4781400"; }, "", "CNAE"},
      {"CNAE com IM",
       [](TNFe& n) {
         n.Emit.CNAE = "4781400";
         n.Emit.IM = "12345";
       },
       "<IE>110042490114</IE><IM>12345</IM><CNAE>4781400</CNAE><CRT>3</CRT>", ""},
      {"país do emitente", [](TNFe& n) { n.Emit.EnderEmit.cPais = 249; }, "<cPais>1058</cPais>",
       "<cPais>249<"},
      {"número curto", [](TNFe& n) { n.Emit.EnderEmit.nro = " 7 "; }, "<nro>007</nro>", ""},
      {"número com letra", [](TNFe& n) { n.Emit.EnderEmit.nro = "7A"; }, "<nro>7A</nro>", ""},
      {"escape", [](TNFe& n) { n.Emit.xFant = "A&B <C> \"D\" 'E'"; },
       "<xFant>A&amp;B &lt;C&gt; &quot;D&quot; &#39;E&#39;</xFant>", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = test::NFeBase55();
    c.ajuste(nfe);
    const std::string emit = Grupo(Gerar(nfe).xml, "emit");
    if (!c.contem.empty()) {
      EXPECT_THAT(emit, HasSubstr(c.contem));
    }
    if (!c.naoContem.empty()) {
      EXPECT_THAT(emit, Not(HasSubstr(c.naoContem)));
    }
  }
  // The escaped document is still valid.
  TNFe nfe = test::NFeBase55();
  // Covers all five characters that need escaping, and the e-mail below repeats & in another
  // group. The schema check parses the text, so a missed escape would fail here.
  nfe.Emit.xFant = "A&B <C> \"D\" 'E'";
  nfe.Dest.Email = "a&b@x.com";
  EXPECT_EQ(ErrosDeSchema(Gerar(nfe).xml), "");
}

// ---- dest ----

TEST_F(TNFeWTest, DestOfTheBaseDocument) {
  TNFe nfe = test::NFeBase55();
  EXPECT_EQ(Grupo(Gerar(nfe).xml, "dest"),
            "<dest><CNPJ>45997418000153</CNPJ>"
            "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<enderDest><xLgr>AVENIDA PAULISTA</xLgr><nro>1000</nro><xCpl>SALA 12</xCpl>"
            "<xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>"
            "<CEP>01310100</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest>"
            "<indIEDest>1</indIEDest><IE>110042490114</IE><email>compras@destino.com.br</email>"
            "</dest>");
}

// Covers how country, taxpayer indicator and registration shape the group. A foreign country such
// as 2496 replaces the municipality by 9999999, EXTERIOR and EX, yet keeps the street and CEP. An
// exempt recipient loses the IE even when the model has one.
TEST_F(TNFeWTest, DestRules) {
  struct Caso {
    const char* nome;
    std::function<void(TNFe&)> ajuste;
    std::string contem;
    std::string naoContem;
  };
  const std::string brasil =
      "<xBairro>BELA VISTA</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF>";
  const std::string exterior =
      "<xBairro>BELA VISTA</xBairro><cMun>9999999</cMun><xMun>EXTERIOR</xMun><UF>EX</UF>";
  const Caso casos[] = {
      {"produção", [](TNFe& n) { n.Ide.tpAmb = taProducao; }, "<xNome>LOJA DESTINO LTDA</xNome>",
       "HOMOLOGACAO"},
      // A country never filled in is Brazil, not abroad.
      {"país 0", [](TNFe& n) { n.Dest.EnderDest.cPais = 0; }, "<dest><CNPJ>45997418000153</CNPJ>",
       "EXTERIOR"},
      {"país 0 endereço", [](TNFe& n) { n.Dest.EnderDest.cPais = 0; },
       brasil + "<CEP>01310100</CEP><cPais>1058</cPais>", "idEstrangeiro"},
      {"país 2496",
       [](TNFe& n) {
         // Clearing the document number as well makes the writer fall back on an idEstrangeiro,
         // written empty because none was given; the tag has to be there all the same.
         n.Dest.EnderDest.cPais = 2496;
         n.Dest.CNPJCPF.clear();
       },
       "<dest><idEstrangeiro/><xNome>", "<CNPJ>"},
      {"país 2496 endereço", [](TNFe& n) { n.Dest.EnderDest.cPais = 2496; },
       exterior + "<CEP>01310100</CEP><cPais>2496</cPais>", ""},
      {"isento", [](TNFe& n) { n.Dest.indIEDest = inIsento; }, "<indIEDest>2</indIEDest><email>",
       "<IE>"},
      {"não contribuinte sem IE",
       [](TNFe& n) {
         n.Dest.indIEDest = inNaoContribuinte;
         // The forbidden text is "<IE" without its closing bracket, so an empty <IE/> would fail
         // too.
         n.Dest.IE.clear();
       },
       "<indIEDest>9</indIEDest><email>", "<IE"},
      {"IE ISENTO", [](TNFe& n) { n.Dest.IE = "ISENTO"; }, "<IE>ISENTO</IE>", ""},
      {"IE pontuada", [](TNFe& n) { n.Dest.IE = "110.042.490-114"; }, "<IE>110042490114</IE>", ""},
      {"SUFRAMA e IM",
       [](TNFe& n) {
         n.Dest.ISUF = "123456789";
         n.Dest.IM = "555";
       },
       "<IE>110042490114</IE><ISUF>123456789</ISUF><IM>555</IM><email>", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TNFe nfe = test::NFeBase55();
    c.ajuste(nfe);
    const std::string dest = Grupo(Gerar(nfe).xml, "dest");
    if (!c.contem.empty()) {
      EXPECT_THAT(dest, HasSubstr(c.contem));
    }
    if (!c.naoContem.empty()) {
      EXPECT_THAT(dest, Not(HasSubstr(c.naoContem)));
    }
  }
}

TEST_F(TNFeWTest, ConsumerOfAnNfceIsNamedForHomologationAndHasNoAddressWithoutStreet) {
  TNFe nfe = test::NFeBase65();
  // Punctuation is removed before the digits are counted, and the eleven left select CPF.
  nfe.Dest.CNPJCPF = "123.456.789-09";
  nfe.Dest.xNome = "CONSUMIDOR";
  nfe.Dest.indIEDest = inNaoContribuinte;
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "dest"),
            "<dest><CPF>12345678909</CPF>"
            "<xNome>NF-E EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL</xNome>"
            "<indIEDest>9</indIEDest></dest>");
  EXPECT_EQ(ErrosDeSchema(g.xml), "");
}

// The indicator does not exist before 3.10, so the writer sets it back to inContribuinte in the
// document itself. The IE is then written as for a taxpayer, and the caller's value is lost.
TEST_F(TNFeWTest, LayoutBelowThreeTenResetsTheRecipientIndicator) {
  TNFe nfe = test::NFeBase55();
  nfe.infNFe.SetVersao(3.00);
  nfe.Dest.indIEDest = inNaoContribuinte;
  const std::string dest = Grupo(Gerar(nfe).xml, "dest");
  EXPECT_THAT(dest, Not(HasSubstr("indIEDest")));
  EXPECT_THAT(dest, HasSubstr("</enderDest><IE>110042490114</IE>"));
  EXPECT_EQ(nfe.Dest.indIEDest, inContribuinte);
}

// ---- retirada, entrega, autXML ----

TEST_F(TNFeWTest, PickUpAndDeliveryPlaces) {
  TNFe nfe = test::NFeBase55();
  TRetirada& r = nfe.Retirada;
  r.CNPJCPF = "45997418000153";
  r.xNome = "DEPOSITO";
  r.xLgr = "RUA A";
  r.nro = "10";
  r.xBairro = "B";
  r.cMun = 3550308;
  r.xMun = "SAO PAULO";
  r.UF = "SP";
  r.cPais = 0;  // the issuer's country decides
  r.IE = "ISENTO";
  TEntrega& e = nfe.Entrega;
  // Nine digits still choose the CPF element, without padding to eleven. The length is reported
  // instead, which the last check of this test relies on.
  e.CNPJCPF = "123456789";  // a CPF without its leading zeros, left as it is
  e.xLgr = "RUA B";
  e.nro = "5";
  e.xBairro = "C";
  e.cMun = 3550308;
  e.xMun = "SAO PAULO";
  e.UF = "SP";
  e.cPais = 1058;
  e.xPais = "BRASIL";
  e.fone = "(11) 5555-6666";
  e.Email = "e@x.com";
  e.IE = "110.042.490.114";
  const Geracao g = Gerar(nfe);
  EXPECT_EQ(Grupo(g.xml, "retirada"),
            "<retirada><CNPJ>45997418000153</CNPJ><xNome>DEPOSITO</xNome><xLgr>RUA A</xLgr>"
            "<nro>010</nro><xBairro>B</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun>"
            "<UF>SP</UF><IE>ISENTO</IE></retirada>");
  EXPECT_EQ(Grupo(g.xml, "entrega"),
            "<entrega><CPF>123456789</CPF><xLgr>RUA B</xLgr><nro>005</nro><xBairro>C</xBairro>"
            "<cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP</UF><cPais>1058</cPais>"
            "<xPais>BRASIL</xPais><fone>1155556666</fone><email>e@x.com</email>"
            "<IE>110042490114</IE></entrega>");
  // The unpadded CPF is a layout breach of its own.
  EXPECT_THAT(g.alertas, Not(IsEmpty()));
}

// The group stands between dest and det. For the second party the hyphen is dropped, and the
// eleven digits that remain go into CPF; fourteen go into CNPJ.
TEST_F(TNFeWTest, AuthorisedPartiesAreZeroFilled) {
  TNFe nfe = test::NFeBase55();
  nfe.autXML.New().CNPJCPF = "12345678000195";
  nfe.autXML.New().CNPJCPF = "123456789-09";
  const Geracao g = Gerar(nfe);
  EXPECT_THAT(g.xml, HasSubstr("</dest><autXML><CNPJ>12345678000195</CNPJ></autXML>"
                               "<autXML><CPF>12345678909</CPF></autXML><det "));
  EXPECT_THAT(g.alertas, IsEmpty());
  EXPECT_EQ(ErrosDeSchema(g.xml), "");
}

// ---- municipality adjustment ----

TEST_F(TNFeWTest, MunicipalityAdjustment) {
  test::TempDir dir;
  // The file is found by its name, which holds the state's numeric code: 35 for SP. Each line has
  // the municipality code, a space and the name.
  test::WriteFile(dir / "MunIBGE-UF35.txt", "3550308 SAO PAULO\r\n3509502 CAMPINAS\r\n");
  TNFe nfe;
  TNFeW w(nfe);
  w.Opcoes.PathArquivoMunicipios = dir.path().string();

  auto m = w.AjustarMunicipio(0, "CAMPINAS", "SP", 1058);
  EXPECT_EQ(m.cMun, 0);  // looked up only when asked to
  w.Opcoes.NormatizarMunicipios = true;
  m = w.AjustarMunicipio(0, "CAMPINAS", "SP", 1058);
  EXPECT_EQ(m.cMun, 3509502);
  EXPECT_EQ(m.xMun, "CAMPINAS");
  // With the option on, the lookup works both ways: a missing code is found by name, and a missing
  // name by code.
  m = w.AjustarMunicipio(3550308, "", "SP", 1058);
  EXPECT_EQ(m.xMun, "SAO PAULO");
  // Here 0 counts as abroad like any country but 1058. A recipient with country 0 is still written
  // as Brazil in DestRules, so the two meanings must be kept apart when this function is called.
  for (int pais : {0, 249}) {
    m = w.AjustarMunicipio(3550308, "SAO PAULO", "SP", pais);
    EXPECT_EQ(m.cMun, 9999999);
    EXPECT_EQ(m.xMun, "EXTERIOR");
    EXPECT_EQ(m.UF, "EX");
  }

  // The issuer's address is completed from the files when the option is set.
  TNFe base = test::NFeBase55();
  base.Emit.EnderEmit.cMun = 0;
  base.Emit.EnderEmit.xMun = "CAMPINAS";
  // The option and path have to be set before generation starts, which is what this callback is
  // for. The lookup then uses SP, the state of the base document.
  const Geracao g = Gerar(base, [&](TNFeW& x) {
    x.Opcoes.NormatizarMunicipios = true;
    x.Opcoes.PathArquivoMunicipios = dir.path().string();
  });
  EXPECT_THAT(Grupo(g.xml, "enderEmit"), HasSubstr("<cMun>3509502</cMun><xMun>CAMPINAS</xMun>"));
}

}  // namespace
}  // namespace jox
