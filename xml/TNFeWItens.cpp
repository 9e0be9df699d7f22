// Items of the NF-e: the det group of each item, its product (prod) and the product's groups.

#include <cmath>
#include <string>
#include <string_view>

#include "model/DocumentUtils.h"
#include "model/FiscalHelpers.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "xml/TNFeW.h"
#include "xml/detail/NFeWComum.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox::detail {
namespace {

// Sent to the authority as it stands, in capitals and without accents. Its 65 characters fit the
// limit of 120 that xProd has in GerarProd.
constexpr std::string_view kTextoHomologacao =
    "NOTA FISCAL EMITIDA EM AMBIENTE DE HOMOLOGACAO - SEM VALOR FISCAL";
// The one product code of GLP, whose fuel group carries the gas percentages.
constexpr int kProdutoANPGLP = 210203001;

// Only raises an alert; writing the field is left to the caller. An optional state must be tested
// for blank before the call, as GerarDI does with UFTerceiro.
void alertaUF(TGerador& g, std::string_view id, std::string_view tag, std::string_view descricao,
              const std::string& uf) {
  if (!IsValidUF(uf)) g.wAlerta(id, tag, descricao, kConteudoInvalido);
}

// cEAN and cEANTrib: "SEM GTIN" and an empty code are the layout's ways of saying "none".
void campoGTIN(TGerador& g, std::string_view id, std::string_view tag, const std::string& codigo,
               std::string_view descricao) {
  // Occurrence 1 with minimum length 0 keeps the tag in the XML even when the code is empty.
  g.wCampo(tcStr, id, tag, 0, 14, 1, codigo, descricao);
  // Neither way of saying "none" is a number, so both leave before ValidateGTIN would judge them.
  if (codigo.empty() || codigo == "SEM GTIN") return;
  const std::string erro = ValidateGTIN(codigo);
  // The alert carries the reason given by ValidateGTIN instead of the general invalid-content text
  // used elsewhere here.
  if (!erro.empty()) g.wAlerta(id, tag, descricao, erro);
}

// Shared by the import addition and the export detail, which differ only in the field id, I29a and
// I51.
void campoDrawback(TGerador& g, std::string_view id, const std::string& nDraw) {
  g.wCampo(tcStr, id, "nDraw", 9, 11, 0, nDraw, "Número do Drawback");
  // The trimmed copy serves the check alone; wCampo gets the number as the model holds it. A
  // number made only of spaces counts as absent and raises no alert.
  const std::string numero = Trim(nDraw);
  if (!numero.empty() && !IsValidDrawbackNumber(numero))
    g.wAlerta(id, "nDraw", "Número do Drawback", kConteudoInvalido);
}

// NVE has no group around it: every entry becomes a repeated tag directly inside prod.
void GerarNVE(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  for (int i = 0; i < prod.NVE.Count(); ++i) {
    const std::string& nve = prod.NVE.Items(i).NVE;
    g.wCampo(tcStr, "I05a", "NVE", 6, 6, 0, nve, "Nomenclatura de Valor Aduaneiro e Estatística");
    if (!IsValidNVECode(nve))
      g.wAlerta("I05a", "NVE", "Nomenclatura de Valor Aduaneiro e Estatística", kConteudoInvalido);
  }
  // The limit is looked at after the loop, so a ninth code is still written and alertaLimite then
  // receives 9 against 8. The other lists here work the same way.
  alertaLimite(g, "I05a", "NVE", prod.NVE.Count(), 8);
}

// Runs while the DI group is open, so each adi lands inside its own declaration, and the limit of
// 100 counts the additions of one DI, not of the whole item.
void GerarAdi(TNFeW& w, const TDICollectionItem& di) {
  TGerador& g = w.Gerador;
  for (int i = 0; i < di.adi.Count(); ++i) {
    const TAdiCollectionItem& adi = di.adi.Items(i);
    g.wGrupo("adi", "I25");
    g.wCampo(tcInt, "I26", "nAdicao", 1, 3, 1, adi.nAdicao, "Numero da Adição");
    g.wCampo(tcInt, "I27", "nSeqAdic", 1, 3, 1, adi.nSeqAdi,
             "Numero seqüencial do item dentro da adição");
    g.wCampo(tcStr, "I28", "cFabricante", 1, 60, 1, adi.cFabricante, "Fabricante");
    // Optional, unlike the numbers and the manufacturer above it: an addition may come without a
    // discount.
    g.wCampo(tcDe2, "I29", "vDescDI", 0, 15, 0, adi.vDescDI,
             "Valor do desconto do item da DI – adição");
    campoDrawback(g, "I29a", adi.nDraw);
    g.wGrupo("/adi");
  }
  alertaLimite(g, "I25", "adi", di.adi.Count(), 100);
}

void GerarDI(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  // Read once for the whole list, since the layout is the same for every declaration.
  const bool v300 = aPartirDe(w, 300);
  for (int i = 0; i < prod.DI.Count(); ++i) {
    const TDICollectionItem& di = prod.DI.Items(i);
    g.wGrupo("DI", "I18");
    g.wCampo(tcStr, "I19", "nDI", 1, 12, 1, di.nDi, "Numero do Documento de Importação DI/DSI/DA");
    // Two number formats are accepted, and the alert comes only when the number fits neither of
    // them.
    if (!IsValidImportDocNumber(di.nDi) && !IsValidImportDocNumber12(di.nDi))
      g.wAlerta("I19", "nDI", "Numero do Documento de Importação DI/DSI/DA", kConteudoInvalido);
    g.wCampo(tcDat, "I20", "dDI", 10, 10, 1, di.dDi, "Data de registro da DI/DSI/DA");
    g.wCampo(tcStr, "I21", "xLocDesemb", 1, 60, 1, di.xLocDesemb, "Local de Desembaraço");
    g.wCampo(tcStr, "I22", "UFDesemb", 2, 2, 1, di.UFDesemb,
             "Sigla da UF onde ocorreu o Desembaraço Aduaneiro");
    alertaUF(g, "I22", "UFDesemb", "Sigla da UF onde ocorreu o Desembaraço Aduaneiro", di.UFDesemb);
    g.wCampo(tcDat, "I23", "dDesemb", 10, 10, 1, di.dDesemb, "Data do Desembaraço Aduaneiro");
    // Transport, intermediation and third-party data start with 3.00; below it the group goes
    // straight from dDesemb to cExportador.
    if (v300) {
      g.wCampo(tcStr, "I23a", "tpViaTransp", 1, 2, 1, TipoViaTranspToCodigo(di.tpViaTransp),
               "Via de Transporte Internacional");
      // The AFRMM fee exists only for sea transport, where the layout requires it.
      g.wCampo(tcDe2, "I23b", "vAFRMM", 0, 15, di.tpViaTransp == tvMaritima ? 1 : 0, di.vAFRMM,
               "Valor da AFRMM");
      g.wCampo(tcStr, "I23c", "tpIntermedio", 1, 1, 1, TipoIntermedioToCodigo(di.tpIntermedio),
               "Forma de Importação");
      g.wCampo(tcStr, "I23d", "CNPJ", 14, 14, 0, di.CNPJ, "CNPJ(MF)");
      // The state of the third party is optional, so the test below lets a blank one pass without
      // an alert.
      g.wCampo(tcStr, "I23e", "UFTerceiro", 2, 2, 0, di.UFTerceiro, "Sigla da UF");
      if (!Trim(di.UFTerceiro).empty())
        alertaUF(g, "I23e", "UFTerceiro", "Sigla da UF", di.UFTerceiro);
    }
    g.wCampo(tcStr, "I24", "cExportador", 1, 60, 1, di.cExportador, "Código do exportador");
    // Must come after cExportador and before the closing tag, because the additions are children
    // of DI.
    GerarAdi(w, di);
    g.wGrupo("/DI");
  }
  alertaLimite(g, "I18", "DI", prod.DI.Count(), 100);
}

void GerarDetExport(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  for (int i = 0; i < prod.detExport.Count(); ++i) {
    const TdetExportCollectionItem& exp = prod.detExport.Items(i);
    g.wGrupo("detExport", "I50");
    campoDrawback(g, "I51", exp.nDraw);
    // Either number opens the group. Once it is open, nRE and chNFe are both required and both
    // checked, so filling only one of them still sends the other through its validation.
    if (!exp.nRE.empty() || !exp.chNFe.empty()) {
      g.wGrupo("exportInd", "I52");
      g.wCampo(tcStr, "I53", "nRE", 12, 12, 1, exp.nRE, "Número do Registro de Exportação");
      if (!IsValidRENumber(exp.nRE))
        g.wAlerta("I53", "nRE", "Número do Registro de Exportação", kConteudoInvalido);
      // Only the digits are written, so a key stored with spaces or dots still goes out as plain
      // digits.
      g.wCampo(tcEsp, "I54", "chNFe", 44, 44, 1, OnlyNumbers(exp.chNFe),
               "Chave de acesso das NF-e referenciadas");
      if (!IsValidAccessKey(exp.chNFe))
        g.wAlerta("I54", "chNFe", "Chave de acesso das NF-e referenciadas", kConteudoInvalido);
      g.wCampo(tcDe4, "I55", "qExport", 0, 15, 1, exp.qExport, "Qtde Exportada");
      g.wGrupo("/exportInd");
    }
    g.wGrupo("/detExport");
  }
  alertaLimite(g, "I50", "detExport", prod.detExport.Count(), 500);
}

// Batch tracking of 4.00. It carries the batch number, quantity and dates that GerarMed writes
// itself in older layouts, and GerarProd calls it only from 4.00 on.
void GerarRastro(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  for (int i = 0; i < prod.rastro.Count(); ++i) {
    const TRastroCollectionItem& r = prod.rastro.Items(i);
    g.wGrupo("rastro", "I80");
    g.wCampo(tcStr, "I81", "nLote", 1, 20, 1, r.nLote, "Número do Lote do medicamento");
    // Batch quantities have three decimals, while the item's qCom and qTrib have four.
    g.wCampo(tcDe3, "I82", "qLote", 0, 11, 1, r.qLote,
             "Quantidade de produto no Lote do medicamento");
    g.wCampo(tcDat, "I83", "dFab", 10, 10, 1, r.dFab, "Data de fabricação");
    g.wCampo(tcDat, "I84", "dVal", 10, 10, 1, r.dVal, "Data de validade");
    g.wCampo(tcStr, "I85", "cAgreg", 1, 20, 0, r.cAgreg, "Código de Agregação");
    g.wGrupo("/rastro");
  }
  alertaLimite(g, "I80", "rastro", prod.rastro.Count(), 500);
}

// Takes a single vehicle and not a list. It has no test for an empty one, so the caller must make
// sure there is a vehicle; GerarProd does this through the chassi.
void GerarVeicProd(TNFeW& w, const TveicProd& v) {
  TGerador& g = w.Gerador;
  const bool v200 = aPartirDe(w, 200);
  g.wGrupo("veicProd", "J01");
  g.wCampo(tcStr, "J02", "tpOp", 1, 1, 1, TipoOperacaoToCodigo(v.tpOP), "Tipo da operação");
  g.wCampo(tcStr, "J03", "chassi", 17, 17, 1, v.chassi, "Número do chassi");
  g.wCampo(tcStr, "J04", "cCor", 4, 4, 1, v.cCor, "Cor do Veículo");
  g.wCampo(tcStr, "J05", "xCor", 1, 40, 1, v.xCor, "Descrição da Cor");
  g.wCampo(tcStr, "J06", "pot", 1, 4, 1, v.pot, "Potência Motor");
  // The tag was renamed in 2.00 while the id and the length stayed the same; J13 below follows the
  // same pattern with CMKG and CMT.
  g.wCampo(tcStr, "J07", v200 ? "cilin" : "CM3", 4, 4, 1, v.Cilin, "Cilindradas");
  // Weights and engine data are text in the model and go out as given, so whoever fills them is
  // responsible for their number format.
  g.wCampo(tcStr, "J08", "pesoL", 0, 9, 1, v.pesoL, "Peso Líquido (em kg)");
  g.wCampo(tcStr, "J09", "pesoB", 0, 9, 1, v.pesoB, "Peso Bruto (em kg)");
  g.wCampo(tcStr, "J10", "nSerie", 0, 9, 1, v.nSerie, "Número de série");
  g.wCampo(tcStr, "J11", "tpComb", 2, 2, 1, v.tpComb, "Tipo de combustível");
  g.wCampo(tcStr, "J12", "nMotor", 0, 21, 1, v.nMotor, "Número de Motor");
  g.wCampo(tcStr, "J13", v200 ? "CMT" : "CMKG", 9, 9, 1, v.CMT, "Capacidade Máxima de Tração");
  g.wCampo(tcStr, "J14", "dist", 0, 4, 1, v.dist, "Distância entre os eixos");
  g.wCampo(tcInt, "J16", "anoMod", 0, 4, 1, v.anoMod, "Ano do Modelo de Fabricação");
  g.wCampo(tcInt, "J17", "anoFab", 0, 4, 1, v.anoFab, "Ano de Fabricação");
  g.wCampo(tcStr, "J18", "tpPint", 0, 1, 1, v.tpPint, "Tipo de Pintura");
  g.wCampo(tcInt, "J19", "tpVeic", 0, 2, 1, v.tpVeic, "Tipo de Veículo");
  g.wCampo(tcInt, "J20", "espVeic", 0, 1, 1, v.espVeic, "Espécie de veículo");
  g.wCampo(tcStr, "J21", "VIN", 0, 1, 1, v.VIN, "Condição do VIN");
  g.wCampo(tcStr, "J22", "condVeic", 0, 1, 1, CondicaoVeiculoToCodigo(v.condVeic),
           "Condições do Veículo");
  g.wCampo(tcStr, "J23", "cMod", 0, 6, 1, v.cMod, "Modelo do Veículo");
  // These three fields do not exist before 2.00; they close the group, so the older layout simply
  // ends earlier.
  if (v200) {
    g.wCampo(tcStr, "J24", "cCorDENATRAN", 0, 2, 1, v.cCorDENATRAN, "Código da Cor DENATRAN");
    g.wCampo(tcInt, "J25", "lota", 1, 3, 1, v.lota, "Indicador de lotação");
    g.wCampo(tcInt, "J26", "tpRest", 1, 1, 1, v.tpRest, "Restrição");
  }
  g.wGrupo("/veicProd");
}

void GerarMed(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  const bool v400 = aPartirDe(w, 400);
  for (int i = 0; i < prod.med.Count(); ++i) {
    const TmedCollectionItem& med = prod.med.Items(i);
    g.wGrupo("med", "K01");
    // From 4.00 on the medicine is identified by its ANVISA code, and the batch data move to the
    // rastro group.
    if (v400) {
      g.wCampo(tcStr, "K01a", "cProdANVISA", 6, 13, 1, med.cProdANVISA,
               "Código de Produto da ANVISA");
      // Six characters are only allowed for the word ISENTO.
      if (Utf8Length(med.cProdANVISA) == 6 && med.cProdANVISA != "ISENTO")
        g.wAlerta("K01a", "cProdANVISA", "Código de Produto da ANVISA", "Valor inválido.");
      // Optional, since a reason has a meaning only for a product that is exempt from
      // registration.
      g.wCampo(tcStr, "K01b", "xMotivoIsencao", 1, 255, 0, med.xMotivoIsencao,
               "Código de Produto da ANVISA");
    } else {
      g.wCampo(tcStr, "K02", "nLote", 1, 20, 1, med.nLote, "Número do Lote do medicamento");
      g.wCampo(tcDe3, "K03", "qLote", 0, 11, 1, med.qLote,
               "Quantidade de produto no Lote do medicamento");
      g.wCampo(tcDat, "K04", "dFab", 10, 10, 1, med.dFab, "Data de fabricação");
      g.wCampo(tcDat, "K05", "dVal", 10, 10, 1, med.dVal, "Data de validade");
    }
    // Common to both layouts and required, so a zero maximum price is passed on as a value too.
    g.wCampo(tcDe2, "K06", "vPMC", 0, 15, 1, med.vPMC, "Preço Máximo ao Consumidor");
    g.wGrupo("/med");
  }
  // In 4.00 an item holds a single med group, so a second entry already goes over the limit;
  // before, each batch was an entry of its own, up to 500.
  alertaLimite(g, "K01", "med", prod.med.Count(), v400 ? 1 : 500);
}

// Each weapon is an entry with its own serial and barrel numbers, so an item of three weapons
// yields three arma groups.
void GerarArma(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  for (int i = 0; i < prod.arma.Count(); ++i) {
    const TarmaCollectionItem& arma = prod.arma.Items(i);
    g.wGrupo("arma", "L01");
    g.wCampo(tcStr, "L02", "tpArma", 1, 1, 1, TipoArmaToCodigo(arma.tpArma),
             "Indicador do tipo de arma de fogo");
    g.wCampo(tcStr, "L03", "nSerie", 1, 15, 1, arma.nSerie, "Número de série");
    g.wCampo(tcStr, "L04", "nCano", 1, 15, 1, arma.nCano, "Numero de série do cano");
    g.wCampo(tcStr, "L05", "descr", 1, 256, 1, arma.descr, "Descrição completa");
    g.wGrupo("/arma");
  }
  alertaLimite(g, "L01", "arma", prod.arma.Count(), 500);
}

// GerarComb calls this when any of the three values is positive. All three are then required, so
// the zero ones are written next to it.
void GerarCIDE(TNFeW& w, const TCIDE& cide) {
  TGerador& g = w.Gerador;
  g.wGrupo("CIDE", "L105");
  // Quantity and rate per unit carry four decimals, the resulting amount two.
  g.wCampo(tcDe4, "L106", "qBCProd", 1, 16, 1, cide.qBCProd, "BC da CIDE");
  g.wCampo(tcDe4, "L107", "vAliqProd", 1, 15, 1, cide.vAliqProd, "Valor da alíquota (em reais)");
  g.wCampo(tcDe2, "L108", "vCIDE", 1, 15, 1, cide.vCIDE, "Valor da CIDE");
  g.wGrupo("/CIDE");
}

// The pump number is the only optional field: nozzle, tank and both meter readings must be
// present.
void GerarEncerrante(TNFeW& w, const Tencerrante& enc) {
  TGerador& g = w.Gerador;
  g.wGrupo("encerrante", "LA11");
  g.wCampo(tcInt, "LA12", "nBico", 1, 3, 1, enc.nBico, "Número de identificação do bico");
  g.wCampo(tcInt, "LA13", "nBomba", 1, 3, 0, enc.nBomba, "Número de identificação da bomba");
  g.wCampo(tcInt, "LA14", "nTanque", 1, 3, 1, enc.nTanque, "Número de identificação do tanque");
  g.wCampo(tcDe3, "LA15", "vEncIni", 1, 15, 1, enc.vEncIni,
           "Valor do Encerrante no início do abastecimento");
  g.wCampo(tcDe3, "LA16", "vEncFin", 1, 15, 1, enc.vEncFin,
           "Valor do Encerrante no final do abastecimento");
  g.wGrupo("/encerrante");
}

// In the old layout this group goes first, even when only ICMSInter or ICMSCons holds values; its
// four required fields then go out as zeros.
void GerarICMSComb(TNFeW& w, const TICMSComb& icms) {
  TGerador& g = w.Gerador;
  g.wGrupo("ICMSComb", "L109");
  g.wCampo(tcDe2, "L110", "vBCICMS", 1, 15, 1, icms.vBCICMS, "BC do ICMS");
  g.wCampo(tcDe2, "L111", "vICMS", 1, 15, 1, icms.vICMS, "Valor do ICMS");
  g.wCampo(tcDe2, "L112", "vBCICMSST", 1, 15, 1, icms.vBCICMSST, "BC do ICMS ST retido");
  g.wCampo(tcDe2, "L113", "vICMSST", 1, 15, 1, icms.vICMSST,
           "Valor do ICMS Substituição Tributaria");
  g.wGrupo("/ICMSComb");
}

// Written only when one of its two amounts is positive, right after ICMSComb.
void GerarICMSInter(TNFeW& w, const TICMSInter& icms) {
  TGerador& g = w.Gerador;
  g.wGrupo("ICMSInter", "L114");
  g.wCampo(tcDe2, "L115", "vBCICMSSTDest", 1, 15, 1, icms.vBCICMSSTDest,
           "BC do ICMS ST da UF de destino");
  g.wCampo(tcDe2, "L116", "vICMSSTDest", 1, 15, 1, icms.vICMSSTDest,
           "Valor do ICMS Substituição Tributaria da UF de Destino");
  g.wGrupo("/ICMSInter");
}

// UFCons of comb and of ICMSCons; the alert names the model's field, "UFcons".
void campoUFCons(TGerador& g, const std::string& uf) {
  g.wCampo(tcStr, "L120", "UFCons", 2, 2, 1, uf, "Sigla da UF de consumo");
  alertaUF(g, "L120", "UFcons", "Sigla da UF de consumo", uf);
}

void GerarICMSCons(TNFeW& w, const TICMSCons& icms) {
  TGerador& g = w.Gerador;
  g.wGrupo("ICMSCons", "L117");
  g.wCampo(tcDe2, "L118", "vBCICMSSTCons", 1, 15, 1, icms.vBCICMSSTCons,
           "Valor do ICMS ST da UF de consumo");
  g.wCampo(tcDe2, "L119", "vICMSSTCons", 1, 15, 1, icms.vICMSSTCons,
           "Valor do ICMS Substituição Tributaria da UF de Consumo");
  // The state closes the group and shares its writer with the newer layout, where UFCons stands
  // directly under comb.
  campoUFCons(g, icms.UFcons);
  g.wGrupo("/ICMSCons");
}

// GLP percentages: 100 is the usual value and goes with two decimals as an optional field.
void campoPercentualGLP(TGerador& g, std::string_view id, std::string_view tag, Decimal4 valor,
                        std::string_view descricao) {
  // With four decimals the value would read 100.0000, which is 8 characters against a maximum of
  // 7; 100.00 takes 6. A share such as 99.9999 still fits with four.
  if (valor == Decimal4(100))
    g.wCampo(tcDe2, id, tag, 1, 7, 0, valor, descricao);
  else
    g.wCampo(tcDe4, id, tag, 1, 7, 1, valor, descricao);
}

void GerarComb(TNFeW& w, const TComb& comb) {
  TGerador& g = w.Gerador;
  // A default-constructed Decimal4 serves as zero for all the comparisons below.
  const Decimal4 zero;
  const bool v400 = aPartirDe(w, 400);
  g.wGrupo("comb", "L01");
  g.wCampo(tcInt, "L102", "cProdANP", 9, 9, 1, comb.cProdANP, "Código do produto ANP");
  // The gas share pMixGN belongs to the older layouts alone; 4.00 replaces it with the ANP
  // description and, for GLP, the three origin percentages.
  if (!v400) {
    g.wCampo(tcDe4, "L102a", "pMixGN", 0, 6, 0, comb.pMixGN, "Percentual de Gás Natural");
  } else {
    g.wCampo(tcStr, "LA03", "descANP", 2, 95, 1, comb.descANP, "Descrição do produto conforme ANP");
    if (comb.cProdANP == kProdutoANPGLP) {
      campoPercentualGLP(g, "LA03a", "pGLP", comb.pGLP,
                         "Percentual do GLP derivado do petróleo no produto GLP");
      campoPercentualGLP(g, "LA03b", "pGNn", comb.pGNn,
                         "Percentual de Gás Natural Nacional – GLGNn para o produto GLP");
      campoPercentualGLP(g, "LA03c", "pGNi", comb.pGNi,
                         "Percentual de Gás Natural Importado – GLGNi para o produto GLP");
      g.wCampo(tcDe2, "LA03d", "vPart", 1, 15, 1, comb.vPart, "Valor de partida");
    }
  }
  // The field is passed as required, so the test is what keeps a blank code out of the XML.
  if (!Trim(comb.CODIF).empty())
    g.wCampo(tcEsp, "L103", "CODIF", 0, 21, 1, comb.CODIF,
             "Código de autorização / registro do CODIF");
  // Any value other than zero is written; at zero the tag is left out, although the call itself
  // marks the field as required.
  if (comb.qTemp != zero)
    g.wCampo(tcDe4, "L104", "qTemp", 1, 16, 1, comb.qTemp,
             "Quantidade de combustível faturada à temperatura ambiente.");

  // These flags look at the amounts only. They are worked out before the layout test because both
  // branches use temCIDE and the old one needs them all.
  const bool temCIDE =
      comb.CIDE.qBCProd > zero || comb.CIDE.vAliqProd > zero || comb.CIDE.vCIDE > zero;
  const bool temInter = comb.ICMSInter.vBCICMSSTDest > zero || comb.ICMSInter.vICMSSTDest > zero;
  const bool temCons = comb.ICMSCons.vBCICMSSTCons > zero || comb.ICMSCons.vICMSSTCons > zero;
  // Inter and Cons count here too, since in the old layout they can only follow ICMSComb. With
  // just vICMSSTDest at 5, ICMSComb is written with zeros and ICMSInter after it.
  const bool temICMSComb = comb.ICMS.vBCICMS > zero || comb.ICMS.vICMS > zero ||
                           comb.ICMS.vBCICMSST > zero || comb.ICMS.vICMSST > zero || temInter ||
                           temCons;
  // Below 2.00 without any fuel ICMS amount, the second branch is taken, so UFCons still goes out.
  if (!aPartirDe(w, 200) && temICMSComb) {
    // The old layout carries the fuel ICMS groups in place of UFCons and encerrante.
    if (temCIDE) GerarCIDE(w, comb.CIDE);
    GerarICMSComb(w, comb.ICMS);
    if (temInter) GerarICMSInter(w, comb.ICMSInter);
    // Inside this branch a filled state is enough, even when both consumption amounts are zero.
    if (temCons || !comb.ICMSCons.UFcons.empty()) GerarICMSCons(w, comb.ICMSCons);
  } else {
    campoUFCons(g, comb.UFcons);
    if (temCIDE) GerarCIDE(w, comb.CIDE);
    // The nozzle number marks a filled encerrante; with nBico at 0 the meter readings are not
    // written.
    if (comb.encerrante.nBico > 0) GerarEncerrante(w, comb.encerrante);
  }
  g.wGrupo("/comb");
}

// Writes the product in the order of its elements, common fields first and the specialised groups
// after them. Each helper it calls opens and closes its own groups, so they must stay between the
// two prod tags.
void GerarProd(TNFeW& w, const TProd& prod) {
  TGerador& g = w.Gerador;
  const bool v200 = aPartirDe(w, 200);
  const bool v400 = aPartirDe(w, 400);

  g.wGrupo("prod", "I01");
  g.wCampo(tcStr, "I02", "cProd", 1, 60, 1, prod.cProd, "Código do produto ou serviço");
  campoGTIN(g, "I03", "cEAN", prod.cEAN, "Código de Barra do Item");
  // In homologation the first item of an NFC-e must carry this fixed description.
  const bool xProdHomologacao =
      prod.nItem == 1 && w.NFe.Ide.tpAmb == taHomologacao && w.NFe.Ide.modelo == 65;
  g.wCampo(tcStr, "I04", "xProd", 1, 120, 1,
           xProdHomologacao ? std::string_view(kTextoHomologacao) : std::string_view(prod.xProd),
           "Descrição do Produto ou Serviço");
  // The NCM code is required from 2.00 on and optional before.
  g.wCampo(tcStr, "I05", "NCM", 2, 8, v200 ? 1 : 0, prod.NCM, "Código NCM");
  GerarNVE(w, prod);

  // Dots are removed so that a code typed as 12.345.67 becomes 1234567 and meets the fixed length
  // of 7.
  const std::string cest = OnlyNumbers(prod.CEST);
  if (!v400) {
    g.wCampo(tcStr, "I05w", "CEST", 7, 7, 0, cest,
             "Código Identificador da Substitução Tributária");
  } else {
    // indEscala and CNPJFab qualify the CEST, so without one they are not written even if the
    // model has them filled.
    if (!cest.empty()) {
      g.wCampo(tcStr, "I05c", "CEST", 7, 7, 1, cest,
               "Código Identificador da Substitução Tributária");
      g.wCampo(tcStr, "I05d", "indEscala", 1, 1, 0, IndEscalaToCodigo(prod.indEscala),
               "Indicador de Escala de Produção");
      g.wCampo(tcStr, "I05e", "CNPJFab", 14, 14, 0, prod.CNPJFab,
               "CNPJ do Fabricante da Mercadoria");
    }
    // Stands outside the CEST test: a tax benefit can apply to an item without substitution.
    g.wCampo(tcStr, "I05f", "cBenef", 8, 10, 0, prod.cBenef,
             "Código de Benefício Fiscal na UF aplicado ao item");
  }

  g.wCampo(tcStr, "I06", "EXTIPI", 2, 3, 0, prod.EXTIPI, "EX_TIPI");
  // Reduced to digits as well, so 5.102 goes out as 5102.
  g.wCampo(tcEsp, "I08", "CFOP", 4, 4, 1, OnlyNumbers(prod.CFOP), "CFOP");
  g.wCampo(tcStr, "I09", "uCom", 1, 6, 1, prod.uCom, "Unidade Comercial");
  g.wCampo(tcDe4, "I10", "qCom", 0, 15, 1, prod.qCom, "Quantidade Comercial");
  // Unit prices have ten decimals from 2.00 on and four before. The total vProd is taken from the
  // model and not multiplied out here, so rounding belongs to whoever fills it.
  g.wCampo(v200 ? tcDe10 : tcDe4, "I10a", "vUnCom", 0, 21, 1, prod.vUnCom,
           "Valor Unitário de Comercialização");
  g.wCampo(tcDe2, "I11", "vProd", 0, 15, 1, prod.vProd,
           "Valor Total Bruto dos Produtos ou Serviços");
  campoGTIN(g, "I12", "cEANTrib", prod.cEANTrib, "Código de Barra do Item Tributação");
  g.wCampo(tcStr, "I13", "uTrib", 1, 6, 1, prod.uTrib, "Unidade Tributável");
  g.wCampo(tcDe4, "I14", "qTrib", 0, 15, 1, prod.qTrib, "Quantidade Tributável");
  g.wCampo(v200 ? tcDe10 : tcDe4, "I14a", "vUnTrib", 0, 21, 1, prod.vUnTrib,
           "Valor unitário de Tributação");
  // Freight, insurance, discount and other expenses are optional, so an item without them passes
  // occurrence 0.
  g.wCampo(tcDe2, "I15", "vFrete", 0, 15, 0, prod.vFrete, "Valor Total do Frete");
  g.wCampo(tcDe2, "I16", "vSeg", 0, 15, 0, prod.vSeg, "Valor Total do Seguro");
  g.wCampo(tcDe2, "I17", "vDesc", 0, 15, 0, prod.vDesc, "Valor do desconto");
  g.wCampo(tcDe2, "I17a", "vOutro", 0, 15, 0, prod.vOutro, "Outras Despesas Acessórias");
  if (v200)
    g.wCampo(tcStr, "I17b", "indTot", 1, 1, 1, IndicadorTotalToCodigo(prod.IndTot),
             "Indicador de soma no total da NFe");

  // Import and export groups go before the order data. Both loop over their lists, so an item
  // without declarations adds nothing.
  GerarDI(w, prod);
  GerarDetExport(w, prod);
  g.wCampo(tcStr, "I30", "xPed", 1, 15, 0, prod.xPed, "Pedido");
  g.wCampo(tcStr, "I31", "nItemPed", 1, 6, 0, OnlyNumbers(prod.nItemPed),
           "Item do Pedido de Compra da DI – adição");
  g.wCampo(tcStr, "I70", "nFCI", 36, 36, 0, prod.nFCI, "Número de Controle da FCI");
  if (v400) GerarRastro(w, prod);
  // The chassi number is the sign that the item is a vehicle, because veicProd is a plain object
  // with no count to test.
  if (!Trim(prod.veicProd.chassi).empty()) GerarVeicProd(w, prod.veicProd);
  // No test is needed for medicines and weapons: an empty list writes no group.
  GerarMed(w, prod);
  GerarArma(w, prod);
  // A positive ANP code plays the same part for fuel as the chassi does for vehicles.
  if (prod.comb.cProdANP > 0) GerarComb(w, prod.comb);

  // The trimmed copy is for the check only; a blank number is taken as absent and raises no alert.
  const std::string recopi = Trim(prod.nRECOPI);
  g.wCampo(tcStr, "L109", "nRECOPI", 20, 20, 0, prod.nRECOPI, "Número do RECOPI");
  if (!recopi.empty() && !IsValidRECOPINumber(recopi))
    g.wAlerta("L109", "nRECOPI", "Número do RECOPI", kConteudoInvalido);
  g.wGrupo("/prod");
}

}  // namespace

