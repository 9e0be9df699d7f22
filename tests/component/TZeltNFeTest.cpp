/*
 * Checks the NF-e component through its public interface: QR code and consultation addresses, the
 * contingency key, answer code classes, schema names, service lookup, status events, error raising
 * and the list of notes. Tests that depend on configuration use a fixture holding a component set
 * up for NFC-e in state SP with a small address table, while the others call static functions or
 * create their own component. Expected hashes and hexadecimal forms come from a Python process, so
 * the component's own arithmetic is not checked against itself. The time zone setting is shared by
 * the whole process, so the fixture resets it around its tests.
 */
#include "component/TZeltNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/DateTime.h"
#include "model/EZeltDFeException.h"
#include "model/EZeltNFeException.h"
#include "model/TTimeZoneConf.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// A small table of service addresses in the form of the real one.
const std::vector<std::string> kTabela = {
    "[NFe_SP_H]",
    "NfeStatusServico_4.00=https://nfe.sp.exemplo/ws/status4",
    "NfeConsultaProtocolo_3.10=https://nfe.sp.exemplo/ws/consulta3",
    "[NFe_SVC-AN_H]",
    "NFeStatusServico_4.00=https://svc-an.exemplo/ws/status4",
    "[NFe_SVC-RS_H]",
    "NfeStatusServico_4.00=https://svc-rs.exemplo/ws/status4",
    "[NFCe_SP_H]",
    "URL-QRCode=https://nfce.sp.exemplo/qrcode",
    "URL-QRCode_2.00=https://nfce.sp.exemplo/qrcode2?p=",
    "URL-ConsultaNFCe=https://nfce.sp.exemplo/consulta",
    "URL-ConsultaNFCe_2.00=https://nfce.sp.exemplo/consulta2",
    "[NFCe_MS_H]",
    "URL-QRCode=https://nfce.ms.exemplo/qrcode?uf=ms",
    "URL-QRCode_2.00=https://nfce.ms.exemplo/qrcode2",
    "[NFCe_RS_H]",
    "URL-QRCode=https://nfce.rs.exemplo/qrcode",
};

// Runs a Python expression over the bytes of `texto` (as s): an outside computation of
// hexadecimal forms and SHA-1 digests.
std::string Python(const std::string& expressao, const std::string& texto) {
  // The text travels through a file and not on the command line, so its characters need no shell
  // quoting. The expression does stand inside a double-quoted shell argument and must therefore
  // contain no double quotes itself.
  test::TempDir dir;
  test::WriteFile(dir / "texto", texto);
  std::string saida;
  // Printing with an empty end keeps a newline out of the result, which callers join straight into
  // the expected address.
  const int rc = test::RunCommand(
      test::Python3() + " -c \"import hashlib,sys; s=open(sys.argv[1],'rb').read(); print(" +
          expressao + ", end='')\" " + (dir / "texto").string(),
      &saida);
  // A failed run is reported with its output but does not stop the test, so a comparison that
  // follows may fail as well.
  EXPECT_EQ(rc, 0) << saida;
  return saida;
}

// The digest is put in upper case because both QR code versions are compared with an upper-case
// hash.
std::string Sha1Maiusculo(const std::string& texto) {
  return Python("hashlib.sha1(s).hexdigest().upper()", texto);
}

class TZeltNFeTest : public ::testing::Test {
 protected:
  // Starts from a reset process-wide time zone, then gives the component what a QR code needs:
  // address table, environment, model, CSC and its identifier. The identifier "1" appears as
  // 000001 in version 1 and as plain 1 in version 2. Tests override single settings after this has
  // run.
  void SetUp() override {
    ResetTimeZoneConf();
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.WebServices().SetParams(kTabela);
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    c.Geral().SetModeloDF(moNFCe);
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC("A1B2C3D4E5F6G7H8");
    // State rules: SP and RS at -03:00, MS at -04:00 (no summer time in May).
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
  }
  // QR code generation changes the process-wide time zone setting, so it is reset again to keep
  // the change from reaching later tests.
  void TearDown() override { ResetTimeZoneConf(); }

  // GoogleTest builds a new fixture object for each test, so configuration changed in one test
  // does not carry over to the next.
  TZeltNFe nfe;
};

