// The table of service addresses: lookup rules on a small table file, the file that replaces
// the built-in table, and the built-in table against the published address lists.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "component/TZeltDFe.h"
#include "component/config/TConfiguracoesNFe.h"
#include "model/EZeltDFeException.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// An NF-e-like component whose service-to-schema names the test chooses.
class ComponenteTeste : public TZeltDFe {
 public:
  // Maps a service to its schema name. Left empty, as in the address tests, the version a lookup
  // reports comes from the table's key.
  std::map<std::string, std::string> schemas;

  // Searches with find rather than operator[], so asking about an unknown service adds no entry.
  // The empty result stands for a service without a schema.
  std::string NomeSchemaDoServico(const std::string& NomeServico) override {
    auto it = schemas.find(NomeServico);
    return it == schemas.end() ? "" : it->second;
  }

 protected:
  // The NF-e settings name the table "ZeltNFeServicos", the name the lookup's error messages
  // quote. The base settings name another one, for which there is no built-in table.
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
    return std::make_unique<TConfiguracoesNFe>(this);
  }
};

// The inputs of one lookup, in the order LerServicoDeParams takes them, so that a test case can be
// written as a single braced list.
struct Busca {
  std::string modelo, uf;
  TkdwTipoAmbiente ambiente;
  std::string servico;
  // The version asked for, which acts as an upper limit: a key of the same or a lower version may
  // answer, a higher one may not.
  double versao;
};

// The four values a lookup writes. versao goes in as the requested version and comes out as the
// one that applies.
struct Resultado {
  double versao;
  std::string url, servico, soapAction;
};

// Turns the output parameters of LerServicoDeParams into a returned value, so a test can compare
// the results or wrap the call in a lambda that is expected to throw.
Resultado Buscar(TZeltDFe& dfe, const Busca& b) {
  // The version has to be filled in before the call because it is read as the request. The three
  // texts start empty, so whatever they hold afterwards came from the lookup.
  Resultado r{b.versao, "", "", ""};
  dfe.LerServicoDeParams(b.modelo, b.uf, b.ambiente, b.servico, r.versao, r.url, r.servico,
                         r.soapAction);
  return r;
}

class ServicosRegras : public ::testing::Test {
 protected:
  // The path is set before any lookup, because the first lookup reads the table and later ones
  // reuse it.
  void SetUp() override {
    dfe.Configuracoes().Arquivos().SetIniServicos(TestDataDir() / "component/ServicosTeste.ini");
  }
  // The qualified name in the body matters: inside the class a bare TestDataDir() would find this
  // member and call itself without end.
  static std::filesystem::path TestDataDir() { return test::TestDataDir(); }

  ComponenteTeste dfe;
};

