#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/ssl/TDFeHttpCurl.h"
#include "model/EZeltDFeException.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorConsultas.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox::test {

// The set-up of the SEFAZ service tests: a component set up for SP homologation at layout 4.00
// against the local simulator, with the company's test certificate, the official schemas, and
// the exchange files under the test's own folder. Each test adds its services and their lines
// of the address table.
class ConsultasFixture : public testing::Test {
 public:
  // The test PKI (three RSA keys made by the openssl command, most of a test's set-up time) is
  // made once for the suite; each test still gets its own simulator, folder and component.
  static void SetUpTestSuite() { pki_ = std::make_unique<Pki>(); }
  static void TearDownTestSuite() { pki_.reset(); }

 protected:
  ConsultasFixture() : client(pki_->client), server(pki_->server), sim(OpcoesServidor()) {
    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().SetSSLCryptLib(cryWinCrypt);
    c.Geral().SetSSLHttpLib(httpWinHttp);
    c.Geral().SetSSLXmlSignLib(xsLibXml2);
    nfe.SSL().PastaCertificados = (dir / "store").string();
    c.Certificados().SetDadosPFX(ReadFile(client.pfx));
    c.Certificados().SetSenha(client.password);
    c.Arquivos().SetPathSalvar(dir / "Salvar");
    c.Arquivos().SetPathSchemas(SchemasDir());
    c.Arquivos().SetIniServicos(dir / "servicos.ini");
    c.WebServices().SetUF("SP");
    c.WebServices().Ambiente = taHomologacao;
    Http().ArquivoCA = server.caPem.string();
    nfe.OnGerarLog = [this](const std::string& linha, bool&) { log.push_back(linha); };
  }

  // The table of service addresses: one section ("NFe_SP_H" and the like) with one line per
  // service, "<Servico>_<versao>=<url of path>".
  void Enderecos(const std::vector<std::pair<std::string, std::string>>& linhas,
                 const std::string& secao = "NFe_SP_H", const std::string& versao = "4.00") {
    std::string ini = "[" + secao + "]\r\n";
    for (const auto& [servico, caminho] : linhas)
      ini += servico + "_" + versao + "=" + sim.Url(caminho) + "\r\n";
    WriteFile(dir / "servicos.ini", ini);
  }

  // The folder of the suite's test PKI, where more certificates of the same CA can be made.
  static std::filesystem::path PastaPki() { return pki_->dir / "pki"; }

  TDFeHttpCurl& Http() { return dynamic_cast<TDFeHttpCurl&>(nfe.SSL().SSLHttpClass()); }

  // The names of the files of a folder, sorted; none when it does not exist.
  static std::vector<std::string> Arquivos(const std::filesystem::path& pasta) {
    std::vector<std::string> nomes;
    if (!std::filesystem::exists(pasta)) return nomes;
    for (const auto& e : std::filesystem::directory_iterator(pasta))
      if (e.is_regular_file()) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }

  // xmllint's verdict on a file against an official schema: empty when valid.
  static std::string ValidarComXmllint(const std::filesystem::path& arquivo,
                                       const std::string& schema) {
    std::string saida;
    const int rc = RunCommand("xmllint --noout --schema '" + (SchemasDir() / schema).string() +
                                  "' '" + arquivo.string() + "'",
                              &saida);
    return rc == 0 ? "" : saida;
  }

  TempDir dir;
  const TestCertificate& client;
  const TestServerCertificate& server;
  SefazSimulator sim;
  TZeltNFe nfe;
  std::vector<std::string> log;

 private:
  struct Pki {
    TempDir dir;
    TestCertificate client = MakeTestCertificate(dir / "pki");
    TestServerCertificate server = MakeTestServerCertificate(dir / "pki");
  };

  SefazSimulator::Options OpcoesServidor() const {
    return {server.certPem, server.keyPem, server.caPem};
  }

  inline static std::unique_ptr<Pki> pki_;
};

}  // namespace jox::test
