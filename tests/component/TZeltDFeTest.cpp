/*
 * Exercises the component base class: the failure funnel, the saving of documents and exchange
 * records, the schema search, version texts and mail. Gravar sends its failures through
 * GerarException, which builds one text, hands it to OnGerarLog and raises unless the handler
 * marks it as handled; GravarTroca reports the same texts but just returns false. The two fixtures
 * each own a temporary folder and a component, and point the configuration at that folder before
 * each test. Plain TZeltDFe is used where no NF-e configuration is needed.
 */
#include "component/TZeltDFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "component/config/TConfiguracoesNFe.h"
#include "model/EZeltDFeException.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeTestUtil.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::StrEq;
using ::testing::ThrowsMessage;

// Smallest descendant that can stand for an NF-e component: it supplies the namespace, the model
// name and the NF-e configuration through the overridden hooks. The configuration receives this
// object as its owner, which the creation test reads back through Owner().
class ComponenteNFeTeste : public TZeltDFe {
 public:
  std::string GetNameSpaceURI() override { return "http://www.portalfiscal.inf.br/nfe"; }
  std::string GetNomeModeloDFe() override { return "NFe"; }

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
    return std::make_unique<TConfiguracoesNFe>(this);
  }
};

// --- Log and exception funnel ---

TEST(TZeltDFeFunil, MessageWithAndWithoutCauseReachesLogAndException) {
  struct Caso {
    std::string msg;
    const char* causa;  // null: no exception reported
    std::string texto;  // the raised text; the log line is "ERRO: " + it
  };
  // A cause is added after a CR LF, even when the message is empty, so the third text begins with
  // the bare line break.
  const Caso casos[] = {
      {"ERRO: Falha no envio", nullptr, "ERRO: Falha no envio"},
      {"Erro ao salvar.", "disco cheio", "Erro ao salvar.\r\ndisco cheio"},
      {"", "sem mensagem", "\r\nsem mensagem"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    TZeltDFe dfe;
    std::vector<std::string> linhas;
    dfe.OnGerarLog = [&](const std::string& linha, bool&) { linhas.push_back(linha); };
    // std::runtime_error must not be built from a null pointer, hence the empty text when there is
    // no cause. The object is then left unused, because null is passed to GerarException instead
    // of its address.
    const std::runtime_error causa(c.causa ? c.causa : "");
    EXPECT_THAT([&] { dfe.GerarException(c.msg, c.causa ? &causa : nullptr); },
                ThrowsMessage<EZeltDFeException>(StrEq(c.texto)));
    // The log prefix is added without looking at the message, so the first case is logged as
    // "ERRO: ERRO: Falha no envio" while the exception keeps a single prefix.
    EXPECT_THAT(linhas, ElementsAre("ERRO: " + c.texto));
  }
}

TEST(TZeltDFeFunil, HandledFailureIsOnlyLogged) {
  TZeltDFe dfe;
  std::vector<std::string> linhas;
  dfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    // Setting the flag tells the funnel that the failure is dealt with, so GerarException returns
    // normally instead of raising.
    tratado = true;
  };
  EXPECT_NO_THROW(dfe.GerarException("ERRO: Nada enviado"));
  EXPECT_THAT(linhas, ElementsAre("ERRO: ERRO: Nada enviado"));
}

TEST(TZeltDFeFunil, WithoutHandlerEveryFailureRaises) {
  TZeltDFe dfe;
  // With no handler there is nobody to mark the failure as handled, so it raises.
  EXPECT_THAT([&] { dfe.GerarException("ERRO: Nada enviado"); },
              ThrowsMessage<EZeltDFeException>(StrEq("ERRO: Nada enviado")));
}

