#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "component/TDFeHttpCurl.h"
#include "component/TZeltNFe.h"
#include "model/EZeltDFeException.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorConsultas.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"

namespace jox::test {

// A component set up for SP homologation at layout 4.00 against the local simulator, with the
// company's test certificate, the official schemas, and the exchange files under the test's
// own folder. Each test adds its services and their lines of the address table.
class ConsultasFixture : public testing::Test {
 protected:
  ConsultasFixture()
      : client(MakeTestCertificate(dir / "pki")),
        server(MakeTestServerCertificate(dir / "pki")),
        sim({server.certPem, server.keyPem, server.caPem}) {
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

  // The table of service addresses: one line per service of `secao` ("NFe_SP_H" and the like),
  // each "Servico_4.00=<url of path>".
  void Enderecos(const std::vector<std::pair<std::string, std::string>>& linhas,
                 const std::string& secao = "NFe_SP_H") {
    std::string ini = "[" + secao + "]\r\n";
    for (const auto& [servico, caminho] : linhas)
      ini += servico + "_4.00=" + sim.Url(caminho) + "\r\n";
    WriteFile(dir / "servicos.ini", ini);
  }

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
  TestCertificate client;
  TestServerCertificate server;
  SefazSimulator sim;
  TZeltNFe nfe;
  std::vector<std::string> log;
};

}  // namespace jox::test
