/*
 * Checks the settings of the NF-e component: their defaults, the setters that correct or refuse a
 * value, the source of the service table, and the folders built for saved documents. A small
 * component class owns the settings in many tests, because certificate and transport values are
 * passed on to the component's SSL object through that owner. Settings created alone just store
 * what they are given. The folder tests set base paths and separation flags in a temporary
 * directory and then ask for a path. The order of the levels is taken from the flags once and then
 * kept, so flags set later do not change it.
 */
#include "component/config/TConfiguracoesNFe.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "component/TZeltDFe.h"
#include "model/DateTime.h"
#include "model/EZeltDFeException.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

// The NF-e component's side of the configuration: its model name follows Geral.ModeloDF.
class ComponenteNFe : public TZeltDFe {
 public:
  // The cast is valid because CriarConfiguracoes below creates this very type. Changing one
  // requires changing the other.
  TConfiguracoesNFe& Config() { return static_cast<TConfiguracoesNFe&>(Configuracoes()); }
  // Read from the settings at each call, so a later SetModeloDF changes the name at once. The
  // folder tests see it as the model level.
  std::string GetNomeModeloDFe() override {
    return Config().Geral().ModeloDF() == moNFCe ? "NFCe" : "NFe";
  }

 protected:
  std::unique_ptr<TConfiguracoes> CriarConfiguracoes() override {
    return std::make_unique<TConfiguracoesNFe>(this);
  }
};

// These overloads turn values into text, so that settings of different types fit into one table of
// expected strings.
std::string Texto(bool b) {
  return b ? "true" : "false";
}
std::string Texto(int n) {
  return std::to_string(n);
}
// Needed beside the other two: an unsigned argument converts equally well to bool and to int, and
// the call would be ambiguous.
std::string Texto(unsigned n) {
  return std::to_string(n);
}

