#include "app/updates/AtualizacaoSchemas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/updates/ProcedimentoDownload.h"
#include "model/TextFile.h"
#include "platform/ArchiveReaderLibarchive.h"
#include "platform/HttpGetCurl.h"
#include "support/ArchiveBuilder.h"
#include "support/MakerServer.h"
#include "support/TestSockets.h"
#include "support/app/NucleoDeTeste.h"
#include "tests/app/updates/ArquivosDeTeste.h"

namespace jox {
namespace {

namespace fs = std::filesystem;
using test::kNovoDownload;
using test::Nomes;
using test::NomesNoTrabalho;
using C = Controle;
using test::ArchiveFormat;
using test::MakerResponse;
using test::MakerServer;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const char kFinalSchemas[] =
    "5 tentativas de download dos arquivos Schemas falharam ...\r"
    "Verifique sua conexão com a internet, e tente novamente.\r"
    "Solicite suporte à Equipe JOX se necessário !!!";
// The one message of a newer set that cannot be had while a set is in place: its beginning
// (the cause follows) and its end.
const char kNaoBaixados[] =
    "Os novos arquivos Schemas (PL_009_V4.txt) não puderam ser baixados em 5 tentativas: ";
const char kMantidos[] =
    ".\rOs Schemas instalados continuam em uso, e o download será oferecido de novo no próximo "
    "início do programa.";

struct Email {
  std::string assunto, corpo;
};

class AtualizacaoSchemasTest : public ::testing::Test {
 protected:
  AtualizacaoSchemasTest()
      : downloads_(n_.core.ctx, RedeDownload{http_, "", test::kEsperaFolgada}),
        schemas_(n_.core.ctx, downloads_, leitor_,
                 [this](const std::string& a, const std::string& c) {
                   emails_.push_back({a, c});
                 }) {
    auto& e = n_.core.estado;
    e.setText(C::E_PATHSCHEMAS, (n_.trabalho() / "Schemas").string());
    e.setText(C::E_SCHEMAS, "PL_009_V4.txt");
    e.setText(C::E_NOMESCHEMA, "schemas_pl009.pdf");
    e.setText(C::E_LINKSCHEMAS, s_.Url("/schemas"));
    e.setText(C::E_CONFIGNOME, "Comercial Exemplo Ltda");
    e.setText(C::E_CONFIGCONTATO, "Maria");
    e.setText(C::E_CONFIGFONES, "11 5555-0000");
    e.setText(C::E_ID, "nfe@empresa.com.br");
    e.setVisible(C::P_SCHEMAS, true);
    e.setVisible(C::P_AVSCHEMAS, true);
    e.setVisible(C::P_NFE, false);
    n_.core.run.DataRede = "11/12/2026";
    n_.core.run.HoraRede = "02:17:33";
    fs::create_directories(schemas());
    test::WriteFile(schemas() / "velho.xsd", "<velho/>");
    fs::permissions(schemas() / "velho.xsd", fs::perms::owner_read);
  }

