/*
 * Builds event batches with TEventoNFe, writes them as XML, signs them, and reads events back from
 * XML and from INI text. NovoEvento adds an event with the common fields, a test fills in what its
 * type needs, and GerarXML leaves the text in Gerador.ArquivoFormatoXML and its complaints in the
 * alert list. The Evento fixture supplies the certificate, the signer and a fixed time zone mode.
 * Signing comes after generation, as the signer works on the finished text. External tools then
 * check signature and schema.
 */
#include "component/messages/TEventoNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "component/messages/TRetEventoNFe.h"
#include "component/ssl/TDFeSSL.h"
#include "component/ssl/TDFeSSLXmlSignLibXml2.h"
#include "model/TTimeZoneConf.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::HasSubstr;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// State 35, January 2024, CNPJ 11222333000181, model 55, series 001, number 1. GerarXML takes the
// author's CNPJ from this key when a test sets none.
const char kChaveEvento[] = "35240111222333000181550010000000011123456788";
// Series 920 (issued by a person), issuer field 00012345678909: the CPF 123.456.789-09.
const char kChaveSerie920[] = "35240100012345678909559200000000011123456787";
// The same issuer and number with model 65, the consumer invoice, for which an EPEC is written
// differently.
const char kChaveNFCe[] = "35240111222333000181650010000000011123456780";

// Sets the fields that the events here share and returns a reference into the new item, so that
// the caller can fill the rest. cOrgao and CNPJ stay unset on purpose, which leaves GerarXML to
// derive them from the key. In these tests an event is filled completely before the next one is
// added.
TInfEvento& NovoEvento(TEventoNFe& ev, TkdwTpEvento tipo, const std::string& chave) {
  TInfEventoCollectionItem& item = ev.Evento.New();
  TInfEvento& inf = item.InfEvento;
  inf.tpAmb = taHomologacao;
  inf.chNFe = chave;
  inf.tpEvento = tipo;
  inf.nSeqEvento = 1;
  inf.dhEvento = EncodeDateTime(2024, 5, 10, 10, 0, 0);
  return inf;
}

class Evento : public ::testing::Test {
 protected:
  // The certificate is made once and shared by the tests of this fixture; they only read it.
  static void SetUpTestSuite() {
    certFolder_ = std::make_unique<test::TempDir>();
    cert_ = test::MakeTestCertificate(certFolder_->path());
  }
  // Runs after the last test of the fixture. The files named by cert_ lie under this folder, so
  // they must not be used afterwards.
  static void TearDownTestSuite() { certFolder_.reset(); }

  Evento() : signer_(ssl_) {
    ssl_.SetSSLCryptLib(cryOpenSSL);
    ssl_.SetArquivoPFX(cert_.pfx.string());
    ssl_.SetSenha(cert_.password);
    // The time zone setting is global. The tests expect offsets by state, -03:00 and -04:00 in one
    // batch, which a single machine-wide zone could not give.
    GetTimeZoneConf().SetModoDeteccao(tzKDW);
  }
  // Puts the global setting back, so that tests run later in the same process do not inherit this
  // mode.
  ~Evento() override { ResetTimeZoneConf(); }

  // Writes the XML to a file and adds its path at the end of cmd, so cmd must be complete up to
  // the file argument. The same file is overwritten by each call within a test.
  int Comando(const std::string& xml, const std::string& cmd, std::string* out) {
    const auto file = dir_ / "evento.xml";
    test::WriteFile(file, xml);
    return test::RunCommand(cmd + " " + file.string(), out);
  }

  static std::unique_ptr<test::TempDir> certFolder_;
  static test::TestCertificate cert_;
  test::TempDir dir_;
  // Must be declared before signer_: members are built in the order of declaration and destroyed
  // in reverse, and the signer is constructed with ssl_.
  TDFeSSL ssl_;
  TDFeSSLXmlSignLibXml2 signer_;
};

// Static members need a definition outside the class. The pointer lets the folder be created in
// SetUpTestSuite and given up in TearDownTestSuite, not at program start and end.
std::unique_ptr<test::TempDir> Evento::certFolder_;
test::TestCertificate Evento::cert_;