// Runs one lookup per rule of the search and checks both the address and the version that comes
// back, since a right address can hide a wrong version.
TEST_F(ServicosRegras, AddressAndVersionOfEachRule) {
  struct Caso {
    // The rule the case stands for, printed with a failure so that the entry can be found in the
    // table.
    const char* porque;
    Busca busca;
    double versao;
    const char* url;
  };
  // With keys 4.00 and 1.00, a request for 3.1 skips 4.00 as too high and takes 1.00, address
  // eve100. With a 3.10 key below 4.00, a request for 3.5 gives 3.1. Where the section has a
  // fitting key, even a lower one, Usar is not followed: ES asked for 4.0 stays with its own 2.00.
  const Caso casos[] = {
      {"own key below the requested version, Usar not followed",
       {"NFe", "ES", taProducao, "NfeConsultaCadastro", 4.0},
       2.0,
       "https://es.test/cad200"},
      {"no key: Usar leads to the virtual authority",
       {"NFe", "AC", taProducao, "NfeConsultaCadastro", 4.0},
       4.0,
       "https://svrs.test/cad400"},
      {"key with one decimal counts as version 2",
       {"NFe", "MA", taHomologacao, "NfeConsultaCadastro", 4.0},
       2.0,
       "https://ma.test/cad2"},
      {"homologation section and Usar to SVAN",
       {"NFe", "MA", taHomologacao, "NfeStatusServico", 4.0},
       4.0,
       "https://svan.test/status400"},
      {"lower version only when the requested one is absent",
       {"NFe", "AN", taProducao, "NFeDistribuicaoDFe", 4.0},
       1.01,
       "https://an.test/dist101"},
      {"exact version among several",
       {"NFe", "AN", taProducao, "RecepcaoEvento", 4.0},
       4.0,
       "https://an.test/eve400"},
      {"highest not above the request",
       {"NFe", "AN", taProducao, "RecepcaoEvento", 3.1},
       1.0,
       "https://an.test/eve100"},
      {"key that differs only in case",
       {"NFe", "SVRS", taProducao, "NfeAutorizacao", 4.0},
       4.0,
       "https://svrs.test/aut400"},
      {"search below a version between keys",
       {"NFe", "SVRS", taProducao, "NfeAutorizacao", 3.5},
       3.1,
       "https://svrs.test/aut310"},
      {"empty key of the requested version wins, then Usar",
       {"NFe", "PR", taProducao, "NfeStatusServico", 4.0},
       4.0,
       "https://svrs.test/status400"},
      {"first of two keys of the same version",
       {"NFe", "GO", taProducao, "NfeConsultaProtocolo", 4.0},
       3.1,
       "https://go.test/primeira"},
      {"contingency authority",
       {"NFe", "SVC-AN", taProducao, "NfeAutorizacao", 4.0},
       4.0,
       "https://svcan.test/aut400"},
      {"NFC-e through Usar",
       {"NFCe", "AC", taProducao, "NfeAutorizacao", 4.0},
       4.0,
       "https://svrs.test/nfce/aut400"},
      {"QR at version 0: plain key",
       {"NFCe", "PI", taProducao, "URL-QRCode", 0},
       0,
       "https://pi.test/qr"},
      {"QR at 2.00: versioned key",
       {"NFCe", "PI", taProducao, "URL-QRCode", 2.0},
       2.0,
       "https://pi.test/qr200"},
      // No key fits 1.00: version 0 and the plain key; the caller's version stays.
      {"QR at 1.00: plain key",
       {"NFCe", "PI", taProducao, "URL-QRCode", 1.0},
       1.0,
       "https://pi.test/qr"},
      {"QR of a state without versioned key",
       {"NFCe", "AC", taProducao, "URL-QRCode", 2.0},
       2.0,
       "https://ac.test/qr"},
      {"consultation address",
       {"NFCe", "PI", taProducao, "URL-ConsultaNFCe", 2.0},
       2.0,
       "https://pi.test/consulta"},
  };
  // The cases share one component, so the table is read for the first of them and an earlier
  // lookup must not disturb a later one.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.porque);
    const Resultado r = Buscar(dfe, c.busca);
    EXPECT_EQ(r.url, c.url);
    // Versions such as 3.1 and 1.01 have no exact binary form, so they are compared within a few
    // units in the last place.
    EXPECT_DOUBLE_EQ(r.versao, c.versao);
  }
}