TEST(TZeltDFeFunil, EmptyLogLineIsNotPassedOn) {
  TZeltDFe dfe;
  int chamadas = 0;
  dfe.OnGerarLog = [&](const std::string&, bool& tratado) {
    ++chamadas;
    tratado = true;
  };
  // Starts as true to show that FazerLog resets the flag itself, even on the path where the
  // handler is not called.
  bool tratado = true;
  dfe.FazerLog("", tratado);
  EXPECT_FALSE(tratado);
  EXPECT_EQ(chamadas, 0);
  dfe.FazerLog("linha", tratado);
  EXPECT_TRUE(tratado);
  EXPECT_EQ(chamadas, 1);
}

// --- Saving files ---

class TZeltDFeGravar : public ::testing::Test {
 protected:
  // Docs is the last resort, used when neither the file name nor the call gives a folder.
  void SetUp() override { dfe.Configuracoes().Arquivos().SetPathSalvar(pasta / "Docs"); }

  // Declared before dfe so that the folder outlives the component, since members are destroyed in
  // reverse order.
  test::TempDir pasta;
  ComponenteNFeTeste dfe;
};


TEST_F(TZeltDFeGravar, FolderOfTheNameThenGivenFolderThenPathSalvar) {
  // A folder inside the name wins outright, and the one given as an argument is not even created.
  EXPECT_TRUE(dfe.Gravar(pasta / "proprio" / "a.xml", "<a/>", pasta / "ignorada"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "proprio" / "a.xml"));
  EXPECT_FALSE(std::filesystem::exists(pasta / "ignorada"));

  EXPECT_TRUE(dfe.Gravar("b.xml", "<b/>", pasta / "dada"));
  EXPECT_TRUE(std::filesystem::exists(pasta / "dada" / "b.xml"));

  EXPECT_TRUE(dfe.Gravar("c.xml", "<c/>"));
  EXPECT_EQ(test::ReadFile(pasta / "Docs" / "c.xml"), std::string(test::kDeclaracaoXml) + "<c/>");
}

// A document's folder is made when missing, also when it went away after a document was stored
// there.
TEST_F(TZeltDFeGravar, ADocumentsFolderTakenAwayIsMadeAgain) {
  const std::filesystem::path mes = pasta / "NFe" / "202405";
  // The folder is removed at the end of each round. The second name comes twice so that the last
  // round writes an already stored path into a missing folder, which would fail if the component
  // merely remembered having made it.
  for (const char* nome : {"1-nfe.xml", "2-nfe.xml", "2-nfe.xml"}) {
    SCOPED_TRACE(nome);
    ASSERT_TRUE(dfe.Gravar(mes / nome, "<NFe/>"));
    EXPECT_EQ(test::ReadFile(mes / nome), std::string(test::kDeclaracaoXml) + "<NFe/>");
    std::filesystem::remove_all(pasta / "NFe");
  }
}

TEST_F(TZeltDFeGravar, ContentGetsOneUtf8Declaration) {
  struct Caso {
    std::string conteudo;
    std::string gravado;
  };
  // A UTF-8 declaration is kept as written, lower case included. One without an encoding, or with
  // another one, gives way to the standard declaration. The "<-><->" of the third case is dropped
  // from the content.
  const Caso casos[] = {
      {"<nfe>ação</nfe>", std::string(test::kDeclaracaoXml) + "<nfe>ação</nfe>"},
      {"<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>",
       "<?xml version=\"1.0\" encoding=\"utf-8\"?><a/>"},
      {"<a><-><->b</a>", std::string(test::kDeclaracaoXml) + "<a>b</a>"},
      // A declaration of another encoding is replaced, never followed by a second one.
      {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", std::string(test::kDeclaracaoXml) + "<a/>"},
      {"<?xml version=\"1.0\"?><a/>", std::string(test::kDeclaracaoXml) + "<a/>"},
  };
  // The last argument of Gravar makes no difference to the bytes written here: both rounds expect
  // the same files.
  for (bool utf8 : {true, false}) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.conteudo);
      ASSERT_TRUE(dfe.Gravar("x.xml", c.conteudo, pasta.path(), utf8));
      EXPECT_EQ(test::ReadFile(pasta / "x.xml"), c.gravado);
    }
  }
  // An exchange's record follows the same rules.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.conteudo);
    ASSERT_TRUE(dfe.GravarTroca("1-env-lot.xml", c.conteudo, pasta.path()));
    EXPECT_EQ(test::ReadFile(pasta / "1-env-lot.xml"), c.gravado);
  }
}