  fs::path schemas() const { return n_.trabalho() / "Schemas"; }
  // A set of two schemas (the main one compiles) and a note.
  std::string pacote(ArchiveFormat formato) {
    test::WriteArchive(dir_ / "s", formato,
                       {{"PL_009_V4/tiposBasico_v4.00.xsd", test::BytesIncompressiveis(40000)},
                        {"PL_009_V4/nfe_v4.00.xsd", test::kSchemaMinimo},
                        {"PL_009_V4/leiame.txt", test::BytesIncompressiveis(30000)}});
    return test::ReadFile(dir_ / "s");
  }
  // A zip of exactly `bytes` bytes holding one schema that compiles, padded by its comment.
  std::string zipDe(std::size_t bytes) {
    const std::string schema =
        "'<xs:schema xmlns:xs=\\x22http://www.w3.org/2001/XMLSchema\\x22/>'+' '*50000";
    test::RunOrFail(
        "cd " + test::ShellQuote(dir_.path()) + " && " + test::Python3() +
        " -c \"import zipfile,io; b=io.BytesIO(); z=zipfile.ZipFile(b,'w'); "
        "z.writestr('nfe_v4.00.xsd'," + schema + "); z.close(); n=len(b.getvalue()); "
        "b=io.BytesIO(); z=zipfile.ZipFile(b,'w'); z.comment=b'c'*(" +
        std::to_string(bytes) + "-n); z.writestr('nfe_v4.00.xsd'," + schema + "); z.close(); "
        "open('z','wb').write(b.getvalue())\"");
    const std::string z = test::ReadFile(dir_ / "z");
    EXPECT_EQ(z.size(), bytes);
    return z;
  }
  std::vector<std::string> log() const { return SplitTextLines(n_.core.estado.text(C::MemoSCH)); }
  // The program's log holds exactly the message, on one line.
  void umaLinhaDeLog(const std::string& mensagem) {
    std::string linha = mensagem;
    for (char& c : linha)
      if (c == '\r') c = ' ';
    EXPECT_THAT(n_.portas.log.linhas, ElementsAre(linha));
  }
  bool noPainel() const {
    return n_.core.estado.visible(C::P_NFE) && !n_.core.estado.visible(C::P_SCHEMAS);
  }
  const std::vector<std::string>& mensagens() const { return n_.portas.dialogs.mensagens; }

  test::NucleoDeTeste n_;
  test::TempDir dir_;
  MakerServer s_;
  HttpGetCurl http_;
  ArchiveReaderLibarchive leitor_;
  ProcedimentoDownload downloads_;
  std::vector<Email> emails_;
  AtualizacaoSchemas schemas_;
};

TEST_F(AtualizacaoSchemasTest, A7zOrAZipGivesTheNewSetItsListingTheMailAndTheLog) {
  for (ArchiveFormat formato : {ArchiveFormat::SevenZip, ArchiveFormat::Zip}) {
    SCOPED_TRACE(formato == ArchiveFormat::Zip ? "zip" : "7z");
    emails_.clear();
    n_.portas.dialogs.mensagens.clear();
    s_.Serve("/schemas", pacote(formato));
    schemas_.Button18Click();
    EXPECT_THAT(Nomes(schemas()), ElementsAre("PL_009_V4.txt", "leiame.txt", "nfe_v4.00.xsd",
                                              "tiposBasico_v4.00.xsd"));
    EXPECT_EQ(test::ReadFile(schemas() / "PL_009_V4.txt"),
              "nfe_v4.00.xsd\r\ntiposBasico_v4.00.xsd\r\n");
    EXPECT_EQ(fs::file_size(schemas() / "tiposBasico_v4.00.xsd"), 40000u);
    EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
    ASSERT_EQ(emails_.size(), 1u);
    EXPECT_EQ(emails_[0].assunto, "Schemas PL_009_V4.txt p/: Comercial Exemplo Ltda");
    EXPECT_EQ(emails_[0].corpo,
              "A empresa: Comercial Exemplo Ltda\r\rContato(s): Maria\r\rFone(s): 11 5555-0000\r\r"
              "Email..: nfe@empresa.com.br\r\rnfe_v4.00.xsd\r\ntiposBasico_v4.00.xsd\r\n");
    EXPECT_THAT(mensagens(), ElementsAre("Processo concluído com sucesso !!!"));
    EXPECT_EQ(n_.core.estado.text(C::GroupBox24), " Processo concluído. ");
    EXPECT_FALSE(n_.core.estado.visible(C::P_AVSCHEMAS));
    EXPECT_TRUE(noPainel());
  }
}

TEST_F(AtualizacaoSchemasTest, TheLogTellsEveryPhaseInOrder) {
  s_.Serve("/schemas", pacote(ArchiveFormat::Zip));
  schemas_.Button18Click();
  const std::string p = "11/12/2026 02:17:33";
  const std::string velho = (schemas() / "velho.xsd").string();
  const std::string baixado =
      (n_.trabalho() / ".Schemas.joxplau-pacote" / "schemas_pl009.pdf").string();
  EXPECT_THAT(
      log(),
      ElementsAre(
          p + " Dowload em andamento", p + " Verificando: schemas_pl009.pdf... ",
          p + " Solicitando slot para: schemas_pl009.pdf... ", p + " Baixando: schemas_pl009.pdf",
          p + " Baixado em: " + baixado, p + " Aguardando liberação do Download",
          p + " Conferindo tamanho do arquivo",
          p + " Descompactando e gerando os novos arquivos schemas, aguarde ... ",
          p + " Aplicativo recebendo os novos arquivos schemas, aguarde ... ",
          p + " Analisando o arquivo: " + velho, p + " Removendo atributos: " + velho,
          p + " Apagando o arquivo: " + velho, p + " Arquivo apagado com sucesso !!!",
          p + " Concluindo o processo de atualização de Schemas, aguarde ... ",
          p + " Liberando memória, aguarde ... ", p + " Esvaziando memória espelho, aguarde ... ",
          p + " Gravando informações dos arquivos Schemas atualizados para Equipe JOX ...  ",
          p + " Schemas atualizados !!!"));
}

TEST_F(AtualizacaoSchemasTest, SixtyKilobytesIsTheLeastAnArchiveMayBe) {
  s_.Serve("/schemas", zipDe(61439));
  schemas_.Button18Click();
  EXPECT_EQ(s_.Count("/schemas"), 5);
  // 60 KB are 61,440 bytes: one byte short, every try fails, told once with the set kept.
  EXPECT_THAT(mensagens(), ElementsAre(std::string(kNaoBaixados) +
                                       "O arquivo schemas_pl009.pdf chegou com 61439 bytes, menos "
                                       "que os 61440 esperados" +
                                       kMantidos));
  EXPECT_FALSE(n_.portas.janela.fechada);
  EXPECT_TRUE(noPainel());
  EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));

