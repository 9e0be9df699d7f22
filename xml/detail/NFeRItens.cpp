/*
 * Reads the det items of an NF-e text into the item collection of the document. TrechoDosItens
 * finds the stretch that holds them, and LerItens walks it, giving the reader one det at a time as
 * its level 1 group. From there the functions go down by level: prod and imposto at 2, their
 * subgroups at 3, and details such as adi or CIDE at 4. The reader keeps the current group as
 * shared state, so a group's own fields are read before a subgroup is extracted. The layout
 * version and tpNF must already be in the document, as they steer what is read.
 */
#include "model/ValorCampo.h"
#include "xml/detail/NFeRLeitura.h"

namespace jox::detail {
namespace {

// The next det start tag at or after `de`: "<det" followed by a blank, as an issuer may put
// any whitespace before its nItem attribute.
std::size_t InicioDet(std::string_view texto, std::size_t de) {
  // "<det" also begins names such as detExport, so the character after it decides: 'E' is skipped
  // and a blank is accepted. A bare "<det>" without attributes is not taken as an item either.
  for (std::size_t p = texto.find("<det", de); p != npos; p = texto.find("<det", p + 4)) {
    if (p + 4 < texto.size()) {
      const char c = texto[p + 4];
      if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return p;
    }
  }
  return npos;
}

// Line breaks inside the items are dropped as CR LF pairs.
std::string SemCRLF(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  std::size_t i = 0;
  // Copies the text between one pair and the next: for "ab\r\ncd" it appends "ab" and moves i to
  // 4, and the line after the loop appends "cd". A CR or LF standing alone is kept.
  for (std::size_t p; (p = s.find("\r\n", i)) != npos; i = p + 2) out.append(s.substr(i, p - i));
  out.append(s.substr(i));
  return out;
}

void LerNVE(LeitorNFe& r, TProd& prod) {
  // Occurrences are counted from 1 and the loop ends at the first that is not found. The other
  // repeated groups in this file are read in the same way.
  for (int i = 1; r.Extrair(3, "NVE", i); ++i) prod.NVE.New().NVE = r.Texto("NVE");
}

// Each declaration is appended before its fields are read. The additions come last, because
// extracting an adi group moves the reader away from the fields of the DI.
void LerDI(LeitorNFe& r, TProd& prod) {
  for (int i = 1; r.Extrair(3, "DI", i); ++i) {
    TDICollectionItem& di = prod.DI.New();
    di.nDi = r.Texto("nDI");
    di.dDi = r.Data("dDI");
    di.xLocDesemb = r.Texto("xLocDesemb");
    di.UFDesemb = r.Texto("UFDesemb");
    di.dDesemb = r.Data("dDesemb");
    di.tpViaTransp = r.CodigoNumerico("tpViaTransp", kTipoViaTransp);
    di.vAFRMM = r.Dec("vAFRMM");
    di.tpIntermedio = r.CodigoNumerico("tpIntermedio", kTipoIntermedio);
    di.CNPJ = r.CNPJCPF();
    di.UFTerceiro = r.Texto("UFTerceiro");
    di.cExportador = r.Texto("cExportador");
    // One level below DI, so the count restarts at 1 and covers the additions of the current
    // declaration.
    for (int j = 1; r.Extrair(4, "adi", j); ++j) {
      TAdiCollectionItem& adi = di.adi.New();
      adi.nAdicao = r.Inteiro("nAdicao");
      // Tag and field differ here: the XML says nSeqAdic.
      adi.nSeqAdi = r.Inteiro("nSeqAdic");
      adi.cFabricante = r.Texto("cFabricante");
      adi.vDescDI = r.Dec("vDescDI");
      adi.nDraw = r.Texto("nDraw");
    }
  }
}

void LerDetExport(LeitorNFe& r, TProd& prod) {
  for (int i = 1; r.Extrair(3, "detExport", i); ++i) {
    TdetExportCollectionItem& exp = prod.detExport.New();
    exp.nDraw = r.Texto("nDraw");
    // The entry stays in the collection with just its nDraw when there is no exportInd; continue
    // goes on to the next detExport.
    if (!r.Extrair(4, "exportInd")) continue;
    exp.nRE = r.Texto("nRE");
    exp.chNFe = r.Texto("chNFe");
    exp.qExport = r.Dec("qExport");
  }
}

void LerRastro(LeitorNFe& r, TProd& prod) {
  for (int i = 1; r.Extrair(3, "rastro", i); ++i) {
    TRastroCollectionItem& rastro = prod.rastro.New();
    rastro.nLote = r.Texto("nLote");
    rastro.qLote = r.Dec("qLote");
    rastro.dFab = r.Data("dFab");
    rastro.dVal = r.Data("dVal");
    rastro.cAgreg = r.Texto("cAgreg");
  }
}

// A single group, not a list, so it fills the record in place. Some tags differ from the fields in
// case (tpOp and tpOP, cilin and Cilin). XML names are case sensitive, so the literals must not be
// adapted to the field names.
void LerVeicProd(LeitorNFe& r, TveicProd& v) {
  v.tpOP = r.Codigo("tpOp", kTipoOperacao);
  v.chassi = r.Texto("chassi");
  v.cCor = r.Texto("cCor");
  v.xCor = r.Texto("xCor");
  v.pot = r.Texto("pot");
  v.Cilin = r.Texto("cilin");
  v.pesoL = r.Texto("pesoL");
  v.pesoB = r.Texto("pesoB");
  v.nSerie = r.Texto("nSerie");
  v.tpComb = r.Texto("tpComb");
  v.nMotor = r.Texto("nMotor");
  v.CMT = r.Texto("CMT");
  v.dist = r.Texto("dist");
  v.anoMod = r.Inteiro("anoMod");
  v.anoFab = r.Inteiro("anoFab");
  v.tpPint = r.Texto("tpPint");
  v.tpVeic = r.Inteiro("tpVeic");
  v.espVeic = r.Inteiro("espVeic");
  v.VIN = r.Texto("VIN");
  v.condVeic = r.Codigo("condVeic", kCondicaoVeiculo);
  v.cMod = r.Texto("cMod");
  v.cCorDENATRAN = r.Texto("cCorDENATRAN");
  v.lota = r.Inteiro("lota");
  v.tpRest = r.Inteiro("tpRest");
}

// The ANVISA code and the batch fields are both read without looking at the layout version, so
// documents of different layouts go through the same code.
void LerMed(LeitorNFe& r, TProd& prod) {
  for (int i = 1; r.Extrair(3, "med", i); ++i) {
    TmedCollectionItem& med = prod.med.New();
    med.cProdANVISA = r.Texto("cProdANVISA");
    med.xMotivoIsencao = r.Texto("xMotivoIsencao");
    med.nLote = r.Texto("nLote");
    med.qLote = r.Dec("qLote");
    med.dFab = r.Data("dFab");
    med.dVal = r.Data("dVal");
    med.vPMC = r.Dec("vPMC");
  }
}

void LerArma(LeitorNFe& r, TProd& prod) {
  for (int i = 1; r.Extrair(3, "arma", i); ++i) {
    TarmaCollectionItem& arma = prod.arma.New();
    arma.tpArma = r.Codigo("tpArma", kTipoArma);
    arma.nSerie = r.Texto("nSerie");
    arma.nCano = r.Texto("nCano");
    arma.descr = r.Texto("descr");
  }
}

// Fields directly under comb come first; after that, each subgroup is read only if it is present.
void LerComb(LeitorNFe& r, TComb& comb) {
  comb.cProdANP = r.Inteiro("cProdANP");
  comb.pMixGN = r.Dec("pMixGN");
  comb.descANP = r.Texto("descANP");
  comb.pGLP = r.Dec("pGLP");
  comb.pGNn = r.Dec("pGNn");
  comb.pGNi = r.Dec("pGNi");
  comb.vPart = r.Dec("vPart");
  comb.CODIF = r.Bruto("CODIF");
  comb.qTemp = r.Dec("qTemp");
  // The layout moved UFCons out of ICMSCons; whichever comes first serves both.
  comb.UFcons = r.Texto("UFCons");
  comb.ICMSCons.UFcons = comb.UFcons;
  // The quantity tags have the same names as those of PIS and COFINS; extracting CIDE first limits
  // the search to this group.
  if (r.Extrair(4, "CIDE")) {
    comb.CIDE.qBCProd = r.Dec("qBCProd");
    comb.CIDE.vAliqProd = r.Dec("vAliqProd");
    comb.CIDE.vCIDE = r.Dec("vCIDE");
  }
  if (r.Extrair(4, "encerrante")) {
    comb.encerrante.nBico = r.Inteiro("nBico");
    comb.encerrante.nBomba = r.Inteiro("nBomba");
    comb.encerrante.nTanque = r.Inteiro("nTanque");
    comb.encerrante.vEncIni = r.Dec("vEncIni");
    comb.encerrante.vEncFin = r.Dec("vEncFin");
  }
  if (r.Extrair(4, "ICMSComb")) {
    comb.ICMS.vBCICMS = r.Dec("vBCICMS");
    comb.ICMS.vICMS = r.Dec("vICMS");
    comb.ICMS.vBCICMSST = r.Dec("vBCICMSST");
    comb.ICMS.vICMSST = r.Dec("vICMSST");
  }
  if (r.Extrair(4, "ICMSInter")) {
    comb.ICMSInter.vBCICMSSTDest = r.Dec("vBCICMSSTDest");
    comb.ICMSInter.vICMSSTDest = r.Dec("vICMSSTDest");
  }
  if (r.Extrair(4, "ICMSCons")) {
    comb.ICMSCons.vBCICMSSTCons = r.Dec("vBCICMSSTCons");
    comb.ICMSCons.vICMSSTCons = r.Dec("vICMSSTCons");
    // Replaces the value copied above with the one found inside ICMSCons itself, while comb.UFcons
    // keeps the first UFCons of the whole group.
    comb.ICMSCons.UFcons = r.Texto("UFCons");
  }
}

void LerProd(LeitorNFe& r, int versao, TProd& prod) {
  prod.cProd = r.Texto("cProd");
  prod.cEAN = r.Texto("cEAN");
  prod.xProd = r.Texto("xProd");
  prod.NCM = r.Texto("NCM");
  prod.CEST = r.Texto("CEST");
  // The version is counted in hundredths, so 400 stands for layout 4.00. For an older document
  // such as 310 these three fields are left untouched.
  if (versao >= 400) {
    prod.indEscala = r.Codigo("indEscala", kIndEscala);
    prod.CNPJFab = r.Texto("CNPJFab");
    prod.cBenef = r.Texto("cBenef");
  }
  prod.EXTIPI = r.Texto("EXTIPI");
  prod.CFOP = r.Bruto("CFOP");
  prod.uCom = r.Texto("uCom");
  prod.qCom = r.Dec("qCom");
  // Unit prices, here and in vUnTrib, are read with Real, unlike the quantities and totals around
  // them, which are read with Dec.
  prod.vUnCom = r.Real("vUnCom");
  prod.vProd = r.Dec("vProd");
  prod.cEANTrib = r.Texto("cEANTrib");
  prod.uTrib = r.Texto("uTrib");
  prod.qTrib = r.Dec("qTrib");
  prod.vUnTrib = r.Real("vUnTrib");
  prod.vFrete = r.Dec("vFrete");
  prod.vSeg = r.Dec("vSeg");
  prod.vDesc = r.Dec("vDesc");
  prod.vOutro = r.Dec("vOutro");
  // Read as a decimal and looked up by its plain text, so that an absent tag is the code "0".
  const Decimal4 indTot = r.Dec("indTot");
  // Raw() counts in units of 1/kUnit. A remainder of 0 means a whole number, so 1 is looked up as
  // "1" without decimals; a value with a fraction is looked up with its fraction.
  prod.IndTot = FindValueByCode(indTot.Raw() % Decimal4::kUnit == 0
                                    ? std::to_string(indTot.Raw() / Decimal4::kUnit)
                                    : indTot.ToString(),
                                kIndicadorTotal);
  prod.xPed = r.Texto("xPed");
  prod.nItemPed = r.Texto("nItemPed");
  prod.nRECOPI = r.Texto("nRECOPI");
  prod.nFCI = r.Texto("nFCI");

  // From here on the subgroups are extracted, which changes the current group. A new field
  // directly under prod belongs above this point.
  LerNVE(r, prod);
  LerDI(r, prod);
  LerDetExport(r, prod);
  LerRastro(r, prod);
  if (r.Extrair(3, "veicProd")) LerVeicProd(r, prod.veicProd);
  LerMed(r, prod);
  LerArma(r, prod);
  if (r.Extrair(3, "comb")) LerComb(r, prod.comb);
}

// Every field is the first of its name in the whole ICMS group, whichever situation group
// it holds.
void LerICMS(LeitorNFe& r, TICMS& icms) {
  icms.orig = r.Codigo("orig", kOrigemMercadoria);
  // Not final: the code at the end of this function may replace it according to the enclosing
  // situation group.
  icms.CST = r.Codigo("CST", kCodigoCSTIcms);
  icms.CSOSN = r.CodigoNumerico("CSOSN", kCodigoCSOSNIcms);
  icms.modBC = r.Codigo("modBC", kDeterminacaoBaseIcms);
  icms.pRedBC = r.Dec("pRedBC");
  icms.vBC = r.Dec("vBC");
  icms.pICMS = r.Dec("pICMS");
  icms.vICMSOp = r.Dec("vICMSOp");
  icms.pDif = r.Dec("pDif");
  icms.vICMSDif = r.Dec("vICMSDif");
  icms.vICMS = r.Dec("vICMS");
  icms.vBCFCP = r.Dec("vBCFCP");
  icms.pFCP = r.Dec("pFCP");
  icms.vFCP = r.Dec("vFCP");
  icms.modBCST = r.Codigo("modBCST", kDeterminacaoBaseIcmsST);
  icms.pMVAST = r.Dec("pMVAST");
  icms.pRedBCST = r.Dec("pRedBCST");
  icms.vBCST = r.Dec("vBCST");
  icms.pICMSST = r.Dec("pICMSST");
  icms.vICMSST = r.Dec("vICMSST");
  icms.vBCFCPST = r.Dec("vBCFCPST");
  icms.pFCPST = r.Dec("pFCPST");
  icms.vFCPST = r.Dec("vFCPST");
  icms.UFST = r.Texto("UFST");
  icms.pBCOp = r.Dec("pBCOp");
  icms.vBCSTRet = r.Dec("vBCSTRet");
  icms.vICMSSTRet = r.Dec("vICMSSTRet");
  icms.vICMSDeson = r.Dec("vICMSDeson");
  icms.vBCFCPSTRet = r.Dec("vBCFCPSTRet");
  icms.pFCPSTRet = r.Dec("pFCPSTRet");
  icms.vFCPSTRet = r.Dec("vFCPSTRet");
  icms.pST = r.Dec("pST");
  icms.motDesICMS = r.Codigo("motDesICMS", kMotivoDesoneracaoICMS);
  icms.pCredSN = r.Dec("pCredSN");
  icms.vCredICMSSN = r.Dec("vCredICMSSN");
  icms.vBCSTDest = r.Dec("vBCSTDest");
  icms.vICMSSTDest = r.Dec("vICMSSTDest");
  icms.pRedBCEfet = r.Dec("pRedBCEfet");
  icms.vBCEfet = r.Dec("vBCEfet");
  icms.pICMSEfet = r.Dec("pICMSEfet");
  icms.vICMSEfet = r.Dec("vICMSEfet");
  icms.vICMSSubstituto = r.Dec("vICMSSubstituto");

  // The sharing and repass groups carry the plain CST; the group itself tells them apart.
  auto contem = [&](std::string_view grupo) {
    const std::string_view g = r.Grupo();
    const std::string abre = "<" + std::string(grupo);
    for (std::size_t p = g.find(abre); p != npos; p = g.find(abre, p + 1)) {
      const std::size_t depois = p + abre.size();
      if (depois < g.size() && (g[depois] == '>' || g[depois] == ' ')) return true;
    }
    return false;
  };
  // Must run after CST has been read. Code 10 inside ICMSPart becomes cstPart10, while the same
  // code in a normal group stays cst10. Codes other than the listed ones are left as read.
  if (contem("ICMSPart")) {
    if (icms.CST == cst10) icms.CST = cstPart10;
    if (icms.CST == cst90) icms.CST = cstPart90;
  } else if (contem("ICMSST")) {
    if (icms.CST == cst41) icms.CST = cstRep41;
    if (icms.CST == cst60) icms.CST = cstRep60;
  }
}

// Takes the reader as const: the caller has already extracted the group, and this function reads
// fields without moving to another one.
void LerICMSUFDest(const LeitorNFe& r, TICMSUFDest& u) {
  u.vBCUFDest = r.Dec("vBCUFDest");
  u.vBCFCPUFDest = r.Dec("vBCFCPUFDest");
  u.pFCPUFDest = r.Dec("pFCPUFDest");
  u.pICMSUFDest = r.Dec("pICMSUFDest");
  u.pICMSInter = r.Dec("pICMSInter");
  u.pICMSInterPart = r.Dec("pICMSInterPart");
  u.vFCPUFDest = r.Dec("vFCPUFDest");
  u.vICMSUFDest = r.Dec("vICMSUFDest");
  u.vICMSUFRemet = r.Dec("vICMSUFRemet");
}

void LerIPI(LeitorNFe& r, TkdwTipoNFe tpNF, TIPI& ipi) {
  ipi.clEnq = r.Texto("clEnq");
  ipi.CNPJProd = r.Texto("CNPJProd");
  ipi.cSelo = r.Texto("cSelo");
  ipi.qSelo = r.Inteiro64("qSelo");
  ipi.cEnq = r.Texto("cEnq");
  // What a group without IPITrib and IPINT (no writer makes one) is left with.
  ipi.CST = tpNF == tnEntrada ? ipi53 : ipi03;
  // Either inner group replaces the CST set above. IPITrib also brings the values, whereas IPINT
  // has just the CST and, being read second, decides if both are found.
  if (r.Extrair(3, "IPITrib")) {
    ipi.CST = r.Codigo("CST", kCstIpi);
    ipi.vBC = r.Dec("vBC");
    ipi.qUnid = r.Dec("qUnid");
    ipi.vUnid = r.Dec("vUnid");
    ipi.pIPI = r.Dec("pIPI");
    ipi.vIPI = r.Dec("vIPI");
  }
  if (r.Extrair(3, "IPINT")) ipi.CST = r.Codigo("CST", kCstIpi);
}

// Reads cSitTrib of the older layouts along with the fields that came with 3.10, without testing
// the version.
void LerISSQN(const LeitorNFe& r, TISSQN& iss) {
  iss.vBC = r.Dec("vBC");
  iss.vAliq = r.Dec("vAliq");
  iss.vISSQN = r.Dec("vISSQN");
  iss.cMunFG = r.Inteiro("cMunFG");
  iss.cListServ = r.Texto("cListServ");
  iss.cSitTrib = r.Codigo("cSitTrib", kISSQNcSitTrib);
  iss.vDeducao = r.Dec("vDeducao");
  iss.vOutro = r.Dec("vOutro");
  iss.vDescIncond = r.Dec("vDescIncond");
  iss.vDescCond = r.Dec("vDescCond");
  iss.vISSRet = r.Dec("vISSRet");
  iss.indISS = r.Codigo("indISS", kIndISS);
  iss.cServico = r.Texto("cServico");
  iss.cMun = r.Inteiro("cMun");
  iss.cPais = r.Inteiro("cPais");
  iss.nProcesso = r.Texto("nProcesso");
  iss.indIncentivo = r.Codigo("indIncentivo", kIndIncentivo);
}

void LerImposto(LeitorNFe& r, const TNFe& nfe, TImposto& imp) {
  // Read before the first extraction, while imposto is still the current group.
  imp.vTotTrib = r.Dec("vTotTrib");
  if (r.Extrair(3, "ICMS")) LerICMS(r, imp.ICMS);
  if (r.Extrair(3, "ICMSUFDest")) LerICMSUFDest(r, imp.ICMSUFDest);
  if (r.Extrair(3, "IPI")) LerIPI(r, nfe.Ide.tpNF, imp.IPI);
  if (r.Extrair(3, "II")) {
    imp.II.vBc = r.Dec("vBC");
    imp.II.vDespAdu = r.Dec("vDespAdu");
    imp.II.vII = r.Dec("vII");
    imp.II.vIOF = r.Dec("vIOF");
  }
  // The inner group (PISAliq, PISQtde, PISNT or PISOutr) is not told apart here. The fields are
  // searched in the whole PIS group, and the CST is what records the situation. COFINS below works
  // the same way.
  if (r.Extrair(3, "PIS")) {
    imp.PIS.CST = r.Codigo("CST", kCstPis);
    imp.PIS.vBC = r.Dec("vBC");
    imp.PIS.pPIS = r.Dec("pPIS");
    imp.PIS.vPIS = r.Dec("vPIS");
    imp.PIS.qBCProd = r.Dec("qBCProd");
    imp.PIS.vAliqProd = r.Dec("vAliqProd");
  }
  // Substitution has no CST, so only the values are read.
  if (r.Extrair(3, "PISST")) {
    imp.PISST.vBc = r.Dec("vBC");
    imp.PISST.pPis = r.Dec("pPIS");
    imp.PISST.qBCProd = r.Dec("qBCProd");
    imp.PISST.vAliqProd = r.Dec("vAliqProd");
    imp.PISST.vPIS = r.Dec("vPIS");
  }
  if (r.Extrair(3, "COFINS")) {
    imp.COFINS.CST = r.Codigo("CST", kCstCofins);
    imp.COFINS.vBC = r.Dec("vBC");
    imp.COFINS.pCOFINS = r.Dec("pCOFINS");
    imp.COFINS.qBCProd = r.Dec("qBCProd");
    imp.COFINS.vAliqProd = r.Dec("vAliqProd");
    imp.COFINS.vCOFINS = r.Dec("vCOFINS");
  }
  if (r.Extrair(3, "COFINSST")) {
    imp.COFINSST.vBC = r.Dec("vBC");
    imp.COFINSST.pCOFINS = r.Dec("pCOFINS");
    imp.COFINSST.qBCProd = r.Dec("qBCProd");
    imp.COFINSST.vAliqProd = r.Dec("vAliqProd");
    imp.COFINSST.vCOFINS = r.Dec("vCOFINS");
  }
  if (r.Extrair(3, "ISSQN")) LerISSQN(r, imp.ISSQN);
}

void LerItem(LeitorNFe& r, const TNFe& nfe, TDetCollectionItem& det) {
  const int versao = nfe.infNFe.VersaoCentesimos();
  // Belongs to det itself, so it is read before prod is extracted, although it follows imposto in
  // the XML.
  det.infAdProd = r.Texto("infAdProd");
  if (r.Extrair(2, "prod")) LerProd(r, versao, det.Prod);
  if (r.Extrair(2, "imposto")) LerImposto(r, nfe, det.Imposto);
  if (r.Extrair(2, "impostoDevol")) {
    det.pDevol = r.Dec("pDevol");
    // This IPI sits inside impostoDevol, the level 2 group just extracted. Its value goes to the
    // item and leaves the normal IPI record alone.
    if (r.Extrair(3, "IPI")) det.vIPIDevol = r.Dec("vIPIDevol");
  }
}

// The items of [a, b) of the scope, each read from its own part of the text.
void LerItensDoTrecho(LeitorNFe& r, TNFe& nfe, std::size_t a, std::size_t b) {
  const std::string_view texto = r.Escopo();
  // The stretch is half open: a det that starts at b or later is not read. InicioDet itself
  // searches to the end of the text, so the limit has to be tested here.
  for (std::size_t inicio = InicioDet(texto, a); inicio != npos && inicio < b;) {
    std::size_t fecha = texto.find("</det>", inicio);
    // The closing tag has 6 characters. One that ends beyond b does not belong to this stretch and
    // is treated as not found.
    if (fecha != npos && fecha + 6 > b) fecha = npos;
    const std::size_t fim = fecha == npos ? b : fecha + 6;

    // The number must be an integer, but the item keeps its position as its number.
    std::string numero;
    AtributoDaTagInicial(texto.substr(inicio, fim - inicio), "nItem", numero);
    ValorCampo(numero).InteiroLido();

    TDetCollectionItem& det = nfe.Det.New();
    // New() has already added the item, so the count is its position starting at 1: the third det
    // gets number 3 even if its nItem says 7.
    det.Prod.nItem = nfe.Det.Count();
    // An item without a closing tag in the stretch stays in the collection with its number but
    // without data. Its end is then b, which also ends the loop.
    if (fecha != npos) {
      r.DefinirGrupo(1, inicio, fim);
      LerItem(r, nfe, det);
    }
    inicio = InicioDet(texto, fim);
  }
}

}  // namespace

// Gives the stretch from the first det up to "<total" as a half-open range. Both outputs are set
// even when the result is false and may then be npos, so use them only after true.
bool TrechoDosItens(std::string_view texto, std::size_t& inicio, std::size_t& fim) {
  inicio = InicioDet(texto, 0);
  fim = texto.find("<total");
  return inicio != npos && fim != npos && fim > inicio;
}

void LerItens(LeitorNFe& r, TNFe& nfe, std::size_t inicioTrecho, std::size_t fimTrecho) {
  // Item numbers come from the collection's count, so it must be empty before reading; otherwise a
  // second read would append and continue the numbering.
  nfe.Det.Clear();
  const std::string_view texto = r.Escopo();
  // Expects positions accepted by TrechoDosItens. A start beyond the end of the scope makes substr
  // throw, and an end before the start wraps around to a huge length.
  const std::string_view trecho = texto.substr(inicioTrecho, fimTrecho - inicioTrecho);
  if (trecho.find("\r\n") == npos) {
    LerItensDoTrecho(r, nfe, inicioTrecho, fimTrecho);
    return;
  }
  // Line breaks inside the items are dropped as CR LF pairs: the items are read from a copy
  // of their stretch without them.
  const std::string semQuebras = SemCRLF(trecho);
  LeitorNFe semQuebrasLeitor(r.l);
  // The copy becomes the scope of a second reader, so positions count from 0 again and the limits
  // of the original stretch no longer apply. The copy is a local of this function and lives until
  // all items have been read.
  semQuebrasLeitor.DefinirEscopo(semQuebras);
  LerItensDoTrecho(semQuebrasLeitor, nfe, 0, semQuebras.size());
}

}  // namespace jox::detail