// Lists the value each setting has in a newly created component. A changed default has to be
// changed here as well.
TEST(TConfiguracoesNFe, Defaults) {
  ComponenteNFe nfe;
  // The default folders and the table file lie under the working directory, so the expected paths
  // are built from it at run time.
  const std::string trabalho = std::filesystem::current_path().string();
  struct Caso {
    const char* nome;
    // Reads one setting and returns it as text. It receives the settings as an argument, so the
    // table itself holds no reference to them.
    std::function<std::string(TConfiguracoesNFe&)> ler;
    std::string esperado;
  };
  // Enumerations are compared inside the reader and expected as "true", since they have no text
  // form here. A failure therefore shows that the value differs but not which value was found.
  const Caso casos[] = {
      {"SSLLib", [](auto& c) { return Texto(c.Geral().SSLLib() == libNone); }, "true"},
      {"SSLCryptLib", [](auto& c) { return Texto(c.Geral().SSLCryptLib() == cryNone); }, "true"},
      {"SSLHttpLib", [](auto& c) { return Texto(c.Geral().SSLHttpLib() == httpNone); }, "true"},
      {"SSLXmlSignLib", [](auto& c) { return Texto(c.Geral().SSLXmlSignLib() == xsNone); }, "true"},
      {"FormaEmissao", [](auto& c) { return Texto(c.Geral().FormaEmissao() == teNormal); }, "true"},
      {"FormaEmissaoCodigo", [](auto& c) { return Texto(c.Geral().FormaEmissaoCodigo()); }, "1"},
      {"Geral.Salvar", [](auto& c) { return Texto(c.Geral().Salvar); }, "true"},
      {"ExibirErroSchema", [](auto& c) { return Texto(c.Geral().ExibirErroSchema); }, "true"},
      {"FormatoAlerta", [](auto& c) { return c.Geral().FormatoAlerta(); },
       "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%."},
      {"RetirarAcentos", [](auto& c) { return Texto(c.Geral().RetirarAcentos); }, "true"},
      {"RetirarEspacos", [](auto& c) { return Texto(c.Geral().RetirarEspacos); }, "true"},
      {"IdentarXML", [](auto& c) { return Texto(c.Geral().IdentarXML); }, "false"},
      {"ValidarDigest", [](auto& c) { return Texto(c.Geral().ValidarDigest); }, "true"},
      {"ModeloDF", [](auto& c) { return Texto(c.Geral().ModeloDF() == moNFe); }, "true"},
      {"ModeloDFCodigo", [](auto& c) { return Texto(c.Geral().ModeloDFCodigo()); }, "55"},
      {"VersaoDF", [](auto& c) { return Texto(c.Geral().VersaoDF == ve400); }, "true"},
      {"AtualizarXMLCancelado", [](auto& c) { return Texto(c.Geral().AtualizarXMLCancelado); },
       "false"},
      {"IdCSC", [](auto& c) { return c.Geral().IdCSC(); }, ""},
      {"CSC", [](auto& c) { return c.Geral().CSC(); }, ""},
      {"VersaoQRCode", [](auto& c) { return Texto(c.Geral().VersaoQRCode == veqr000); }, "true"},
      {"CamposFatObrigatorios", [](auto& c) { return Texto(c.Geral().CamposFatObrigatorios); },
       "true"},
      {"ForcarGerarTagRejeicao938",
       [](auto& c) { return Texto(c.Geral().ForcarGerarTagRejeicao938 == fgtNunca); }, "true"},
      {"Visualizar", [](auto& c) { return Texto(c.WebServices().Visualizar); }, "false"},
      {"UF", [](auto& c) { return c.WebServices().UF(); }, "SP"},
      {"UFCodigo", [](auto& c) { return Texto(c.WebServices().UFCodigo()); }, "35"},
      {"Ambiente", [](auto& c) { return Texto(c.WebServices().Ambiente == taHomologacao); },
       "true"},
      {"AmbienteCodigo", [](auto& c) { return Texto(c.WebServices().AmbienteCodigo()); }, "2"},
      {"ProxyHost", [](auto& c) { return c.WebServices().ProxyHost(); }, ""},
      {"ProxyPort", [](auto& c) { return c.WebServices().ProxyPort(); }, ""},
      {"ProxyUser", [](auto& c) { return c.WebServices().ProxyUser(); }, ""},
      {"ProxyPass", [](auto& c) { return c.WebServices().ProxyPass(); }, ""},
      {"AguardarConsultaRet", [](auto& c) { return Texto(c.WebServices().AguardarConsultaRet); },
       "0"},
      {"Tentativas", [](auto& c) { return Texto(c.WebServices().Tentativas()); }, "5"},
      {"IntervaloTentativas", [](auto& c) { return Texto(c.WebServices().IntervaloTentativas()); },
       "1000"},
      {"AjustaAguardaConsultaRet",
       [](auto& c) { return Texto(c.WebServices().AjustaAguardaConsultaRet); }, "false"},
      {"WebServices.Salvar", [](auto& c) { return Texto(c.WebServices().Salvar); }, "false"},
      {"Params", [](auto& c) { return Texto(c.WebServices().Params().empty()); }, "true"},
      {"TimeOut", [](auto& c) { return Texto(c.WebServices().TimeOut()); }, "5000"},
      {"TimeOutPorThread", [](auto& c) { return Texto(c.WebServices().TimeOutPorThread()); },
       "false"},
      // 64 MiB.
      {"TamanhoMaximoResposta",
       [](auto& c) { return std::to_string(c.WebServices().TamanhoMaximoResposta()); },
       "67108864"},
      {"QuebradeLinha", [](auto& c) { return c.WebServices().QuebradeLinha; }, "|"},
      {"SSLType", [](auto& c) { return Texto(c.WebServices().SSLType() == LT_all); }, "true"},
      {"ResourceName", [](auto& c) { return c.WebServices().ResourceName; }, "ZeltNFeServicos"},
      {"ArquivoPFX", [](auto& c) { return c.Certificados().ArquivoPFX(); }, ""},
      {"DadosPFX", [](auto& c) { return c.Certificados().DadosPFX(); }, ""},
      {"NumeroSerie", [](auto& c) { return c.Certificados().NumeroSerie(); }, ""},
      {"Senha", [](auto& c) { return c.Certificados().Senha(); }, ""},
      {"VerificarValidade", [](auto& c) { return Texto(c.Certificados().VerificarValidade); },
       "true"},
      {"PathSalvar", [](auto& c) { return c.Arquivos().PathSalvar().string(); },
       trabalho + "/Docs/"},
      {"PathSchemas", [](auto& c) { return c.Arquivos().PathSchemas().string(); },
       trabalho + "/Schemas/"},
      {"IniServicos", [](auto& c) { return c.Arquivos().IniServicos().string(); },
       trabalho + "/ZeltNFeServicos.ini"},
      {"Arquivos.Salvar", [](auto& c) { return Texto(c.Arquivos().Salvar); }, "true"},
      {"AdicionarLiteral", [](auto& c) { return Texto(c.Arquivos().AdicionarLiteral); }, "false"},
      {"SepararPorCNPJ", [](auto& c) { return Texto(c.Arquivos().SepararPorCNPJ); }, "false"},
      {"SepararPorIE", [](auto& c) { return Texto(c.Arquivos().SepararPorIE); }, "false"},
      {"SepararPorModelo", [](auto& c) { return Texto(c.Arquivos().SepararPorModelo); }, "false"},
      {"OrdenacaoPath", [](auto& c) { return Texto(int(c.Arquivos().OrdenacaoPath.Count())); },
       "0"},
      {"SepararPorAno", [](auto& c) { return Texto(c.Arquivos().SepararPorAno); }, "false"},
      {"SepararPorMes", [](auto& c) { return Texto(c.Arquivos().SepararPorMes()); }, "false"},
      {"SepararPorDia", [](auto& c) { return Texto(c.Arquivos().SepararPorDia()); }, "false"},
      {"PathDownload", [](auto& c) { return c.Arquivos().DownloadDFe.PathDownload.string(); }, ""},
      {"SepararPorNome", [](auto& c) { return Texto(c.Arquivos().DownloadDFe.SepararPorNome); },
       "false"},
      {"EmissaoPathNFe", [](auto& c) { return Texto(c.Arquivos().EmissaoPathNFe); }, "false"},
      {"SalvarEvento", [](auto& c) { return Texto(c.Arquivos().SalvarEvento); }, "false"},
      {"SalvarApenasNFeProcessadas",
       [](auto& c) { return Texto(c.Arquivos().SalvarApenasNFeProcessadas); }, "false"},
      {"NormatizarMunicipios", [](auto& c) { return Texto(c.Arquivos().NormatizarMunicipios); },
       "false"},
      {"PathNFe", [](auto& c) { return c.Arquivos().PathNFe.string(); }, ""},
      {"PathInu", [](auto& c) { return c.Arquivos().PathInu.string(); }, ""},
      {"PathEvento", [](auto& c) { return c.Arquivos().PathEvento.string(); }, ""},
      {"PathArquivoMunicipios", [](auto& c) { return c.Arquivos().PathArquivoMunicipios.string(); },
       ""},
      {"IdCSRT", [](auto& c) { return Texto(c.RespTec().IdCSRT); }, "0"},
      {"CSRT", [](auto& c) { return c.RespTec().CSRT; }, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    EXPECT_EQ(c.ler(nfe.Config()), c.esperado);
  }
  TConfiguracoes base;
  // The base settings name a different table from the NF-e ones, which shows that the derived
  // class sets its own name.
  EXPECT_EQ(base.WebServices().ResourceName, "ZeltServicos");
  EXPECT_EQ(base.Owner(), nullptr);
}

// The state can be set only to a known code in its exact spelling, and the numeric code follows
// it.
TEST(TConfiguracoesNFe, UFOnlyFromTheStateTable) {
  TConfiguracoesNFe c;
  c.WebServices().SetUF("RS");
  EXPECT_EQ(c.WebServices().UFCodigo(), 43);
  // Wrong case, an unknown code, an empty text and an inner space are all ignored without an
  // exception, and the previous state stays.
  for (const char* invalida : {"sp", "XX", "", "S P"}) {
    SCOPED_TRACE(invalida);
    c.WebServices().SetUF(invalida);
    EXPECT_EQ(c.WebServices().UF(), "RS");
    EXPECT_EQ(c.WebServices().UFCodigo(), 43);
  }
  struct Estado {
    const char* uf;
    int codigo;
  };
  // IBGE codes of the states.
  const Estado estados[] = {{"AC", 12}, {"DF", 53}, {"MG", 31}, {"PE", 26}, {"SP", 35}, {"TO", 17}};
  // Each accepted state replaces the one before, so the numeric code is seen to change with every
  // step.
  for (const Estado& e : estados) {
    c.WebServices().SetUF(e.uf);
    EXPECT_EQ(c.WebServices().UFCodigo(), e.codigo) << e.uf;
  }
}

// Groups the setters that store something other than what they receive, or change a second setting
// along with the first.
TEST(TConfiguracoesNFe, SettersThatNormaliseTheirValue) {
  TConfiguracoesNFe c;
  struct CasoCSC {
    const char* entrada;
    const char* guardado;
  };
  // The identifier is kept as six digits: "12" is padded to "000012", text that is no number
  // becomes zeros, and of "1234567" the first six digits remain.
  const CasoCSC ids[] = {
      {"12", "000012"}, {"abc", "000000"}, {"1234567", "123456"}, {"000001", "000001"}};
  for (const CasoCSC& k : ids) {
    c.Geral().SetIdCSC(k.entrada);
    EXPECT_EQ(c.Geral().IdCSC(), k.guardado) << k.entrada;
  }
  c.Geral().SetCSC("  ABCD-1234  ");
  EXPECT_EQ(c.Geral().CSC(), "ABCD-1234");

  // Zero attempts is not accepted and gives the default of 5.
  c.WebServices().SetTentativas(0);
  EXPECT_EQ(c.WebServices().Tentativas(), 5);
  c.WebServices().SetTentativas(3);
  EXPECT_EQ(c.WebServices().Tentativas(), 3);
  // The interval has a lower limit of 1000: 500 is raised to it, while 1500 is kept.
  c.WebServices().SetIntervaloTentativas(500);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1000u);
  c.WebServices().SetIntervaloTentativas(1500);
  EXPECT_EQ(c.WebServices().IntervaloTentativas(), 1500u);

  const std::string padrao = "TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.";
  c.Geral().SetFormatoAlerta("");
  EXPECT_EQ(c.Geral().FormatoAlerta(), padrao);
  // A format without any marker could not show the message, so it is replaced by the default just
  // like an empty one. A single marker, as in the next case, is enough.
  c.Geral().SetFormatoAlerta("sem marcadores");
  EXPECT_EQ(c.Geral().FormatoAlerta(), padrao);
  c.Geral().SetFormatoAlerta("Campo: %MSG%");
  EXPECT_EQ(c.Geral().FormatoAlerta(), "Campo: %MSG%");

  // Model, emission form and environment each have a numeric code derived from the enumeration, so
  // setting one must be visible in the other.
  c.Geral().SetModeloDF(moNFCe);
  EXPECT_EQ(c.Geral().ModeloDFCodigo(), 65);
  c.Geral().SetFormaEmissao(teSVCAN);
  EXPECT_EQ(c.Geral().FormaEmissaoCodigo(), 6);
  c.WebServices().Ambiente = taProducao;
  EXPECT_EQ(c.WebServices().AmbienteCodigo(), 1);

  // A day folder needs a month folder above it. Turning the day on turns the month on, and turning
  // the month off below turns the day off.
  c.Arquivos().SetSepararPorDia(true);
  EXPECT_TRUE(c.Arquivos().SepararPorMes());
  c.Arquivos().SetSepararPorMes(false);
  EXPECT_FALSE(c.Arquivos().SepararPorDia());

  // Outer blanks are removed, the blank inside the name stays, and a closing slash is added.
  c.Arquivos().SetPathSalvar("  /tmp/jox docs  ");
  EXPECT_EQ(c.Arquivos().PathSalvar(), "/tmp/jox docs/");
}