// --- NFC-e QR code ---

TEST_F(TZeltNFeTest, QRCodeVersao1MatchesIndependentSha1) {
  struct Caso {
    int cUF;
    std::string endereco;  // the table's address for the state
    std::string dataHora;  // emission date-time with the state's offset
    std::string destinatario;
    bool hexMinusculo;
  };
  // The address column already holds the separator expected before the parameters. The MS address
  // has a query of its own (?uf=ms) and is continued with &, while the other two get a ?. The same
  // clock time must also come out with -04:00 for state 50 and -03:00 for 35 and 43.
  const Caso casos[] = {
      {35, "https://nfce.sp.exemplo/qrcode?", "2019-05-10T14:30:00-03:00", "", true},
      {50, "https://nfce.ms.exemplo/qrcode?uf=ms&", "2019-05-10T14:30:00-04:00", "12345678909",
       true},
      {43, "https://nfce.rs.exemplo/qrcode?", "2019-05-10T14:30:00-03:00", "11222333000181", false},
  };
  nfe.Configuracoes().Geral().VersaoQRCode = veqr000;  // version 1 in force at layout 4.00
  // Another component's setting left in the process-wide one must not leak into this QR code.
  GetTimeZoneConf().SetModoDeteccao(tzManual);
  // An offset of +05:00 matches none of the cases, so it would show up in the hexadecimal dhEmi if
  // the process-wide setting were used.
  GetTimeZoneConf().SetTimeZoneStr("+05:00");

  const std::string chave = "35190512345678000195650010000000011234567891";
  const std::string digest = "Wm2k3Q7g+Xy9/abcDEF0123456789=";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cUF);
    // The letter case of the hexadecimal text matters beyond its looks: these characters are part
    // of the hashed parameters, so the wrong case would change the hash too.
    const std::string formato = c.hexMinusculo ? "s.hex()" : "s.hex().upper()";
    const std::string dataHex = Python(formato, c.dataHora);
    const std::string digestHex = Python(formato, digest);
    // The order of the parameters is fixed because the hash covers the joined text. cDest is left
    // out entirely when there is no recipient, rather than sent empty.
    std::string parametros = "chNFe=" + chave + "&nVersao=100&tpAmb=2";
    if (!c.destinatario.empty()) parametros += "&cDest=" + c.destinatario;
    parametros +=
        "&dhEmi=" + dataHex + "&vNF=123.45&vICMS=0.00&digVal=" + digestHex + "&cIdToken=000001";
    // The hash is taken over the parameters followed directly by the CSC. The address is not
    // hashed, and the CSC itself does not appear in the result.
    const std::string esperado =
        c.endereco + parametros + "&cHashQRCode=" + Sha1Maiusculo(parametros + "A1B2C3D4E5F6G7H8");

    // The arguments are deliberately untidy: the key carries its "NFe" prefix and the recipient
    // has blanks around it. Both must be cleaned before use, and a recipient of blanks alone
    // counts as none. The value "0" must come out as 0.00.
    const std::string qr =
        nfe.GetURLQRCode(c.cUF, taHomologacao, "NFe" + chave, "  " + c.destinatario + " ",
                         EncodeDateTime(2019, 5, 10, 14, 30, 0), Decimal4::Parse("123.45"),
                         Decimal4::Parse("0"), digest, 4.0);
    EXPECT_EQ(qr, esperado);
    EXPECT_EQ(qr.find("&cDest=") != std::string::npos, !c.destinatario.empty());
  }
  // The call leaves the component's own time zone settings in the process-wide place and does not
  // put the earlier +05:00 back.
  EXPECT_EQ(GetTimeZoneConf(), nfe.Configuracoes().WebServices().TimeZoneConf);
}

