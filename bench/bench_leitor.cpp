/*
 * Times TLeitor's group and field lookups on an NF-e shaped text held in memory. Each benchmark
 * builds its text once with documento before the timed loop, so building it costs nothing in the
 * results. The reader keeps state between calls: rExtrai selects a group at a level, and the
 * rCampo calls after it read fields from that selection, so the order of the calls matters. Most
 * runs start from Arquivo and extract, while one fills Grupo directly and times the field search
 * alone.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "model/TLeitor.h"

namespace jox {
namespace {

// An NF-e shaped text with `itens` items, as the writer lays it out (no line breaks).
std::string documento(int itens) {
  std::string s =
      "<nfeProc versao=\"4.00\"><NFe><infNFe versao=\"4.00\" Id=\"NFe3519121122233300018155001"
      "0000012341000012345\"><ide><cUF>35</cUF><cNF>00001234</cNF><natOp>VENDA DE MERCADORIA"
      "</natOp><mod>55</mod><serie>1</serie><nNF>1234</nNF><dhEmi>2019-12-06T10:20:30-03:00"
      "</dhEmi><tpNF>1</tpNF><idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>1</tpImp><tpEmis>1"
      "</tpEmis><cDV>5</cDV><tpAmb>2</tpAmb><finNFe>1</finNFe><indFinal>1</indFinal><indPres>1"
      "</indPres><procEmi>0</procEmi><verProc>1.0</verProc></ide><emit><CNPJ>11222333000181"
      "</CNPJ><xNome>EMPRESA &amp; FILHOS LTDA</xNome><enderEmit><xLgr>RUA DAS FLORES</xLgr>"
      "<nro>100</nro><xBairro>CENTRO</xBairro><cMun>3550308</cMun><xMun>SAO PAULO</xMun><UF>SP"
      "</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderEmit><IE>"
      "110042490114</IE><CRT>3</CRT></emit><dest><CPF>12345678909</CPF><xNome>JOSÉ DA SILVA"
      "</xNome><indIEDest>9</indIEDest></dest>";
  // Numbering starts at 1 so that nItem equals the occurrence number BM_PercorrerItens asks for;
  // with itens at 0 the text has no det at all.
  for (int i = 1; i <= itens; ++i) {
    const std::string n = std::to_string(i);
    s += "<det nItem=\"" + n + "\"><prod><cProd>P" + n +
         "</cProd><cEAN>SEM GTIN</cEAN><xProd>PRODUTO NÚMERO " + n +
         "</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom>"
         "<vUnCom>10.5000000000</vUnCom><vProd>21.00</vProd><cEANTrib>SEM GTIN</cEANTrib>"
         "<uTrib>UN</uTrib><qTrib>2.0000</qTrib><vUnTrib>10.5000000000</vUnTrib><indTot>1"
         "</indTot></prod><imposto><vTotTrib>3.15</vTotTrib><ICMS><ICMS00><orig>0</orig><CST>00"
         "</CST><modBC>3</modBC><vBC>21.00</vBC><pICMS>18.00</pICMS><vICMS>3.78</vICMS></ICMS00>"
         "</ICMS><PIS><PISAliq><CST>01</CST><vBC>21.00</vBC><pPIS>1.65</pPIS><vPIS>0.35</vPIS>"
         "</PISAliq></PIS><COFINS><COFINSAliq><CST>01</CST><vBC>21.00</vBC><pCOFINS>7.60"
         "</pCOFINS><vCOFINS>1.60</vCOFINS></COFINSAliq></COFINS></imposto></det>";
  }
  // These groups follow the last det, so a search from the start of the text passes all items to
  // reach them. protNFe lies outside infNFe and has to be extracted from the whole text.
  s += "<total><ICMSTot><vBC>0.00</vBC><vNF>21.00</vNF></ICMSTot></total><transp><modFrete>9"
       "</modFrete></transp><pag><detPag><tPag>01</tPag><vPag>21.00</vPag></detPag></pag>"
       "<infAdic><infCpl>OBRIGADO</infCpl></infAdic></infNFe><Signature><SignedInfo><Reference "
       "URI=\"#NFe1\"><DigestValue>abc=</DigestValue></Reference></SignedInfo></Signature></NFe>"
       "<protNFe versao=\"4.00\"><infProt><cStat>100</cStat><xMotivo>Autorizado o uso da NF-e"
       "</xMotivo></infProt></protNFe></nfeProc>";
  return s;
}

// The fields of one small group, of several kinds.
void BM_CamposDeUmGrupo(benchmark::State& state) {
  TLeitor leitor;
  leitor.Arquivo = documento(1);
  // Selected once, outside the loop: the ten reads below share this group and the extraction is
  // not timed.
  leitor.rExtrai(1, "ide");
  for (auto _ : state) {
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cUF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cNF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "natOp"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "mod"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "nNF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcDatHor, "dhEmi"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "tpNF"));
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cMunFG"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "tpAmb"));
    benchmark::DoNotOptimize(leitor.rCampo(tcStr, "verProc"));
  }
  // The 10 is the number of rCampo calls in the loop and must change with them, or the rate per
  // field is wrong.
  state.SetItemsProcessed(state.iterations() * 10);
}
BENCHMARK(BM_CamposDeUmGrupo);

// One field at the very end of the whole text: the group is searched, never copied.
void BM_CampoNoDocumentoInteiro(benchmark::State& state) {
  TLeitor leitor;
  leitor.Grupo = documento(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(leitor.rCampo(tcStr, "DigestValue"));
  // DigestValue is close to the end, so one lookup is counted as a pass over the full text.
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(leitor.Grupo.size()));
}
BENCHMARK(BM_CampoNoDocumentoInteiro)->Arg(10)->Arg(990);

// The closing groups of a large document at level 1, each from the whole text.
void BM_GruposDeNivelUm(benchmark::State& state) {
  TLeitor leitor;
  leitor.Arquivo = documento(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Only emit and dest contain xNome; in the other five groups the read times a field that is
    // not found.
    for (const char* grupo : {"ide", "emit", "dest", "total", "transp", "pag", "infAdic"}) {
      leitor.rExtrai(1, grupo);
      benchmark::DoNotOptimize(leitor.rCampo(tcStr, "xNome"));
    }
    leitor.rExtrai(1, "protNFe");
    benchmark::DoNotOptimize(leitor.rCampo(tcInt, "cStat"));
  }
  // Eight extractions per pass: the seven groups of the list plus protNFe.
  state.SetItemsProcessed(state.iterations() * 8);
}
BENCHMARK(BM_GruposDeNivelUm)->Arg(10)->Arg(990);

// Walking every item by its occurrence number inside infNFe and reading its product.
void BM_PercorrerItens(benchmark::State& state) {
  const int itens = static_cast<int>(state.range(0));
  TLeitor leitor;
  leitor.Arquivo = documento(itens);
  for (auto _ : state) {
    leitor.rExtrai(1, "infNFe");
    // The empty result after the last item ends the walk, so 100 items take 101 level 2
    // extractions. Level 1 must already hold infNFe, and level 3 then narrows each det to its
    // prod.
    for (int i = 1; !leitor.rExtrai(2, "det", "det", i).empty(); ++i) {
      leitor.rExtrai(3, "prod");
      benchmark::DoNotOptimize(leitor.rCampo(tcStr, "cProd"));
      benchmark::DoNotOptimize(leitor.rCampo(tcStr, "xProd"));
      benchmark::DoNotOptimize(leitor.rCampo(tcDe4, "qCom"));
      benchmark::DoNotOptimize(leitor.rCampo(tcDe10, "vUnCom"));
      benchmark::DoNotOptimize(leitor.rCampo(tcDe2, "vProd"));
    }
  }
  state.SetItemsProcessed(state.iterations() * itens);
}
BENCHMARK(BM_PercorrerItens)->Arg(100)->Arg(990)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace jox