TEST_F(Evento, SignedEventsVerifyAndValidateAgainstTheirSchemas) {
  struct Caso {
    TkdwTpEvento tipo;
    std::string schema;
  };
  const Caso casos[] = {{teCCe, "envCCe_v1.00.xsd"},
                        {teCancelamento, "envEventoCancNFe_v1.00.xsd"},
                        {teManifDestCiencia, "envConfRecebto_v1.00.xsd"},
                        {teManifDestOperNaoRealizada, "envConfRecebto_v1.00.xsd"},
                        {teEPECNFe, "envEPEC_v1.00.xsd"}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.schema + " " + TpEventoToCodigo(c.tipo));
    TEventoNFe ev;
    ev.idLote = 202405110000017LL;
    ev.Versao = "1.00";
    TInfEvento& inf = NovoEvento(ev, c.tipo, kChaveEvento);
    // The same full set of values goes into each event type. GerarXML has to write just those that
    // belong to the type, since the schema would refuse the others.
    TDetEvento& det = inf.detEvento;
    det.xCorrecao = "Endereco do destinatario & numero corrigidos";
    det.SetxCondUso("");
    det.nProt = "135240000000001";
    det.xJust = "Erro na emissao do documento";
    det.cOrgaoAutor = 35;
    det.verAplic = "joxPlau 1.0";
    det.dhEmi = EncodeDateTime(2024, 5, 10, 9, 0, 0);
    det.tpNF = tnSaida;
    det.IE = "110042490114";
    det.dest.UF = "SP";
    det.dest.CNPJCPF = "12345678909";
    det.vNF = Decimal<4>::Parse("100.5");
    det.vICMS = Decimal<4>::Parse("18.09");
    det.vST = Decimal<4>::Parse("0");
    // An EPEC and the two manifestações get the agency 91 set by hand; the correction letter and
    // the cancellation leave it to be taken from the key.
    if (c.tipo == teEPECNFe) inf.SetcOrgao(91);
    if (c.tipo == teManifDestCiencia || c.tipo == teManifDestOperNaoRealizada) {
      inf.SetcOrgao(91);
      // Given with punctuation on purpose: the schema accepts digits only, so the output validates
      // only if dots, slash and hyphen are removed.
      inf.CNPJ = "11.222.333/0001-81";
    }
    ev.Evento.Items(0).signature.URI = "#x";  // the template: the signer fills it
    EXPECT_TRUE(ev.GerarXML()) << ::testing::PrintToString(ev.Gerador.ListaDeAlertas);
    // The two names tell the signer which element receives the signature and which one it covers.
    const std::string assinado =
        signer_.Assinar(ev.Gerador.ArquivoFormatoXML, "evento", "infEvento", "", "", "", "");
    std::string out;
    // Without a DTD xmlsec1 does not know that Id is an identifier. The --id-attr option tells it,
    // or the reference "#ID..." could not be resolved. The test CA is the trust anchor for the
    // certificate.
    EXPECT_EQ(Comando(assinado,
                      "xmlsec1 --verify --trusted-pem " + cert_.caPem.string() +
                          " --id-attr:Id infEvento",
                      &out),
              0)
        << out;
    // Verifying proves the signature but not the layout, and the schema check does the reverse, so
    // both are needed on the same signed text.
    EXPECT_EQ(Comando(assinado,
                      "xmllint --noout --schema " + (test::SchemasDir() / c.schema).string(), &out),
              0)
        << out << assinado;
  }
}