// The record of an exchange is a log written at every batch: the same file is written again in
// place (its inode and mode kept, no temporary file beside it), its folder made when missing.
TEST_F(TZeltDFeGravar, AnExchangeRecordIsWrittenAgainInPlaceAndItsFolderComesBack) {
  namespace fs = std::filesystem;
  const fs::path arquivo = pasta / "Docs" / "1-env-lot.xml";
  // Far longer than the text written after it. Rewriting in place must also truncate, or the tail
  // of these 5000 letters would remain behind the shorter record.
  const std::string longo =
      std::string(test::kDeclaracaoXml) + "<enviNFe>" + std::string(5000, 'a') + "</enviNFe>";
  const std::string curto = std::string(test::kDeclaracaoXml) + "<retEnviNFe/>";
  ASSERT_TRUE(dfe.GravarTroca("1-env-lot.xml", longo));
  EXPECT_EQ(test::ReadFile(arquivo), longo);
  // Narrower than the usual mode of a new file, so a file created afresh would normally give
  // itself away.
  fs::permissions(arquivo, fs::perms::owner_read | fs::perms::owner_write);
  // Gives 0 when stat fails. The assertion on antes rules that out for the first call, so the
  // later comparison cannot pass as 0 against 0.
  const auto inode = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
  };
  const auto antes = inode(arquivo);
  ASSERT_NE(antes, 0u);

  ASSERT_TRUE(dfe.GravarTroca("1-env-lot.xml", curto));
  EXPECT_EQ(test::ReadFile(arquivo), curto);
  // The same inode shows that the file itself was rewritten; a temporary file renamed over it
  // would bring another inode.
  EXPECT_EQ(inode(arquivo), antes);
  EXPECT_EQ(fs::status(arquivo).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(std::distance(fs::directory_iterator(pasta / "Docs"), fs::directory_iterator()), 1);

  // The folder taken away between two exchanges is made again.
  fs::remove_all(pasta / "Docs");
  ASSERT_TRUE(dfe.GravarTroca("1-env-lot.xml", curto));
  EXPECT_EQ(test::ReadFile(arquivo), curto);

  // A record that cannot be written never raises (the exchange it records goes on): its
  // failure is logged and told, without a log handler too.
  std::vector<std::string> contados;
  // This callback gets the text without the "ERRO: " prefix that the log line carries.
  dfe.OnRegistroNaoGravado = [&](const std::string& texto) { contados.push_back(texto); };
  EXPECT_FALSE(dfe.GravarTroca("", "<a/>", pasta.path()));
  ASSERT_EQ(contados.size(), 1u);
  EXPECT_EQ(contados[0], "Erro ao salvar.\r\nNome de arquivo não informado");
  std::vector<std::string> linhas;
  dfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    // Leaving the failure unhandled would make Gravar raise; GravarTroca still only returns false.
    tratado = false;
  };
  // A folder that bears the record's name cannot be opened for writing. The next case fails
  // earlier, because a plain file stands where the parent folder should be.
  fs::create_directories(pasta / "Docs" / "2-rec.xml");
  EXPECT_FALSE(dfe.GravarTroca("2-rec.xml", "<a/>"));
  test::WriteFile(pasta / "arquivo", "x");
  EXPECT_FALSE(dfe.GravarTroca(pasta / "arquivo" / "a.xml", "<a/>"));
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_THAT(linhas[0],
              ::testing::StartsWith("ERRO: Erro ao salvar.\r\nNão foi possível gravar o arquivo "));
  EXPECT_THAT(linhas[1], ::testing::StartsWith("ERRO: Erro ao salvar.\r\n"));
  // The reason that follows the prefix comes from the system and may vary, so only its presence is
  // checked.
  EXPECT_GT(linhas[1].size(), std::string("ERRO: Erro ao salvar.\r\n").size());
  // The first failure came before OnGerarLog was set, so it is counted here but not in linhas.
  // That is why the entries are compared one index apart.
  ASSERT_EQ(contados.size(), 3u);
  EXPECT_EQ("ERRO: " + contados[1], linhas[0]);
  EXPECT_EQ("ERRO: " + contados[2], linhas[1]);
  EXPECT_TRUE(fs::is_directory(pasta / "Docs" / "2-rec.xml"));
}