TEST_F(TZeltNFeTest, QRCodeVersao2MatchesIndependentSha1) {
  // The last field counts the bars after "?p=", including the one before the hash. An online key
  // gives key|2|2|1|hash, which is 4 bars; the offline form adds day, value and digest, which
  // makes 7.
  struct Caso {
    int cUF;
    std::string chave;
    std::string endereco;  // with the "?p=" the result must carry once
    std::string parametros;
    std::size_t camposAntesDoHash;
  };
  // Offline emission (type digit 9) adds the day, vNF and the digest in hexadecimal (lower
  // case in state 35, upper case elsewhere).
  const std::string digest = "Wm2k3Q7g+Xy9/abcDEF0123456789=";
  // The emission type is the 35th digit of the key: 1 in the first case and 9 in the others. The
  // digest is expected in lower-case hexadecimal for states 35 and 50 and in upper case for 43. An
  // empty address marks the state that falls back to its unversioned entry.
  const Caso casos[] = {
      {35, "35190512345678000195650010000000011234567891", "https://nfce.sp.exemplo/qrcode2?p=",
       "35190512345678000195650010000000011234567891|2|2|1", 4},
      {35, "35190512345678000195650010000000019234567891", "https://nfce.sp.exemplo/qrcode2?p=",
       "35190512345678000195650010000000019234567891|2|2|07|10.01|" + Python("s.hex()", digest) +
           "|1",
       7},
      {50, "50190512345678000195650010000000019234567891", "https://nfce.ms.exemplo/qrcode2?p=",
       "50190512345678000195650010000000019234567891|2|2|07|10.01|" + Python("s.hex()", digest) +
           "|1",
       7},
      {43, "43190512345678000195650010000000019234567891", "",
       "43190512345678000195650010000000019234567891|2|2|07|10.01|" +
           Python("s.hex().upper()", digest) + "|1",
       7},
  };
  nfe.Configuracoes().Geral().VersaoQRCode = veqr200;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.chave);
    // The value 10.005 must round up to 10.01. The ICMS value 1.80 is passed as well but has no
    // place in the version 2 text. The date gives only its day, 07, and only in offline emission.
    const std::string qr =
        nfe.GetURLQRCode(c.cUF, taHomologacao, c.chave, "", EncodeDateTime(2019, 5, 7, 9, 0, 0),
                         Decimal4::Parse("10.005"), Decimal4::Parse("1.80"), digest, 4.0);
    if (c.endereco.empty()) {
      // RS has no 2.00 address in the table: the plain one, given "?p=".
      EXPECT_EQ(qr, "https://nfce.rs.exemplo/qrcode?p=" + c.parametros + "|" +
                        Sha1Maiusculo(c.parametros + "A1B2C3D4E5F6G7H8"));
    } else {
      // The SP entry already ends in "?p=" and the MS entry does not, yet both results must carry
      // it exactly once.
      EXPECT_EQ(qr,
                c.endereco + c.parametros + "|" + Sha1Maiusculo(c.parametros + "A1B2C3D4E5F6G7H8"));
    }
    const std::string p = qr.substr(qr.find("?p=") + 3);
    EXPECT_EQ(static_cast<std::size_t>(std::count(p.begin(), p.end(), '|')), c.camposAntesDoHash);
  }
}

TEST_F(TZeltNFeTest, QRCodeWithoutCSCIsRefused) {
  // Removes the CSC set by the fixture. Without it the hash cannot be formed, so the call must
  // raise an exception instead of returning an address.
  nfe.Configuracoes().Geral().SetCSC("");
  EXPECT_THAT(
      [&] {
        nfe.GetURLQRCode(35, taHomologacao, "35190512345678000195650010000000011234567891", "",
                         EncodeDateTime(2019, 5, 7, 9, 0, 0), Decimal4::Parse("1"),
                         Decimal4::Parse("0"), "abc", 4.0);
      },
      ThrowsMessage<EZeltNFeException>(
          StrEq("CSC não informado: o QR Code da NFC-e não pode ser gerado.")));
}

TEST_F(TZeltNFeTest, URLConsultaNFCeFollowsQRVersionInForce) {
  struct Caso {
    TkdwVersaoQrCode configurada;
    double layout;
    std::string esperado;
  };
  // The version is first adjusted to the layout and then selects the table key. Version 2 at
  // layout 4.00 reads the key ending in _2.00; version 1, or a layout of 3.10, reads the key
  // without a suffix.
  const Caso casos[] = {
      {veqr200, 4.0, "https://nfce.sp.exemplo/consulta2"},
      {veqr100, 4.0, "https://nfce.sp.exemplo/consulta"},
      {veqr200, 3.1, "https://nfce.sp.exemplo/consulta"},  // 3.10 has no QR version
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.esperado + " " + std::to_string(c.layout));
    nfe.Configuracoes().Geral().VersaoQRCode = c.configurada;
    EXPECT_EQ(nfe.GetURLConsultaNFCe(35, taHomologacao, c.layout), c.esperado);
  }
}