TEST_F(Evento, IdAuthorAndMoment) {
  TEventoNFe ev;
  ev.Versao = "1.00";
  NovoEvento(ev, teCCe, kChaveEvento);
  // A sequence of 12 fills both digits at the end of the Id, where the first event's 1 is padded
  // to 01.
  NovoEvento(ev, teCancelamento, kChaveSerie920).nSeqEvento = 12;
  NovoEvento(ev, teManifDestConfirmacao, kChaveSerie920).SetcOrgao(13);
  // The result is not checked: the cancellation has no nProt or xJust, and the text is generated
  // all the same, with these elements empty.
  ev.GerarXML();
  const std::string& xml = ev.Gerador.ArquivoFormatoXML;
  // "ID" + 110110 + key + "01": 2 + 6 + 44 + 2 = 54 characters.
  EXPECT_EQ(ev.Evento.Items(0).InfEvento.id, std::string("ID110110") + kChaveEvento + "01");
  EXPECT_EQ(ev.Evento.Items(1).InfEvento.id, std::string("ID110111") + kChaveSerie920 + "12");
  // Author from the key: the CNPJ; for series 920 the CPF, except for a manifestação.
  EXPECT_THAT(xml, HasSubstr("<CNPJ>11222333000181</CNPJ><chNFe>" + std::string(kChaveEvento)));
  // For series 920 the CPF is the last 11 digits of the 14-digit issuer field: 00012345678909
  // gives 12345678909. The manifestação checked next keeps all 14 as a CNPJ.
  EXPECT_THAT(xml, HasSubstr("<CPF>12345678909</CPF><chNFe>" + std::string(kChaveSerie920)));
  EXPECT_THAT(xml, HasSubstr("<cOrgao>13</cOrgao><tpAmb>2</tpAmb><CNPJ>00012345678909</CNPJ>"));
  // São Paulo and Amazonas in May 2024: no summer time, -03:00 and -04:00.
  EXPECT_THAT(xml, HasSubstr("<cOrgao>35</cOrgao>"));
  // Both events were given the same moment, 10:00. The offset is added according to the agency and
  // the clock time is not converted, so both still say 10:00.
  EXPECT_THAT(xml, HasSubstr("<dhEvento>2024-05-10T10:00:00-03:00</dhEvento>"));
  EXPECT_THAT(xml, HasSubstr("<dhEvento>2024-05-10T10:00:00-04:00</dhEvento>"));
  // Cancellation: exactly descEvento, nProt, xJust; confirmation: descEvento only.
  EXPECT_THAT(xml, HasSubstr("<detEvento versao=\"1.00\"><descEvento>Cancelamento</descEvento>"
                             "<nProt/><xJust/></detEvento>"));
  EXPECT_THAT(xml, HasSubstr("<detEvento versao=\"1.00\"><descEvento>Confirmacao da Operacao"
                             "</descEvento></detEvento>"));
}

TEST_F(Evento, EpecRecipientByModel) {
  TEventoNFe ev;
  ev.Versao = "1.00";
  TDetEvento& nfce = NovoEvento(ev, teEPECNFe, kChaveNFCe).detEvento;
  nfce.dest.UF = "SP";  // no identifier: no dest
  nfce.vNF = Decimal<4>::Parse("10");
  TDetEvento& ex = NovoEvento(ev, teEPECNFe, kChaveEvento).detEvento;
  ex.dest.UF = "EX";
  // The missing foreign identifier makes the result false, yet the whole text is there to be
  // checked.
  EXPECT_FALSE(ev.GerarXML());
  const std::string& xml = ev.Gerador.ArquivoFormatoXML;
  // Without a recipient the values stand directly in detEvento and no vST is written. The amount
  // 10 comes out with two decimals, and the unset vICMS as 0.00.
  EXPECT_THAT(xml, HasSubstr("<vNF>10.00</vNF><vICMS>0.00</vICMS></detEvento>"));
  // With state EX the recipient is written even without an identifier, as an empty idEstrangeiro,
  // and the values move inside dest, now with vST.
  EXPECT_THAT(xml, HasSubstr("<dest><UF>EX</UF><idEstrangeiro/><vNF>0.00</vNF><vICMS>0.00"
                             "</vICMS><vST>0.00</vST></dest></detEvento>"));
  EXPECT_TRUE(test::TemAlertaCom(ev.Gerador, "idEstrangeiro", "Nenhum valor informado"));
}