  n_.portas.dialogs.mensagens.clear();
  s_.Serve("/schemas", zipDe(61440));
  schemas_.Button18Click();
  EXPECT_EQ(s_.Count("/schemas"), 6);
  EXPECT_THAT(mensagens(), ElementsAre("Processo concluído com sucesso !!!"));
  EXPECT_THAT(Nomes(schemas()), ElementsAre("PL_009_V4.txt", "nfe_v4.00.xsd"));
}

// Whatever fails the five tries (an error answer, a port where nothing listens, a transfer cut
// halfway), a newer set that cannot be had leaves the installed one in use: one message naming
// the last try's cause, the same on one line of the log, the main panel back, the program going
// on (its clock running), and nothing left beside the set.
TEST_F(AtualizacaoSchemasTest, FiveFailedTriesOfAnyKindKeepTheInstalledSetWithOneMessage) {
  MakerResponse cortada;
  cortada.body = test::BytesIncompressiveis(200000);
  cortada.dropMidBody = true;
  struct Caso {
    const char* nome;
    std::optional<MakerResponse> resposta;  // none: nothing listens at the address
    std::string causa;                      // the cause's beginning
  };
  const Caso casos[] = {
      {"not found", test::ComStatus(404),
       "Falha ao baixar schemas_pl009.pdf: o servidor respondeu com o código HTTP 404"},
      {"refused", {}, "Falha ao baixar schemas_pl009.pdf: conexão recusada pelo servidor."},
      {"cut halfway", cortada,
       "Falha ao baixar schemas_pl009.pdf: a conexão foi encerrada antes de o arquivo chegar "
       "inteiro"}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n_.portas.dialogs.mensagens.clear();
    n_.portas.log.linhas.clear();
    n_.portas.janela.fechada = false;
    n_.core.estado.setVisible(C::P_SCHEMAS, true);
    n_.core.estado.setVisible(C::P_NFE, false);
    n_.core.estado.setTimerOn(Temporizador::T_12, true);
    MakerServer s;
    if (c.resposta) s.Serve("/schemas", *c.resposta);
    n_.core.estado.setText(
        C::E_LINKSCHEMAS, c.resposta ? s.Url("/schemas")
                                     : "http://127.0.0.1:" + std::to_string(test::RefusingLocalPort()));
    schemas_.Button18Click();
    EXPECT_EQ(s.Count("/schemas"), c.resposta ? 5 : 0);
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_THAT(mensagens()[0], ::testing::StartsWith(kNaoBaixados + c.causa));
    EXPECT_THAT(mensagens()[0], ::testing::EndsWith(kMantidos));
    EXPECT_THAT(mensagens()[0], ::testing::Not(::testing::HasSubstr("tentativa de download")));
    umaLinhaDeLog(mensagens()[0]);
    EXPECT_FALSE(n_.portas.janela.fechada);
    EXPECT_TRUE(n_.core.estado.timerOn(Temporizador::T_12));
    EXPECT_TRUE(noPainel());
    EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));
    EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
    EXPECT_TRUE(emails_.empty());
  }
}