TEST(TZeltNFe, AjustarVersaoQRCode) {
  struct Caso {
    TkdwVersaoQrCode configurada;
    TkdwVersaoDF layout;
    TkdwVersaoQrCode esperada;
  };
  // Layouts before 4.00 force veqr000 whatever is configured. Layout 4.00 raises veqr000 to
  // veqr100 and leaves the two higher settings as they are.
  const Caso casos[] = {
      {veqr200, ve310, veqr000}, {veqr100, ve200, veqr000}, {veqr000, ve400, veqr100},
      {veqr100, ve400, veqr100}, {veqr200, ve400, veqr200},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.configurada) + "/" + std::to_string(c.layout));
    EXPECT_EQ(TZeltNFe::AjustarVersaoQRCode(c.configurada, c.layout), c.esperada);
  }
}

// --- Contingency key ---

TEST(TZeltNFe, GerarChaveContingencia) {
  // The key has 35 digits and a check digit: state (2), emission type (1), CNPJ or CPF (14), total
  // in cents (14), ICMS flag (1), ST flag (1) and day (2). A flag is 1 when the value is present
  // and 2 when it is zero. The weights run from 2 to 9 starting at the right and then repeat.
  struct Caso {
    std::string nome;
    TNFe nfe;
    std::string esperada;
  };
  std::vector<Caso> casos;
  {
    // 35 | 5 | 12345678000195 | 00000000012345 | 1 | 2 | 07: weighted sum 393, 393 mod 11 = 8,
    // check digit 11 - 8 = 3.
    TNFe n;
    // An outgoing note takes its state from the recipient's municipality: 3550308 gives 35. The
    // issuer's 4106902 is set to a different state so that a mix-up would show.
    n.Ide.tpNF = tnSaida;
    n.Dest.EnderDest.cMun = 3550308;
    n.Emit.EnderEmit.cMun = 4106902;
    n.Ide.tpEmis = teFSDA;
    // The blanks around the document must be trimmed before it is padded to 14 digits.
    n.Dest.CNPJCPF = " 12345678000195 ";
    n.Total.ICMSTot.vNF = Decimal4::Parse("123.45");
    n.Total.ICMSTot.vICMS = Decimal4::Parse("10");
    n.Ide.dEmi = EncodeDateTime(2019, 5, 7, 10, 0, 0);
    casos.push_back({"saída", n, "355123456780001950000000001234512073"});
  }
  {
    // 99 | 0 | fourteen zeros | 00000000100000 | 2 | 1 | 31: weighted sum 91, 91 mod 11 = 3,
    // check digit 8. The foreign recipient's document is left out.
    TNFe n;
    n.Ide.tpNF = tnSaida;
    n.Dest.EnderDest.UF = "EX";
    n.Dest.EnderDest.cMun = 9999999;
    n.Dest.CNPJCPF = "ABC123";
    // Normal emission is written as 0 in the type position, while teFSDA in the case above is
    // written as 5.
    n.Ide.tpEmis = teNormal;
    n.Total.ICMSTot.vNF = Decimal4::Parse("1000");
    n.Total.ICMSTot.vST = Decimal4::Parse("5");
    n.Ide.dEmi = EncodeDate(2019, 1, 31);
    casos.push_back({"exterior", n, "990000000000000000000000010000021318"});
  }
  {
    // Incoming: the issuer's state; type 9 is not carried.
    // 41 | 0 | 00000012345678 | 00000000000001 (0.005 rounds up) | 2 | 2 | 01:
    // 4*4 + 1*3 + 1*3 + 2*2 + 3*9 + 4*8 + 5*7 + 6*6 + 7*5 + 8*4 + 1*6 + 2*5 + 2*4 + 1*2 = 249,
    // 249 mod 11 = 7, check digit 4.
    TNFe n;
    n.Ide.tpNF = tnEntrada;
    n.Dest.EnderDest.cMun = 3550308;
    n.Emit.EnderEmit.cMun = 4106902;
    n.Ide.tpEmis = teOffLine;
    // Eight digits are padded on the left with zeros to 14. The document still comes from the
    // recipient here, although the state comes from the issuer.
    n.Dest.CNPJCPF = "12345678";
    n.Total.ICMSTot.vNF = Decimal4::Parse("0.005");
    n.Ide.dEmi = EncodeDate(2019, 2, 1);
    casos.push_back({"entrada", n, "410000000123456780000000000000122014"});
  }
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(TZeltNFe::GerarChaveContingencia(c.nfe), c.esperada);
  }
}