TEST_F(TZeltDFeGravar, ADocumentWrittenAgainIsReplacedWholeAndKeepsItsMode) {
  const std::filesystem::path arquivo = pasta / "Docs" / "1-nfe.xml";
  ASSERT_TRUE(dfe.Gravar("1-nfe.xml", "<NFe>assinada</NFe>"));
  // The replacement is a new file that would get the default mode, so the old mode has to be
  // carried over to it. Narrowing it first makes a loss visible.
  std::filesystem::permissions(arquivo, std::filesystem::perms::owner_read |
                                            std::filesystem::perms::owner_write);
  ASSERT_TRUE(dfe.Gravar("1-nfe.xml", "<nfeProc>com protocolo</nfeProc>"));
  EXPECT_EQ(test::ReadFile(arquivo), std::string(test::kDeclaracaoXml) + "<nfeProc>com protocolo</nfeProc>");
  EXPECT_EQ(std::filesystem::status(arquivo).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  // Written beside and renamed: nothing else is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta / "Docs"),
                          std::filesystem::directory_iterator()),
            1);
  // A name taken by a folder is refused, and the folder's content stays as it was.
  std::filesystem::create_directories(pasta / "Docs" / "2-nfe.xml" / "dentro");
  std::vector<std::string> linhas;
  // The handler marks the failure as handled, so the refusal below shows as a false result and one
  // log line rather than as an exception.
  dfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  };
  EXPECT_FALSE(dfe.Gravar("2-nfe.xml", "<NFe/>"));
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_THAT(linhas[0], ::testing::StartsWith("ERRO: Erro ao salvar.\r\nNão foi possível gravar o arquivo "));
  // The inner folder makes the target non-empty, so any attempt to clear the way for the document
  // would be seen here.
  EXPECT_TRUE(std::filesystem::is_directory(pasta / "Docs" / "2-nfe.xml" / "dentro"));
  // The two entries are 1-nfe.xml and the folder 2-nfe.xml; a temporary file left behind by the
  // refused write would make three.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(pasta / "Docs"),
                          std::filesystem::directory_iterator()),
            2);
}

TEST_F(TZeltDFeGravar, FailuresGoThroughTheFunnel) {
  // No handler is set yet, so the failure comes out as an exception; further down the same failure
  // is only logged.
  EXPECT_THAT(
      [&] { dfe.Gravar("", "<a/>", pasta.path()); },
      ThrowsMessage<EZeltDFeException>(StrEq("Erro ao salvar.\r\nNome de arquivo não informado")));

  std::vector<std::string> linhas;
  dfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  };
  // A path that ends in a separator has an empty file name, so it is refused just like an empty
  // name.
  EXPECT_FALSE(dfe.Gravar(pasta / "sub" / "", "<a/>"));
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(linhas[0], "ERRO: Erro ao salvar.\r\nNome de arquivo não informado");

  // A file where the folder should be: the folder cannot be made.
  test::WriteFile(pasta / "arquivo", "x");
  EXPECT_FALSE(dfe.Gravar(pasta / "arquivo" / "a.xml", "<a/>"));
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_THAT(linhas[1], ::testing::StartsWith("ERRO: Erro ao salvar.\r\n"));
  EXPECT_GT(linhas[1].size(), std::string("ERRO: Erro ao salvar.\r\n").size());
}

