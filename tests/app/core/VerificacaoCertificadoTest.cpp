/*
 * Tests that the chosen A1 certificate's holder, number, issuer and remaining days reach the
 * screen, and that a missing or unreadable one is reported. One test certificate is made per suite
 * and its expiry read back through openssl; each test then imports it into a store in its own
 * working folder and fills in its serial and password. The clock is the network date and time kept
 * in the core, set relative to the expiry, so results don't depend on the day the tests run. A
 * test sets that clock first, then runs a check or an import and reads the labels, the day count
 * and the recorded dialogs.
 */
#include "app/core/VerificacaoCertificado.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "platform/CertificateStorePkcs12.h"
#include "support/TestCertificates.h"
#include "support/app/NucleoDeTeste.h"

namespace jox {
namespace {

using C = Controle;

// The certificate's expiry as `openssl x509 -enddate` prints it (UTC), in the machine's local
// time, which is how the certificate store reports it.
TDateTime VencimentoLocal(const std::filesystem::path& certPem) {
  std::string texto = test::OpensslX509(certPem, "-enddate");  // notAfter=Jun  1 12:00:00 2025 GMT
  // Keeps what follows "notAfter=". With no '=' in the output, npos + 1 wraps to 0 and the whole
  // text goes to strptime.
  texto = texto.substr(texto.find('=') + 1);
  // Zeroed first, because strptime writes just the fields its format names.
  std::tm utc{};
  // The format ends at the year, so the trailing " GMT" stays unread. A failed parse marks the
  // test as failed but does not stop here.
  if (!strptime(texto.c_str(), "%b %d %H:%M:%S %Y", &utc)) ADD_FAILURE() << texto;
  // timegm takes the fields as UTC; mktime would take them as local time and shift the expiry by
  // the machine's offset.
  const std::time_t t = timegm(&utc);
  std::tm local{};
  localtime_r(&t, &local);
  // tm counts years from 1900 and months from 0: June 2025 is held as 125 and 5, and becomes 2025
  // and 6.
  return EncodeDateTime(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                        local.tm_min, local.tm_sec);
}

class VerificacaoCertificadoTest : public testing::Test {
 protected:
  // Runs once for each suite, and the parameterised suite below is one of its own, so the
  // certificate is made again for it. The pointers left by the previous teardown are overwritten
  // here before a test uses them.
  static void SetUpTestSuite() {
    origem_ = new test::TempDir;
    cert_ = new test::TestCertificate(test::MakeTestCertificate(origem_->path()));
    vencimento_ = VencimentoLocal(cert_->certPem);
  }
  static void TearDownTestSuite() {
    delete cert_;
    delete origem_;
  }

  // Runs before each test. The folder given to the component must be the one the certificate is
  // imported into, or the serial typed in the settings would find nothing. Import returns the
  // serial as the store writes it, which the tests use as the reference.
  VerificacaoCertificadoTest() {
    const auto loja = n.trabalho() / "certificados";
    n.core.zelt.SSL().PastaCertificados = loja.string();
    CertificateStorePkcs12 store(loja);
    serial_ = store.Import(test::ReadFile(cert_->pfx), cert_->password);
    n.core.estado.setText(C::E_CERTNUM, serial_);
    n.core.estado.setText(C::E_CERTSENHA, cert_->password);
  }

  // The network date `dias` days before the expiry's date, at `hora`.
  void redeAntes(int dias, const std::string& hora = "12:00:00") {
    // DateOf drops the expiry's time, so whole days are subtracted: an expiry on 01/06/2025 with
    // `dias` 40 gives 22/04/2025. A negative `dias` gives a date after the expiry.
    n.core.run.DataRede = FormatDateTime("dd/mm/yyyy", DateOf(vencimento_) - dias);
    n.core.run.HoraRede = hora;
  }
  std::string dataVenc() const { return FormatDateTime("dd/mm/yyyy", vencimento_); }
  const std::string& texto(Controle c) { return n.core.estado.text(c); }