TEST(TZeltNFe, ChaveContingenciaWithoutMunicipalityHasCheckDigitZero) {
  TNFe n;  // cMun 0 gives one digit, so the text is one short of 35
  n.Ide.tpNF = tnSaida;
  n.Dest.CNPJCPF = "12345678000195";
  n.Ide.dEmi = EncodeDate(2019, 2, 1);
  // The text is 1+1+14+14+1+1+2 = 34 digits, and the check digit makes 35. With type 0 and zero
  // values the weighted sum would be 247, 247 mod 11 = 5, giving a digit of 6. The expected 0
  // therefore comes from the wrong length and not from the sum.
  const std::string chave = TZeltNFe::GerarChaveContingencia(n);
  EXPECT_EQ(chave.size(), 35u);
  EXPECT_EQ(chave.back(), '0');
}

// --- Answer codes, authorisation service, schemas ---

TEST(TZeltNFe, ClassesDeCStat) {
  struct Caso {
    int cStat;
    bool confirmada, cancelada;
  };
  // The denial codes 110, 301, 302 and 303 count as confirmed together with 100 and 150, since the
  // authority has processed the note. No listed code is both confirmed and cancelled, and 0, 102
  // and 204 are neither.
  const Caso casos[] = {{100, true, false}, {110, true, false},  {150, true, false},
                        {301, true, false}, {302, true, false},  {303, true, false},
                        {101, false, true}, {135, false, true},  {151, false, true},
                        {155, false, true}, {102, false, false}, {0, false, false},
                        {204, false, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.cStat);
    EXPECT_EQ(TZeltNFe::CstatConfirmada(c.cStat), c.confirmada);
    EXPECT_EQ(TZeltNFe::CstatProcessado(c.cStat), c.confirmada);
    EXPECT_EQ(TZeltNFe::CstatCancelada(c.cStat), c.cancelada);
  }
}

TEST(TZeltNFe, EhAutorizacao) {
  struct Caso {
    TkdwVersaoDF versao;
    TkdwModeloDF modelo;
    int uf;
    bool esperado;
  };
  // Layouts 2.00 and 3.00 give false and 4.00 gives true. Under 3.10 the answer depends on model
  // and state together: NFC-e in state 13 is the exception, while NF-e in 13 and NFC-e in 35 give
  // true.
  const Caso casos[] = {
      {ve310, moNFCe, 13, false}, {ve310, moNFCe, 35, true},  {ve310, moNFe, 13, true},
      {ve300, moNFe, 35, false},  {ve200, moNFCe, 35, false}, {ve400, moNFCe, 13, true},
      {ve400, moNFe, 43, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.versao) + "/" + std::to_string(c.modelo) + "/" +
                 std::to_string(c.uf));
    EXPECT_EQ(TZeltNFe::EhAutorizacao(c.versao, c.modelo, c.uf), c.esperado);
  }
}

