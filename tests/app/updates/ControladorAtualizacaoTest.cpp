#include "app/updates/ControladorAtualizacao.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "app/program/Programa.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"
#include "support/ArchiveBuilder.h"
#include "support/MailInspector.h"
#include "support/SmtpTestServer.h"
#include "support/TestServerCertificate.h"
#include "support/TestSockets.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "support/app/RedeDeTeste.h"
#include "support/app/SimuladorTemporizadores.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;
using test::ArchiveFormat;
using test::MakerServer;
using test::RedeDeTeste;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

constexpr char kHoraEco[] = "Fri, 11 Dec 2026 05:17:33 GMT";
constexpr char kSegredoCertificado[] = "segredo-do-certificado";
constexpr char kSegredoEmail[] = "segredo-do-email";

// The running program over recording ports against the maker's server (and, when a test asks,
// an https one with the test CA), its timers on a simulated clock, installed in a folder of its
// own beside the working folder.
class ControladorAtualizacaoTest : public ::testing::Test {
 protected:
  ControladorAtualizacaoTest() {
    cert_ = test::MakeTestServerCertificate(pasta_.path());
    fs::create_directories(bin());
    fs::create_directories(trabalho());
    test::WriteFile(bin() / "joxplau", "#!/bin/sh\necho 4.00.utc\n");
    test::WriteFile(bin() / "libjox.so", "biblioteca 1.0");
    gravadas_.processos.executavel = bin() / "joxplau";
    rede_.config.pastaCa = cert_.caPem.string();
    rede_.fabricante.ServeTime(kHoraEco);
  }

  fs::path bin() const { return pasta_ / "opt/joxplau"; }
  fs::path trabalho() const { return pasta_ / "trabalho"; }

  // The program, with the bulletin served at the primary address of `servidor`.
  void criar(MakerServer& servidor, const std::string& boletim) {
    servidor.Serve(RedeDeTeste::kPrimario, boletim);
    test::WriteFile(trabalho() / "config.jox",
                    "CONEXÃO|1\r\nCNPJ|11.222.333/0001-81|SP\r\nEMPRESA|Comercial Exemplo Ltda\r\n"
                    "VERSAODLL|1.0\r\nHVERAO|16/02/2019|N\r\nCERTSENHA|" +
                        std::string(kSegredoCertificado) +
                        "\r\nEMAILID|nfe@empresa.com.br\r\nEMAILSENHA|" + kSegredoEmail + "\r\n");
    programa_ = std::make_unique<Programa>(gravadas_.portas(), trabalho(), rede_.acesso());
    rede_.apontar(estado());
    estado().setText(C::E_GETPRIMARIO, servidor.Url(RedeDeTeste::kPrimario));
    tempo_ = std::make_unique<test::SimuladorTemporizadores>(programa_->core, gravadas_);
  }
  // The show event and the start button, then the timers until the clock runs or the window
  // closes; true when the main panel's clock runs.
  bool iniciar() {
    programa_->partida.sequencia.FormShow();
    if (estado().visible(C::P_RUN)) programa_->partida.sequencia.B_RUNClick();
    tempo_->rodarAte([this] { return estado().timerOn(T::T_12) || gravadas_.janela.fechada; },
                     600000);
    return estado().timerOn(T::T_12) && !gravadas_.janela.fechada;
  }
  static std::string boletim(const MakerServer& s, const std::string& dll,
                             const std::string& mais = "") {
    return "JOX_MNT|N|\r\nJOX_WSAT|S|N|N|\r\nJOX_HVERAODFE|16/02/2019|N|\r\n"
           "JOX_VNFE400|4.00.utc|S|01/12/2026|\r\nJOX_VDLL|" +
           dll +
           "|\r\n"
           "JOX_VSCH400|PL_009_V4.txt|\r\n"
           "JOX_LINKPLAU|" +
           s.Url("/d/plau") +
           "/joxplau401.PDF|\r\n"
           "JOX_LINKDLL|" +
           s.Url("/d/dll") +
           "/Libs11_.PDF|\r\n"
           "JOX_LINKMANUAL|" +
           s.Url("/manual") +
           "/Manual_V4.PDF|\r\n"
           "JOX_LINKSCH400|" +
           s.Url("/d/sch") + "/Schemas_PL009_.PDF|\r\n" + mais + "FIM|FIM|FIM|\r\n";
  }
  void listagemSchemas() {
    fs::create_directories(trabalho() / "Schemas");
    test::WriteFile(trabalho() / "Schemas/PL_009_V4.txt", "");
  }

