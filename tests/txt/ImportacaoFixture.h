#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "support/TestCertificates.h"
#include "support/TestSupport.h"
#include "txt/ImportadorTxt.h"

namespace jox::test {

// The window as an import leaves it: every caption, message, search text and panel the import
// touched, in order.
class JanelaGravada : public IOuvinteImportacao, public IMensagensTxt {
 public:
  void statusImportacao(std::string_view legenda) override { status.emplace_back(legenda); }
  void processarMensagens() override { ++bombeamentos; }
  bool editorAberto() override { return editor; }
  void reiniciarLampadas() override { eventos.emplace_back("lampadas"); }
  void mostrarProcNFe() override { eventos.emplace_back("P_PROCNFE"); }
  void ocultarAvisoCertificado() override { eventos.emplace_back("P_CERTAV oculto"); }
  void errosImportacao(std::string_view texto) override { erros.emplace_back(texto); }
  void buscaTxt(std::string_view texto) override { busca = texto; }
  void previaConcluida() override { eventos.emplace_back("C_GXML desmarcado"); }
  void mensagem(std::string_view texto) override { mensagens.emplace_back(texto); }

  bool editor = false;
  int bombeamentos = 0;
  std::vector<std::string> status;
  std::vector<std::string> eventos;
  std::vector<std::string> erros;
  std::vector<std::string> mensagens;
  std::string busca = "(não definido)";
};

// A component set up as the window sets it (certificate by serial number in a store folder,
// SP, homologation, fixed offset -03:00), a work folder, and an import over a TXT written as
// the ERP writes it (Windows-1252, CR LF).
class ImportacaoFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  // Writes the lines into the watch file and imports it.
  void Importar(const std::vector<std::string>& linhas);
  void ImportarArquivo(const std::filesystem::path& arquivo);
  // The lines of a fixture of tests/data/txt.
  static std::vector<std::string> Fixture(const std::string& nome);

  TNFe& NFe() { return zelt_.NotasFiscais().Items(0).NFe(); }
  const std::string& Assinado() { return zelt_.NotasFiscais().Items(0).XMLAssinado(); }
  // xmlsec1 with the test CA as the only trusted root; 0 means verified.
  int Xmlsec1(const std::string& xml, std::string* saida = nullptr);
  int Xmllint(const std::string& xml, std::string* saida = nullptr);
  // The element <tag>...</tag> of the text, or "" when absent.
  static std::string Elemento(const std::string& xml, const std::string& tag);

  static std::unique_ptr<TempDir> pastaCertificado_;
  static TestCertificate certificado_;
  static std::string serie_;

  TempDir dir_;
  TZeltNFe zelt_;
  TxtSession sessao_;
  JanelaGravada janela_;
  ImportadorTxt importador_{zelt_, sessao_, janela_, janela_};
  ContextoImportacao contexto_;
  VariaveisImportacao variaveis_;
  std::vector<std::string> etapas_;
};

}  // namespace jox::test
