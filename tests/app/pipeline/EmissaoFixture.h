#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "app/program/Programa.h"
#include "support/RecordingPrintSink.h"
#include "support/SefazSimulator.h"
#include "support/SimuladorLote.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"
#include "support/app/RedeDeTeste.h"
#include "tests/app/pipeline/FormulariosGravados.h"

namespace jox::test {

// The running program over recording ports, set up as an installation in SP would be after its
// start: the folder tree of May 2024 with the network clock at 10/05/2024 14:30:15, the company's
// certificate in the store, normal emission in production, the watch folder "entrada", and the
// service addresses of both environments pointing at the local SEFAZ simulator (batch services
// of layout 4.00, answers at once). The printed forms only record what they are asked.
class EmissaoFixture : public testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  EmissaoFixture();
  ~EmissaoFixture() override;
  void TearDown() override;

  // Runs the window's timers as its event loop would (each enabled one, in table order, per
  // turn, the steady clock moving on by the poller's 15 ms each turn) until `parar` holds, or
  // until no step of the chain and no poller is on; at most `limite` turns. Gives the turns run.
  int Rodar(const std::function<bool()>& parar = {}, int limite = 20000);
  // Until the chain is idle again: no step timer on (the poller may still run).
  int RodarCadeia(int limite = 20000);

  // A fixture TXT of tests/data/txt written into the watch folder as the ERP writes it.
  std::filesystem::path Soltar(const std::string& fixture, const std::string& nome);
  // The five-item NF-e of nfe_5itens.txt under another number, dropped as "<number>.txt" with
  // the number padded to seven digits.
  std::filesystem::path SoltarNumero(int numero);
  // A TXT of the given lines (Windows-1252, CR LF) into the watch folder.
  std::filesystem::path SoltarLinhas(const std::vector<std::string>& linhas,
                                     const std::string& nome);

  // Folders of the tree.
  std::filesystem::path Pasta(const std::string& relativa) const { return trabalho() / relativa; }
  std::filesystem::path trabalho() const { return pasta_.path(); }
  std::filesystem::path entrada() const { return trabalho() / "entrada"; }
  static std::vector<std::string> Arquivos(const std::filesystem::path& pasta);

  // The key of the current document.
  std::string Chave();
  // xmllint against an official schema (none: well-formed only) and xmlsec1 with the test CA:
  // empty / 0 when valid.
  std::string Xmllint(const std::filesystem::path& arquivo, const std::string& schema);
  int Xmlsec1(const std::filesystem::path& arquivo, std::string* saida = nullptr);

  AppState& estado() { return programa->core.estado; }
  RunState& run() { return programa->core.run; }
  const std::vector<std::string>& mensagens() { return portas.dialogs.mensagens; }

  static std::unique_ptr<TempDir> pki_;
  static TestCertificate cliente_;
  static TestServerCertificate servidor_;
  static std::string serie_;

  TempDir pasta_;
  SefazSimulator sim;
  SimuladorLote lote;
  // The maker's server (time echo) and a daytime server; the program's network goes there.
  RedeDeTeste rede;
  PortasGravadas portas;
  FormulariosGravados formularios;
  std::unique_ptr<Programa> programa;

  // The program's real printed forms (DANFE and NFC-e receipt) over a recording printer, in
  // place of the recording forms.
  void UsarFormulariosReais();
  RecordingPrintSink impressora;
  std::unique_ptr<FormulariosImpressos> formulariosReais;
  // The codes zbarimg reads on the first page of a PDF (pdftoppm at 300 dpi), one per line.
  std::string CodigosDoPdf(const std::filesystem::path& pdf);

  // Builds the program anew over the same folders, as a start of the program after a crash
  // would find them.
  void Reiniciar();

  // A protocol query service of layout 4.00 at the simulator, named in every section of the
  // service addresses; the program is started again to read them.
  void ServirConsulta(SimServicoSefaz consulta);
  // The next batch send gets its connection closed without an answer.
  void DerrubarEnvio();
  // The batch sends the simulator received, dropped ones included.
  int Envios() const;

 private:
  void Configurar();
};

}  // namespace jox::test