// A folder without any schema file cannot validate a thing: the five tries are told one by one,
// the final message follows the fourth try's and the program ends.
TEST_F(AtualizacaoSchemasTest, WithoutAnySetFiveFailedTriesAreToldOneByOneAndTheProgramEnds) {
  fs::permissions(schemas() / "velho.xsd", fs::perms::owner_all);
  fs::remove(schemas() / "velho.xsd");
  n_.core.estado.setTimerOn(Temporizador::T_12, true);
  s_.Serve("/schemas", test::ComStatus(404));
  schemas_.Button18Click();
  EXPECT_EQ(s_.Count("/schemas"), 5);
  ASSERT_EQ(mensagens().size(), 5u);
  for (int n = 1; n <= 4; ++n)
    EXPECT_EQ(mensagens()[static_cast<std::size_t>(n - 1)],
              std::to_string(n) + "ª tentativa de download dos arquivos Schemas falharam !!!" +
                  kNovoDownload);
  EXPECT_EQ(mensagens()[4], kFinalSchemas);
  EXPECT_TRUE(n_.portas.janela.fechada);
  EXPECT_FALSE(n_.core.estado.timerOn(Temporizador::T_12));
  EXPECT_THAT(Nomes(schemas()), IsEmpty());
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
}

// A bulletin that names no schema file says so, without any control's name, and the main panel
// goes on with the set in place.
TEST_F(AtualizacaoSchemasTest, ABulletinThatNamesNoSchemaFileSaysSo) {
  const std::string kNenhum =
      "O boletim do fabricante não indica o arquivo dos Schemas a baixar: os Schemas atuais "
      "continuam em uso.";
  for (C controle : {C::E_LINKSCHEMAS, C::E_NOMESCHEMA}) {
    for (const std::string& valor : {std::string(NomeControle(controle)), std::string()}) {
      SCOPED_TRACE(valor);
      n_.portas.dialogs.mensagens.clear();
      n_.core.estado.setText(C::E_NOMESCHEMA, "schemas_pl009.pdf");
      n_.core.estado.setText(C::E_LINKSCHEMAS, s_.Url("/schemas"));
      n_.core.estado.setText(controle, valor);
      n_.core.estado.setVisible(C::P_SCHEMAS, true);
      n_.core.estado.setVisible(C::P_NFE, false);
      schemas_.Button18Click();
      EXPECT_THAT(mensagens(), ElementsAre(kNenhum));
      EXPECT_TRUE(noPainel());
      EXPECT_FALSE(n_.portas.janela.fechada);
    }
  }
  EXPECT_TRUE(s_.Requests().empty());
  EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));
}