// --- Schema search ---

class TZeltDFeSchemas : public ::testing::Test {
 protected:
  // Two versions of one schema and one file of another kind, which must stay out of the schema
  // list.
  void SetUp() override {
    test::WriteFile(pasta / "nfe_v3.10.xsd", "");
    test::WriteFile(pasta / "nfe_v4.00.xsd", "");
    test::WriteFile(pasta / "leiaMe.txt", "");
    dfe.Configuracoes().Arquivos().SetPathSchemas(pasta.path());
  }
  // The component returns folders with a trailing slash, so expected paths are built the same way.
  std::string Pasta() const { return pasta.path().string() + "/"; }

  test::TempDir pasta;
  ComponenteNFeTeste dfe;
};

TEST_F(TZeltDFeSchemas, ExactFileElseHighestBelow) {
  struct Caso {
    const char* nome;
    double pedida;
    const char* arquivo;  // empty: none
    double achada;
  };
  // A request for 3.5 falls back to 3.10, the highest version not above it, and reports 3.1. A
  // request for 3.0 finds nothing, because the lowest file is already newer; the path is then
  // empty and the version 0.
  const Caso casos[] = {
      {"nfe", 4.0, "nfe_v4.00.xsd", 4.0},
      {"nfe", 3.5, "nfe_v3.10.xsd", 3.1},
      {"nfe", 3.0, "", 0},
      {"NFE", 4.0, "nfe_v4.00.xsd", 4.0},
      // The fall-back to a lower version ignores case like the exact search (file names on
      // Linux keep their case; the service names of the tables do not follow it).
      {"Nfe", 3.5, "nfe_v3.10.xsd", 3.1},
      {"nfe", 0, "", 0},
      {"outro", 4.0, "", 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.pedida));
    // Passed by reference: it holds the version asked for on entry and the version found on
    // return, so each case needs its own copy.
    double versao = c.pedida;
    const auto caminho = dfe.LocalizarArquivoSchema(c.nome, versao);
    EXPECT_EQ(caminho.string(), *c.arquivo ? Pasta() + c.arquivo : "");
    EXPECT_DOUBLE_EQ(versao, c.achada);
  }
  double versao = 4.0;
  EXPECT_TRUE(dfe.LocalizarArquivoSchema("", versao).empty());
  // An empty name returns before the version is touched, whereas a search that finds nothing sets
  // it to 0.
  EXPECT_DOUBLE_EQ(versao, 4.0);
  EXPECT_THAT(dfe.ListaDeSchemas(), ElementsAre("nfe_v3.10.xsd", "nfe_v4.00.xsd"));
}

TEST_F(TZeltDFeSchemas, ListIsKeptUntilTheFolderChanges) {
  double versao = 4.0;
  // This first search reads the folder and fills the list. The cte file written afterwards is
  // therefore not found until a change of folder has the list read again.
  dfe.LocalizarArquivoSchema("nfe", versao);
  test::WriteFile(pasta / "cte_v4.00.xsd", "");
  // Set again before each search, since the call overwrites it with the version it found.
  versao = 4.0;
  EXPECT_TRUE(dfe.LocalizarArquivoSchema("cte", versao).empty());

  test::TempDir outra;
  test::WriteFile(outra / "cte_v4.00.xsd", "");
  dfe.Configuracoes().Arquivos().SetPathSchemas(outra.path());
  versao = 4.0;
  EXPECT_EQ(dfe.LocalizarArquivoSchema("cte", versao), outra.path().string() + "/cte_v4.00.xsd");
  EXPECT_EQ(dfe.PathSchemas(), outra.path().string() + "/");
}