  AppState& estado() { return programa_->core.estado; }
  const std::vector<std::string>& mensagens() const { return gravadas_.dialogs.mensagens; }

  test::TempDir pasta_;
  test::TestServerCertificate cert_;
  test::PortasGravadas gravadas_;
  RedeDeTeste rede_;
  std::unique_ptr<Programa> programa_;
  std::unique_ptr<test::SimuladorTemporizadores> tempo_;
};

TEST_F(ControladorAtualizacaoTest, SameVersionsFetchNoPackageAndTheManualStepOpensTheMainPanel) {
  rede_.fabricante.ServeFile("/manual", 3000);
  criar(rede_.fabricante, boletim(rede_.fabricante, "1.0"));
  listagemSchemas();
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_EQ(rede_.fabricante.Count("/d/plau") + rede_.fabricante.Count("/d/dll"), 0);
  EXPECT_EQ(rede_.fabricante.Count("/manual"), 1);
  EXPECT_EQ(fs::file_size(trabalho() / "Manual_V4.PDF"), 3000u);
  EXPECT_THAT(mensagens(), IsEmpty());
}

// A bulletin that came over plain http cannot vouch for a package: the update is refused before
// anything is fetched, and the start-up goes on to the main panel.
TEST_F(ControladorAtualizacaoTest, AnUpdateAnnouncedOverHttpIsRefusedAndTheStartUpGoesOn) {
  rede_.fabricante.ServeFile("/manual", 3000);
  criar(rede_.fabricante, boletim(rede_.fabricante, "1.1"));
  listagemSchemas();
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  EXPECT_THAT(mensagens(),
              ElementsAre("A atualização foi recusada: o boletim que a anunciou não veio de um "
                          "servidor https verificado."));
  EXPECT_EQ(rede_.fabricante.Count("/d/dll"), 0);
  EXPECT_EQ(test::ReadFile(bin() / "libjox.so"), "biblioteca 1.0");
  EXPECT_EQ(estado().text(C::E_VERSAODLL), "1.0");
}

// Announced over verified https, the library package is fetched, prepared, and put in place once
// the window has closed; config.jox then records its version.
TEST_F(ControladorAtualizacaoTest, ALibraryAnnouncedOverHttpsIsInstalledAfterTheWindowCloses) {
  MakerServer https(MakerServer::Options{cert_.certPem, cert_.keyPem});
  test::WriteArchive(
      pasta_ / "dll.7z", ArchiveFormat::SevenZip,
      {{"libjox.so", "biblioteca 1.1"}, {"libextra.so", test::BytesIncompressiveis(2100000)}});
  https.Serve("/d/dll", test::ReadFile(pasta_ / "dll.7z"));
  criar(https, boletim(https, "1.1"));
  listagemSchemas();
  EXPECT_FALSE(iniciar());
  EXPECT_TRUE(gravadas_.janela.fechada);
  EXPECT_THAT(mensagens(), IsEmpty());
  EXPECT_EQ(https.Count("/d/plau"), 0);
  EXPECT_EQ(https.Count("/d/dll"), 1);
  EXPECT_EQ(test::ReadFile(bin() / "libjox.so"), "biblioteca 1.0");
  programa_->aoFechar();
  EXPECT_EQ(test::ReadFile(bin() / "libjox.so"), "biblioteca 1.1");
  EXPECT_EQ(fs::file_size(bin() / "libextra.so"), 2100000u);
  EXPECT_THAT(ReadTextFile(trabalho() / "config.jox").text, HasSubstr("\r\nVERSAODLL|1.1\r\n"));
  for (const auto& e : fs::directory_iterator(trabalho()))
    EXPECT_THAT(e.path().filename().string(), Not(HasSubstr("ibs11"))) << e.path();
}