TEST(TZeltNFe, IdentificaSchema) {
  struct Caso {
    std::string xml;
    TSchemaNFe esperado;
  };
  // The blanks around the event type check that it is trimmed before it is compared.
  const auto evento = [](const std::string& tp) {
    return "<evento><infEvento Id=\"x\"><tpEvento> " + tp + " </tpEvento></infEvento></evento>";
  };
  // The four 2102xx event types share one schema. An event without a type falls back to schEnvCCe,
  // and an unknown root element falls back to schNfe, so neither input raises an error.
  const Caso casos[] = {
      {"<NFe><infNFe Id=\"NFe1\"/></NFe>", schNfe},
      {"<cancNFe><infCanc/></cancNFe>", schcancNFe},
      {"<inutNFe><infInut/></inutNFe>", schInutNFe},
      {evento("110111"), schEnvEventoCancNFe},
      {evento("210200"), schEnvConfRecebto},
      {evento("210210"), schEnvConfRecebto},
      {evento("210220"), schEnvConfRecebto},
      {evento("210240"), schEnvConfRecebto},
      {evento("110140"), schEnvEPEC},
      {evento("110110"), schEnvCCe},
      {"<evento><infEvento/></evento>", schEnvCCe},
      {"<outro/>", schNfe},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.xml);
    EXPECT_EQ(TZeltNFe::IdentificaSchema(c.xml), c.esperado);
  }
}

TEST_F(TZeltNFeTest, GerarNomeArqSchemaEvento) {
  test::TempDir schemas;
  nfe.Configuracoes().Arquivos().SetPathSchemas(schemas.path());
  // The folder is read back from the configuration because the file names are appended to it
  // without a separator; the configured form must already end in one.
  const std::string pasta = nfe.Configuracoes().Arquivos().PathSchemas().string();
  // Version 0 means there is no schema and gives an empty name. The folder holds no files in this
  // test, so the names that follow are composed without looking for them on disk.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvCCe, 0), "");
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvCCe, 1), pasta + "e110110_v1.00.xsd");
  // Only EPEC carries the model: NFC-e here.
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1), pasta + "e110140NFCe_v1.00.xsd");
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  EXPECT_EQ(nfe.GerarNomeArqSchemaEvento(schEnvEPEC, 1), pasta + "e110140NFe_v1.00.xsd");
}

TEST_F(TZeltNFeTest, GerarNomeArqSchemaFindsTheServiceSchema) {
  test::TempDir schemas;
  for (const char* nome : {"consStatServ_v3.10.xsd", "consStatServ_v4.00.xsd", "nfe_v4.00.xsd"})
    test::WriteFile(schemas / nome, "<xs:schema/>");
  nfe.Configuracoes().Arquivos().SetPathSchemas(schemas.path());
  const std::string pasta = nfe.Configuracoes().Arquivos().PathSchemas().string();
  // Unlike the event names, this lookup depends on the files present and takes the highest version
  // not above the one asked for. So 3.5 finds 3.10, and 3.0 finds nothing because the lowest file
  // is 3.10.
  EXPECT_EQ(nfe.GerarNomeArqSchema(LayNfeStatusServico, 4.0), pasta + "consStatServ_v4.00.xsd");
  EXPECT_EQ(nfe.GerarNomeArqSchema(LayNfeStatusServico, 3.5), pasta + "consStatServ_v3.10.xsd");
  EXPECT_EQ(nfe.GerarNomeArqSchema(LayNfeStatusServico, 3.0), "");
  // A service key maps to the base name of its schema. An address entry such as URL-QRCode has no
  // schema and gives an empty text.
  EXPECT_EQ(nfe.NomeSchemaDoServico("NfeStatusServico"), "consStatServ");
  EXPECT_EQ(nfe.NomeSchemaDoServico("URL-QRCode"), "");
}

// --- Service lookup ---

TEST_F(TZeltNFeTest, LerServicoDeParamsChoosesSectionFromConfiguration) {
  test::TempDir schemas;
  test::WriteFile(schemas / "consStatServ_v4.00.xsd", "<xs:schema/>");
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Arquivos().SetPathSchemas(schemas.path());
  c.Geral().SetModeloDF(moNFe);
  c.Geral().VersaoDF = ve400;
  struct Caso {
    TkdwTipoEmissao forma;
    std::string url;
  };
  // The state stays SP throughout, and only the emission form moves the lookup to a contingency
  // section. The SVC-AN entry is spelled NFeStatusServico while the others use NfeStatusServico,
  // so this case also requires key matching to ignore letter case.
  const Caso casos[] = {{teNormal, "https://nfe.sp.exemplo/ws/status4"},
                        {teSVCAN, "https://svc-an.exemplo/ws/status4"},
                        {teSVCRS, "https://svc-rs.exemplo/ws/status4"}};
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.url);
    c.Geral().SetFormaEmissao(caso.forma);
    // The output arguments start with leftover values to show that each is overwritten, including
    // the two that must end up empty because the table has no entry for them.
    double versao = 1;
    std::string url = "antigo", servico = "antigo", soapAction = "antigo";
    nfe.LerServicoDeParams(LayNfeStatusServico, versao, url, servico, soapAction);
    EXPECT_EQ(url, caso.url);
    EXPECT_DOUBLE_EQ(versao, 4.0);
    EXPECT_EQ(servico, "");
    EXPECT_EQ(soapAction, "");
  }
}

