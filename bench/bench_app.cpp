// The main window's start: from nothing to the start-up frame with config.jox present (pauses
// instant), and reading and writing config.jox alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <filesystem>
#include <memory>

#include "app/core/AppCore.h"
#include "app/program/Programa.h"
#include "app/ui/F_PLAU.h"
#include "model/TextUtils.h"
#include "support/TestSupport.h"
#include "support/app/PortasGravadas.h"

namespace {

using jox::Controle;

// A configuration with every line filled, as an installed program has it.
const char* kConfig =
    "CONEX\xC3O|1\r\nCNPJ|11.222.333/0001-81|SP\r\nRAZAO|Loja e Cia Ltda\r\nEMPRESA|Loja e Cia\r\n"
    "CONTATO|Ana\r\nFONES|(11) 3333-4444\r\nPATHTXT|/tmp/\r\nPATHPDF|\r\nPATHSXML|N\r\nPATHSPDF|N\r\n"
    "PATHCONSCAD|\r\nPATHBOLBAN1|\r\nPATHBOLBAN2|\r\nPATHBOLBAN3|\r\nPATHBOLBAN4|\r\nPATHBOLBAN5|\r\n"
    "GRVTXT|E_GRVTXT\r\nVERSAODLL|3.1\r\nHVERAO|03/11/2018|N\r\nSUPORTE|1|S|s1.exe|2|s2.exe\r\n"
    "AVLEGAL|AV1|0\r\nNSU|0\r\nCNPJCONT1|  .   .   /    -  \r\nCNPJCONT2|  .   .   /    -  \r\n"
    "CNPJCONT3|  .   .   /    -  \r\nCAPICOM|N\r\nCERTNUM|1A2B\r\nCERTSENHA|x\r\n"
    "FORMADEEMISSAO|1\r\nAMBPROD|N\r\nNAVEGADOR|GC\r\nSKYPESALA|sala\r\nDANFEPREVIEW|N\r\n"
    "DANFECOPIAS|1\r\nDANFENOMEIMP|\r\nDANFELARGCOD|0\r\nDANFEDECIMAIS|2\r\nDANFEINFADPROD|1\r\n"
    "DANFEDETITEM|N\r\nDANFEFANTA|N\r\nDANFEFORMATO|R\r\nDANFEMOSTRAEAN|N\r\nDANFECORALTERNA|clWhite\r\n"
    "DANFEDETZEBRADO|N\r\nDANFEFONTE|9\r\nDANFECPREVIEW|N\r\nDANFECFANTA|N\r\nDANFEC2LINHAS|N\r\n"
    "DANFECEAN|N\r\nDANFECNOMEIMP|\r\nDANFECCOPIAS|0\r\nDANFECLARGESQ|1\r\nDANFECLARGDIR|1\r\n"
    "DANFECLARGBOBINA|302\r\nDANFECLOGOLAT|N\r\nDANFECQRLAT|N\r\nDANFSEPREVIEW|N\r\nDANFSEEMAIL|N\r\n"
    "DANFSECOPIAS|0\r\nNFSEPREFADEFINIR|S\r\nNFSEPREFQUELMARINDA|N\r\nVTT|3\r\n1EMAILCONTABIL|\r\n"
    "2EMAILCONTABIL|\r\n3EMAILCONTABIL|\r\n4EMAILCONTABIL|\r\nEMAILHOST|smtp.loja.com.br\r\n"
    "EMAILAUT|S\r\nEMAILSENHA|x\r\nEMAILPORTA|587\r\nEMAILSSL|1\r\nEMAILID|nfe@loja.com.br\r\n"
    "EMAILNOME|Loja\r\nEMAILFONE|\r\nEMAILCONT|\r\nEMAILCONTPDF|N\r\nEMAILBKP|\r\n";

// Builds the one QApplication on the first call and returns the same one afterwards. argc and argv
// are static because Qt keeps referring to them for as long as the application lives.
QApplication& Aplicacao() {
  static int argc = 1;
  static char nome[] = "bench_app";
  static char* argv[] = {nome, nullptr};
  // Without a platform chosen in the environment, Qt draws offscreen and needs no display. This
  // has to come before the constructor below, which reads the variable.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Kept to the end of the process: a static one would be destroyed among the exit handlers,
  // after Qt's own statics, and crash the end of every run.
  static QApplication* const app = new QApplication(argc, argv);
  return *app;
}

// Each iteration times a whole start: ports, program and window are built inside the loop, and
// their destruction at the end of the pass counts too. The folder with config.jox is written once,
// outside the timing.
void BM_InicioAteAPartida(benchmark::State& state) {
  Aplicacao();
  jox::test::TempDir pasta;
  jox::test::WriteFile(pasta.path() / "config.jox", kConfig);
  for (auto _ : state) {
    jox::test::PortasGravadas portas;
    jox::Programa programa(portas.portas(), pasta.path());
    jox::AppCore& core = programa.core;
    jox::F_PLAU janela(programa);
    janela.show();
    // show() leaves events pending; handling them here puts that work inside the measured time.
    QApplication::processEvents();
    // A start that did not reach its visible frame is reported as an error instead of passing for
    // a fast one.
    if (!core.estado.visible(Controle::P_RUN) || !janela.isVisible())
      state.SkipWithError("the start-up frame is not shown");
    benchmark::DoNotOptimize(core.estado.text(Controle::E_NETRAZAO));
  }
}
BENCHMARK(BM_InicioAteAPartida)->Unit(benchmark::kMillisecond);

void BM_LerConfig(benchmark::State& state) {
  jox::test::TempDir pasta;
  jox::test::PortasGravadas portas;
  jox::AppCore core(portas.portas(), pasta.path());
  // kConfig holds single-byte text: the \xC3 before the O in its first key is not valid UTF-8.
  // Converting it once, before the loop, keeps the conversion out of the measured time.
  const std::string texto = jox::TextFileBytesToUtf8(kConfig);
  // The same core is reused, so each pass after the first reads over settings already loaded.
  for (auto _ : state) core.config.lerTexto(texto);
}
BENCHMARK(BM_LerConfig)->Unit(benchmark::kMicrosecond);

void BM_TextoConfig(benchmark::State& state) {
  jox::test::TempDir pasta;
  jox::test::PortasGravadas portas;
  jox::AppCore core(portas.portas(), pasta.path());
  // Filled once beforehand, so the loop times only the writing of a complete configuration.
  core.config.lerTexto(jox::TextFileBytesToUtf8(kConfig));
  for (auto _ : state) benchmark::DoNotOptimize(core.config.texto());
}
BENCHMARK(BM_TextoConfig)->Unit(benchmark::kMicrosecond);

}  // namespace
