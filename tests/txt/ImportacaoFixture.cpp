/*
 * Prepares the environment the import tests run in and gives them their helpers. The suite makes
 * one certificate and imports it into a store folder; each test then points its own component,
 * context and importer at that folder. The importer's step callbacks only append their names to
 * etapas_, so a test can check which steps ran and in what order. Importar writes the TXT and
 * passes it to ImportarArquivo, which reads contexto_ and variaveis_ as they stand, so a test
 * changes them before importing.
 */
#include "txt/ImportacaoFixture.h"

#include "model/TTimeZoneConf.h"
#include "model/TextFile.h"
#include "platform/CertificateStorePkcs12.h"

namespace jox::test {

std::unique_ptr<TempDir> ImportacaoFixture::pastaCertificado_;
TestCertificate ImportacaoFixture::certificado_;
std::string ImportacaoFixture::serie_;

void ImportacaoFixture::SetUpTestSuite() {
  pastaCertificado_ = std::make_unique<TempDir>();
  certificado_ = MakeTestCertificate(pastaCertificado_->path());
  CertificateStorePkcs12 store(pastaCertificado_->path() / "store");
  // The store object is local, but what it imported stays in the folder; SetUp must name the same
  // "store" subfolder for this serial number to be found.
  serie_ = store.Import(ReadFile(certificado_.pfx), certificado_.password);
}

void ImportacaoFixture::TearDownTestSuite() {
  pastaCertificado_.reset();
}

void ImportacaoFixture::SetUp() {
  // Time zone settings outlive a fixture object, so they are reset both before and after each
  // test.
  ResetTimeZoneConf();
  TConfiguracoesNFe& c = zelt_.Configuracoes();
  c.Geral().SetSSLCryptLib(cryOpenSSL);
  c.Geral().SetSSLXmlSignLib(xsLibXml2);
  zelt_.SSL().PastaCertificados = (pastaCertificado_->path() / "store").string();
  c.WebServices().SetUF("SP");
  c.WebServices().Ambiente = taHomologacao;
  c.WebServices().TimeZoneConf.SetModoDeteccao(tzManual);
  c.WebServices().TimeZoneConf.SetTimeZoneStr("-03:00");
  c.Arquivos().SetPathSchemas(SchemasDir());
  c.Arquivos().SetPathSalvar(dir_ / "salvar");
  c.Arquivos().PathNFe = dir_ / "GERAXML";
  c.Geral().SetIdCSC("1");
  c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
  std::filesystem::create_directories(dir_ / "GERAXML");

  contexto_.dataHoraRede = "10/05/2024 14:30:15";
  contexto_.HoraRede = "14:30:15";
  contexto_.versaoPrograma = "joxPlau 1.0";
  contexto_.cnpjEmpresa = "11.222.333/0001-81";
  // The spaces around the serial number make every signing test also cover a padded value.
  contexto_.serieCertificado = " " + serie_ + " ";
  contexto_.pinCertificado = certificado_.password;
  contexto_.pastaDocumento = dir_ / "GERAXML";
  variaveis_.DiasCertificado = 100;

  // The returned callback keeps the bare pointer, which is enough because each name is a string
  // literal.
  auto anotar = [this](const char* nome) { return [this, nome] { etapas_.emplace_back(nome); }; };
  importador_.etapas.auditarAntes = anotar("auditarAntes");
  importador_.etapas.abrirEditor = anotar("abrirEditor");
  importador_.etapas.abrirFerramentas = anotar("abrirFerramentas");
  importador_.etapas.auditar = anotar("auditar");
  importador_.etapas.aposAssinatura = anotar("aposAssinatura");
  importador_.etapas.retornoProducao = anotar("retornoProducao");
  importador_.etapas.previaDanfe = [this](TZeltNFe&) { etapas_.emplace_back("previaDanfe"); };
}

void ImportacaoFixture::TearDown() {
  ResetTimeZoneConf();
}

void ImportacaoFixture::Importar(const std::vector<std::string>& linhas) {
  const auto arquivo = dir_ / "0000123.txt";
  WriteFile(arquivo, EncodeText(JoinLinesCrLf(linhas), TextEncoding::Windows1252));
  ImportarArquivo(arquivo);
}

void ImportacaoFixture::ImportarArquivo(const std::filesystem::path& arquivo) {
  importador_.ImpTxtNFeNFCe(arquivo, contexto_, variaveis_);
}

std::vector<std::string> ImportacaoFixture::Fixture(const std::string& nome) {
  return SplitTextLines(ReadTextFile(TestDataDir() / "txt" / nome).text);
}

int ImportacaoFixture::Xmlsec1(const std::string& xml, std::string* saida) {
  const auto arquivo = dir_ / "xmlsec1.xml";
  WriteFile(arquivo, xml);
  // Without --id-attr xmlsec1 would not know that Id on infNFe is an identifier, and the
  // signature's reference could not be resolved.
  return RunCommand("xmlsec1 --verify --trusted-pem " + certificado_.caPem.string() +
                        " --id-attr:Id infNFe " + arquivo.string(),
                    saida);
}

int ImportacaoFixture::Xmllint(const std::string& xml, std::string* saida) {
  const auto arquivo = dir_ / "xmllint.xml";
  WriteFile(arquivo, xml);
  return RunCommand("xmllint --noout --schema " + (SchemasDir() / "nfe_v4.00.xsd").string() + " " +
                        arquivo.string(),
                    saida);
}

std::string ImportacaoFixture::Elemento(const std::string& xml, const std::string& tag) {
  const auto inicio = xml.find("<" + tag + ">");
  const std::string fim = "</" + tag + ">";
  // When the opening tag is absent, inicio is npos and this search fails too. For
  // "<a><b>1</b></a>" and "b", inicio is 3 and final is 7, so 8 characters are returned.
  const auto final = xml.find(fim, inicio);
  if (inicio == std::string::npos || final == std::string::npos) return "";
  return xml.substr(inicio, final + fim.size() - inicio);
}

}  // namespace jox::test