// Covers the other two outputs: the service namespace and the SOAP action, which are stored in
// sections of their own that the state's section names.
TEST_F(ServicosRegras, NamespaceAndActionComeFromTheNamedSections) {
  // The section of BA names both a namespace and an action section, so this one lookup fills all
  // four outputs.
  const Resultado r = Buscar(dfe, {"NFe", "BA", taProducao, "NfeAutorizacao", 4.0});
  EXPECT_EQ(r.url, "https://ba.test/aut400");
  EXPECT_EQ(r.servico, "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4");
  // In this case the action is the namespace followed by a slash and the operation name.
  EXPECT_EQ(r.soapAction,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
  EXPECT_DOUBLE_EQ(r.versao, 4.0);

  // A service the namespace and action sections lack: their reads leave the working version
  // at 0, so the caller keeps the requested version rather than the key's 4.00.
  const Resultado cad = Buscar(dfe, {"NFe", "BA", taProducao, "NfeConsultaCadastro", 4.5});
  // Asked at 4.5, the highest key not above the request is 4.00, so its address is the one
  // returned.
  EXPECT_EQ(cad.url, "https://ba.test/cad400");
  EXPECT_EQ(cad.soapAction, "");
  EXPECT_DOUBLE_EQ(cad.versao, 4.5);

  // Sections without WSDL or SoapAction give neither, even when the outputs held text.
  Resultado semSecoes{4.0, "x", "velho", "velha"};
  // Called directly instead of through Buscar, which starts with empty texts and so could not show
  // that old contents are cleared.
  dfe.LerServicoDeParams("NFe", "AC", taProducao, "NfeAutorizacao", semSecoes.versao, semSecoes.url,
                         semSecoes.servico, semSecoes.soapAction);
  EXPECT_EQ(semSecoes.servico, "");
  EXPECT_EQ(semSecoes.soapAction, "");
}

// Checks each way a lookup can fail, with the full message, because the message tells the user
// which section of the table to correct.
TEST_F(ServicosRegras, BrokenChainsRaiseTheirMessages) {
  struct Caso {
    Busca busca;
    // Compared as a whole, including accents and quotation marks, so a change of wording in the
    // component must be repeated here.
    const char* mensagem;
  };
  // The section named is the one where the search stopped, which need not be the one requested. RO
  // is asked for, but its Usar leads to INEXISTENTE, so the message names "NFe_INEXISTENTE_P". The
  // P ending comes from taProducao. An empty model or UF has a message of its own that names no
  // section.
  const Caso casos[] = {
      {{"NFe", "RR", taProducao, "NfeStatusServico", 4.0},
       "Redirecionamento circular detectado: Sessão \"NFe_RR_P\" no arquivo \"ZeltNFeServicos\""},
      // The loop closes through a spelling in another case.
      {{"NFe", "AP", taProducao, "NfeStatusServico", 4.0},
       "Redirecionamento circular detectado: Sessão \"nfe_ap_p\" no arquivo \"ZeltNFeServicos\""},
      {{"NFe", "RO", taProducao, "NfeStatusServico", 4.0},
       "Sessão \"NFe_INEXISTENTE_P\", não encontrada no arquivo \"ZeltNFeServicos\""},
      {{"NFe", "XX", taProducao, "NfeStatusServico", 4.0},
       "Sessão \"NFe_XX_P\", não encontrada no arquivo \"ZeltNFeServicos\""},
      {{"NFe", "SE", taProducao, "NfeAutorizacao", 4.0},
       "URL para o serviço \"NfeAutorizacao\" não encontrada na sessão \"NFe_SE_P\" no arquivo "
       "\"ZeltNFeServicos\""},
      // The key of another version does not fit a request below it: Usar is followed to SVRS,
      // which has no Usar.
      {{"NFe", "AC", taProducao, "NfeStatusServico", 3.0},
       "URL para o serviço \"NfeStatusServico\" não encontrada na sessão \"NFe_SVRS_P\" no "
       "arquivo \"ZeltNFeServicos\""},
      {{"", "SP", taProducao, "NfeStatusServico", 4.0}, "ModeloDFe não pode ser vazio"},
      {{"NFe", "", taProducao, "NfeStatusServico", 4.0}, "UF não pode ser vazia"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.mensagem);
    // ThrowsMessage needs something it can call, hence the lambda. An exception of another type
    // fails the check even if its text is the same.
    EXPECT_THAT([&] { Buscar(dfe, c.busca); }, ThrowsMessage<EZeltDFeException>(StrEq(c.mensagem)));
  }
}

// A failed lookup has to reach the caller as an exception alone, without a line sent to the log
// event on the way.
TEST_F(ServicosRegras, LookupErrorsDoNotPassTheLog) {
  std::vector<std::string> linhas;
  // Collects whatever line the component logs. The test needs the handler in place before the
  // failing lookup, or an empty list would prove nothing.
  dfe.OnGerarLog = [&](const std::string& linha, bool& tratado) {
    linhas.push_back(linha);
    tratado = true;
  };
  // Uses the circular chain of RR, a failure that occurs after the table has been read and a
  // section found.
  EXPECT_THROW(Buscar(dfe, {"NFe", "RR", taProducao, "NfeStatusServico", 4.0}), EZeltDFeException);
  EXPECT_TRUE(linhas.empty());
}

// LerServicoChaveDeParams takes a complete section name and searches that section alone. The chain
// through Usar belongs to LerServicoDeParams.
TEST_F(ServicosRegras, SectionLookupAlone) {
  double versao = 4.0;
  // Starts with old text to show that a search without a result clears the address instead of
  // leaving it.
  std::string url = "antiga";
  dfe.LerServicoChaveDeParams("NFe_AC_P", "NfeStatusServico", versao, url);
  EXPECT_EQ(url, "");  // the section has no key; Usar is not this call's business
  // Version 0 tells a section without a fitting key from a missing section, which leaves the
  // version as it was.
  EXPECT_DOUBLE_EQ(versao, 0);

  // Set again because the previous call left 0 here, and the next check depends on the starting
  // value being kept.
  versao = 4.0;
  dfe.LerServicoChaveDeParams("NFe_NADA_P", "NfeStatusServico", versao, url);
  EXPECT_EQ(url, "");
  EXPECT_DOUBLE_EQ(versao, 4.0);  // a missing section leaves the version
}

// When the component names a schema for a service, the version reported is that of the schema
// file, while the address still comes from the table's key.
TEST_F(ServicosRegras, ServiceVersionIsTheSchemaFileVersion) {
  dfe.Configuracoes().Arquivos().SetPathSchemas(test::SchemasDir());
  // "semArquivo" is a name for which the folder has no file. It exercises the fallback to the
  // key's version.
  dfe.schemas = {{"RecepcaoEvento", "envEvento"},
                 {"NfeConsultaCadastro", "consCad"},
                 {"NFeDistribuicaoDFe", "distDFeInt"},
                 {"NfeStatusServico", "semArquivo"}};
  struct Caso {
    Busca busca;
    double versao;
  };
  const Caso casos[] = {
      // Key 4.00, schema envEvento_v1.00.xsd.
      {{"NFe", "AN", taProducao, "RecepcaoEvento", 4.0}, 1.0},
      // Key 4.00 in SVRS; the schema folder has consCad_v2.00.xsd only.
      {{"NFe", "AC", taProducao, "NfeConsultaCadastro", 4.0}, 2.0},
      // distDFeInt_v1.00 and _v1.01: the highest not above the request.
      {{"NFe", "AN", taProducao, "NFeDistribuicaoDFe", 4.0}, 1.01},
      // Below the request the schema still decides: key 1.00, envEvento_v1.00.xsd.
      {{"NFe", "AN", taProducao, "RecepcaoEvento", 3.1}, 1.0},
      // No file of that schema: the version of the key found.
      {{"NFe", "SE", taProducao, "NfeStatusServico", 4.0}, 4.0},
  };
  // The cases differ in how key and schema versions relate. For RecepcaoEvento at 4.0 the key is
  // 4.00 but the schema file is v1.00, so 1.0 is expected.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.busca.uf + " " + c.busca.servico);
    EXPECT_DOUBLE_EQ(Buscar(dfe, c.busca).versao, c.versao);
  }
  // The shortcut that returns just the version must agree with the full lookup, including the
  // schema's influence.
  EXPECT_DOUBLE_EQ(dfe.LerVersaoDeParams("NFe", "AN", taProducao, "RecepcaoEvento", 4.0), 1.0);
  // The address is chosen by the requested version, not by the schema's: 1.0 is reported above for
  // the same request, yet the address is that of the 4.00 key.
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "AN", taProducao, "RecepcaoEvento", 4.0),
            "https://an.test/eve400");
}

