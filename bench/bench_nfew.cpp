// Writing NF-e XML: a 4-item document must reach 20,000 documents per second on one core, and a
// document of 990 items (the layout's largest) must be written in under 50 ms.
#include <benchmark/benchmark.h>

#include <string>

#include "model/DateTime.h"
#include "model/TNFe.h"
#include "model/TTimeZoneConf.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

// Fills one item with consistent amounts: 7.60% of 37.04 is 2.81504, stored as 2.82. IPI gets only
// cEnq and a CST, with no base, rate or value.
void FillItem(TDetCollectionItem& det, int n) {
  TProd& prod = det.Prod;
  prod.nItem = n;
  prod.cProd = "PROD-" + std::to_string(n);
  prod.cEAN = "SEM GTIN";
  prod.xProd = "PRODUTO DE TESTE COM DESCRICAO LONGA NUMERO " + std::to_string(n);
  prod.NCM = "61091000";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  prod.qCom = Decimal4::Parse("3.0000");
  prod.vUnCom = 12.3456789012;
  prod.vProd = Decimal4::Parse("37.04");
  prod.cEANTrib = "SEM GTIN";
  prod.uTrib = "UN";
  prod.qTrib = Decimal4::Parse("3.0000");
  prod.vUnTrib = 12.3456789012;
  prod.IndTot = itSomaTotalNFe;
  det.infAdProd = "INFORMACAO ADICIONAL DO ITEM " + std::to_string(n);

  TImposto& imposto = det.Imposto;
  imposto.vTotTrib = Decimal4::Parse("11.11");
  imposto.ICMS.orig = oeNacional;
  imposto.ICMS.CST = cst00;
  imposto.ICMS.modBC = dbiValorOperacao;
  imposto.ICMS.vBC = Decimal4::Parse("37.04");
  imposto.ICMS.pICMS = Decimal4::Parse("18.00");
  imposto.ICMS.vICMS = Decimal4::Parse("6.67");
  imposto.IPI.cEnq = "999";
  imposto.IPI.CST = ipi53;
  imposto.PIS.CST = pis01;
  imposto.PIS.vBC = Decimal4::Parse("37.04");
  imposto.PIS.pPIS = Decimal4::Parse("1.65");
  imposto.PIS.vPIS = Decimal4::Parse("0.61");
  imposto.COFINS.CST = cof01;
  imposto.COFINS.vBC = Decimal4::Parse("37.04");
  imposto.COFINS.pCOFINS = Decimal4::Parse("7.60");
  imposto.COFINS.vCOFINS = Decimal4::Parse("2.82");
}

// Builds the whole input of the benchmark. Only the det entries and the payment depend on itens;
// the remaining fields have the same content for 4 items as for 990.
TNFe Documento(int itens) {
  TNFe nfe;
  nfe.infNFe.SetVersao(4.00);
  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.modelo = 55;
  ide.serie = 1;
  ide.nNF = 1234;
  ide.dEmi = EncodeDateTime(2024, 5, 10, 10, 30, 0);
  ide.tpNF = tnSaida;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.tpAmb = taHomologacao;
  ide.indPres = pcPresencial;
  ide.verProc = "joxPlau 1.0";

  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Emit.xNome = "JOX COMERCIO DE ROUPAS LTDA";
  nfe.Emit.xFant = "JOX ROUPAS";
  // The values are matched to the address fields by position, so the empty third entry must stay.
  // Reordering the fields of that type would shift the values, and where the types still fit the
  // compiler would not object.
  nfe.Emit.EnderEmit = {"RUA DAS FLORES", "120", "",       "CENTRO",    3550308, "SAO PAULO", "SP",
                        1001000,          1058,  "BRASIL", "1133334444"};
  nfe.Emit.IE = "110042490114";

  nfe.Dest.CNPJCPF = "45997418000153";
  nfe.Dest.xNome = "LOJA DESTINO LTDA";
  nfe.Dest.EnderDest = {"AVENIDA PAULISTA",
                        "1000",
                        "SALA 12",
                        "BELA VISTA",
                        3550308,
                        "SAO PAULO",
                        "SP",
                        1310100,
                        1058,
                        "BRASIL",
                        ""};
  nfe.Dest.IE = "110042490114";

  for (int i = 1; i <= itens; ++i) FillItem(nfe.Det.New(), i);
  nfe.Transp.modFrete = mfSemFrete;
  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = fpDinheiro;
  // Follows the item count: 148.16 for 4 items, 36669.60 for 990.
  pag.vPag = Decimal4::Parse("37.04") * itens;
  nfe.infRespTec = {"12345678000195", "SUPORTE JOX", "suporte@jox.com.br", "1133334444", 0, ""};
  nfe.signature.DigestValue = "qmPAS42leKdgu4IK/OpZffUUqYA=";
  nfe.signature.SignatureValue = std::string(344, 'A');
  nfe.signature.X509Certificate = std::string(980, 'B');
  return nfe;
}

void Gerar(benchmark::State& state) {
  // The time zone settings are shared state outside this function. They are reset and then given a
  // fixed mode before anything is written, so the run does not depend on what was set earlier.
  ResetTimeZoneConf();
  GetTimeZoneConf().SetModoDeteccao(tzKDW);
  // Declared before the writer so that it outlives it: GerarXml takes no arguments and works from
  // the model w was built on.
  TNFe nfe = Documento(static_cast<int>(state.range(0)));
  TNFeW w(nfe);
  // A document that raises alerts would measure the alert path, not the writer.
  if (!w.GerarXml()) state.SkipWithError(w.Gerador.ListaDeAlertas.front().c_str());
  // After SkipWithError this loop makes no pass. Otherwise one writer serves all passes, and the
  // first call above has already run outside the timing.
  for (auto _ : state) {
    w.GerarXml();
    benchmark::DoNotOptimize(w.Gerador.ArquivoFormatoXML.data());
  }
  state.SetItemsProcessed(state.iterations());
  // The size is read once, after the loop; multiplying it by the passes holds because each one
  // writes the same model.
  state.SetBytesProcessed(state.iterations() *
                          static_cast<int64_t>(w.Gerador.ArquivoFormatoXML.size()));
}
// The goal of 20,000 documents per second means 50 microseconds for Arg(4), and 50 ms reads as
// 50,000 in this unit for Arg(990).
BENCHMARK(Gerar)->Arg(4)->Arg(990)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jox