// A Schemas folder without schema files gets the program's own set, whole, with its listing; a
// folder that holds schema files (a set the maker sent) is never touched.
TEST_F(AtualizacaoSchemasTest, AFolderWithoutSchemasGetsTheProgramsOwnSetAndNoOtherIsTouched) {
  const fs::path proprio = dir_ / "programa" / "schemas";
  fs::create_directories(proprio);
  test::WriteFile(proprio / "nfe_v4.00.xsd", "<nfe/>");
  test::WriteFile(proprio / "tiposBasico_v4.00.xsd", "<tipos/>");
  test::WriteFile(proprio / "PL_009_V4.txt", "nfe_v4.00.xsd\r\ntiposBasico_v4.00.xsd\r\n");

  // A downloaded set stays as it is.
  schemas_.instalarConjuntoDoPrograma(proprio);
  EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));

  // Only a stale listing: the program's set takes the folder's place, the listing gone.
  fs::permissions(schemas() / "velho.xsd", fs::perms::owner_all);
  fs::remove(schemas() / "velho.xsd");
  test::WriteFile(schemas() / "leiaute_v4.00.txt", "velho.xsd\r\n");
  schemas_.instalarConjuntoDoPrograma(proprio);
  EXPECT_THAT(Nomes(schemas()),
              ElementsAre("PL_009_V4.txt", "nfe_v4.00.xsd", "tiposBasico_v4.00.xsd"));
  for (const char* nome : {"PL_009_V4.txt", "nfe_v4.00.xsd", "tiposBasico_v4.00.xsd"})
    EXPECT_EQ(test::ReadFile(schemas() / nome), test::ReadFile(proprio / nome)) << nome;
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
  EXPECT_TRUE(mensagens().empty());

  // Without the program's set nothing changes, and the log says why.
  fs::remove_all(schemas());
  fs::create_directories(schemas());
  schemas_.instalarConjuntoDoPrograma(dir_ / "nao-existe");
  EXPECT_THAT(Nomes(schemas()), IsEmpty());
  ASSERT_FALSE(n_.portas.log.linhas.empty());
  EXPECT_THAT(n_.portas.log.linhas.back(),
              ::testing::StartsWith("Schemas do programa não copiados: "));
  EXPECT_TRUE(mensagens().empty());
}

// An archive without schema files is a failed try; the old set stays and is not marked installed.
TEST_F(AtualizacaoSchemasTest, AnArchiveWithoutSchemasNeverReplacesTheOldSet) {
  test::WriteArchive(dir_ / "v", ArchiveFormat::Zip,
                     {{"leiame.txt", test::BytesIncompressiveis(70000)}});
  MakerResponse semXsd;
  semXsd.body = test::ReadFile(dir_ / "v");
  s_.Serve("/schemas", semXsd);
  schemas_.Button18Click();
  EXPECT_EQ(s_.Count("/schemas"), 5);
  EXPECT_THAT(mensagens(), ElementsAre(std::string(kNaoBaixados) +
                                       "O pacote schemas_pl009.pdf não traz nenhum arquivo Schema "
                                       "(.xsd)" +
                                       kMantidos));
  EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));
  EXPECT_EQ(test::ReadFile(schemas() / "velho.xsd"), "<velho/>");
  EXPECT_FALSE(fs::exists(schemas() / "PL_009_V4.txt"));
  EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
  umaLinhaDeLog(mensagens()[0]);
}