// Writes one item completely: product, taxes, returned IPI and free text. i is zero-based, and the
// caller must go through the items up to the last one for the list limit to be checked.
void GerarDet(TNFeW& w, int i) {
  TGerador& g = w.Gerador;
  const TDetCollectionItem& det = w.NFe.Det.Items(i);
  // The item number comes from the model, not from the position in the list.
  g.wGrupo("det nItem=\"" + std::to_string(det.Prod.nItem) + "\"", "H01");
  GerarProd(w, det.Prod);
  GerarImposto(w, i);
  // The returned percentage alone decides on this group: a vIPIDevol with pDevol at zero is not
  // written.
  if (det.pDevol > Decimal4()) GerarImpostoDevol(w, i);
  // infAdProd belongs to det itself and not to the groups written just before it, so the level is
  // set to the id det was opened with.
  g.IDNivel = "H01";
  g.wCampo(tcStr, "V01", "infAdProd", 1, 500, 0, det.infAdProd,
           "Informações adicionais do Produto");
  // The closing tag takes the bare name, without the nItem attribute that the opening one carries.
  g.wGrupo("/det");
  // The list limit is checked once, after the last item.
  if (i == w.NFe.Det.Count() - 1) alertaLimite(g, "H02", "nItem", w.NFe.Det.Count(), 990);
}

}  // namespace jox::detail