// A folder without any schema file is an error, unlike a folder that merely lacks the one schema
// asked for, which falls back to the key's version.
TEST_F(ServicosRegras, ServiceWithSchemaNameFailsWithoutSchemaFiles) {
  test::TempDir vazia;
  dfe.Configuracoes().Arquivos().SetPathSchemas(vazia.path());
  // A schema name is needed to reach the folder search. With an empty map this lookup would not
  // depend on schema files.
  dfe.schemas = {{"NfeAutorizacao", "nfe"}};
  // The message shows the folder with a closing slash, which the path handed to SetPathSchemas
  // does not have.
  const std::string pasta = vazia.path().string() + "/";
  EXPECT_THAT(
      [&] {
        // SVRS has a 4.00 key for this service, so the address is there and the exception can come
        // from the schema step alone.
        Buscar(dfe, {"NFe", "SVRS", taProducao, "NfeAutorizacao", 4.0});
      },
      ThrowsMessage<EZeltDFeException>(
          StrEq("Nenhum arquivo de Schema encontrado na pasta: \r\n" + pasta)));
}

// Follows the table through its states: not read, read by the first lookup, unaffected by new
// lines in the settings, and replaced when loaded again.
TEST_F(ServicosRegras, TableIsReadOnceUntilReloaded) {
  // Creating the component and setting the file path do not read the table yet.
  EXPECT_FALSE(dfe.IniParamsCarregado());
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SE", taProducao, "NfeStatusServico", 4.0),
            "https://se.test/status400");
  EXPECT_TRUE(dfe.IniParamsCarregado());

  // Replaces the text lines held by the settings. The lookups work on a table already built from
  // the earlier lines, so the next address is still the old one.
  dfe.Configuracoes().WebServices().SetParams(
      {"[NFe_SE_P]", "NfeStatusServico_4.00=https://outra.test/status"});
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SE", taProducao, "NfeStatusServico", 4.0),
            "https://se.test/status400");
  // With false the table is rebuilt from the lines the settings hold. The address found next
  // exists in those lines and not in the file.
  dfe.CarregarIniParams(false);
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SE", taProducao, "NfeStatusServico", 4.0),
            "https://outra.test/status");
}

// --- The built-in table ---

class ServicosEmbutida : public ::testing::Test {
 protected:
  // The default path lies in the working directory, where a real table file could change the
  // results. A name inside an empty temporary folder rules that out.
  void SetUp() override {
    // No replacement file: the built-in table answers.
    dfe.Configuracoes().Arquivos().SetIniServicos(sem.path() / "ZeltNFeServicos.ini");
  }

  // Declared before the component, so the folder exists before it and is removed after it.
  test::TempDir sem;
  ComponenteTeste dfe;
};

// One entry of a published list, kept as text. ambiente holds the element name, "producao" or
// "homologacao", and url may be empty.
struct Endereco {
  std::string sigla, ambiente, servico, versao, url;
};