TEST_F(Evento, DescriptionsConditionOfUseAndFileNames) {
  TDetEvento det;
  det.SetxCondUso("");
  // An empty argument selects the built-in text of 525 bytes; the next call shows that other text
  // is stored as given.
  EXPECT_EQ(det.xCondUso().size(), 525u);
  det.SetxCondUso("outro");
  EXPECT_EQ(det.xCondUso(), "outro");
  EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCCe), "CARTA DE CORREÇÃO ELETRÔNICA");
  EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teCancSubst), "Cancelamento por substituicao");
  // A type without a description gives this placeholder instead of an error. Generating such an
  // event, as done below, returns false with an alert on descEvento.
  EXPECT_EQ(TInfEvento::DescricaoTipoEvento(teGTV), "Não Definido");

  TEventoNFe ev;
  ev.Versao = "1.00";
  NovoEvento(ev, teGTV, kChaveEvento);
  EXPECT_FALSE(ev.GerarXML());
  EXPECT_TRUE(test::TemAlertaCom(ev.Gerador, "descEvento", "Nenhum valor informado"));

  // The file name depends on the type: the correction letter's does not contain the key, while the
  // EPEC's begins with it. A type without a rule throws, so a new event type needs its own case
  // there.
  EXPECT_EQ(ev.ObterNomeArquivo(teCCe), "0-cce.xml");
  EXPECT_EQ(ev.ObterNomeArquivo(teEPECNFe), std::string(kChaveEvento) + "-ped-epec.xml");
  EXPECT_THAT(
      [&] { ev.ObterNomeArquivo(teGTV); },
      ThrowsMessage<EventoException>(StrEq("Obter nome do arquivo de Evento não Implementado!")));
}

TEST_F(Evento, ReadsProcessedEventAndAnswer) {
  TEventoNFe ev;
  ev.Versao = "1.00";
  TInfEvento& inf = NovoEvento(ev, teCCe, kChaveEvento);
  inf.detEvento.xCorrecao = "Correcao do endereco & numero";
  ev.Evento.Items(0).signature.URI = "#x";
  ev.GerarXML();
  std::string evento =
      signer_.Assinar(ev.Gerador.ArquivoFormatoXML, "evento", "infEvento", "", "", "", "");
  // Keeps only the evento element of the signed batch, so that it can be wrapped in procEventoNFe.
  // The 9 added in the next step is the length of "</evento>", which keeps the closing tag.
  evento = evento.substr(evento.find("<evento "));
  evento = evento.substr(0, evento.find("</evento>") + 9);
  const std::string proc =
      "<procEventoNFe versao=\"1.00\">" + evento +
      "<retEvento versao=\"1.00\"><infEvento Id=\"ID135240000000009\"><tpAmb>2</tpAmb>"
      "<verAplic>SP_EVENTOS</verAplic><cOrgao>35</cOrgao><cStat>135</cStat>"
      "<xMotivo>Evento registrado</xMotivo><chNFe>" +
      kChaveEvento +
      "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><CPFDest>12345678909"
      "</CPFDest><dhRegEvento>2024-05-10T10:00:05-03:00</dhRegEvento><nProt>135240000000009"
      "</nProt></infEvento></retEvento></procEventoNFe>";

  // A separate object, so that the values checked can only come from the text.
  TEventoNFe lido;
  ASSERT_TRUE(lido.LerXMLFromString(proc));
  ASSERT_EQ(lido.Evento.Count(), 1);
  const TInfEventoCollectionItem& item = lido.Evento.Items(0);
  EXPECT_EQ(item.InfEvento.id, std::string("ID110110") + kChaveEvento + "01");
  EXPECT_EQ(item.InfEvento.tpEvento, teCCe);
  EXPECT_EQ(item.InfEvento.cOrgao(), 35);
  // Reading the XML gives "1" for version 1.00, while the INI reader gives "1.00"; code that
  // compares versions has to expect both forms.
  EXPECT_EQ(item.InfEvento.versaoEvento, "1");
  EXPECT_DOUBLE_EQ(item.InfEvento.dhEvento, EncodeDateTime(2024, 5, 10, 10, 0, 0));
  EXPECT_EQ(item.InfEvento.detEvento.xCorrecao, "Correcao do endereco & numero");
  EXPECT_EQ(item.InfEvento.detEvento.xCondUso().size(), 525u);
  EXPECT_EQ(item.signature.URI, "#" + item.InfEvento.id);
  // The closing "<" makes sure that the whole digest was read and not just its beginning.
  EXPECT_THAT(evento, HasSubstr("<DigestValue>" + item.signature.DigestValue + "<"));
  EXPECT_EQ(item.RetInfEvento.cStat, 135);
  // The answer has CPFDest, and its value goes into the same field as a CNPJ would.
  EXPECT_EQ(item.RetInfEvento.CNPJDest, "12345678909");
  EXPECT_EQ(item.RetInfEvento.nProt, "135240000000009");
  EXPECT_DOUBLE_EQ(item.RetInfEvento.dhRegEvento, EncodeDateTime(2024, 5, 10, 10, 0, 5));

  TRetEventoNFe nada;
  nada.Leitor.Arquivo = "<outro/>";
  EXPECT_FALSE(nada.LerXml());
}

