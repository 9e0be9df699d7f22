/*
 * Times the XML generator alone, first one field at a time (text, decimal, double, date) and then
 * a whole group of four items. Each benchmark keeps a single TGerador for the run, so its
 * construction stays outside the timed loop, and every pass appends to ArquivoFormatoXML through
 * wCampo or wGrupo. That text is emptied at the start of each pass; otherwise it would grow with
 * the iteration count and later passes would measure a larger buffer.
 */
#include <benchmark/benchmark.h>

#include "model/DateTime.h"
#include "model/Decimal.h"
#include "model/TGerador.h"

namespace jox {
namespace {

// One item group as the NF-e writer produces it: texts, codes, quantities and money values.
void escreverItem(TGerador& g, int n, Decimal4 vProd, double vUnCom) {
  // The attribute travels inside the group name, so n = 3 passes det nItem="3", while the closing
  // call names det alone.
  g.wGrupo("det nItem=\"" + std::to_string(n) + "\"");
  g.wGrupo("prod");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, "PRD-000123", "Código do produto ou serviço");
  g.wCampo(tcStr, "I03", "cEAN", 0, 14, 1, "SEM GTIN", "GTIN");
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1, "Parafuso sextavado aço inox M8 × 40 mm",
           "Descrição do produto ou serviço");
  g.wCampo(tcStr, "I05", "NCM", 2, 8, 1, "73181500", "NCM");
  g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, "5102", "CFOP");
  g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, "UN", "Unidade comercial");
  g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, Decimal4::Parse("12.0000"), "Quantidade comercial");
  g.wCampo(tcDe10, "I10a", "vUnCom", 0, 21, 1, vUnCom, "Valor unitário de comercialização");
  g.wCampo(tcDe2, "I11", "vProd", 1, 15, 1, vProd, "Valor total bruto");
  // The one field here given 0 where the others give 1, with a default-constructed value.
  g.wCampo(tcDe2, "I17", "vFrete", 1, 15, 0, Decimal4(), "Valor do frete");
  g.wCampo(tcInt, "I17b", "indTot", 1, 1, 1, 1, "Indicador de totalização");
  // Groups close in reverse order of opening, prod before det.
  g.wGrupo("/prod");
  g.wGrupo("/det");
}

void BM_CampoTexto(benchmark::State& state) {
  TGerador g;
  for (auto _ : state) {
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcStr, "C03", "xNome", 2, 60, 1, "Comércio de Peças & Serviços Ltda", "Razão Social");
    benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CampoTexto);

void BM_CampoDecimal4(benchmark::State& state) {
  TGerador g;
  // Parsed before the loop, so only the writing is timed.
  const Decimal4 valor = Decimal4::Parse("123456.7891");
  for (auto _ : state) {
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcDe2, "W16", "vProd", 1, 15, 1, valor, "Valor total dos produtos");
    benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CampoDecimal4);

void BM_CampoDouble(benchmark::State& state) {
  TGerador g;
  for (auto _ : state) {
    g.ArquivoFormatoXML.clear();
    // 2.675 has no exact binary form, so the double path starts from an approximation.
    g.wCampo(tcDe10, "I10a", "vUnCom", 0, 21, 1, 2.675, "Valor unitário");
    benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CampoDouble);

void BM_CampoData(benchmark::State& state) {
  TGerador g;
  const TDateTime dt = EncodeDateTime(2024, 5, 17, 10, 30, 0);
  for (auto _ : state) {
    g.ArquivoFormatoXML.clear();
    g.wCampo(tcDatHor, "B09", "dhEmi", 19, 19, 1, dt, "Data e hora de emissão");
    benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CampoData);

// Four items (the document size of the throughput target), groups and fields.
void BM_QuatroItens(benchmark::State& state) {
  TGerador g;
  // Neither det nor prod, the groups written below, is in this list.
  g.IgnorarTagNivel = "|?xml version|NFe xmlns|infNFe versao|obsCont|obsFisco|";
  for (auto _ : state) {
    g.ArquivoFormatoXML.clear();
    // The values shift with n: item 1 gets raw 123456790 and 11.2875, item 4 gets 123456793 and
    // 14.2875.
    for (int n = 1; n <= 4; ++n) escreverItem(g, n, Decimal4::FromRaw(123456789 + n), 10.2875 + n);
    benchmark::DoNotOptimize(g.ArquivoFormatoXML.data());
  }
  // Counts documents: 1000 iterations write 4000 items but report 1000.
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_QuatroItens);

}  // namespace
}  // namespace jox