// The entries of a published address list, read with a pattern independent of the generator.
std::vector<Endereco> LerLista(const std::string& arquivo) {
  const std::string texto = test::ReadFile(test::ReferenceDir() / arquivo);
  // Uses [\s\S] because a dot does not match line breaks in this regex grammar. The lazy repeat
  // stops at the first closing tag, so one match cannot swallow the next state.
  const std::regex uf(R"(<sigla>([^<]+)</sigla>([\s\S]*?)</UF>)");
  // The back reference \1 demands the closing tag of the same environment that was opened.
  const std::regex amb(R"(<(homologacao|producao)>([\s\S]*?)</\1>)");
  // The raw string has the delimiter re because the pattern itself contains a parenthesis followed
  // by a quotation mark, which would end a plain raw string. The address part may match nothing,
  // so entries published without an address are listed too.
  const std::regex servico(R"re(<(\w+)\s[^>]*version="([^"]*)"[^>]*>([^<]*)</\1>)re");
  std::vector<Endereco> lista;
  // The default-constructed iterator fim marks the end for all three nested loops.
  for (std::sregex_iterator u(texto.begin(), texto.end(), uf), fim; u != fim; ++u) {
    // Copied into a named string because the inner iterator keeps pointing into the text it
    // searches. A temporary would be gone before the loop's first step.
    const std::string blocoUF = (*u)[2];
    for (std::sregex_iterator a(blocoUF.begin(), blocoUF.end(), amb); a != fim; ++a) {
      const std::string blocoAmb = (*a)[2];
      for (std::sregex_iterator s(blocoAmb.begin(), blocoAmb.end(), servico); s != fim; ++s)
        lista.push_back({(*u)[1], (*a)[1], (*s)[1], (*s)[2], (*s)[3]});
    }
  }
  return lista;
}

// The address a list gives an authority for a service in an environment; empty when none.
std::string UrlDaLista(const std::vector<Endereco>& lista, const std::string& sigla,
                       const std::string& ambiente, const std::string& servico) {
  // The first match is returned and the comparison minds upper and lower case, so callers must use
  // the list's own spelling of authority and service.
  for (const Endereco& e : lista)
    if (e.sigla == sigla && e.ambiente == ambiente && e.servico == servico) return e.url;
  // An entry with an empty address gives the same result as no entry, and callers treat both as
  // nothing published.
  return "";
}

// Goes from the lists to the table: each published entry of the services below must be found again
// by a lookup of the same authority.
TEST_F(ServicosEmbutida, HoldsEveryLayout4AddressOfThePublishedLists) {
  // The lists write the contingency authorities without the hyphen that the table's section names
  // have. Other names are used unchanged.
  const std::map<std::string, std::string> autoridade = {{"SVCAN", "SVC-AN"}, {"SVCRS", "SVC-RS"}};
  // Entries of other services are passed over, apart from the QR address, which has a branch of
  // its own.
  const std::vector<std::string> servicos4 = {
      "NfeStatusServico", "NfeAutorizacao", "NfeRetAutorizacao",  "NfeConsultaProtocolo",
      "NfeInutilizacao",  "RecepcaoEvento", "NfeConsultaCadastro"};
  // Counts the entries compared, because loops over an empty list would pass without checking
  // anything.
  int conferidos = 0;
  for (const auto& [arquivo, modelo] :
       {std::pair{"wsnfe_4.00_mod55.xml", "NFe"}, std::pair{"wsnfe_4.00_mod65.xml", "NFCe"}}) {
    for (const Endereco& e : LerLista(arquivo)) {
      const std::string uf = autoridade.count(e.sigla) ? autoridade.at(e.sigla) : e.sigla;
      const TkdwTipoAmbiente amb = e.ambiente == "producao" ? taProducao : taHomologacao;
      SCOPED_TRACE(std::string(modelo) + " " + uf + " " + e.ambiente + " " + e.servico);
      // An entry without an address gives nothing to compare and does not count.
      if (e.url.empty()) continue;
      if (std::find(servicos4.begin(), servicos4.end(), e.servico) != servicos4.end()) {
        EXPECT_EQ(dfe.LerURLDeParams(modelo, uf, amb, e.servico, 4.0), e.url);
        ++conferidos;
      } else if (e.servico == "NfeConsultaQR") {
        // Any QR version finds the address; the published version finds it too.
        EXPECT_EQ(dfe.LerURLDeParams(modelo, uf, amb, "URL-QRCode", 0), e.url);
        // The list gives the QR version as a whole number of hundredths, so a text of "200"
        // becomes 2.0.
        EXPECT_EQ(dfe.LerURLDeParams(modelo, uf, amb, "URL-QRCode", std::stod(e.versao) / 100),
                  e.url);
        ++conferidos;
      }
    }
  }
  // A lower bound that fails when the patterns stop matching a changed list, while leaving room
  // for entries to come and go.
  EXPECT_GT(conferidos, 300);
}

// Each state's authoriser by model ("55", "65"), read from the published table with a pattern
// of its own.
std::map<std::string, std::map<std::string, std::string>> LerAutorizadores() {
  const std::string texto = test::ReadFile(test::ReferenceDir() / "autorizadores.json");
  // Matches a two-digit model and the text up to the next closing brace, which works as long as a
  // model's block holds no nested braces.
  const std::regex modelo(R"re("(\d\d)"\s*:\s*\{([^}]*)\})re");
  const std::regex par(R"re("([A-Z]+)"\s*:\s*"([A-Z]+)")re");
  std::map<std::string, std::map<std::string, std::string>> autorizadores;
  for (std::sregex_iterator m(texto.begin(), texto.end(), modelo), fim; m != fim; ++m) {
    const std::string bloco = (*m)[2];
    for (std::sregex_iterator p(bloco.begin(), bloco.end(), par); p != fim; ++p)
      autorizadores[(*m)[1]][(*p)[1]] = (*p)[2];
  }
  // The result is indexed by model code and then by state, for example ["55"]["MA"].
  return autorizadores;
}

// The 26 states and the Federal District. The expected count in the next test uses the number 27,
// so it has to follow any change here.
const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO",
                            "MA", "MG", "MS", "MT", "PA", "PB", "PE", "PI", "PR",
                            "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// Goes from the states to the lists: the address found for a state must be the one published for
// its authoriser, which also exercises the redirections between sections.
TEST_F(ServicosEmbutida, EveryStateFindsTheServicesOfItsAuthoriser) {
  const auto autorizadores = LerAutorizadores();
  const std::vector<std::string> servicos = {"NfeStatusServico",  "NfeAutorizacao",
                                             "NfeRetAutorizacao", "NfeConsultaProtocolo",
                                             "NfeInutilizacao",   "RecepcaoEvento"};
  int conferidos = 0;
  for (const auto& [arquivo, codigo, modelo] : {std::tuple{"wsnfe_4.00_mod55.xml", "55", "NFe"},
                                                std::tuple{"wsnfe_4.00_mod65.xml", "65", "NFCe"}}) {
    const auto lista = LerLista(arquivo);
    // Stops the test here with the model code shown, before the at() calls below would throw on a
    // missing model.
    ASSERT_EQ(autorizadores.count(codigo), 1u) << codigo;
    for (const char* uf : kUFs) {
      const std::string autorizador = autorizadores.at(codigo).at(uf);
      for (const auto& [ambiente, amb] :
           {std::pair{"producao", taProducao}, std::pair{"homologacao", taHomologacao}}) {
        for (const std::string& servico : servicos) {
          SCOPED_TRACE(std::string(modelo) + " " + uf + " (" + autorizador + ") " + ambiente + " " +
                       servico);
          // The expected value is looked up under the authoriser and the actual one under the
          // state, so a wrong redirection shows as a different address.
          const std::string esperado = UrlDaLista(lista, autorizador, ambiente, servico);
          // An empty expected value means the list or the authoriser table was not read as
          // intended, so the test ends instead of comparing with nothing.
          ASSERT_FALSE(esperado.empty());
          EXPECT_EQ(dfe.LerURLDeParams(modelo, uf, amb, servico, 4.0), esperado);
          ++conferidos;
        }
      }
    }
  }
  // Two models, 27 states, two environments and six services make 648 lookups.
  EXPECT_EQ(conferidos, 2 * 27 * 2 * 6);
  // The national environment's distribution and events.
  const auto lista = LerLista("wsnfe_4.00_mod55.xml");
  // The table writes this service with "NFe" and the list with "Nfe", so each side is asked in its
  // own spelling.
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "AN", taProducao, "NFeDistribuicaoDFe", 4.0),
            UrlDaLista(lista, "AN", "producao", "NfeDistribuicaoDFe"));
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "AN", taHomologacao, "RecepcaoEvento", 4.0),
            UrlDaLista(lista, "AN", "homologacao", "RecepcaoEvento"));
}

