/*
 * Gives tests two complete base documents, one of model 55 and one of model 65, that come out the
 * same on every run. Both start from one shared filling of issuer, item, taxes, totals, payment
 * and signature, and each then adds what its model needs. Every call returns a fresh object, so a
 * test may change its copy freely.
 */
#include "tests/factory/NFeFactory.h"

#include "model/DateTime.h"
#include "platform/Hash.h"

namespace jox::test {
namespace {

// Bytes that look random but are the same on every run.
std::string Bytes(std::string_view semente, std::size_t n) {
  // Each block is the hash of the one before, and the surplus of the last is cut off: 20 bytes
  // take the start of a single block. The seed itself never enters the output, and a shorter
  // request with the same seed is a prefix of a longer one.
  std::string out;
  std::string bloco(semente);
  while (out.size() < n) {
    bloco = Sha512(bloco);
    out += bloco;
  }
  out.resize(n);
  return out;
}

void PreencherComum(TNFe& nfe) {
  // The model, number, print layout and buyer indicators are left to the callers, which must set
  // them.
  nfe.infNFe.SetVersao(4.00);

  TIde& ide = nfe.Ide;
  ide.cUF = 35;
  ide.cNF = 12345678;
  ide.natOp = "VENDA DE MERCADORIA";
  ide.serie = 1;
  ide.dEmi = EncodeDateTime(2024, 5, 10, 10, 30, 0);
  ide.tpNF = tnSaida;
  ide.idDest = doInterna;
  ide.cMunFG = 3550308;
  ide.tpEmis = teNormal;
  ide.tpAmb = taHomologacao;
  ide.finNFe = fnNormal;
  ide.procEmi = peAplicativoContribuinte;
  ide.verProc = "joxPlau 1.0";

  TEmit& emit = nfe.Emit;
  // Punctuated here, as are the IE and phone below, while the model 55 recipient has digits alone,
  // so that document carries both forms.
  emit.CNPJCPF = "11.222.333/0001-81";
  emit.xNome = "JOX COMERCIO DE ROUPAS LTDA";
  emit.xFant = "JOX ROUPAS";
  emit.EnderEmit.xLgr = "RUA DAS FLORES";
  emit.EnderEmit.nro = "120";
  emit.EnderEmit.xBairro = "CENTRO";
  emit.EnderEmit.cMun = 3550308;
  emit.EnderEmit.xMun = "SAO PAULO";
  emit.EnderEmit.UF = "SP";
  // Held as a number, so the leading zero of CEP 01001-000 is lost.
  emit.EnderEmit.CEP = 1001000;
  emit.EnderEmit.fone = "(11) 3333-4444";
  emit.IE = "110.042.490.114";
  emit.CRT = crtRegimeNormal;

  // The only item; NFeBase55 reaches it again as Items(0) to add the IPI.
  TDetCollectionItem& det = nfe.Det.New();
  TProd& prod = det.Prod;
  prod.nItem = 1;
  prod.cProd = "CAM-001";
  prod.cEAN = "SEM GTIN";
  prod.xProd = "CAMISETA DE ALGODAO";
  prod.NCM = "61091000";
  prod.CFOP = "5102";
  prod.uCom = "UN";
  // 2 units at 10.00 give the 20.00 of vProd, which is also the base of the three taxes below.
  prod.qCom = Decimal4::Parse("2");
  prod.vUnCom = 10.0;
  prod.vProd = Decimal4::Parse("20.00");
  prod.cEANTrib = "SEM GTIN";
  prod.uTrib = "UN";
  prod.qTrib = Decimal4::Parse("2");
  prod.vUnTrib = 10.0;
  prod.IndTot = itSomaTotalNFe;

  TImposto& imp = det.Imposto;
  imp.ICMS.orig = oeNacional;
  imp.ICMS.CST = cst00;
  imp.ICMS.modBC = dbiValorOperacao;
  imp.ICMS.vBC = Decimal4::Parse("20.00");
  // 18% of 20.00 is 3.60; likewise 1.65% gives the PIS of 0.33 and 7.60% the COFINS of 1.52.
  imp.ICMS.pICMS = Decimal4::Parse("18.00");
  imp.ICMS.vICMS = Decimal4::Parse("3.60");
  imp.PIS.CST = pis01;
  imp.PIS.vBC = Decimal4::Parse("20.00");
  imp.PIS.pPIS = Decimal4::Parse("1.65");
  imp.PIS.vPIS = Decimal4::Parse("0.33");
  imp.COFINS.CST = cof01;
  imp.COFINS.vBC = Decimal4::Parse("20.00");
  imp.COFINS.pCOFINS = Decimal4::Parse("7.60");
  imp.COFINS.vCOFINS = Decimal4::Parse("1.52");

  // With one item the totals repeat its values. The taxes are not added on top, so vNF equals
  // vProd; a test that changes the item must change these and the payment too.
  TICMSTot& tot = nfe.Total.ICMSTot;
  tot.vBC = Decimal4::Parse("20.00");
  tot.vICMS = Decimal4::Parse("3.60");
  tot.vProd = Decimal4::Parse("20.00");
  tot.vPIS = Decimal4::Parse("0.33");
  tot.vCOFINS = Decimal4::Parse("1.52");
  tot.vNF = Decimal4::Parse("20.00");

  nfe.Transp.modFrete = mfSemFrete;

  TpagCollectionItem& pag = nfe.pag.New();
  pag.tPag = fpDinheiro;
  pag.vPag = Decimal4::Parse("20.00");

  nfe.infRespTec.CNPJ = "12345678000195";
  nfe.infRespTec.xContato = "SUPORTE JOX";
  nfe.infRespTec.email = "suporte@jox.com.br";
  nfe.infRespTec.fone = "1133334444";

  // SHA-1 digest (20 bytes), RSA-2048 value (256 bytes) and a certificate-sized blob.
  nfe.signature.DigestValue = Base64Encode(Bytes("digest", 20));
  // Filler of a fixed length, not computed from the document, so changing a field leaves it as it
  // is.
  nfe.signature.SignatureValue = Base64Encode(Bytes("assinatura", 256));
  nfe.signature.X509Certificate = Base64Encode(Bytes("certificado", 1200));
}

}  // namespace

TNFe NFeBase55() {
  TNFe nfe;
  PreencherComum(nfe);
  nfe.Ide.modelo = 55;
  nfe.Ide.nNF = 1234;
  nfe.Ide.tpImp = tiRetrato;
  nfe.Ide.indFinal = cfNao;
  nfe.Ide.indPres = pcPresencial;

  TDest& dest = nfe.Dest;
  dest.CNPJCPF = "45997418000153";
  dest.xNome = "LOJA DESTINO LTDA";
  dest.EnderDest.xLgr = "AVENIDA PAULISTA";
  dest.EnderDest.nro = "1000";
  dest.EnderDest.xCpl = "SALA 12";
  dest.EnderDest.xBairro = "BELA VISTA";
  dest.EnderDest.cMun = 3550308;
  dest.EnderDest.xMun = "SAO PAULO";
  dest.EnderDest.UF = "SP";
  dest.EnderDest.CEP = 1310100;
  dest.indIEDest = inContribuinte;
  dest.IE = "110042490114";
  dest.Email = "compras@destino.com.br";

  // IPI of a non-taxed item (model 55 only).
  nfe.Det.Items(0).Imposto.IPI.cEnq = "999";
  nfe.Det.Items(0).Imposto.IPI.CST = ipi53;
  return nfe;
}

TNFe NFeBase65() {
  TNFe nfe;
  PreencherComum(nfe);
  nfe.Ide.modelo = 65;
  // The QR code below is built from a constant key, so changing this number later does not change
  // the QR code.
  nfe.Ide.nNF = 1235;
  nfe.Ide.tpImp = tiNFCe;
  nfe.Ide.indFinal = cfConsumidorFinal;
  nfe.Ide.indPres = pcPresencial;

  // QR code of version 2, online emission: key|version|environment|CSC id|SHA-1 hex.
  nfe.infNFeSupl.qrCode = std::string("https://www.homologacao.nfce.fazenda.sp.gov.br/qrcode?p=") +
                          kChaveBase65 + "|2|2|1|" + ToHex(Bytes("qrcode", 20), true);
  nfe.infNFeSupl.urlChave = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  return nfe;
}

}  // namespace jox::test