// An EPEC's values are read into the fixed-point field; one that the field cannot hold ends
// the read with a message instead of wrapping around (1e15 reais are 1e17 cents, past the
// 9.2e16 that still fit once multiplied by 100).
TEST(TRetEventoNFeValores, ValuesTheFieldCannotHoldEndTheRead) {
  // The first case is the largest value accepted here: 123456789012.34 times 10,000 is
  // 1234567890123400. The others are refused with either sign.
  struct Caso {
    const char* vNF;
    bool lido;
    std::int64_t bruto;  // in ten-thousandths
  };
  const Caso casos[] = {{"123456789012.34", true, 1234567890123400},
                        {"1e15", false, 0},
                        {"1e300", false, 0},
                        {"-1e300", false, 0}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.vNF);
    TRetEventoNFe r;
    // The text holds only the request part of a processed event, which is enough for the reader to
    // fill InfEvento.
    r.Leitor.Arquivo = std::string("<procEventoNFe><evento><infEvento Id=\"ID110140") + kChaveEvento +
                       "01\"><tpEvento>110140</tpEvento><detEvento versao=\"1.00\"><vNF>" +
                       c.vNF + "</vNF></detEvento></infEvento></evento></procEventoNFe>";
    EXPECT_EQ(r.LerXml(), c.lido);
    if (c.lido) {
      EXPECT_EQ(r.InfEvento.detEvento.vNF.Raw(), c.bruto);
      EXPECT_EQ(r.MsgErro, "");
    } else {
      // The message names retEnvEvento although the text has another root, and it repeats the
      // value as it was written, not as a converted number.
      EXPECT_EQ(r.MsgErro, std::string("Falha ao ler a resposta <retEnvEvento>: Tag <vNF> com "
                                       "valor fora do limite: ") +
                               c.vNF);
    }
  }
}