// The service has two names: the lists call it RecepcaoEPEC, the table EventoEPEC.
TEST_F(ServicosEmbutida, EpecReceptionsOfThePublishedLists) {
  // The national one of the NF-e and São Paulo's NFC-e one, apart from their event receptions.
  int conferidos = 0;
  for (const auto& [arquivo, modelo] :
       {std::pair{"wsnfe_4.00_mod55.xml", "NFe"}, std::pair{"wsnfe_4.00_mod65.xml", "NFCe"}}) {
    for (const Endereco& e : LerLista(arquivo)) {
      if (e.servico != "RecepcaoEPEC") continue;
      SCOPED_TRACE(std::string(modelo) + " " + e.sigla + " " + e.ambiente);
      const TkdwTipoAmbiente amb = e.ambiente == "producao" ? taProducao : taHomologacao;
      EXPECT_EQ(dfe.LerURLDeParams(modelo, e.sigla, amb, "EventoEPEC", 4.0), e.url);
      // Makes sure the key does not simply repeat the address of the ordinary event reception.
      EXPECT_NE(dfe.LerURLDeParams(modelo, e.sigla, amb, "RecepcaoEvento", 4.0), e.url);
      ++conferidos;
    }
  }
  // One authority in each of the two lists, in two environments, gives four.
  EXPECT_EQ(conferidos, 4);
}

