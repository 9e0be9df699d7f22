#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "component/TZeltNFe.h"
#include "component/base/TZeltIntegrador.h"
#include "component/services/TNFeRetRecepcao.h"
#include "component/services/TWebServices.h"
#include "model/TTimeZoneConf.h"
#include "platform/Hash.h"
#include "support/SimuladorLote.h"
#include "support/TestSupport.h"
#include "tests/factory/NFeFactory.h"
#include "tests/fixtures/ConsultasFixture.h"

namespace jox::test {

inline constexpr char kAutorizacao[] = "/ws/NFeAutorizacao4.asmx";
inline constexpr char kRetAutorizacao[] = "/ws/NFeRetAutorizacao4.asmx";
inline constexpr char kWsdlNFe[] = "http://www.portalfiscal.inf.br/nfe/wsdl/";

inline SimTurno Turno(int cStat) {
  SimTurno t;
  t.cStat = cStat;
  return t;
}

// A fiscal integrator that records what the exchange gave it and answers `resposta`, as the
// seventh line in Base64.
class IntegradorGravador : public TZeltIntegrador {
 public:
  struct Chamada {
    std::vector<std::pair<std::string, std::string>> parametros;
    std::string componente, metodo;
  };

  void Clear() override { atual_ = Chamada(); }
  void SetParametro(const std::string& nome, const std::string& valor) override {
    atual_.parametros.emplace_back(nome, valor);
  }
  void SetNomeComponente(const std::string& nome) override { atual_.componente = nome; }
  void SetMetodo(const std::string& nome) override { atual_.metodo = nome; }
  std::vector<std::string> Enviar() override {
    chamadas.push_back(atual_);
    return {"0", "1", "", "", "", "", Base64Encode(resposta)};
  }

  std::string resposta;
  std::vector<Chamada> chamadas;

 private:
  Chamada atual_;
};

using Parametro = std::pair<std::string, std::string>;

// The SEFAZ service set-up with the batch services of layout 4.00 on the simulator, a CSC for
// NFC-e, the documents stored under the test's folder, the time zone the documents are written
// with, and the waits of the result loop recorded instead of slept.
class LoteFixture : public ConsultasFixture {
 protected:
  LoteFixture() {
    ResetTimeZoneConf();
    sim.AddSefazService(kAutorizacao, lote.Autorizacao4());
    sim.AddSefazService(kRetAutorizacao, lote.RetAutorizacao4());
    Endereco("NFe_SP_H", "NfeAutorizacao_4.00", kAutorizacao);
    Endereco("NFe_SP_H", "NfeRetAutorizacao_4.00", kRetAutorizacao);

    TConfiguracoesNFe& c = nfe.Configuracoes();
    c.Geral().VersaoQRCode = veqr200;
    c.Geral().SetIdCSC("1");
    c.Geral().SetCSC("0123456789ABCDEF0123456789ABCDEF0123");
    c.Arquivos().PathNFe = dir / "nfe";
    // SP keeps -03:00 in May 2024: the offset the documents are written with.
    c.WebServices().TimeZoneConf.SetModoDeteccao(tzKDW);
    nfe.WebServices().Retorno().Aguardar = [this](std::chrono::milliseconds ms) {
      esperas.push_back(ms.count());
    };
  }
  ~LoteFixture() override { ResetTimeZoneConf(); }

  // A failed test shows why the simulator turned requests away.
  void TearDown() override {
    if (HasFailure())
      for (const std::string& motivo : sim.Rejections()) ADD_FAILURE() << "simulador: " << motivo;
  }

  // One line of the table of service addresses: `chave` of section `secao` ("NFe_SP_H") is the
  // simulator's address of `caminho` when that is a path, else `caminho` as it is.
  void Endereco(const std::string& secao, const std::string& chave, const std::string& caminho) {
    enderecos_[secao].emplace_back(chave, caminho.front() == '/' ? sim.Url(caminho) : caminho);
    std::string ini;
    for (const auto& [nome, linhas] : enderecos_) {
      ini += "[" + nome + "]\r\n";
      for (const auto& [k, v] : linhas) ini += k + "=" + v + "\r\n";
    }
    WriteFile(dir / "servicos.ini", ini);
  }

  // A document of the component's list, signed (and so stored in PathNFe).
  NotaFiscal& NotaAssinada(const TNFe& base = NFeBase55()) {
    NotaFiscal& nota = nfe.NotasFiscais().Add();
    nota.NFe() = base;
    nota.Assinar();
    return nota;
  }

  std::vector<std::string> ArquivosSalvos() const { return Arquivos(dir / "Salvar"); }

  // xmllint's verdict on a text against an official schema: empty when valid.
  std::string Validar(const std::string& xml, const std::string& schema) const {
    WriteFile(dir / "xmllint.xml", xml);
    return ValidarComXmllint(dir / "xmllint.xml", schema);
  }

  // The stored document holds its protocol exactly as the simulator wrote it, and is a
  // processed document by the official schema of its version.
  void ConfereNfeProc(NotaFiscal& nota, const std::string& versao = "4.00") {
    const std::filesystem::path arquivo = nota.NomeArq();
    EXPECT_EQ(arquivo.filename().string(), nota.NumID() + "-nfe.xml");
    EXPECT_EQ(arquivo.string().rfind((dir / "nfe").string(), 0), 0u) << arquivo;
    const std::string gravado = ReadFile(arquivo);
    EXPECT_THAT(gravado, testing::HasSubstr("<cStat>100</cStat>"));
    EXPECT_THAT(gravado, testing::HasSubstr("<xMotivo>Autorizado"));
    const std::string prot = lote.ProtNFeEnviado(nota.NumID());
    ASSERT_FALSE(prot.empty());
    EXPECT_THAT(gravado, testing::HasSubstr(prot));
    EXPECT_EQ(Validar(gravado, "procNFe_v" + versao + ".xsd"), "");
    EXPECT_EQ(nota.XMLOriginal(), gravado);
    EXPECT_EQ(nota.NFe().procNFe.cStat, 100);
    EXPECT_EQ(nota.NFe().procNFe.nProt, "135260000000001");
  }

  // Runs `servico` as NFC-e (NF-e exchanges never take the integrator) through a linked
  // recording integrator whose answer is `retorno` inside the SOAP result of the WSDL `wsdl`;
  // gives what the integrator was given, and leaves the component without it.
  IntegradorGravador::Chamada PeloIntegrador(TDFeWebService& servico, const std::string& wsdl,
                                             const std::string& retorno, bool resultado) {
    nfe.Configuracoes().Geral().SetModeloDF(moNFCe);
    IntegradorGravador integrador;
    integrador.resposta =
        "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body>"
        "<nfeResultMsg xmlns=\"" +
        std::string(kWsdlNFe) + wsdl + "\">" + retorno +
        "</nfeResultMsg></soap:Body></soap:Envelope>";
    nfe.SetIntegrador(&integrador);
    try {
      EXPECT_EQ(servico.Executar(), resultado);
    } catch (...) {
      nfe.SetIntegrador(nullptr);
      throw;
    }
    nfe.SetIntegrador(nullptr);
    EXPECT_TRUE(sim.Requests().empty());
    EXPECT_EQ(integrador.chamadas.size(), 1u);
    return integrador.chamadas.empty() ? IntegradorGravador::Chamada() : integrador.chamadas[0];
  }

  SimuladorLote lote;
  std::vector<long long> esperas;

 private:
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> enderecos_;
};

}  // namespace jox::test