  static test::TempDir* origem_;
  static test::TestCertificate* cert_;
  static TDateTime vencimento_;
  test::NucleoDeTeste n;
  std::string serial_;
};

test::TempDir* VerificacaoCertificadoTest::origem_ = nullptr;
test::TestCertificate* VerificacaoCertificadoTest::cert_ = nullptr;
TDateTime VerificacaoCertificadoTest::vencimento_ = 0;

// The count expected is a whole 40 whatever the hour of the expiry, although the network time is
// fixed at noon.
TEST_F(VerificacaoCertificadoTest, HolderAndDaysOfACertificateFarFromItsExpiry) {
  redeAntes(40);
  n.core.certificado.CERTVEVENC();
  EXPECT_EQ(n.core.run.DiasCertificado, 40);
  EXPECT_EQ(texto(C::L_CERTDIAS), "40");
  EXPECT_EQ(texto(C::L_CERTDIASTXT), "dias");
  EXPECT_FALSE(n.core.estado.visible(C::P_CERTAV));
  EXPECT_EQ(texto(C::L_CERTVENC), dataVenc());
  EXPECT_EQ(texto(C::L_CERTEMPRESA), "EMPRESA TESTE");
  EXPECT_EQ(texto(C::L_CERTCNPJ), "11.222.333/0001-81");
  EXPECT_EQ(texto(C::L_CERTCERTIFICADORA), "AC TESTE");
  // The component now signs with the chosen certificate.
  EXPECT_EQ(n.core.zelt.Configuracoes().Certificados().NumeroSerie(), serial_);
}

struct CasoVencimento {
  const char* nome;
  int diasAntes;     // network date this many days before the expiry's date
  const char* hora;  // network time
  double dias;
  const char* rotulo;
  const char* unidade;
  const char* aviso;  // "" for no warning; "@" stands for the expiry date
};

class VencimentoCasos : public VerificacaoCertificadoTest,
                        public testing::WithParamInterface<CasoVencimento> {};

// Times are fractions of a day, so 1.0 / 86400 is one second: the guard keeps 00:00:00 before the
// expiry and 23:59:59 after it, as the two cases of day 0 require.
TEST_P(VencimentoCasos, LabelsAndWarning) {
  const auto& c = GetParam();
  // The cases "later today" and "earlier today" need an expiry strictly inside the day.
  if (TimeOf(vencimento_) < 1.0 / 86400 || TimeOf(vencimento_) > 1 - 1.0 / 86400)
    GTEST_SKIP() << "the test certificate expires at the turn of a day";
  redeAntes(c.diasAntes, c.hora);
  n.core.certificado.CERTVEVENC();
  EXPECT_EQ(n.core.run.DiasCertificado, c.dias);
  EXPECT_EQ(texto(C::L_CERTDIAS), c.rotulo);
  EXPECT_EQ(texto(C::L_CERTDIASTXT), c.unidade);
  std::string aviso = c.aviso;
  // Just the first "@" is replaced, so a warning text can hold the date once.
  if (const auto p = aviso.find('@'); p != std::string::npos) aviso.replace(p, 1, dataVenc());
  // An empty text in the table means a hidden panel; what its label holds is then not checked.
  EXPECT_EQ(n.core.estado.visible(C::P_CERTAV), !aviso.empty());
  if (!aviso.empty()) {
    EXPECT_EQ(texto(C::L_CERTAV), aviso);
  }
}

// The warning starts at 30 days, hence the pair 31 and 30. On the expiry date the hour decides
// between 0 and -1. Past it, the expected count is -1 for one day and also for two, and -9 for
// ten: it is not the plain difference in dates. The status word is split over two labels, as in
// "ven-" and "cido".
const CasoVencimento kVencimentos[] = {
    {"FortyDays", 40, "12:00:00", 40, "40", "dias", ""},
    {"ThirtyOneDays", 31, "12:00:00", 31, "31", "dias", ""},
    {"ThirtyDays", 30, "12:00:00", 30, "30", "dias",
     "O Certificado Digital vence em: @, restam 30 dias."},
    {"OneDay", 1, "12:00:00", 1, "1", "dia", "O Certificado Digital vence em: @, resta 1 dia."},
    {"LaterToday", 0, "00:00:00", 0, "venc", "hoje", "O Certificado Digital vence HOJE !!!"},
    // Already past, though the same day: it expired, it does not expire today.
    {"EarlierToday", 0, "23:59:59", -1, "ven-", "cido", "O Certificado Digital venceu dia @"},
    {"YesterdayAfternoon", -1, "09:00:00", -1, "ven-", "cido", "O Certificado Digital venceu dia @"},
    {"TwoDaysAgo", -2, "09:00:00", -1, "ven-", "cido", "O Certificado Digital venceu dia @"},
    {"TenDaysAgo", -10, "09:00:00", -9, "ven-", "cido", "O Certificado Digital venceu dia @"},
};

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Casos, VencimentoCasos, testing::ValuesIn(kVencimentos),
                         [](const auto& info) { return std::string(info.param.nome); });

// A good check comes first to fill the labels; without it, the empty labels expected below would
// not prove that a failed check clears them.
TEST_F(VerificacaoCertificadoTest, NoReadableCertificate) {
  redeAntes(40);
  n.core.certificado.CERTVEVENC();
  ASSERT_EQ(texto(C::L_CERTEMPRESA), "EMPRESA TESTE");

  const struct {
    const char* nome;
    std::string serial;
    std::string pin;
  } casos[] = {{"wrong PIN", serial_, "errada"}, {"unknown serial", "0BADC0DE", cert_->password},
               {"no serial", "", ""}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    n.core.estado.setText(C::E_CERTNUM, c.serial);
    n.core.estado.setText(C::E_CERTSENHA, c.pin);
    n.core.certificado.CERTVEVENC();
    // The same fixed value is expected for all three causes, in place of the 40 left by the good
    // check.
    EXPECT_EQ(n.core.run.DiasCertificado, 88888888);
    EXPECT_TRUE(n.core.estado.visible(C::P_CERTAV));
    EXPECT_EQ(texto(C::L_CERTAV), "Certificado Digital não encontrado.");
    for (Controle l : {C::L_CERTVENC, C::L_CERTEMPRESA, C::L_CERTCNPJ, C::L_CERTCERTIFICADORA,
                       C::L_CERTDIAS, C::L_CERTDIASTXT})
      EXPECT_EQ(texto(l), "") << NomeControle(l);
  }
  // No message box from the main panel's check.
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
}

TEST_F(VerificacaoCertificadoTest, FromTheSettingsPageAMissingCertificateIsAlsoToldInABox) {
  redeAntes(40);
  // Blanks around the serial must not keep the certificate from being found.
  n.core.estado.setText(C::E_CERTNUM, " " + serial_ + " ");
  n.core.certificado.aoMexerNoCertificado(true);
  EXPECT_TRUE(n.portas.dialogs.mensagens.empty());
  EXPECT_EQ(n.core.run.DiasCertificado, 40);

  n.core.estado.setText(C::E_CERTSENHA, "errada");
  // The tab is not on screen: nothing happens.
  n.core.certificado.aoMexerNoCertificado(false);
  // Still 40 with the wrong password already typed: had the check run, the count would have
  // changed to the value for an unreadable certificate.
  EXPECT_EQ(n.core.run.DiasCertificado, 40);
  n.core.certificado.aoMexerNoCertificado(true);
  // The text the operator knows, and beside it the certificate's own cause: a wrong password.
  ASSERT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  // Only the start is compared, since the cause in parentheses follows it. The size is asserted
  // first because indexing an empty list is undefined.
  EXPECT_THAT(n.portas.dialogs.mensagens[0],
              testing::StartsWith("Certificado Digital não Encontrado. ("));
  EXPECT_THAT(n.portas.dialogs.mensagens[0], testing::HasSubstr("Senha informada está errada"));
  EXPECT_EQ(texto(C::L_CERTAV), "Certificado Digital não encontrado.");
}

TEST_F(VerificacaoCertificadoTest, TheSearchButtonCleansTheSerialFirst) {
  redeAntes(40);
  std::string minusculo = serial_;
  // The cast to unsigned char is needed because tolower is undefined for negative char values.
  for (auto& ch : minusculo) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  n.core.estado.setText(C::E_CERTNUM, "  " + minusculo + " ");
  n.core.certificado.BitBtn5Click(true);
  // The field itself is rewritten to the store's spelling, not merely tolerated during the search.
  EXPECT_EQ(texto(C::E_CERTNUM), serial_);
  EXPECT_EQ(n.core.run.DiasCertificado, 40);
}

TEST_F(VerificacaoCertificadoTest, AnA1FileIsImportedIntoTheStoreAndChosen) {
  // A store without the certificate yet.
  n.core.zelt.SSL().PastaCertificados = (n.trabalho() / "outra-loja").string();
  n.core.estado.setText(C::E_CERTNUM, "");
  redeAntes(40);
  // Answers for three imports in order: a cancelled pick, then the file twice. Two passwords are
  // enough, because the cancelled import must not ask for one.
  n.portas.dialogs.arquivos = {std::nullopt, cert_->pfx, cert_->pfx};
  n.portas.dialogs.senhas = {"errada", cert_->password};

  n.core.certificado.importarCertificado();  // cancelled at the file
  EXPECT_TRUE(n.portas.dialogs.pedidosDeSenha.empty());
  n.core.certificado.importarCertificado();  // wrong password
  // One Portuguese sentence; the library's own text ("mac verify failure") only in the log.
  EXPECT_THAT(n.portas.dialogs.mensagens,
              testing::ElementsAre("Senha do certificado incorreta ou arquivo .pfx danificado."));
  ASSERT_FALSE(n.portas.log.linhas.empty());
  EXPECT_THAT(n.portas.log.linhas.back(),
              testing::StartsWith("Certificado não importado: Senha do certificado incorreta ou "
                                  "arquivo .pfx danificado. ("));
  EXPECT_THAT(n.portas.log.linhas.back(), testing::ContainsRegex("[Mm][Aa][Cc] verify"));
  // A failed import leaves the chosen serial as it was, here empty.
  EXPECT_EQ(texto(C::E_CERTNUM), "");

  n.core.certificado.importarCertificado();
  EXPECT_EQ(texto(C::E_CERTNUM), serial_);
  EXPECT_EQ(texto(C::E_CERTSENHA), cert_->password);
  EXPECT_EQ(n.core.run.DiasCertificado, 40);
  EXPECT_EQ(texto(C::L_CERTEMPRESA), "EMPRESA TESTE");
  // Still the one message of the wrong password: the successful import adds no box.
  EXPECT_EQ(n.portas.dialogs.mensagens.size(), 1u);
  // The file is named by its serial and lands in the folder set in this test, not in the one the
  // constructor filled.
  EXPECT_TRUE(std::filesystem::exists(n.trabalho() / "outra-loja" / (serial_ + ".p12")));
}


// ICP-Brasil certificates whose common name carries no number: the holder's CNPJ is the otherName
// 2.16.76.1.3.3, a person's CPF sits in 2.16.76.1.3.1 after the birth date. The expected texts
// are the numbers the certificates were made with, written with their masks by hand.
TEST_F(VerificacaoCertificadoTest, AnImportedCertificateShowsTheHoldersNumberFromItsOtherNames) {
  struct Caso {
    const char* nome;
    test::TestCertificateOptions opcoes;
    const char* mostrado;
  };
  Caso casos[] = {{"cnpj", {}, "11.222.333/0001-81"}, {"cpf", {}, "123.456.789-09"}};
  casos[0].opcoes.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PJ A1/CN=EMPRESA SEM NUMERO";
  casos[0].opcoes.otherNameCNPJ = "11222333000181";
  casos[0].opcoes.serial = "0x1A2B3C4D5E6F7091";
  casos[1].opcoes.subject = "/C=BR/O=ICP-Brasil/OU=Certificado PF A1/CN=FULANO DE TAL";
  // The birth date 01011980 takes the first eight digits and the CPF 12345678909 the next eleven,
  // shown as 123.456.789-09; the rest is zeros.
  casos[1].opcoes.otherNamePessoa = "0101198012345678909000000000000000000000000000";
  casos[1].opcoes.serial = "0x1A2B3C4D5E6F7092";
  redeAntes(40);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    const test::TestCertificate cert = test::MakeTestCertificate(origem_->path(), c.opcoes, c.nome);
    // A store folder for each case, so that neither certificate is found in the other's store.
    n.core.zelt.SSL().PastaCertificados = (n.trabalho() / (std::string("loja-") + c.nome)).string();
    n.portas.dialogs.arquivos = {cert.pfx};
    n.portas.dialogs.senhas = {cert.password};
    n.core.certificado.importarCertificado();
    EXPECT_EQ(texto(C::L_CERTCNPJ), c.mostrado);
    // The clock was set from the suite's certificate, so 40 holds here only while the certificates
    // made in this loop expire on that same date.
    EXPECT_EQ(n.core.run.DiasCertificado, 40);
  }
}


// The file has the right extension but holds plain text. The message must differ from the one for
// a wrong password, and be the only one.
TEST_F(VerificacaoCertificadoTest, AFileThatIsNoCertificateIsToldAsSuch) {
  const auto falso = n.trabalho() / "nota.pfx";
  test::WriteFile(falso, "<NFe>not a PKCS#12</NFe>");
  n.portas.dialogs.arquivos = {falso};
  n.portas.dialogs.senhas = {"qualquer"};
  n.core.certificado.importarCertificado();
  EXPECT_THAT(
      n.portas.dialogs.mensagens,
      testing::ElementsAre("O arquivo escolhido não é um certificado digital A1 (.pfx) válido."));
}

}  // namespace
}  // namespace jox