TEST_F(ServicosEmbutida, RegistryQueryOfEveryStateButThoseWithoutAPublishedAddress) {
  const auto autorizadores = LerAutorizadores();
  const auto lista = LerLista("wsnfe_4.00_mod55.xml");
  // The registry is the state's whatever the model: both models find the address that the
  // NF-e list publishes for the state's NF-e authoriser.
  for (const char* uf : kUFs) {
    // Model 55 is used even when the lookup below is for NFC-e, since the expected address depends
    // on the state alone.
    const std::string autorizador = autorizadores.at("55").at(uf);
    for (const auto& [ambiente, amb, letra] :
         {std::tuple{"producao", taProducao, "P"}, std::tuple{"homologacao", taHomologacao, "H"}}) {
      // An empty result decides the branch below: no published address means the lookup has to
      // fail.
      const std::string esperado = UrlDaLista(lista, autorizador, ambiente, "NfeConsultaCadastro");
      for (const char* modelo : {"NFe", "NFCe"}) {
        SCOPED_TRACE(std::string(modelo) + " " + uf + " " + ambiente);
        if (!esperado.empty()) {
          EXPECT_EQ(dfe.LerURLDeParams(modelo, uf, amb, "NfeConsultaCadastro", 4.0), esperado);
          continue;
        }
        // No public address: the lookup's own error, naming the last section it searched.
        const std::string codigo = modelo == std::string("NFe") ? "55" : "65";
        // The search ends at the authoriser's section. For MA in the NF-e, whose authoriser is
        // SVAN, the production name is "NFe_SVAN_P".
        const std::string secao =
            std::string(modelo) + "_" + autorizadores.at(codigo).at(uf) + "_" + letra;
        // amb captured by name: clang 14 cannot capture a structured binding.
        EXPECT_THAT(
            ([&, amb = amb] { dfe.LerURLDeParams(modelo, uf, amb, "NfeConsultaCadastro", 4.0); }),
            ThrowsMessage<EZeltDFeException>(
                StrEq("URL para o serviço \"NfeConsultaCadastro\" não encontrada na "
                      "sessão \"" +
                      secao + "\" no arquivo \"ZeltNFeServicos\"")));
      }
    }
  }
  // The states docs/operacao.md lists: Amazonas publishes an empty address, Maranhão's authoriser
  // (SVAN) none.
  for (const char* uf : {"AM", "MA"})
    EXPECT_THROW(dfe.LerURLDeParams("NFe", uf, taProducao, "NfeConsultaCadastro", 4.0),
                 EZeltDFeException);
  // A fixed address, so one registry result is checked without relying on the list parser.
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "CE", taProducao, "NfeConsultaCadastro", 4.0),
            "https://cad.svrs.rs.gov.br/ws/cadconsultacadastro/cadconsultacadastro4.asmx");
}

