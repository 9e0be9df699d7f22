#include "xml/TNFeR.h"

#include "model/EZeltNFeException.h"
#include "model/TextUtils.h"
#include "xml/ConferenciaNFe.h"
#include "xml/detail/NFeRLeitura.h"

namespace jox {
namespace {

using detail::AtributoDaTagInicial;
using detail::DecodificarTexto;
using detail::InteiroDoCampo;
using detail::LeitorNFe;
using detail::LerItens;
using detail::TrechoDosItens;

void LerNFref(const LeitorNFe& r, TNFrefCollectionItem& ref) {
  ref.refNFe = r.Bruto("refNFe");
  if (!Trim(r.Bruto("refNF")).empty()) {
    ref.RefNF.cUF = r.Inteiro("cUF");
    ref.RefNF.AAMM = r.Bruto("AAMM");
    ref.RefNF.CNPJ = r.Bruto("CNPJ");
    ref.RefNF.modelo = r.Inteiro("mod");
    ref.RefNF.serie = r.Inteiro("serie");
    ref.RefNF.nNF = r.Inteiro("nNF");
  }
  if (!Trim(r.Bruto("refNFP")).empty()) {
    ref.RefNFP.cUF = r.Inteiro("cUF");
    ref.RefNFP.AAMM = r.Bruto("AAMM");
    ref.RefNFP.CNPJCPF = r.CNPJCPF();
    ref.RefNFP.IE = r.Bruto("IE");
    ref.RefNFP.modelo = std::to_string(r.Inteiro("mod"));
    ref.RefNFP.serie = r.Inteiro("serie");
    ref.RefNFP.nNF = r.Inteiro("nNF");
  }
  ref.refCTe = r.Bruto("refCTe");
  ref.RefECF.modelo = r.Codigo("mod", kECFModRef);
  ref.RefECF.nECF = r.Texto("nECF");
  ref.RefECF.nCOO = r.Texto("nCOO");
}

void LerIde(LeitorNFe& r, TNFe& nfe) {
  if (!r.Extrair(1, "ide")) return;
  const int versao = nfe.infNFe.VersaoCentesimos();
  TIde& ide = nfe.Ide;
  ide.cUF = r.Inteiro("cUF");
  // 0 would make the key builder draw a random code; -2 keeps 00000000.
  ide.cNF = r.Inteiro("cNF");
  if (ide.cNF == 0) ide.cNF = -2;
  ide.natOp = r.Texto("natOp");
  ide.indPag = r.Codigo("indPag", kIndicadorPagamento);
  r.CodigoEstrito("mod", kModeloDF);
  ide.modelo = r.Inteiro("mod");
  ide.serie = r.Inteiro("serie");
  ide.nNF = r.Inteiro("nNF");
  if (versao < 300) {
    ide.dEmi = r.Data("dEmi");
    ide.dSaiEnt = r.Data("dSaiEnt");
    ide.hSaiEnt = r.Hora("hSaiEnt");
  } else {
    ide.dEmi = r.DataHora("dhEmi");
    ide.dSaiEnt = r.DataHora("dhSaiEnt");
  }
  ide.tpNF = r.CodigoEstrito("tpNF", kTipoNFe);
  if (versao >= 300) ide.idDest = r.Codigo("idDest", kDestinoOperacao);
  ide.cMunFG = r.Inteiro("cMunFG");
  ide.tpImp = r.Codigo("tpImp", kTipoImpressao);
  ide.tpEmis = r.CodigoEstrito("tpEmis", kTipoEmissao);
  ide.cDV = r.Inteiro("cDV");
  ide.tpAmb = r.CodigoEstrito("tpAmb", kTipoAmbiente);
  ide.finNFe = r.CodigoEstrito("finNFe", kFinalidadeNFe);
  if (versao >= 300) {
    ide.indFinal = r.Codigo("indFinal", kConsumidorFinal);
    ide.indPres = r.Codigo("indPres", kPresencaComprador);
  }
  ide.procEmi = r.Codigo("procEmi", kProcessoEmissao);
  ide.verProc = r.Texto("verProc");
  ide.dhCont = r.DataHora("dhCont");
  ide.xJust = r.Texto("xJust");

  ide.NFref.Clear();
  for (int i = 1; r.Extrair(2, "NFref", i); ++i) LerNFref(r, ide.NFref.New());
}

// enderEmit and enderDest: an address without country is in Brazil.
template <class Endereco>
void LerEndereco(const LeitorNFe& r, Endereco& e) {
  e.xLgr = r.Texto("xLgr");
  e.nro = r.Texto("nro");
  e.xCpl = r.Texto("xCpl");
  e.xBairro = r.Texto("xBairro");
  e.cMun = r.Inteiro("cMun");
  e.xMun = r.Texto("xMun");
  e.UF = r.Texto("UF");
  e.CEP = r.Inteiro("CEP");
  e.cPais = r.Inteiro("cPais");
  if (e.cPais == 0) e.cPais = 1058;
  e.xPais = r.Texto("xPais");
  if (e.xPais.empty()) e.xPais = "BRASIL";
  e.fone = r.Texto("fone");
}

void LerEmit(LeitorNFe& r, TEmit& emit) {
  if (!r.Extrair(1, "emit")) return;
  emit.CNPJCPF = r.CNPJCPF();
  emit.xNome = r.Texto("xNome");
  emit.xFant = r.Texto("xFant");
  emit.IE = r.Texto("IE");
  emit.IEST = r.Texto("IEST");
  emit.IM = r.Texto("IM");
  emit.CNAE = r.Texto("CNAE");
  emit.CRT = r.Codigo("CRT", kCRT);
  if (r.Extrair(2, "enderEmit")) LerEndereco(r, emit.EnderEmit);
}

void LerAvulsa(LeitorNFe& r, TAvulsa& a) {
  if (!r.Extrair(1, "avulsa")) return;
  a.CNPJ = r.Texto("CNPJ");
  a.xOrgao = r.Texto("xOrgao");
  a.matr = r.Texto("matr");
  a.xAgente = r.Texto("xAgente");
  a.fone = r.Texto("fone");
  a.UF = r.Texto("UF");
  a.nDAR = r.Texto("nDAR");
  a.dEmi = r.Data("dEmi");
  a.vDAR = r.Dec("vDAR");
  a.repEmi = r.Texto("repEmi");
  a.dPag = r.Data("dPag");
}

void LerDest(LeitorNFe& r, int versao, TDest& dest) {
  if (!r.Extrair(1, "dest")) {
    // An NFC-e to an unidentified consumer.
    dest.indIEDest = inNaoContribuinte;
    return;
  }
  dest.CNPJCPF = r.CNPJCPF();
  if (versao >= 300) dest.idEstrangeiro = r.Texto("idEstrangeiro");
  dest.xNome = r.Texto("xNome");
  if (versao >= 300) dest.indIEDest = r.Codigo("indIEDest", kIndIEDest);
  dest.IE = r.Texto("IE");
  dest.ISUF = r.Texto("ISUF");
  if (versao >= 300) dest.IM = r.Texto("IM");
  dest.Email = r.Texto("email");
  if (r.Extrair(2, "enderDest")) LerEndereco(r, dest.EnderDest);
}

// retirada and entrega: here the country has no default.
template <class Local>
void LerLocal(LeitorNFe& r, std::string_view tag, Local& local) {
  if (!r.Extrair(1, tag)) return;
  local.CNPJCPF = r.CNPJCPF();
  local.xNome = r.Texto("xNome");
  local.xLgr = r.Texto("xLgr");
  local.nro = r.Texto("nro");
  local.xCpl = r.Texto("xCpl");
  local.xBairro = r.Texto("xBairro");
  local.cMun = r.Inteiro("cMun");
  local.xMun = r.Texto("xMun");
  local.UF = r.Texto("UF");
  local.CEP = r.Inteiro("CEP");
  local.cPais = r.Inteiro("cPais");
  local.xPais = r.Texto("xPais");
  local.fone = r.Texto("fone");
  local.Email = r.Texto("email");
  local.IE = r.Texto("IE");
}

void LerAutXML(LeitorNFe& r, TautXMLCollection& lista) {
  lista.Clear();
  for (int i = 1; r.Extrair(1, "autXML", i); ++i) lista.New().CNPJCPF = r.CNPJCPF();
}

void LerTotal(LeitorNFe& r, int versao, TTotal& total) {
  if (!r.Extrair(1, "total")) return;
  if (r.Extrair(2, "ICMSTot")) {
    TICMSTot& t = total.ICMSTot;
    t.vBC = r.Dec("vBC");
    t.vICMS = r.Dec("vICMS");
    t.vICMSDeson = r.Dec("vICMSDeson");
    t.vFCPUFDest = r.Dec("vFCPUFDest");
    t.vICMSUFDest = r.Dec("vICMSUFDest");
    t.vICMSUFRemet = r.Dec("vICMSUFRemet");
    t.vFCP = r.Dec("vFCP");
    t.vBCST = r.Dec("vBCST");
    t.vST = r.Dec("vST");
    t.vFCPST = r.Dec("vFCPST");
    t.vFCPSTRet = r.Dec("vFCPSTRet");
    t.vProd = r.Dec("vProd");
    t.vFrete = r.Dec("vFrete");
    t.vSeg = r.Dec("vSeg");
    t.vDesc = r.Dec("vDesc");
    t.vII = r.Dec("vII");
    t.vIPI = r.Dec("vIPI");
    t.vIPIDevol = r.Dec("vIPIDevol");
    t.vPIS = r.Dec("vPIS");
    t.vCOFINS = r.Dec("vCOFINS");
    t.vOutro = r.Dec("vOutro");
    t.vNF = r.Dec("vNF");
    t.vTotTrib = r.Dec("vTotTrib");
  }
  if (r.Extrair(2, "ISSQNtot")) {
    TISSQNtot& t = total.ISSQNtot;
    t.vServ = r.Dec("vServ");
    t.vBC = r.Dec("vBC");
    t.vISS = r.Dec("vISS");
    t.vPIS = r.Dec("vPIS");
    t.vCOFINS = r.Dec("vCOFINS");
    if (versao >= 300) {
      t.dCompet = r.Data("dCompet");
      t.vDeducao = r.Dec("vDeducao");
      t.vOutro = r.Dec("vOutro");
      t.vDescIncond = r.Dec("vDescIncond");
      t.vDescCond = r.Dec("vDescCond");
      t.vISSRet = r.Dec("vISSRet");
      t.cRegTrib = r.Codigo("cRegTrib", kRegTribISSQN);
    }
  }
  if (r.Extrair(2, "retTrib")) {
    TretTrib& t = total.retTrib;
    t.vRetPIS = r.Dec("vRetPIS");
    t.vRetCOFINS = r.Dec("vRetCOFINS");
    t.vRetCSLL = r.Dec("vRetCSLL");
    t.vBCIRRF = r.Dec("vBCIRRF");
    t.vIRRF = r.Dec("vIRRF");
    t.vBCRetPrev = r.Dec("vBCRetPrev");
    t.vRetPrev = r.Dec("vRetPrev");
  }
}

template <class Veiculo>
void LerVeiculo(const LeitorNFe& r, Veiculo& v) {
  v.placa = r.Texto("placa");
  v.UF = r.Texto("UF");
  v.RNTC = r.Texto("RNTC");
}

void LerTransp(LeitorNFe& r, TTransp& transp) {
  if (!r.Extrair(1, "transp")) return;
  transp.modFrete = r.Codigo("modFrete", kModalidadeFrete);
  transp.vagao = r.Texto("vagao");
  transp.balsa = r.Texto("balsa");
  if (r.Extrair(2, "transporta")) {
    TTransporta& t = transp.Transporta;
    t.CNPJCPF = r.CNPJCPF();
    t.xNome = r.Texto("xNome");
    t.IE = r.Texto("IE");
    t.xEnder = r.Texto("xEnder");
    t.xMun = r.Texto("xMun");
    t.UF = r.Texto("UF");
  }
  if (r.Extrair(2, "retTransp")) {
    TretTransp& ret = transp.retTransp;
    ret.vServ = r.Dec("vServ");
    ret.vBCRet = r.Dec("vBCRet");
    ret.pICMSRet = r.Dec("pICMSRet");
    ret.vICMSRet = r.Dec("vICMSRet");
    ret.CFOP = r.Bruto("CFOP");
    ret.cMunFG = InteiroDoCampo("cMunFG", r.Texto("cMunFG"));
  }
  if (r.Extrair(2, "veicTransp")) LerVeiculo(r, transp.veicTransp);
  transp.Reboque.Clear();
  for (int i = 1; r.Extrair(2, "reboque", i); ++i) LerVeiculo(r, transp.Reboque.New());
  transp.Vol.Clear();
  for (int i = 1; r.Extrair(2, "vol", i); ++i) {
    TVolCollectionItem& vol = transp.Vol.New();
    vol.qVol = r.Inteiro64("qVol");
    vol.esp = r.Texto("esp");
    vol.marca = r.Texto("marca");
    vol.nVol = r.Texto("nVol");
    vol.pesoL = r.Dec("pesoL");
    vol.pesoB = r.Dec("pesoB");
    for (int j = 1; r.Extrair(3, "lacres", j); ++j) vol.Lacres.New().nLacre = r.Texto("nLacre");
  }
}

void LerCobr(LeitorNFe& r, TCobr& cobr) {
  if (!r.Extrair(1, "cobr")) return;
  if (r.Extrair(1, "fat")) {
    cobr.Fat.nFat = r.Texto("nFat");
    cobr.Fat.vOrig = r.Dec("vOrig");
    cobr.Fat.vDesc = r.Dec("vDesc");
    cobr.Fat.vLiq = r.Dec("vLiq");
  }
  cobr.Dup.Clear();
  for (int i = 1; r.Extrair(1, "dup", i); ++i) {
    TDupCollectionItem& dup = cobr.Dup.New();
    dup.nDup = r.Texto("nDup");
    dup.dVenc = r.Data("dVenc");
    dup.vDup = r.Dec("vDup");
  }
}

void LerPagamento(LeitorNFe& r, TpagCollectionItem& pag) {
  pag.indPag = r.Codigo("indPag", kIndicadorPagamento);
  // A form outside the table must not turn into cash: a sale paid by PIX declared as money.
  pag.tPag = r.CodigoEstrito("tPag", kFormaPagamento);
  pag.vPag = r.Dec("vPag");
  if (!r.Extrair(2, "card")) return;
  pag.tpIntegra = r.Codigo("tpIntegra", kTpIntegra);
  pag.CNPJ = r.Texto("CNPJ");
  pag.tBand = r.Codigo("tBand", kBandeiraCartao);
  pag.cAut = r.Texto("cAut");
}

// Layout 3.10 repeats pag per payment; 4.00 holds detPag items and the change in one pag.
void LerPag(LeitorNFe& r, int versao, TpagCollection& pag) {
  pag.Clear();
  if (versao < 400) {
    for (int i = 1; r.Extrair(1, "pag", i); ++i) LerPagamento(r, pag.New());
    return;
  }
  if (r.Extrair(1, "pag")) pag.vTroco = r.Dec("vTroco");
  for (int i = 1; r.Extrair(1, "detPag", i); ++i) LerPagamento(r, pag.New());
}

// The xCampo attribute of an observation, decoded like any text.
std::string XCampo(const LeitorNFe& r) {
  std::string bruto;
  AtributoDaTagInicial(r.Grupo(), "xCampo", bruto);
  return DecodificarTexto(bruto);
}

void LerInfAdic(LeitorNFe& r, TInfAdic& inf) {
  if (!r.Extrair(1, "infAdic")) return;
  inf.infAdFisco = r.Texto("infAdFisco");
  inf.infCpl = r.Texto("infCpl");
  inf.obsCont.Clear();
  for (int i = 1; r.Extrair(2, "obsCont", i); ++i) {
    TobsContCollectionItem& obs = inf.obsCont.New();
    obs.xCampo = XCampo(r);
    obs.xTexto = r.Texto("xTexto");
  }
  inf.obsFisco.Clear();
  for (int i = 1; r.Extrair(2, "obsFisco", i); ++i) {
    TobsFiscoCollectionItem& obs = inf.obsFisco.New();
    obs.xCampo = XCampo(r);
    obs.xTexto = r.Texto("xTexto");
  }
  inf.procRef.Clear();
  for (int i = 1; r.Extrair(2, "procRef", i); ++i) {
    TprocRefCollectionItem& ref = inf.procRef.New();
    ref.nProc = r.Texto("nProc");
    ref.indProc = r.Codigo("indProc", kIndicadorProcesso);
  }
}

void LerExporta(LeitorNFe& r, TExporta& e) {
  if (!r.Extrair(1, "exporta")) return;
  e.UFembarq = r.Texto("UFEmbarq");
  e.xLocEmbarq = r.Texto("xLocEmbarq");
  e.UFSaidaPais = r.Texto("UFSaidaPais");
  e.xLocExporta = r.Texto("xLocExporta");
  e.xLocDespacho = r.Texto("xLocDespacho");
}

void LerCompra(LeitorNFe& r, TCompra& c) {
  if (!r.Extrair(1, "compra")) return;
  c.xNEmp = r.Texto("xNEmp");
  c.xPed = r.Texto("xPed");
  c.xCont = r.Texto("xCont");
}

void LerCana(LeitorNFe& r, TCana& cana) {
  if (!r.Extrair(1, "cana")) return;
  cana.safra = r.Texto("safra");
  cana.ref = r.Texto("ref");
  cana.qTotMes = r.Real("qTotMes");
  cana.qTotAnt = r.Real("qTotAnt");
  cana.qTotGer = r.Real("qTotGer");
  cana.vFor = r.Dec("vFor");
  cana.vTotDed = r.Dec("vTotDed");
  cana.vLiqFor = r.Dec("vLiqFor");
  cana.fordia.Clear();
  for (int i = 1; r.Extrair(2, "forDia", i); ++i) {
    TForDiaCollectionItem& dia = cana.fordia.New();
    std::string texto;
    AtributoDaTagInicial(r.Grupo(), "dia", texto);
    dia.dia = InteiroDoCampo("dia", DecodificarTexto(texto));
    dia.qtde = r.Dec10("qtde");
  }
  cana.deduc.Clear();
  for (int i = 1; r.Extrair(2, "deduc", i); ++i) {
    TDeducCollectionItem& deduc = cana.deduc.New();
    deduc.xDed = r.Texto("xDed");
    deduc.vDed = r.Dec("vDed");
  }
}

void LerInfRespTec(LeitorNFe& r, TinfRespTec& resp) {
  if (!r.Extrair(1, "infRespTec")) return;
  resp.CNPJ = r.Texto("CNPJ");
  resp.xContato = r.Texto("xContato");
  resp.email = r.Texto("email");
  resp.fone = r.Texto("fone");
  resp.idCSRT = r.Inteiro("idCSRT");
  resp.hashCSRT = r.Texto("hashCSRT");
}

void LerAssinatura(LeitorNFe& r, TSignature& s) {
  r.GrupoInteiro();
  s.URI = r.l.rAtributo("Reference URI=");
  s.DigestValue = r.Texto("DigestValue");
  s.SignatureValue = r.Texto("SignatureValue");
  s.X509Certificate = r.Texto("X509Certificate");
}

void LerInfNFeSupl(LeitorNFe& r, TinfNFeSupl& supl) {
  if (!r.Extrair(1, "infNFeSupl")) return;
  // The model holds the bare QR text, without its CDATA section.
  std::string qrCode = r.Texto("qrCode");
  if (std::size_t p = qrCode.find("<![CDATA["); p != std::string::npos) qrCode.erase(p, 9);
  if (std::size_t p = qrCode.find("]]>"); p != std::string::npos) qrCode.erase(p, 3);
  supl.qrCode = std::move(qrCode);
  supl.urlChave = r.Texto("urlChave");
}

void LerProtNFe(LeitorNFe& r, TProcNFe& proc) {
  if (!r.Extrair(1, "protNFe")) return;
  proc.tpAmb = r.CodigoEstrito("tpAmb", kTipoAmbiente);
  proc.verAplic = r.Texto("verAplic");
  proc.chNFe = r.Texto("chNFe");
  proc.dhRecbto = r.DataHora("dhRecbto");
  proc.nProt = r.Texto("nProt");
  proc.digVal = r.Texto("digVal");
  proc.cStat = r.Inteiro("cStat");
  proc.xMotivo = r.Texto("xMotivo");
  proc.cMsg = r.Inteiro("cMsg");
  proc.xMsg = r.Texto("xMsg");
  // Kept byte for byte: the authority's digest (and, in some states, its signature) covers
  // the element as sent, so the writer appends this text instead of rebuilding it.
  proc.XML_prot = r.Grupo();
}

}  // namespace

bool TNFeR::LerXml() {
  TLeitor& l = Leitor;
  LeitorNFe r(l);
  r.DefinirEscopo(l.Arquivo);

  // The document's own groups are read inside its infNFe only: an element outside it is not
  // covered by the signature, whatever its name. Without an infNFe group the whole text is
  // searched, which then finds no Id.
  std::size_t inicioInfNFe = 0;
  std::size_t fimInfNFe = l.Arquivo.size();
  if (r.Extrair(1, "infNFe")) {
    inicioInfNFe = static_cast<std::size_t>(r.Grupo().data() - r.Escopo().data());
    fimInfNFe = inicioInfNFe + r.Grupo().size();
  }
  r.DefinirGrupo(0, inicioInfNFe, fimInfNFe);
  NFe.infNFe.ID = l.rAtributo("Id", "infNFe");
  if (OnlyNumbers(NFe.infNFe.ID).empty()) throw EZeltNFeException("Não encontrei o atributo: Id");
  double versao = 0;
  if (!TryStrToFloat(Trim(l.rAtributo("versao", "infNFe")), versao))
    throw EZeltNFeException("Não encontrei o atributo: versao");
  NFe.infNFe.SetVersao(versao);
  const int v = NFe.infNFe.VersaoCentesimos();

  LerIde(r, NFe);
  LerEmit(r, NFe.Emit);
  LerAvulsa(r, NFe.Avulsa);
  LerDest(r, v, NFe.Dest);
  LerLocal(r, "retirada", NFe.Retirada);
  LerLocal(r, "entrega", NFe.Entrega);
  LerAutXML(r, NFe.autXML);
  std::size_t inicioItens = 0;
  std::size_t fimItens = 0;
  if (TrechoDosItens(r.Escopo().substr(inicioInfNFe, fimInfNFe - inicioInfNFe), inicioItens,
                     fimItens))
    LerItens(r, NFe, inicioInfNFe + inicioItens, inicioInfNFe + fimItens);
  else
    NFe.Det.Clear();
  LerTotal(r, v, NFe.Total);
  LerTransp(r, NFe.Transp);
  LerCobr(r, NFe.Cobr);
  if (v >= 300) LerPag(r, v, NFe.pag);
  LerInfAdic(r, NFe.InfAdic);
  LerExporta(r, NFe.exporta);
  LerCompra(r, NFe.compra);
  LerCana(r, NFe.cana);
  LerInfRespTec(r, NFe.infRespTec);
  LerAssinatura(r, NFe.signature);
  LerInfNFeSupl(r, NFe.infNFeSupl);
  LerProtNFe(r, NFe.procNFe);
  return true;
}

void SetXMLString(TNFe& nfe, std::string_view xml) {
  ConferirLeituraNFe(xml);
  TNFeR leitor(nfe);
  leitor.Leitor.Arquivo.assign(xml);
  leitor.LerXml();
}

}  // namespace jox