TEST_F(TZeltNFeTest, LerVersaoDeParamsUsesConfiguredStateEvenInContingency) {
  test::TempDir schemas;
  test::WriteFile(schemas / "consSitNFe_v3.10.xsd", "<xs:schema/>");
  TConfiguracoesNFe& c = nfe.Configuracoes();
  c.Arquivos().SetPathSchemas(schemas.path());
  c.Geral().SetModeloDF(moNFe);
  c.Geral().VersaoDF = ve400;
  c.Geral().SetFormaEmissao(teSVCAN);  // SVC-AN has no query key: SP must be read
  // Layout 4.00 is configured, but the SP section lists the query only for 3.10, so that lower
  // version is the answer.
  EXPECT_EQ(nfe.LerVersaoDeParams(LayNfeConsulta), "3.10");
}

// --- Component ---

TEST_F(TZeltNFeTest, ModelAndNamespace) {
  EXPECT_EQ(nfe.GetNomeModeloDFe(), "NFCe");
  nfe.Configuracoes().Geral().SetModeloDF(moNFe);
  EXPECT_EQ(nfe.GetNomeModeloDFe(), "NFe");
  EXPECT_EQ(nfe.GetNameSpaceURI(), "http://www.portalfiscal.inf.br/nfe");
  EXPECT_EQ(nfe.SSL().NameSpaceURI, "http://www.portalfiscal.inf.br/nfe");
  EXPECT_EQ(nfe.Configuracoes().WebServices().ResourceName, "ZeltNFeServicos");
  // The parts must refer back to this very component and not to a copy, hence the comparison of
  // addresses.
  EXPECT_EQ(&nfe.WebServices().Dono(), &nfe);
  EXPECT_EQ(&nfe.NotasFiscais().ZeltNFe(), &nfe);
}

TEST(TZeltNFe, SetStatusNotifiesOnlyChanges) {
  TZeltNFe nfe;
  std::vector<TStatusZeltNFe> vistos;
  // The handler reads the status from the component, so the new value must be stored before the
  // event is fired.
  nfe.OnStatusChange = [&] { vistos.push_back(nfe.Status()); };
  EXPECT_EQ(nfe.Status(), stIdle);
  nfe.SetStatus(stNFeStatusServico);
  // Setting the same status again must not fire the event, which is why two entries are expected
  // from three calls.
  nfe.SetStatus(stNFeStatusServico);
  nfe.SetStatus(stIdle);
  EXPECT_THAT(vistos, ElementsAre(stNFeStatusServico, stIdle));
}

TEST(TZeltNFe, PrintingWithoutReportGoesThroughTheFunnel) {
  TZeltNFe nfe;
  const std::vector<void (TZeltNFe::*)()> operacoes = {
      &TZeltNFe::ImprimirEvento, &TZeltNFe::ImprimirEventoPDF, &TZeltNFe::ImprimirInutilizacao,
      &TZeltNFe::ImprimirInutilizacaoPDF};
  for (auto op : operacoes) {
    // With no log handler attached, the failure reaches the caller as an exception, and its text
    // has no "ERRO: " prefix.
    EXPECT_THAT([&] { (nfe.*op)(); },
                ThrowsMessage<EZeltNFeException>(StrEq("Componente DANFE não associado.")));
  }
  std::vector<std::string> linhas;
  // Setting tratado to true marks the error as handled, which suppresses the exception. The logged
  // line does carry the "ERRO: " prefix.
  nfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  };
  EXPECT_NO_THROW(nfe.ImprimirEvento());
  EXPECT_THAT(linhas, ElementsAre("ERRO: Componente DANFE não associado."));
}