TEST_F(ServicosEmbutida, ConsultationAddressesOfEveryState) {
  // From uri_consulta_nfce.json: environment 1 production, 2 homologation.
  struct Caso {
    const char* uf;
    TkdwTipoAmbiente amb;
    const char* url;
  };
  // A sample covering both environments. Addresses are expected exactly as stored, so the one of
  // AC has no scheme in front.
  const Caso casos[] = {
      {"SP", taProducao, "https://www.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
      {"SP", taHomologacao, "https://www.homologacao.nfce.fazenda.sp.gov.br/NFCeConsultaPublica"},
      {"AC", taProducao, "www.sefaznet.ac.gov.br/nfce/consulta"},
      {"TO", taHomologacao, "http://homologacao.sefaz.to.gov.br/nfce/consulta.jsf"},
      {"MG", taProducao, "https://portalsped.fazenda.mg.gov.br/portalnfce"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.uf);
    EXPECT_EQ(dfe.LerURLDeParams("NFCe", c.uf, c.amb, "URL-ConsultaNFCe", 2.0), c.url);
  }
}

TEST_F(ServicosEmbutida, BahiaTakesItsSoapActions) {
  const Resultado r = Buscar(dfe, {"NFe", "BA", taProducao, "NfeAutorizacao", 4.0});
  EXPECT_EQ(r.soapAction,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeAutorizacao4/nfeAutorizacaoLote");
  // A second service shows that the action belongs to the service and is not one value for the
  // whole state.
  const Resultado evento = Buscar(dfe, {"NFe", "BA", taProducao, "RecepcaoEvento", 4.0});
  EXPECT_EQ(evento.soapAction,
            "http://www.portalfiscal.inf.br/nfe/wsdl/NFeRecepcaoEvento4/nfeRecepcaoEventoNF");
  // Other states name no action section.
  EXPECT_EQ(Buscar(dfe, {"NFe", "SP", taProducao, "NfeAutorizacao", 4.0}).soapAction, "");
}

TEST_F(ServicosEmbutida, HasTheSectionsOfEveryAuthority) {
  // The sections are read directly below, with no lookup before them that would have loaded the
  // table.
  dfe.CarregarIniParams();
  // 27 states and 5 virtual authorities for NF-e, 27 states and 2 for NFC-e, two
  // environments each, and the five namespace and action sections.
  EXPECT_EQ(dfe.IniParams().ReadSections().size(), (27u + 5u + 27u + 2u) * 2u + 5u);
  for (const char* secao : {"WSDL_V4", "SOAP_V4", "WSDL_V4_SP", "SOAP_V4_SP", "SOAP_V4_BA"}) {
    SCOPED_TRACE(secao);
    // Seven entries are expected in each section, so one dropped from a single section is noticed.
    EXPECT_EQ(dfe.IniParams().ReadSectionValues(secao).size(), 7u);
  }
}

TEST_F(ServicosEmbutida, AFileBesideTheProgramReplacesTheWholeTable) {
  test::TempDir pasta;
  // The file begins with a UTF-8 byte order mark directly before the first section. The lookup
  // finds that section only if the mark is not taken as part of its name.
  test::WriteFile(pasta / "ZeltNFeServicos.ini",
                  "\xEF\xBB\xBF[NFe_SP_P]\r\nNfeAutorizacao_4.00=https://arquivo.test/aut\r\n");
  dfe.Configuracoes().Arquivos().SetIniServicos(pasta / "ZeltNFeServicos.ini");
  EXPECT_EQ(dfe.LerURLDeParams("NFe", "SP", taProducao, "NfeAutorizacao", 4.0),
            "https://arquivo.test/aut");
  // Nothing of the built-in table is left: AC's section is missing now.
  EXPECT_THAT([&] { dfe.LerURLDeParams("NFe", "AC", taProducao, "NfeAutorizacao", 4.0); },
              ThrowsMessage<EZeltDFeException>(
                  StrEq("Sessão \"NFe_AC_P\", não encontrada no arquivo \"ZeltNFeServicos\"")));
}

// A table beside the program that is there and cannot be read stops the lookup naming it: the
// built-in addresses do not stand in without a word.
TEST_F(ServicosEmbutida, ATableThatCannotBeReadStopsTheLookupNamingIt) {
  test::TempDir pasta;
  const std::filesystem::path tabela = pasta / "ZeltNFeServicos.ini";
  struct Caso {
    const char* nome;
    // Puts the unreadable table in place. It runs inside the loop, after the previous case's file
    // has been removed.
    std::function<void()> plantar;
    // The errno value whose system text must end the message.
    int erro;
  };
  const Caso casos[] = {
      {"sem permissão de leitura",
       [&] {
         test::WriteFile(tabela, "[NFe_SP_P]\r\nNfeAutorizacao_4.00=https://arquivo.test/aut\r\n");
         std::filesystem::permissions(tabela, std::filesystem::perms::none);
       },
       EACCES},
      // Reads of this file fail as a failing disk's do.
      {"ilegível", [&] { std::filesystem::create_symlink("/proc/self/mem", tabela); }, EIO},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Clears the name for the next case, since a symbolic link cannot be created over an existing
    // file. Removing a link leaves its target alone.
    std::filesystem::remove(tabela);
    c.plantar();
    // A new component for each case, so nothing loaded or failed earlier influences the result.
    ComponenteTeste outro;
    outro.Configuracoes().Arquivos().SetIniServicos(tabela);
    // Root may read a file whatever its permission bits say, so the first case would not fail for
    // it. The lookup therefore runs inside this helper.
    ASSERT_TRUE(test::SemLeituraDeRoot([&] {
      EXPECT_THAT(
          [&] { outro.LerURLDeParams("NFe", "SP", taProducao, "NfeAutorizacao", 4.0); },
          ThrowsMessage<EZeltDFeException>(StrEq("Não foi possível ler o arquivo " +
                                                 tabela.string() + ": " + std::strerror(c.erro))));
    }));
    // A failed read must not count as loaded, otherwise later lookups would work on a table that
    // was never filled.
    EXPECT_FALSE(outro.IniParamsCarregado());
  }
}

}  // namespace
}  // namespace jox