TEST_F(TZeltDFeSchemas, FolderWithoutSchemas) {
  test::TempDir vazia;
  test::WriteFile(vazia / "nota.txt", "");
  dfe.Configuracoes().Arquivos().SetPathSchemas(vazia.path());
  double versao = 4.0;
  // A folder with no schema at all is treated as a wrong setting and raises, unlike a missing
  // schema in a folder that has others, which gives an empty path.
  EXPECT_THAT(
      [&] { dfe.LocalizarArquivoSchema("nfe", versao); },
      ThrowsMessage<EZeltDFeException>(StrEq("Nenhum arquivo de Schema encontrado na pasta: \r\n" +
                                             vazia.path().string() + "/")));
}

TEST(TZeltDFeVersoes, TextAndNumberOfVersions) {
  TZeltDFe dfe;
  struct Arquivo {
    const char* nome;
    const char* versao;
  };
  // The version is the text between the "_v" separator and ".xsd". A name without the separator,
  // such as nfe.xsd, gives an empty text.
  const Arquivo arquivos[] = {{"nfe_v4.00.xsd", "4.00"},
                              {"distDFeInt_v1.01.xsd", "1.01"},
                              {"nfe.xsd", ""},
                              // Without ".xsd" the last character is left out.
                              {"nfe_v4.00", "4.0"}};
  for (const Arquivo& a : arquivos) {
    SCOPED_TRACE(a.nome);
    EXPECT_EQ(dfe.VersaoDoArquivoSchema(a.nome), a.versao);
  }
  // Two decimals are always written, so that 3.1 becomes the "3.10" found in file names. Zero
  // stands for no version and gives an empty text.
  EXPECT_EQ(dfe.VersaoParaTexto(4), "4.00");
  EXPECT_EQ(dfe.VersaoParaTexto(3.1), "3.10");
  EXPECT_EQ(dfe.VersaoParaTexto(1.01), "1.01");
  EXPECT_EQ(dfe.VersaoParaTexto(0), "");
  // A version read from outside that no two-decimal text holds is an error, not a wrapped
  // number.
  EXPECT_THAT([&] { dfe.VersaoParaTexto(1e300); },
              ThrowsMessage<EZeltDFeException>(StrEq("Versão inválida: 1e+300")));
  EXPECT_THAT([&] { dfe.VersaoParaTexto(std::numeric_limits<double>::infinity()); },
              ThrowsMessage<EZeltDFeException>(StrEq("Versão inválida: inf")));
  // Both the point and the comma are accepted as decimal sign. Text that is no number gives 0
  // instead of raising.
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("3.10"), 3.1);
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("2,00"), 2.0);
  EXPECT_DOUBLE_EQ(dfe.TextoParaVersao("v4"), 0);
}

// --- Creation, links and mail ---

TEST(TZeltDFeCriacao, CertificateObjectGetsTheDescendantsNamespace) {
  ComponenteNFeTeste nfe;
  // A virtual call made in the base constructor would not reach the descendant's override. This
  // holds only while the namespace is fetched after construction, so creating the certificate
  // object earlier would break it.
  EXPECT_EQ(nfe.SSL().NameSpaceURI, "http://www.portalfiscal.inf.br/nfe");
  // The cast succeeds only if the configuration came from the overridden CriarConfiguracoes;
  // creating it in the base constructor would miss that override too.
  EXPECT_NE(dynamic_cast<TConfiguracoesNFe*>(&nfe.Configuracoes()), nullptr);
  EXPECT_EQ(nfe.Configuracoes().Owner(), &nfe);

  TZeltDFe base;
  EXPECT_EQ(base.SSL().NameSpaceURI, "");
  EXPECT_EQ(base.Configuracoes().WebServices().ResourceName, "ZeltServicos");
  EXPECT_EQ(base.SeparadorVersaoSchema, "_v");
}

