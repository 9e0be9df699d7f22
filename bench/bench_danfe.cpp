// The printed forms laid out and written as PDF, in memory (no disk), on the fonts of the
// distribution: the portrait DANFE of four, 120 and 990 items, the landscape and simplified
// DANFE of four, the NFC-e receipt of ten, and the event document of a correction letter.
// One case follows the emission road after authorisation: the portrait DANFE of four items
// saved as its PDF file, then laid out again for one printed copy. Two cases write documents
// that differ from one to the next, as a day's customers do: in the letters of Portuguese
// alone, or each with a sign beyond them (sixteen signs in turn).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "component/messages/TEventoNFe.h"
#include "model/DateTime.h"
#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"

namespace {

jox::TNFe Nota(int itens) {
  jox::TNFe nfe = jox::test::NFeBase55();
  nfe.infNFe.ID = std::string("NFe") + jox::test::kChaveBase55;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012345";
  nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
  for (int i = 2; i <= itens; ++i) jox::test::NovoItem(nfe, i).Prod.xProd = "PRODUTO " + std::to_string(i);
  return nfe;
}

void Danfe(benchmark::State& state, int itens, bool pdf, jox::TkdwTipoImpressao tipo = jox::tiRetrato) {
  jox::TZeltNFeDANFeRL danfe;
  danfe.SetTipoDANFE(tipo);
  jox::TNFe nfe = Nota(itens);
  std::size_t bytes = 0;
  std::size_t paginas = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfe.Preparar(&nfe, true);
    if (pdf) bytes = jox::PdfDocumentWriter::ToBytes(doc).size();
    paginas = doc.pages.size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["paginas/s"] = benchmark::Counter(static_cast<double>(state.iterations() * paginas),
                                                   benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

// Sixteen documents of four items, each to another customer, laid out and written in turn:
// with the letters of Portuguese only, or each with a sign of its own beyond them.
void DanfeClientes(benchmark::State& state, bool sinais) {
  static const char* const kSinais[] = {"Ø", "²", "–", "“", "½", "€", "µ", "ß",
                                        "Ä", "Ö", "Ü", "ñ", "×", "±", "³", "¼"};
  static const char* const kNomes[] = {"JOÃO", "CONCEIÇÃO", "ANDRÉ",   "LÚCIA",
                                       "JOSÉ", "INÊS",      "ANTÔNIO", "MÁRCIA"};
  jox::TZeltNFeDANFeRL danfe;
  danfe.SetTipoDANFE(jox::tiRetrato);
  std::vector<jox::TNFe> notas;
  for (int i = 0; i < 16; ++i) {
    jox::TNFe nfe = Nota(4);
    nfe.Dest.xNome = std::string(kNomes[i % 8]) + " " + kNomes[(i * 3 + 1) % 8] + " " +
                     std::to_string(100 + i) +
                     (sinais ? std::string(" ") + kSinais[i] : std::string());
    nfe.Det.Items(0).Prod.xProd = "TUBO " + std::to_string(20 + i) + (sinais ? kSinais[i] : "MM");
    notas.push_back(std::move(nfe));
  }
  std::size_t n = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfe.Preparar(&notas[n++ % notas.size()], true);
    benchmark::DoNotOptimize(jox::PdfDocumentWriter::ToBytes(doc).size());
  }
  state.counters["documentos/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// A printer that takes the job and keeps nothing.
class ImpressoraMuda : public jox::IPrintSink {
 public:
  std::string PrinterName() const override { return {}; }
  void SetPrinterName(const std::string&) override {}
  int Copies() const override { return 1; }
  void SetCopies(int) override {}
  void SetDuplex(bool) override {}
  void Print(const jox::LaidDocument& doc, const Job&) override { paginas += doc.pages.size(); }
  bool Preview(const jox::LaidDocument&, const PreviewJob&) override { return false; }
  std::size_t paginas = 0;
};

// What the road's print step asks of the form: the PDF file and one printed copy, by two calls
// (each laid out on its own), by the one call that lays the document out once for both, or the
// PDF file alone, the limit the one call is held against.
enum class Saida { PdfDepoisImpressao, PdfEImpressao, SoPdf };

void Estrada(benchmark::State& state, int itens, Saida saida = Saida::PdfDepoisImpressao) {
  const std::filesystem::path pasta =
      std::filesystem::temp_directory_path() / ("bench_danfe_" + std::to_string(::getpid()));
  ImpressoraMuda impressora;
  jox::TZeltNFeDANFeRL danfe;
  danfe.SetTipoDANFE(jox::tiRetrato);
  danfe.SetPathPDF(pasta.string() + "/");
  danfe.SetImpressora(&impressora);
  danfe.MostraPreview = false;
  jox::TNFe nfe = Nota(itens);
  for (auto _ : state) {
    if (saida == Saida::PdfEImpressao) {
      danfe.ImprimirDANFEPDFEImprimir(&nfe);
      continue;
    }
    danfe.ImprimirDANFEPDF(&nfe);
    if (saida == Saida::PdfDepoisImpressao) danfe.ImprimirDANFE(&nfe);
  }
  std::error_code ec;
  std::filesystem::remove_all(pasta, ec);
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["paginas"] = static_cast<double>(impressora.paginas) / static_cast<double>(state.iterations());
}

void Recibo(benchmark::State& state, bool pdf) {
  jox::TZeltNFeDANFCeRL danfce;
  jox::TNFe nfe = jox::test::NFeBase65();
  nfe.infNFe.ID = std::string("NFe") + jox::test::kChaveBase65;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012346";
  nfe.procNFe.dhRecbto = nfe.Ide.dEmi;
  for (int i = 2; i <= 10; ++i) jox::test::NovoItem(nfe, i).Prod.xProd = "PRODUTO " + std::to_string(i);
  std::size_t bytes = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfce.Preparar(&nfe, false, false);
    if (pdf) bytes = jox::PdfDocumentWriter::ToBytes(doc).size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void Evento(benchmark::State& state, bool pdf) {
  jox::TZeltNFeDANFeRL danfe;
  jox::TNFe nfe = Nota(4);
  jox::TInfEventoCollectionItem evento;
  jox::TInfEvento& e = evento.InfEvento;
  e.tpEvento = jox::teCCe;
  e.chNFe = jox::test::kChaveBase55;
  e.nSeqEvento = 1;
  e.dhEvento = nfe.Ide.dEmi;
  e.detEvento.SetxCondUso("");
  e.detEvento.xCorrecao = "ONDE SE LE RUA A LEIA-SE RUA B;ONDE SE LE BAIRRO C LEIA-SE BAIRRO D";
  e.id = "ID110110" + e.chNFe + "01";
  evento.RetInfEvento.cStat = 135;
  evento.RetInfEvento.xMotivo = "Evento registrado e vinculado a NF-e";
  evento.RetInfEvento.nProt = "135240000099999";
  evento.RetInfEvento.dhRegEvento = nfe.Ide.dEmi;
  std::size_t bytes = 0;
  for (auto _ : state) {
    jox::LaidDocument doc = danfe.PrepararEvento(evento, &nfe);
    if (pdf) bytes = jox::PdfDocumentWriter::ToBytes(doc).size();
    benchmark::DoNotOptimize(doc);
  }
  state.counters["documentos/s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                      benchmark::Counter::kIsRate);
  state.counters["bytes"] = static_cast<double>(bytes);
}

void BM_Recibo10ItensLayout(benchmark::State& s) { Recibo(s, false); }
void BM_Recibo10ItensPDF(benchmark::State& s) { Recibo(s, true); }
void BM_Danfe4ItensLayout(benchmark::State& s) { Danfe(s, 4, false); }
void BM_Danfe4ItensPDF(benchmark::State& s) { Danfe(s, 4, true); }
void BM_Danfe120ItensLayout(benchmark::State& s) { Danfe(s, 120, false); }
void BM_DanfePaisagem4ItensPDF(benchmark::State& s) { Danfe(s, 4, true, jox::tiPaisagem); }
void BM_DanfeSimplificado4ItensPDF(benchmark::State& s) { Danfe(s, 4, true, jox::tiSimplificado); }
void BM_EventoCCePDF(benchmark::State& s) { Evento(s, true); }
void BM_Danfe120ItensPDF(benchmark::State& s) { Danfe(s, 120, true); }
void BM_Danfe990ItensPDF(benchmark::State& s) { Danfe(s, 990, true); }
void BM_Danfe4ItensPDFClientes(benchmark::State& s) {
  DanfeClientes(s, false);
}
void BM_Danfe4ItensPDFClientesSinais(benchmark::State& s) {
  DanfeClientes(s, true);
}
void BM_Danfe4ItensEstrada(benchmark::State& s) { Estrada(s, 4); }
void BM_Danfe4ItensEstradaUmaVez(benchmark::State& s) {
  Estrada(s, 4, Saida::PdfEImpressao);
}
void BM_Danfe4ItensEstradaSoPdf(benchmark::State& s) {
  Estrada(s, 4, Saida::SoPdf);
}

}  // namespace

BENCHMARK(BM_Danfe4ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensPDFClientes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensPDFClientesSinais)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensEstrada)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensEstradaUmaVez)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe4ItensEstradaSoPdf)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe120ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Danfe990ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfePaisagem4ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DanfeSimplificado4ItensPDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EventoCCePDF)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibo10ItensLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Recibo10ItensPDF)->Unit(benchmark::kMillisecond);