// A set whose main schemas do not compile (one that is no schema, one whose include is missing,
// none for the documents, the events' envelope broken) would stop every document at its
// validation: it is refused before it takes the old set's place, which stays in use and is not
// marked installed, and the operator is told why, in one message and one line of the log.
TEST_F(AtualizacaoSchemasTest, ASetWhoseMainSchemaDoesNotCompileIsRefusedAndTheOldOneKept) {
  const std::string nfeOficial = test::ReadFile(test::SchemasDir() / "nfe_v4.00.xsd");
  const std::string recusado =
      "Os novos arquivos Schemas (PL_009_V4.txt) não foram instalados: ";
  const std::string mantido =
      "\rOs Schemas instalados continuam em uso, e a atualização será oferecida de novo no "
      "próximo início do programa.";
  struct Caso {
    const char* nome;
    std::vector<test::ArchiveEntry> arquivos;
    std::string motivo;    // its beginning
    std::string naCausa;  // what libxml2's reason names
  };
  const Caso casos[] = {
      {"a main schema that is no schema",
       {{"nfe_v4.00.xsd", test::BytesIncompressiveis(40000)}},
       "o Schema principal nfe_v4.00.xsd do pacote não pôde ser lido: ",
       ""},
      {"a main schema whose include is missing",
       {{"nfe_v4.00.xsd", nfeOficial}},
       "o Schema principal nfe_v4.00.xsd do pacote não pôde ser lido: ",
       "leiauteNFe_v4.00.xsd"},
      {"no schema for the documents",
       {{"tiposBasico_v4.00.xsd", std::string(test::kSchemaMinimo)}},
       "o pacote não traz o Schema principal nfe_v4.00.xsd, com que os documentos são "
       "validados.",
       ""},
      {"the events' envelope broken",
       {{"nfe_v4.00.xsd", std::string(test::kSchemaMinimo)},
        {"envEvento_v1.00.xsd", "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">"}},
       "o Schema principal envEvento_v1.00.xsd do pacote não pôde ser lido: ",
       ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    n_.portas.dialogs.mensagens.clear();
    n_.portas.log.linhas.clear();
    n_.core.estado.setVisible(C::P_SCHEMAS, true);
    n_.core.estado.setVisible(C::P_NFE, false);
    std::vector<test::ArchiveEntry> arquivos = c.arquivos;
    // Past the least size of a download.
    arquivos.push_back({"leiame.txt", test::BytesIncompressiveis(70000)});
    test::WriteArchive(dir_ / "r", ArchiveFormat::Zip, arquivos);
    s_.Serve("/schemas", test::ReadFile(dir_ / "r"));
    schemas_.Button18Click();

    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_THAT(mensagens()[0], ::testing::StartsWith(recusado + c.motivo));
    EXPECT_THAT(mensagens()[0], ::testing::HasSubstr(c.naCausa));
    EXPECT_THAT(mensagens()[0], ::testing::EndsWith(mantido));
    umaLinhaDeLog(mensagens()[0]);
    EXPECT_TRUE(noPainel());
    EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));
    EXPECT_EQ(test::ReadFile(schemas() / "velho.xsd"), "<velho/>");
    EXPECT_THAT(NomesNoTrabalho(n_.trabalho()), ElementsAre("Schemas"));
    EXPECT_TRUE(emails_.empty());
  }
}

TEST_F(AtualizacaoSchemasTest, ABulletinNameThatIsNotOneFileRefusesTheUpdate) {
  for (C controle : {C::E_SCHEMAS, C::E_NOMESCHEMA}) {
    n_.portas.dialogs.mensagens.clear();
    n_.core.estado.setText(C::E_SCHEMAS, "PL_009_V4.txt");
    n_.core.estado.setText(C::E_NOMESCHEMA, "schemas_pl009.pdf");
    n_.core.estado.setText(controle, "../config.jox");
    n_.core.estado.setVisible(C::P_SCHEMAS, true);
    schemas_.Button18Click();
    ASSERT_EQ(mensagens().size(), 1u);
    EXPECT_EQ(mensagens()[0],
              "O nome de arquivo \"../config.jox\" do boletim foi recusado: começa com \".\".");
    EXPECT_TRUE(noPainel());
  }
  EXPECT_TRUE(s_.Requests().empty());
  EXPECT_THAT(Nomes(schemas()), ElementsAre("velho.xsd"));
}

}  // namespace
}  // namespace jox