// A bulletin announcing a newer schema set whose link cannot be reached, with a set installed:
// the notice's button tells it once, the installed set stays in use, and the program goes on
// from the main panel with its clock.
TEST_F(ControladorAtualizacaoTest, ANewerSchemaSetThatCannotBeHadLeavesTheInstalledSetInUse) {
  fs::create_directories(trabalho() / "Schemas");
  test::WriteFile(trabalho() / "Schemas/nfe_v4.00.xsd", "<xs:schema/>");
  test::WriteFile(trabalho() / "Schemas/PL_009_V4.txt", "nfe_v4.00.xsd\r\n");
  std::string b = boletim(rede_.fabricante, "1.0");
  b = ReplaceAll(b, "JOX_VSCH400|PL_009_V4.txt|", "JOX_VSCH400|PL_010_V1.txt|");
  b = ReplaceAll(b, rede_.fabricante.Url("/d/sch"),
                 "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()) + "/d/sch");
  criar(rede_.fabricante, b);
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  ASSERT_TRUE(estado().visible(C::P_SCHEMAS));

  programa_->atualizacao.schemas.Button18Click();
  ASSERT_EQ(mensagens().size(), 1u) << testing::PrintToString(mensagens());
  EXPECT_THAT(mensagens()[0],
              testing::StartsWith("Os novos arquivos Schemas (PL_010_V1.txt) não puderam ser "
                                  "baixados em 5 tentativas: Falha ao baixar schemas_pl009.pdf: "));
  EXPECT_FALSE(gravadas_.janela.fechada);
  EXPECT_TRUE(estado().visible(C::P_NFE));
  EXPECT_FALSE(estado().visible(C::P_SCHEMAS));
  EXPECT_TRUE(estado().timerOn(T::T_12));
  EXPECT_EQ(test::ReadFile(trabalho() / "Schemas/nfe_v4.00.xsd"), "<xs:schema/>");
  EXPECT_FALSE(fs::exists(trabalho() / "Schemas/PL_010_V1.txt"));
  // The clock goes on.
  const std::string antes = estado().text(C::L_HORA);
  tempo_->avancar(2000);
  EXPECT_NE(estado().text(C::L_HORA), antes);
}

// The schema update from the main panel's notice: the new set in place and its listing mailed to
// the maker with a copy of the settings that holds no secret.
TEST_F(ControladorAtualizacaoTest, TheSchemaUpdateMailsItsListingWithTheSettingsWithoutSecrets) {
  test::SmtpTestServer::Options o;
  o.certPem = cert_.certPem;
  o.keyPem = cert_.keyPem;
  o.accounts = {{"suporte@equipejox.com.br", "senha-da-rota"}};
  o.authOnlyAfterTls = true;
  test::SmtpTestServer smtp(o);
  test::WriteFile(trabalho() / "email.jox",
                  "SUPORTE1|127.0.0.1|" + std::to_string(smtp.Port()) +
                      "|suporte@equipejox.com.br|senha-da-rota\r\nCAEMAIL|" + cert_.caPem.string() +
                      "\r\n");
  test::WriteArchive(pasta_ / "sch.zip", ArchiveFormat::Zip,
                     {{"PL_009_V4/nfe_v4.00.xsd", test::kSchemaMinimo},
                      {"PL_009_V4/tiposBasico_v4.00.xsd", test::BytesIncompressiveis(70000)}});
  rede_.fabricante.Serve("/d/sch", test::ReadFile(pasta_ / "sch.zip"));
  criar(rede_.fabricante, boletim(rede_.fabricante, "1.0"));
  ASSERT_TRUE(iniciar()) << testing::PrintToString(mensagens());
  // No listing of this version: the main panel opens on the schema notice.
  ASSERT_TRUE(estado().visible(C::P_SCHEMAS));
  ASSERT_TRUE(estado().visible(C::P_AVSCHEMAS));

  programa_->atualizacao.schemas.Button18Click();
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído com sucesso !!!"));
  EXPECT_TRUE(estado().visible(C::P_NFE));
  EXPECT_EQ(test::ReadFile(trabalho() / "Schemas/PL_009_V4.txt"),
            "nfe_v4.00.xsd\r\ntiposBasico_v4.00.xsd\r\n");

  const auto recebidas = smtp.Messages();
  ASSERT_EQ(recebidas.size(), 1u);
  const test::InspectedMail m = test::InspectMail(recebidas[0].data, pasta_ / "m");
  EXPECT_EQ(m.subject, "Schemas PL_009_V4.txt p/: Comercial Exemplo Ltda");
  // Contacts and phones never set are empty, not the controls' names.
  EXPECT_EQ(m.body,
            "A empresa: Comercial Exemplo Ltda\n\nContato(s): \n\nFone(s): \n\n"
            "Email..: nfe@empresa.com.br\n\nnfe_v4.00.xsd\ntiposBasico_v4.00.xsd\n");
  ASSERT_EQ(m.attachments.size(), 1u);
  EXPECT_EQ(m.attachments[0].fileName, "config.jox");
  const std::string copia = test::ReadFile(m.attachments[0].savedAs);
  EXPECT_THAT(copia, HasSubstr("EMPRESA|Comercial Exemplo Ltda\r\n"));
  EXPECT_THAT(copia, Not(HasSubstr(kSegredoCertificado)));
  EXPECT_THAT(copia, Not(HasSubstr(kSegredoEmail)));
}

}  // namespace
}  // namespace jox
