#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/core/FormulariosImpressos.h"
#include "app/program/Programa.h"
#include "support/RecordingPrintSink.h"
#include "support/SefazSimulator.h"
#include "support/TestCertificates.h"
#include "support/TestServerCertificate.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace jox::test {

// The running program over recording ports, installed as a company in SP after its start (the
// folder tree of May 2024, the certificate in the store, the watch folder "entrada"), with the
// real printed forms on a recording printer and the protocol queries of NF-e and NFC-e, in
// both environments, answered by the local SEFAZ simulator.
class ArmazenadosFixture : public testing::Test {
 public:
  static void SetUpTestSuite();
  static void TearDownTestSuite();

 protected:
  ArmazenadosFixture();
  ~ArmazenadosFixture() override;
  void TearDown() override;

  // A document archived as the program files it, in NFE/<mes>; gives its path.
  std::filesystem::path Arquivar(const char* mes, int nNF, int modelo = 55, std::string* chave = nullptr);
  // The protocol query answers the document of this file with the code.
  void Responder(const std::filesystem::path& arquivo, int cStat, const std::string& xMotivo, int modelo = 55);
  // A TXT of the given lines (Windows-1252, CR LF) into the watch folder.
  std::filesystem::path Soltar(const std::vector<std::string>& linhas, const std::string& nome);
  static std::vector<std::string> Fixture(const std::string& nome);

  std::filesystem::path trabalho() const { return pasta_.path(); }
  std::filesystem::path entrada() const { return trabalho() / "entrada"; }
  AppState& estado() { return programa->core.estado; }
  const std::vector<std::string>& mensagens() { return portas.dialogs.mensagens; }
  // The text of every page of a printer's job.
  static std::string Texto(const RecordingPrintSink::Registro& r);

  static std::unique_ptr<TempDir> pki_;
  static TestCertificate cliente_;
  static TestServerCertificate servidor_;
  static std::string serie_;

  TempDir pasta_;
  SefazSimulator sim;
  PortasGravadas portas;
  RecordingPrintSink impressora;
  FormulariosImpressos formularios{impressora, std::make_shared<ReportFonts>()};
  std::unique_ptr<Programa> programa;
};

}  // namespace jox::test