TEST_F(Evento, ReadsEventsFromIniText) {
  // Events are numbered sections, and a chNFe of FIM ends the list. The text mixes both date forms
  // and a decimal comma, and the recipient stands in an unnumbered [DEST] section. The backslash
  // is doubled for C++, so the reader sees "\x21" and has to turn it into "!" itself.
  const std::string ini =
      "[EVENTO]\nidLote=7\n"
      "[EVENTO001]\nchNFe=" +
      std::string(kChaveEvento) +
      "\ncOrgao=35\ntpEvento=110111\nnSeqEvento=2\ndhEvento=10/05/2024 10:00:00\n"
      "nProt=135240000000001\nxJust=Cancelado por erro\\x21\n"
      "[EVENTO002]\nchNFe=" +
      kChaveNFCe +
      "\ntpEvento=110140\ncOrgaoAutor=35\nvNF=12,5\ndhEmi=2024-05-10 09:00:00\n"
      "[DEST]\nDestUF=SP\nDestCNPJCPF=12345678909\n"
      "[EVENTO003]\nchNFe=FIM\n";
  TEventoNFe ev;
  NovoEvento(ev, teCCe, kChaveEvento);  // replaced
  ASSERT_TRUE(ev.LerFromIni(ini));
  EXPECT_EQ(ev.idLote, 7);
  ASSERT_EQ(ev.Evento.Count(), 2);
  const TInfEvento& can = ev.Evento.Items(0).InfEvento;
  EXPECT_EQ(can.tpEvento, teCancelamento);
  EXPECT_EQ(can.nSeqEvento, 2);
  EXPECT_EQ(can.versaoEvento, "1.00");
  EXPECT_DOUBLE_EQ(can.dhEvento, EncodeDateTime(2024, 5, 10, 10, 0, 0));
  EXPECT_EQ(can.detEvento.xJust, "Cancelado por erro!");
  const TInfEvento& epec = ev.Evento.Items(1).InfEvento;
  EXPECT_EQ(epec.tpEvento, teEPECNFe);
  // Values missing from the text get defaults: sequence 1, application version "1.0" and an
  // outgoing invoice.
  EXPECT_EQ(epec.nSeqEvento, 1);
  EXPECT_EQ(epec.detEvento.verAplic, "1.0");
  EXPECT_EQ(epec.detEvento.tpNF, tnSaida);
  EXPECT_EQ(epec.detEvento.dest.CNPJCPF, "12345678909");
  EXPECT_EQ(epec.detEvento.vNF, Decimal<4>::Parse("12.5"));
  EXPECT_DOUBLE_EQ(epec.detEvento.dhEmi, EncodeDateTime(2024, 5, 10, 9, 0, 0));

  // With true as the second argument the events are read as correction letters, even though the
  // first one states type 110111.
  ASSERT_TRUE(ev.LerFromIni(ini, true));
  EXPECT_EQ(ev.Evento.Items(0).InfEvento.tpEvento, teCCe);
  // The path of a file that does not exist throws; it is not taken as INI text without events.
  EXPECT_THROW(ev.LerFromIni((dir_ / "nao-existe.ini").string()), EventoException);
}

// The batch number comes from the ERP's INI text: what is not a whole number of up to 15 digits
// counts as no number given, as a blank one does.
TEST(TEventoNFeLoteIni, ABatchNumberThatIsNoneCountsAsAbsent) {
  // The limit lies between the last case, with 15 digits, which is accepted, and the one with 16,
  // which gives 0. Blanks around a number are ignored, but a sign is not allowed, not even "+".
  const struct {
    const char* lote;
    std::int64_t esperado;
  } casos[] = {
      {"12abc", 0},
      {"-5", 0},
      {"1234567890123456", 0},
      {"  ", 0},
      {"+7", 0},
      {" 42 ", 42},
      {"999999999999999", 999999999999999LL},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lote);
    TEventoNFe ev;
    ev.idLote = 3;  // replaced
    // The list ends at once with FIM, and a text without events still counts as read.
    ASSERT_TRUE(
        ev.LerFromIni(std::string("[EVENTO]\nidLote=") + c.lote + "\n[EVENTO001]\nchNFe=FIM\n"));
    EXPECT_EQ(ev.idLote, c.esperado);
  }
}

// "\xHH" in INI text is a byte only with two hexadecimal digits, of either case; a sign, a "0x"
// or a single digit leave the characters as they stand.
TEST(TEventoNFeBytesIni, OnlyTwoHexadecimalDigitsMakeAByte) {
  TEventoNFe ev;
  // Doubled backslashes reach the reader as single ones. "\x4g" has just one hexadecimal digit and
  // stays, while "\x41", "\x7e" and "\xfF" become one byte each: "A", "~" and 0xFF.
  ASSERT_TRUE(ev.LerFromIni(std::string("[EVENTO001]\nchNFe=") + kChaveEvento +
                            "\ntpEvento=110111\n"
                            "xJust=a\\x-1b\\x+1c\\x0x\\x4g\\x41\\x7e\\xfF.\n"
                            "[EVENTO002]\nchNFe=FIM\n"));
  ASSERT_EQ(ev.Evento.Count(), 1);
  // In the expected literal the final "\xff" is a C++ escape for one byte. It would take in any
  // hexadecimal digits that follow, and the dot after it ends it.
  EXPECT_EQ(ev.Evento.Items(0).InfEvento.detEvento.xJust, "a\\x-1b\\x+1c\\x0x\\x4gA~\xff.");
}

}  // namespace
}  // namespace jox