// Records what the component asks of the mail component.
class MailGravador : public TZeltMail {
 public:
  // One flat list for all calls, so that a single comparison checks both the content and the
  // order.
  std::vector<std::string> chamadas;
  void Clear() override { chamadas.push_back("Clear"); }
  void AddAddress(const std::string& a) override { chamadas.push_back("To:" + a); }
  void AddCC(const std::string& a) override { chamadas.push_back("CC:" + a); }
  void AddReplyTo(const std::string& a) override { chamadas.push_back("ReplyTo:" + a); }
  void SetSubject(const std::string& s) override { chamadas.push_back("Subject:" + s); }
  void SetBody(const std::string& t) override { chamadas.push_back("Body:" + t); }
  void SetAltBody(const std::string& t) override { chamadas.push_back("AltBody:" + t); }
  void ClearAttachments() override { chamadas.push_back("ClearAttachments"); }
  void AddAttachment(const std::string& b, const std::string& n) override {
    chamadas.push_back("Attach:" + n + "=" + b);
  }
  void AddAttachmentFile(const std::filesystem::path& f) override {
    chamadas.push_back("AttachFile:" + f.string());
  }
  void Send() override { chamadas.push_back("Send"); }
};

TEST(TZeltDFeEmail, WithoutMailComponent) {
  TZeltDFe dfe;
  EXPECT_THAT([&] { dfe.EnviarEmail("a@b.com.br", "x", {}, {}, {}, nullptr, "", {}); },
              ThrowsMessage<EZeltDFeException>(StrEq("Componente ZeltMail não associado")));
}

TEST(TZeltDFeEmail, BuildsTheMessageInOrder) {
  TZeltDFe dfe;
  MailGravador mail;
  dfe.SetMAIL(&mail);
  const std::string xml = "<NFe/>";
  dfe.EnviarEmail("cliente@empresa.com.br", "NF-e 123", {"<b>Olá</b>", "Segue a nota."},
                  {"contador@empresa.com.br", "copia@empresa.com.br"}, {"/tmp/danfe.pdf"}, &xml,
                  "123-nfe.xml", {"vendas@empresa.com.br"});
  // Each body line ends in CR LF, the last one too. The alternative body is the same text without
  // its tags, so "<b>Olá</b>" becomes "Olá". The XML is attached from memory under the given name,
  // ahead of the files on disk.
  EXPECT_THAT(mail.chamadas, ElementsAre("Clear", "To:cliente@empresa.com.br", "Subject:NF-e 123",
                                         "Body:<b>Olá</b>\r\nSegue a nota.\r\n",
                                         "AltBody:Olá\r\nSegue a nota.\r\n", "ClearAttachments",
                                         "Attach:123-nfe.xml=<NFe/>", "AttachFile:/tmp/danfe.pdf",
                                         "CC:contador@empresa.com.br", "CC:copia@empresa.com.br",
                                         "ReplyTo:vendas@empresa.com.br", "Send"));
}

TEST(TZeltDFeEmail, DestroyedMailComponentIsUnlinked) {
  TZeltDFe dfe;
  {
    // The inner scope ends the mail component first. Its destruction has to clear the link held by
    // dfe, or MAIL() would return a dangling pointer.
    MailGravador mail;
    dfe.SetMAIL(&mail);
    EXPECT_EQ(dfe.MAIL(), &mail);
  }
  EXPECT_EQ(dfe.MAIL(), nullptr);
  EXPECT_THROW(dfe.EnviarEmail("a@b.com.br", "x", {}, {}, {}, nullptr, "", {}), EZeltDFeException);

  // The other way round: the mail component outlives the document component.
  MailGravador mail;
  {
    // Here the document component goes first. The mail object must forget it, because its own
    // destructor still runs at the end of the test and must not reach a destroyed partner.
    ComponenteNFeTeste outro;
    outro.SetMAIL(&mail);
  }
  EXPECT_NO_THROW(mail.Clear());
}

}  // namespace
}  // namespace jox