TEST(TZeltNFe, FunnelRaisesTheNFeExceptionThatEitherCatchFinds) {
  TZeltNFe nfe;
  struct Caso {
    const char* nome;
    std::function<void()> falha;
    std::string texto;
  };
  // Each action runs twice below, so it must fail in the same way both times and leave nothing
  // behind that changes the second call.
  const Caso casos[] = {
      {"funil", [&] { nfe.GerarException("ERRO: Falha", nullptr); }, "ERRO: Falha"},
      {"lote vazio", [&] { nfe.Enviar(1, false); }, "ERRO: Nenhuma NF-e adicionada ao Lote"},
      {"evento sem lote", [&] { nfe.EnviarEvento(1); }, "ERRO: Nenhum Evento adicionado ao Lote"},
      {"consulta sem nota", [&] { nfe.Consultar(); },
       "ERRO: Nenhuma Nota Fiscal Eletrônica ou Chave Informada!"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_THAT(c.falha, ThrowsMessage<EZeltNFeException>(StrEq(c.texto)));
    // Callers written for the generic class see the same failure.
    try {
      c.falha();
      // ADD_FAILURE records the failure without throwing, so reaching this line is reported and
      // not mistaken for the expected exception.
      ADD_FAILURE() << "nada lançado";
    } catch (const EZeltDFeException& e) {
      EXPECT_EQ(e.what(), c.texto);
    }
  }
  // The generic component keeps its own class.
  TZeltDFe dfe;
  try {
    dfe.GerarException("ERRO: Falha");
    ADD_FAILURE() << "nada lançado";
  } catch (const EZeltDFeException& e) {
    // Catching by reference keeps the object's real type, so a null cast proves that the generic
    // component did not raise the NF-e class.
    EXPECT_EQ(dynamic_cast<const EZeltNFeException*>(&e), nullptr);
  }
}

TEST_F(TZeltNFeTest, NotasFiscaisAddInsertClear) {
  TConfiguracoesNFe& c = nfe.Configuracoes();
  // These settings come before the first Add because a new note takes its model, layout version,
  // environment and emission type from the configuration.
  c.Geral().VersaoDF = ve310;
  c.Geral().SetFormaEmissao(teOffLine);
  c.WebServices().Ambiente = taProducao;
  TNotasFiscais& lista = nfe.NotasFiscais();
  NotaFiscal& primeira = lista.Add();
  const TNFe& n = primeira.NFe();
  EXPECT_EQ(n.Ide.modelo, 65);
  EXPECT_DOUBLE_EQ(n.infNFe.Versao(), 3.1);
  EXPECT_EQ(n.Ide.tpNF, tnSaida);
  EXPECT_EQ(n.Ide.indPag, ipVista);
  EXPECT_EQ(n.Ide.verProc, "ZeltNFe");
  EXPECT_EQ(n.Ide.tpAmb, taProducao);
  EXPECT_EQ(n.Ide.tpEmis, teOffLine);
  EXPECT_EQ(n.Emit.EnderEmit.nro, "SEM NUMERO");
  EXPECT_EQ(n.Emit.EnderEmit.xPais, "BRASIL");
  EXPECT_EQ(n.Dest.EnderDest.cPais, 1058);

  primeira.NFe().Ide.nNF = 1;
  lista.Add().NFe().Ide.nNF = 3;
  // Insert places the note before the one now at index 1, so the numbers read 1, 2, 3 in list
  // order although 3 was added before 2.
  lista.Insert(1).NFe().Ide.nNF = 2;
  ASSERT_EQ(lista.Count(), 3u);
  for (std::size_t i = 0; i < lista.Count(); ++i)
    EXPECT_EQ(lista.Items(i).NFe().Ide.nNF, static_cast<int>(i + 1));
  // The reference returned by the first Add must still point at the same note after the list has
  // grown, so callers may keep it across Add and Insert.
  EXPECT_EQ(&lista.Items(0), &primeira);
  lista.Clear();
  EXPECT_EQ(lista.Count(), 0u);
}

}  // namespace
}  // namespace jox
