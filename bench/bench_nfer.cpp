/*
 * Measures how fast NF-e XML is read into a TNFe, alone and inside a write, read and write cycle.
 * Documento fills a model in memory, Escrever turns it into text through TNFeW, and SetXMLString
 * parses that text into a new model. The input is thus what the project's own writer produces, so
 * a change in the writer also changes what the reader is timed on. BM_LerNFe prepares its text
 * before the loop, while the cycle pays for both writes in every pass.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "model/DateTime.h"
#include "model/TNFe.h"
#include "xml/TNFeR.h"
#include "xml/TNFeW.h"

namespace jox {
namespace {

// Parses amounts from text, so a value such as 0.35 is not first rounded to a binary double.
Decimal4 D(const char* texto) {
  return Decimal4::Parse(texto);
}

// A processed NF-e of layout 4.00 with `itens` items taxed by ICMS (00 and 10 in turn), IPI,
// PIS and COFINS, a recipient, carrier, volumes, instalments, payments, observations, a
// signature and a protocol: what a stored document holds.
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
  ide.dSaiEnt = EncodeDateTime(2024, 5, 10, 14, 0, 0);
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpImp = tiRetrato;
  ide.tpEmis = teNormal;
  ide.tpAmb = taProducao;
  ide.finNFe = fnNormal;
  ide.indFinal = cfNao;
  ide.indPres = pcPresencial;
  ide.verProc = "joxPlau 1.0";

  nfe.Emit.CNPJCPF = "11222333000181";
  nfe.Emit.xNome = "JOX COMERCIO DE ROUPAS LTDA";
  nfe.Emit.EnderEmit.xLgr = "RUA DAS FLORES";
  nfe.Emit.EnderEmit.nro = "120";
  nfe.Emit.EnderEmit.xBairro = "CENTRO";
  nfe.Emit.EnderEmit.cMun = 3550308;
  nfe.Emit.EnderEmit.xMun = "SAO PAULO";
  nfe.Emit.EnderEmit.UF = "SP";
  // CEP is a number, so 01001000 loses its leading zero. Typing that zero here would make the
  // literal octal, which is 262656.
  nfe.Emit.EnderEmit.CEP = 1001000;
  nfe.Emit.IE = "110042490114";

  nfe.Dest.CNPJCPF = "45997418000153";
  nfe.Dest.xNome = "LOJA DESTINO LTDA";
  nfe.Dest.EnderDest.xLgr = "AVENIDA PAULISTA";
  nfe.Dest.EnderDest.nro = "1000";
  nfe.Dest.EnderDest.xBairro = "BELA VISTA";
  nfe.Dest.EnderDest.cMun = 3550308;
  nfe.Dest.EnderDest.xMun = "SAO PAULO";
  nfe.Dest.EnderDest.UF = "SP";
  nfe.Dest.EnderDest.CEP = 1310100;
  nfe.Dest.indIEDest = inContribuinte;
  nfe.Dest.IE = "110042490114";

  for (int i = 1; i <= itens; ++i) {
    TDetCollectionItem& det = nfe.Det.New();
    TProd& p = det.Prod;
    p.nItem = i;
    p.cProd = "P" + std::to_string(i);
    p.cEAN = "SEM GTIN";
    // The remainder runs from 0 to 4, so the items share five descriptions; cProd and infAdProd
    // are what tell them apart.
    p.xProd = "CAMISETA DE ALGODAO TAMANHO " + std::to_string(i % 5);
    p.NCM = "61091000";
    // Parity picks the CFOP here, the CST below and the extra ICMS fields after it; the three
    // tests must stay in step. Item 1 gets 5102 with cst00, item 2 gets 5403 with cst10.
    p.CFOP = i % 2 ? "5102" : "5403";
    p.uCom = "UN";
    p.qCom = D("2");
    p.vUnCom = 10.5;
    p.vProd = D("21.00");
    p.cEANTrib = "SEM GTIN";
    p.uTrib = "UN";
    p.qTrib = D("2");
    p.vUnTrib = 10.5;
    p.IndTot = itSomaTotalNFe;
    TImposto& imp = det.Imposto;
    imp.vTotTrib = D("3.15");
    imp.ICMS.CST = i % 2 ? cst00 : cst10;
    imp.ICMS.modBC = dbiValorOperacao;
    imp.ICMS.vBC = D("21.00");
    imp.ICMS.pICMS = D("18");
    imp.ICMS.vICMS = D("3.78");
    // Worked through: 21.00 plus 40% is 29.40, 18% of that is 5.292, and less the 3.78 of vICMS it
    // leaves 1.51.
    if (i % 2 == 0) {
      imp.ICMS.modBCST = dbisMargemValorAgregado;
      imp.ICMS.pMVAST = D("40");
      imp.ICMS.vBCST = D("29.40");
      imp.ICMS.pICMSST = D("18");
      imp.ICMS.vICMSST = D("1.51");
    }
    imp.IPI.cEnq = "999";
    imp.IPI.CST = ipi50;
    imp.IPI.vBC = D("21.00");
    imp.IPI.pIPI = D("5");
    imp.IPI.vIPI = D("1.05");
    imp.PIS.CST = pis01;
    imp.PIS.vBC = D("21.00");
    imp.PIS.pPIS = D("1.65");
    imp.PIS.vPIS = D("0.35");
    imp.COFINS.CST = cof01;
    imp.COFINS.vBC = D("21.00");
    imp.COFINS.pCOFINS = D("7.6");
    imp.COFINS.vCOFINS = D("1.60");
    det.infAdProd = "LOTE " + std::to_string(1000 + i);
  }

  // A reference into nfe, read again below for the invoice and the payment, so the totals must be
  // set before those lines. The 22.05 per item is 21.00 of product plus 1.05 of IPI; four items
  // give a vNF of 88.20.
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = D("21.00") * itens;
  tot.vICMS = D("3.78") * itens;
  tot.vProd = D("21.00") * itens;
  tot.vNF = D("22.05") * itens;

  nfe.Transp.modFrete = mfContaEmitente;
  nfe.Transp.Transporta.CNPJCPF = "45997418000153";
  nfe.Transp.Transporta.xNome = "TRANSPORTES RAPIDOS LTDA";
  TVolCollectionItem& vol = nfe.Transp.Vol.New();
  vol.qVol = 3;
  vol.esp = "CAIXA";
  vol.pesoL = D("12.5");
  vol.pesoB = D("13.2");
  vol.Lacres.New().nLacre = "L-1";

  nfe.Cobr.Fat.nFat = "1234";
  nfe.Cobr.Fat.vOrig = tot.vNF;
  nfe.Cobr.Fat.vLiq = tot.vNF;
  for (int i = 1; i <= 3; ++i) {
    TDupCollectionItem& dup = nfe.Cobr.Dup.New();
    dup.nDup = "00" + std::to_string(i);
    // Falls due in June, July and August; 5 + i stays a valid month only while the loop ends at 7
    // or less.
    dup.dVenc = EncodeDate(2024, 5 + i, 10);
    dup.vDup = D("1.00");
  }
  TpagCollectionItem& pag = nfe.pag.New();
  pag.indPag = ipPrazo;
  pag.tPag = fpBoletoBancario;
  pag.vPag = tot.vNF;

  nfe.InfAdic.infCpl = "PEDIDO 4455 - ENTREGA AGENDADA";
  TobsContCollectionItem& obs = nfe.InfAdic.obsCont.New();
  obs.xCampo = "Vendedor";
  obs.xTexto = "CARLOS";
  nfe.infRespTec.CNPJ = "12345678000195";
  nfe.infRespTec.xContato = "SUPORTE JOX";
  nfe.infRespTec.email = "suporte@jox.com.br";
  nfe.infRespTec.fone = "1133334444";

  nfe.signature.DigestValue = "zBNty5jxOkrH3H4el9DIMuY6lso=";
  // Only the length counts here: the two strings hold 1,944 characters whatever the number of
  // items, so they weigh far more in the 4-item case.
  nfe.signature.SignatureValue = std::string(344, 'A');
  nfe.signature.X509Certificate = std::string(1600, 'B');
  nfe.procNFe.tpAmb = taProducao;
  nfe.procNFe.verAplic = "SP_NFE_PL009_V4";
  nfe.procNFe.chNFe = "35240511222333000181550010000012341123456789";
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 2);
  nfe.procNFe.nProt = "135240001234567";
  // Copied from the signature, so DigestValue has to be assigned first.
  nfe.procNFe.digVal = nfe.signature.DigestValue;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.xMotivo = "Autorizado o uso da NF-e";
  return nfe;
}

// Takes a non-const model because TNFeW is built on one, and returns the text by value since the
// writer ends with this function.
std::string Escrever(TNFe& nfe) {
  TNFeW w(nfe);
  w.GerarXml();
  return w.Gerador.ArquivoFormatoXML;
}

// Reading a stored document into a fresh model, as the document list loads it. The target is
// 10,000 documents of 4 items per second on one core, and a 990-item document in under 50 ms.
void BM_LerNFe(benchmark::State& state) {
  TNFe origem = Documento(static_cast<int>(state.range(0)));
  const std::string xml = Escrever(origem);
  for (auto _ : state) {
    // A new model for each pass keeps items of the previous read out of this one; creating and
    // destroying it is part of the time.
    TNFe nfe;
    SetXMLString(nfe, xml);
    benchmark::DoNotOptimize(nfe.Det.Count());
  }
  // One item is one document, so the reported rate compares directly with the target: 10,000 per
  // second is 100 microseconds per pass.
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * static_cast<long long>(xml.size()));
}
BENCHMARK(BM_LerNFe)->Arg(4)->Arg(990)->Unit(benchmark::kMicrosecond);

// Write, read back and write again.
void BM_EscreverLerEscrever(benchmark::State& state) {
  const TNFe origem = Documento(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    // Escrever needs a model it may modify and origem is const, so each pass works on a copy, and
    // that copy is timed too.
    TNFe escrito = origem;
    const std::string xml = Escrever(escrito);
    TNFe lido;
    SetXMLString(lido, xml);
    benchmark::DoNotOptimize(Escrever(lido).size());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_EscreverLerEscrever)->Arg(4)->Arg(990)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace jox