// SSLLib is a preset over three separate choices. Setting it sets them, and changing one of them
// makes SSLLib follow.
TEST(TConfiguracoesNFe, SSLLibSetsAndFollowsTheBackEnds) {
  ComponenteNFe nfe;
  TGeralConf& g = nfe.Config().Geral();
  g.SetSSLLib(libWinCrypt);
  EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
  EXPECT_EQ(g.SSLHttpLib(), httpWinHttp);
  EXPECT_EQ(g.SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(g.SSLLib(), libWinCrypt);
  // Forwarded to the certificate object, which made its back ends.
  EXPECT_EQ(nfe.SSL().SSLCryptLib(), cryWinCrypt);
  EXPECT_EQ(nfe.SSL().SSLHttpLib(), httpWinHttp);
  EXPECT_EQ(nfe.SSL().SSLXmlSignLib(), xsLibXml2);

  // The three choices no longer match a preset, so SSLLib reports libCustom. Putting the former
  // value back makes them match again, and libWinCrypt returns.
  g.SetSSLHttpLib(httpWinINet);
  EXPECT_EQ(g.SSLLib(), libCustom);
  EXPECT_EQ(nfe.SSL().SSLHttpLib(), httpWinINet);
  g.SetSSLHttpLib(httpWinHttp);
  EXPECT_EQ(g.SSLLib(), libWinCrypt);

  g.SetSSLLib(libCustom);  // sets no kind
  EXPECT_EQ(g.SSLCryptLib(), cryWinCrypt);
  // The stored value is libCustom now, although the three choices are still those of libWinCrypt.
  EXPECT_EQ(g.SSLLib(), libCustom);
}

// A setting must reach the SSL object when it is set, not when a connection is made, so the test
// reads that object right after each setter.
TEST(TConfiguracoesNFe, CertificateAndTransportSettingsForwardAtOnce) {
  ComponenteNFe nfe;
  TConfiguracoesNFe& c = nfe.Config();
  TDFeSSL& ssl = nfe.SSL();

  // Blanks are removed and letters made upper case before the value is stored and passed on, so
  // both sides hold the same form.
  c.Certificados().SetNumeroSerie("  3a 4B 00 ff ");
  EXPECT_EQ(c.Certificados().NumeroSerie(), "3A4B00FF");
  EXPECT_EQ(ssl.NumeroSerie(), "3A4B00FF");

  c.Certificados().SetArquivoPFX("/tmp/empresa.pfx");
  EXPECT_EQ(ssl.ArquivoPFX(), "/tmp/empresa.pfx");
  // The length is given because this is binary content. Without it the string would end at the
  // first zero byte.
  c.Certificados().SetDadosPFX(std::string("\x30\x82\x01", 3));
  EXPECT_EQ(ssl.DadosPFX(), std::string("\x30\x82\x01", 3));

  c.WebServices().SetProxyHost("proxy.local");
  c.WebServices().SetProxyPort("3128");
  c.WebServices().SetProxyUser("operador");
  c.WebServices().SetProxyPass("segredo");
  c.WebServices().SetTimeOut(30000);
  c.WebServices().SetTimeOutPorThread(true);
  c.WebServices().SetSSLType(LT_TLSv1_2);
  // The limit is already in the SSL object before any setter is called: 64 times 1024 times 1024
  // is 67108864 bytes, the default checked above.
  EXPECT_EQ(ssl.TamanhoMaximoResposta, 64u * 1024 * 1024);
  c.WebServices().SetTamanhoMaximoResposta(1000);
  EXPECT_EQ(ssl.TamanhoMaximoResposta, 1000u);
  // No limit at all is not a setting: 0 is the default again.
  c.WebServices().SetTamanhoMaximoResposta(0);
  EXPECT_EQ(c.WebServices().TamanhoMaximoResposta(), 64u * 1024 * 1024);
  EXPECT_EQ(ssl.TamanhoMaximoResposta, 64u * 1024 * 1024);
  // Each transport value is compared on the SSL object and not on the settings, where a setter
  // that only stores would also pass.
  EXPECT_EQ(ssl.ProxyHost, "proxy.local");
  EXPECT_EQ(ssl.ProxyPort, "3128");
  EXPECT_EQ(ssl.ProxyUser, "operador");
  EXPECT_EQ(ssl.ProxyPass, "segredo");
  EXPECT_EQ(ssl.TimeOut, 30000);
  EXPECT_TRUE(ssl.TimeOutPorThread);
  EXPECT_EQ(ssl.SSLType, LT_TLSv1_2);

  // The same value again is not forwarded: what the certificate object holds stays.
  ssl.ProxyHost = "outro";
  // The settings still hold "proxy.local", so this call changes nothing there and passes nothing
  // on. A value written directly to the SSL object survives until a different one is set.
  c.WebServices().SetProxyHost("proxy.local");
  EXPECT_EQ(ssl.ProxyHost, "outro");
}

TEST(TConfiguracoesNFe, PasswordIsScrambledAndForwardedOnlyWhenItChanges) {
  ComponenteNFe nfe;
  TCertificadosConf& cert = nfe.Config().Certificados();
  // Both the getter and the SSL object must give the password in plain form, however the settings
  // keep it in memory.
  cert.SetSenha("1234");
  EXPECT_EQ(cert.Senha(), "1234");
  EXPECT_EQ(nfe.SSL().Senha(), "1234");

  // Changed behind the settings' back, so the next check can tell whether the setter forwarded
  // anything.
  nfe.SSL().SetSenha("trocada");
  cert.SetSenha("1234");  // same password: nothing forwarded
  EXPECT_EQ(nfe.SSL().Senha(), "trocada");
  // A different password is stored and forwarded, replacing the one set directly on the SSL
  // object.
  cert.SetSenha("5678");
  EXPECT_EQ(cert.Senha(), "5678");
  EXPECT_EQ(nfe.SSL().Senha(), "5678");
}

// Without a component there is no SSL object to pass values to. The setters must then work without
// one, and the values must still be readable.
TEST(TConfiguracoesNFe, WithoutOwnerSettingsAreOnlyStored) {
  TConfiguracoesNFe c;
  c.Geral().SetSSLLib(libWinCrypt);
  c.Certificados().SetSenha("1234");
  c.WebServices().SetProxyHost("proxy.local");
  // The preset still fills in the separate choices, since that happens within the settings.
  EXPECT_EQ(c.Geral().SSLXmlSignLib(), xsLibXml2);
  EXPECT_EQ(c.Certificados().Senha(), "1234");
  EXPECT_EQ(c.WebServices().ProxyHost(), "proxy.local");
}

TEST(TConfiguracoesNFe, ServiceTableFromFileElseBuiltIn) {
  test::TempDir pasta;
  TConfiguracoesNFe c;
  // The file does not exist yet, so the first LerParams falls back to the built-in table.
  c.Arquivos().SetIniServicos(pasta / "ZeltNFeServicos.ini");
  c.WebServices().LerParams();
  ASSERT_FALSE(c.WebServices().Params().empty());
  EXPECT_THAT(c.WebServices().Params(), ::testing::Contains("[NFe_SP_P]"));

  // Written to the path already set, so the same call now finds a file where there was none.
  test::WriteFile(pasta / "ZeltNFeServicos.ini", "[NFe_SP_P]\r\nUsar=NFe_SVRS_P\r\n");
  c.WebServices().LerParams();
  // The exact list shows that the file replaces the built-in lines instead of being added to them,
  // and that the line ends are stripped.
  EXPECT_THAT(c.WebServices().Params(), ::testing::ElementsAre("[NFe_SP_P]", "Usar=NFe_SVRS_P"));

  TConfiguracoes base;
  // With neither a file nor a built-in table under the base settings' name, reading has to fail.
  base.Arquivos().SetIniServicos(pasta / "nenhum.ini");
  EXPECT_THAT([&] { base.WebServices().LerParams(); },
              ThrowsMessage<EZeltDFeException>(StrEq("Recurso não encontrado: ZeltServicos")));
}

// --- Folder builder ---

class TConfiguracoesNFePastas : public ::testing::Test {
 protected:
  // PathEvento is left unset, so the tests that need it set their own. PathSalvar goes through its
  // setter, which adds a closing slash, while the plain fields keep the path as given.
  void SetUp() override {
    a().SetPathSalvar(raiz / "Docs");
    a().PathNFe = raiz / "NFe";
    a().PathInu = raiz / "Inu";
  }
  TArquivosConfNFe& a() { return nfe.Config().Arquivos(); }
  // Builds the expected path as text. "Docs/" is written with its slash in the tests because
  // PathSalvar is stored that way.
  std::string R(const std::string& resto) const { return raiz.path().string() + "/" + resto; }

  // Declared before the component, so the folder outlives it.
  test::TempDir raiz;
  ComponenteNFe nfe;
};

// The levels come in the order holder, model, date, and asking for the path also creates the
// folders.
TEST_F(TConfiguracoesNFePastas, MonthlyFoldersOfADocument) {
  a().SepararPorCNPJ = true;
  a().SepararPorModelo = true;
  a().SetSepararPorMes(true);
  const TDateTime dezembro = EncodeDate(2023, 12, 5);
  // The punctuation of the CNPJ is dropped, 65 gives "NFCe", and December 2023 becomes the single
  // level "202312". The empty state registration adds no level.
  const auto pasta = a().GetPathNFe(dezembro, "11.222.333/0001-81", "", 65);
  EXPECT_EQ(pasta, R("NFe/11222333000181/NFCe/202312"));
  EXPECT_TRUE(std::filesystem::is_directory(pasta));
}

// SepararPorAno splits "202312" into "2023/12". SetSepararPorDia is enough for the rest because it
// turns the month on as well.
TEST_F(TConfiguracoesNFePastas, YearAndMonthAsTwoLevelsAndTheDay) {
  a().SepararPorCNPJ = true;
  a().SepararPorModelo = true;
  a().SepararPorAno = true;
  a().SetSepararPorDia(true);
  EXPECT_EQ(a().GetPathNFe(EncodeDate(2023, 12, 5), "11222333000181", "", 55),
            R("NFe/11222333000181/NFe/2023/12/05"));
}

TEST_F(TConfiguracoesNFePastas, ModelZeroTakesTheComponentsModel) {
  a().SepararPorModelo = true;
  nfe.Config().Geral().SetModeloDF(moNFCe);
  // No date flag is set, so the date passed here does not appear in the path.
  EXPECT_EQ(a().GetPathNFe(EncodeDate(2024, 1, 2)), R("NFe/NFCe"));
  // Another number names no model, so the level falls back to the component's model too.
  a().PathNFe = raiz / "Outro";
  EXPECT_EQ(a().GetPathNFe(EncodeDate(2024, 1, 2), "", "", 57), R("Outro/NFCe"));
}

TEST_F(TConfiguracoesNFePastas, NoFlagsGiveTheBaseFolder) {
  // With no flags the base folder itself is returned, still created if it is missing.
  EXPECT_EQ(a().GetPathInu(), R("Inu"));
  EXPECT_TRUE(std::filesystem::is_directory(raiz / "Inu"));
  // Without a folder of its own the document kind goes to PathSalvar, recognisable by the closing
  // slash.
  a().PathInu.clear();
  EXPECT_EQ(a().GetPathInu(), R("Docs/"));
}

// The literal level is left out when the base folder already ends with that name, so no
// "Evento/Evento" appears.
TEST_F(TConfiguracoesNFePastas, LiteralLevelNotRepeated) {
  a().AdicionarLiteral = true;
  a().PathEvento = raiz / "Evento";
  EXPECT_EQ(a().GetPathEvento(teCCe), R("Evento/CCe"));
  // The whole folder name is compared: "Eventos" only begins like the literal, so the level is
  // added.
  a().PathEvento = raiz / "Eventos";
  EXPECT_EQ(a().GetPathEvento(teCancelamento), R("Eventos/Evento/Cancelamento"));
  EXPECT_TRUE(std::filesystem::is_directory(raiz / "Eventos" / "Evento" / "Cancelamento"));
  // The base folder of inutilizações already ends with their literal.
  EXPECT_EQ(a().GetPathInu(), R("Inu"));
  a().PathInu = raiz / "Base";
  EXPECT_EQ(a().GetPathInu(), R("Base/Inu"));
}

// The first path request turns the flags into a list of levels in OrdenacaoPath, and later
// requests use that list.
TEST_F(TConfiguracoesNFePastas, OrderIsTakenFromTheFlagsOnce) {
  a().SepararPorIE = true;
  // The dots of the state registration are dropped, as with the CNPJ.
  EXPECT_EQ(a().GetPathInu("", "123.456.789.110"), R("Inu/123456789110"));
  ASSERT_EQ(a().OrdenacaoPath.Count(), 1u);
  EXPECT_EQ(a().OrdenacaoPath.Items(0).Item, opIE);
  // Has no effect on the next path, because the list already holds its one level, taken from the
  // flags earlier.
  a().AdicionarLiteral = true;
  EXPECT_EQ(a().GetPathInu("", "123.456.789.110"), R("Inu/123456789110"));

  // An order set by hand rules over the flags.
  a().OrdenacaoPath.Clear();
  // Puts the literal before the CNPJ. SepararPorCNPJ is never set in this test, so the CNPJ level
  // below comes from this list alone.
  a().OrdenacaoPath.Add().Item = opLiteral;
  a().OrdenacaoPath.Add().Item = opCNPJ;
  EXPECT_EQ(a().GetPathInu("11222333000181", ""), R("Inu/11222333000181"));
  // With the base folder named Inu the literal was left out. A different base brings it back,
  // ahead of the CNPJ as listed.
  a().PathInu = raiz / "Base";
  EXPECT_EQ(a().GetPathInu("11222333000181", ""), R("Base/Inu/11222333000181"));
  EXPECT_EQ(TagOrdenacaoPathToNome(opNenhum), "(nenhum)");
  EXPECT_EQ(TagOrdenacaoPathToNome(opData), "Data");
}

// When the caller gives no CNPJ, the level is filled from the certificate, so documents of
// different holders stay apart.
TEST_F(TConfiguracoesNFePastas, CnpjLevelFallsBackToTheCertificateHolder) {
  // Made by the openssl command with common name "EMPRESA TESTE:11222333000181".
  const auto cert = test::MakeTestCertificate(raiz / "cert");
  // The default is no back end at all, so one is chosen before the certificate is needed.
  nfe.Config().Geral().SetSSLLib(libWinCrypt);
  nfe.Config().Certificados().SetArquivoPFX(cert.pfx.string());
  nfe.Config().Certificados().SetSenha(cert.password);
  a().SepararPorCNPJ = true;
  EXPECT_EQ(a().GetPathInu(), R("Inu/11222333000181"));
  // A CNPJ given by the caller comes before that of the certificate and again loses its
  // punctuation.
  EXPECT_EQ(a().GetPathInu("07.526.557/0001-00"), R("Inu/07526557000100"));
}

// Follows the download folder from its fallback, through the level with the sender's name, to the
// folders of events.
TEST_F(TConfiguracoesNFePastas, DownloadFolders) {
  EXPECT_EQ(a().GetPathDownload("Loja São João Ltda."), R("Docs/"));
  // The fallback is written into the field, so later requests find PathDownload already set. That
  // is why the test assigns a new folder next.
  EXPECT_EQ(a().DownloadDFe.PathDownload, R("Docs/"));

  a().DownloadDFe.PathDownload = raiz / "Down";
  a().DownloadDFe.SepararPorNome = true;
  // Blanks, the final dot and the accented letters are removed, not replaced, so "São João"
  // becomes "SoJoo".
  EXPECT_EQ(a().GetPathDownload("Loja São João Ltda."), R("Down/LojaSoJooLtda"));
  // An empty name adds no level even with SepararPorNome on.
  EXPECT_EQ(a().GetPathDownload(""), R("Down"));

  // The requests above had no level flags set, so no order was fixed and this flag still takes
  // effect.
  a().AdicionarLiteral = true;
  // The name comes first, then the literal for events, then the name of the event type.
  EXPECT_EQ(a().GetPathDownloadEvento(teManifDestCiencia, "ACME"),
            R("Down/ACME/Evento/ManifDestCiencia"));
}

}  // namespace
}  // namespace jox
