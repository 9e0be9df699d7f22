/*
 * Builds the texts a DANFE prints for each item and for the document as a whole. ManterinfAdProd
 * takes an item's inherited text and appends the approximate taxes and the vehicle, medicine,
 * traceability, weapon and fuel blocks, while ManterInformacoesDadosAdicionais joins the
 * document-level pieces and turns semicolons into line breaks. A piece with nothing to print
 * returns an empty string, so the pieces are concatenated without checks. The constant tables pair
 * set members with labels and value getters, and their order is the print order. The only state
 * written here is the tax percentage base and its fixed percentage, where the base has to be set
 * first.
 */
#include "reports/TZeltNFeDANFEClass.h"

#include "model/CodigosNFe.h"
#include "model/DateTime.h"
#include "model/DocumentUtils.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"
#include "reports/detail/ElementosBanda.h"

namespace jox {

namespace {

// Bounds check shared by the per-item methods: an index below 0 or at Count() and beyond gives
// nullptr, which the callers turn into an empty text. The pointer refers to the item inside the
// document, so it must not outlive it or be freed.
const TDetCollectionItem* Item(const TNFe& nfe, int inItem) {
  if (inItem < 0 || inItem >= nfe.Det.Count()) return nullptr;
  return &nfe.Det.Items(inItem);
}

// Drops the time of day, since the manufacture and expiry values are printed as plain dates.
std::string DataDoCampo(TDateTime d) {
  return FormatDateTime("dd/mm/yyyy", d);
}

// One printable field: the set member that switches it on, its label and its getter. The getter is
// a plain function pointer, so the lambdas in the table must capture nothing and must return
// std::string exactly; one returning a string literal would not convert.
struct DetalheVeiculo {
  TDetVeiculo membro;
  std::string_view rotulo;
  std::string (*valor)(const TveicProd&);
};

// The vehicle fields in the order of the enumeration, each with its printed label.
constexpr DetalheVeiculo kDetalhesVeiculo[] = {
    {dv_tpOp, "TIPO DA OPERAÇÃO: ", [](const TveicProd& v) { return TipoOperacaoToDescricao(v.tpOP); }},
    {dv_chassi, "CHASSI: ", [](const TveicProd& v) { return v.chassi; }},
    {dv_cCor, "CÓDIGO DA COR: ", [](const TveicProd& v) { return v.cCor; }},
    {dv_xCor, "NOME DA COR: ", [](const TveicProd& v) { return v.xCor; }},
    {dv_pot, "POTÊNCIA DO MOTOR: ", [](const TveicProd& v) { return v.pot; }},
    {dv_cilin, "CILINDRADAS: ", [](const TveicProd& v) { return v.Cilin; }},
    {dv_pesoL, "PESO LÍQUIDO: ", [](const TveicProd& v) { return v.pesoL; }},
    {dv_pesoB, "PESO BRUTO: ", [](const TveicProd& v) { return v.pesoB; }},
    {dv_nSerie, "NÚMERO DE SÉRIE: ", [](const TveicProd& v) { return v.nSerie; }},
    {dv_tpComb, "COMBUSTÍVEL: ", [](const TveicProd& v) { return VeiculoCombustivelToDescricao(v.tpComb); }},
    {dv_nMotor, "NÚMERO DO MOTOR: ", [](const TveicProd& v) { return v.nMotor; }},
    {dv_CMT, "CAP. MÁX. TRAÇÃO: ", [](const TveicProd& v) { return v.CMT; }},
    {dv_dist, "DISTÂNCIA ENTRE EIXOS: ", [](const TveicProd& v) { return v.dist; }},
    {dv_anoMod, "ANO DO MODELO: ", [](const TveicProd& v) { return std::to_string(v.anoMod); }},
    {dv_anoFab, "ANO DE FABRICAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.anoFab); }},
    {dv_tpPint, "TIPO DE PINTURA: ", [](const TveicProd& v) { return v.tpPint; }},
    {dv_tpVeic, "TIPO DE VEÍCULO: ", [](const TveicProd& v) { return VeiculoTipoToDescricao(v.tpVeic); }},
    {dv_espVeic, "ESPÉCIE DO VEÍCULO: ", [](const TveicProd& v) { return VeiculoEspecieToDescricao(v.espVeic); }},
    {dv_VIN, "VIN (CHASSI): ", [](const TveicProd& v) { return VeiculoVINToDescricao(v.VIN); }},
    {dv_condVeic, "CONDIÇÃO DO VEÍCULO: ", [](const TveicProd& v) { return CondicaoVeiculoToDescricao(v.condVeic); }},
    {dv_cMod, "CÓDIGO MARCA MODELO: ", [](const TveicProd& v) { return v.cMod; }},
    {dv_cCorDENATRAN, "CÓDIGO COR DENATRAN: ", [](const TveicProd& v) { return VeiculoCorToDescricao(v.cCorDENATRAN); }},
    {dv_lota, "CAPACIDADE MÁXIMA DE LOTAÇÃO: ", [](const TveicProd& v) { return std::to_string(v.lota); }},
    {dv_tpRest, "RESTRIÇÃO: ", [](const TveicProd& v) { return VeiculoRestricaoToDescricao(v.tpRest); }},
};

// Same layout as the vehicle entry, but the getter receives a single weapon, because an item can
// hold several.
struct DetalheArma {
  TDetArmamento membro;
  std::string_view rotulo;
  std::string (*valor)(const TarmaCollectionItem&);
};

// The two serial numbers differ only by label, so a new row needs wording that tells it apart from
// both.
constexpr DetalheArma kDetalhesArma[] = {
    {da_tpArma, "TIPO DE ARMA: ", [](const TarmaCollectionItem& a) { return TipoArmaToDescricao(a.tpArma); }},
    {da_nSerie, "No. SÉRIE ARMA: ", [](const TarmaCollectionItem& a) { return a.nSerie; }},
    {da_nCano, "No. SÉRIE CANO: ", [](const TarmaCollectionItem& a) { return a.nCano; }},
    {da_descr, "DESCRIÇÃO ARMA: ", [](const TarmaCollectionItem& a) { return a.descr; }},
};

// Getter entry for one traceability batch; an item can carry several batches, each printed with
// the same rows.
struct DetalheRastro {
  TDetRastro membro;
  std::string_view rotulo;
  std::string (*valor)(const TRastroCollectionItem&);
};

// Quantities here use two decimals, unlike the three of the medicine table. Rows follow one
// another in this order for each batch, whatever the order in which DetRastros was filled.
constexpr DetalheRastro kDetalhesRastro[] = {
    {dr_nLote, "LOTE: ", [](const TRastroCollectionItem& r) { return r.nLote; }},
    {dr_qLote,
     "QTD: ", [](const TRastroCollectionItem& r) { return FormatarNumeroBR(r.qLote, ",0.00"); }},
    {dr_dFab, "FAB: ", [](const TRastroCollectionItem& r) { return DataDoCampo(r.dFab); }},
    {dr_dVal, "VAL: ", [](const TRastroCollectionItem& r) { return DataDoCampo(r.dVal); }},
    {dr_cAgreg, "C.AGREGAÇÃO: ", [](const TRastroCollectionItem& r) { return r.cAgreg; }},
};

// Getter entry for one medicine. The maximum price, dm_vPMC, has no row because ManterMedicamentos
// prints it itself, in every layout version and only when it is above zero.
struct DetalheMedicamento {
  TDetMedicamento membro;
  std::string_view rotulo;
  std::string (*valor)(const TmedCollectionItem&);
};

// The medicine fields printed before layout 4.00.
constexpr DetalheMedicamento kDetalhesMedicamento[] = {
    {dm_nLote, "LOTE: ", [](const TmedCollectionItem& m) { return m.nLote; }},
    {dm_qLote,
     "QTD: ", [](const TmedCollectionItem& m) { return FormatarNumeroBR(m.qLote, ",0.000"); }},
    {dm_dFab, "FAB: ", [](const TmedCollectionItem& m) { return DataDoCampo(m.dFab); }},
    {dm_dVal, "VAL: ", [](const TmedCollectionItem& m) { return DataDoCampo(m.dVal); }},
};

}  // namespace

// Clearing the fixed percentage here means that switching to another base and back to
// ptPersonalizado does not revive the old number; it has to be set again.
void TZeltNFeDANFEClass::SetTributosPercentual(TkdwPercentualTributos value) {
  tributosPercentual_ = value;
  if (value != ptPersonalizado) tributosPercentualPersonalizado_ = 0;
}

// Call SetTributosPercentual(ptPersonalizado) first. With the default base, passing 12.5 here
// stores 0, and choosing ptPersonalizado afterwards still leaves 0.
void TZeltNFeDANFEClass::SetTributosPercentualPersonalizado(double value) {
  tributosPercentualPersonalizado_ = tributosPercentual_ == ptPersonalizado ? value : 0;
}

// The pieces are virtual, so a derived class can replace one block and keep this assembly. The
// approximate taxes stay outside the ImprimeDetalhamentoEspecifico switch and have their own,
// ExibeTotalTributosItem.
std::string TZeltNFeDANFEClass::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
  std::string out = TZeltDFeDANFeReport::ManterinfAdProd(aNFE, inItem) + ManterValAprox(aNFE, inItem);
  if (ImprimeDetalhamentoEspecifico)
    out += ManterVeiculos(aNFE, inItem) + ManterMedicamentos(aNFE, inItem) +
           ManterRastro(aNFE, inItem) + ManterArma(aNFE, inItem) + ManterCombustivel(aNFE, inItem);
  return out;
}

// Prints the item's total tax and, in parentheses, its share of the base. A tax of 15 on products
// worth 100 gives 15%; under ptValorNF with 20 of freight the base becomes 120 and the share
// 12.5%. Any other setting, ptPersonalizado included, uses the product value alone.
std::string TZeltNFeDANFEClass::ManterValAprox(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || !ExibeTotalTributosItem || item->Imposto.vTotTrib.IsZero()) return "";
  const TProd& p = item->Prod;
  Decimal4 base = p.vProd;
  if (tributosPercentual_ == ptValorNF)
    base = p.vProd + p.vFrete + p.vOutro + p.vSeg + item->Imposto.IPI.vIPI + item->Imposto.ICMS.vICMSST;
  std::string out = SeparadorDetalhamentos() + "Val Aprox Tributos: " +
                    FormatarNumeroBR(item->Imposto.vTotTrib, ",0.00");
  // A zero base would divide by zero, so the amount is then printed without a percentage.
  if (!base.IsZero())
    out += " (" + FormatarNumeroBR(item->Imposto.vTotTrib.ToDouble() * 100 / base.ToDouble(), ",0.00") + "%)";
  return out;
}

// The chassis decides whether the item counts as a vehicle: without it nothing is printed, even if
// other fields are filled. The text opens with a separator and each field closes with one, so it
// can follow any earlier text directly.
std::string TZeltNFeDANFEClass::ManterVeiculos(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || item->Prod.veicProd.chassi.empty()) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  // Walking the table rather than the set fixes the order: a set holding dv_xCor and dv_chassi
  // prints the chassis first. The label is a string_view and needs the conversion to std::string
  // before it can be joined with +.
  for (const auto& d : kDetalhesVeiculo)
    if (DetVeiculos.Contains(d.membro)) out += std::string(d.rotulo) + d.valor(item->Prod.veicProd) + sep;
  return out;
}

// Lists every medicine of the item in one run, with a single separator in front of the first.
std::string TZeltNFeDANFEClass::ManterMedicamentos(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || item->Prod.med.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (int i = 0; i < item->Prod.med.Count(); ++i) {
    const TmedCollectionItem& m = item->Prod.med.Items(i);
    // Before layout 4.00 the batch fields come from the medicine group, filtered by
    // DetMedicamentos. From 4.00 on the ANVISA code takes their place and is printed whatever the
    // set holds; batches are then covered by ManterRastro.
    if (aNFE.infNFe.Versao() < 4.0) {
      for (const auto& d : kDetalhesMedicamento)
        if (DetMedicamentos.Contains(d.membro)) out += std::string(d.rotulo) + d.valor(m) + sep;
    } else {
      out += "C.P. ANVISA " + m.cProdANVISA + sep;
    }
    // Applies to both layouts; a price of zero is left out instead of being shown as R$ 0.
    if (DetMedicamentos.Contains(dm_vPMC) && m.vPMC > Decimal4())
      out += "PMC: R$" + FormatarNumeroBR(m.vPMC, ",0.00") + sep;
  }
  return out;
}

// Weapons are the outer loop, so all chosen fields of one weapon stand together before the next
// weapon begins.
std::string TZeltNFeDANFEClass::ManterArma(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || item->Prod.arma.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (int i = 0; i < item->Prod.arma.Count(); ++i)
    for (const auto& d : kDetalhesArma)
      if (DetArmamentos.Contains(d.membro))
        out += std::string(d.rotulo) + d.valor(item->Prod.arma.Items(i)) + sep;
  return out;
}

// A positive ANP product code marks the item as fuel; at zero or below the whole block is skipped,
// the pump readings included.
std::string TZeltNFeDANFEClass::ManterCombustivel(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || item->Prod.comb.cProdANP <= 0) return "";
  const TComb& c = item->Prod.comb;
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  if (DetCombustiveis.Contains(dc_cProdANP))
    out += "CÓD. PRODUTO ANP: " + std::to_string(c.cProdANP) + sep;
  // CODIF and the ambient-temperature quantity need both their set member and a value, so no label
  // is printed without data after it.
  if (DetCombustiveis.Contains(dc_CODIF) && !c.CODIF.empty()) out += "AUTORIZAÇÃO/CODIF: " + c.CODIF + sep;
  if (DetCombustiveis.Contains(dc_qTemp) && c.qTemp > Decimal4())
    out += "QTD. FATURADA TEMP. AMBIENTE: " + FormatarNumeroBR(c.qTemp, ",0.0000") + sep;
  if (DetCombustiveis.Contains(dc_UFCons)) out += "UF DE CONSUMO: " + c.UFcons + sep;
  // The CIDE lines depend on a positive calculation base; without one, the rate and the amount are
  // not printed either, whatever the set selects.
  if (c.CIDE.qBCProd > Decimal4()) {
    if (DetCombustiveis.Contains(dc_qBCProd))
      out += "BASE DE CÁLCULO CIDE: " + FormatarNumeroBR(c.CIDE.qBCProd, ",0.0000") + sep;
    if (DetCombustiveis.Contains(dc_vAliqProd))
      out += "ALÍQUOTA CIDE: " + FormatarNumeroBR(c.CIDE.vAliqProd, ",0.0000") + sep;
    if (DetCombustiveis.Contains(dc_vCIDE)) out += "VALOR CIDE: " + FormatarNumeroBR(c.CIDE.vCIDE, ",0.00") + sep;
  }
  const Tencerrante& e = c.encerrante;
  // Pump readings have no member in DetCombustiveis: a nozzle number above zero is enough to print
  // them. The pump number is shown only when positive, while tank and both readings always follow.
  if (e.nBico > 0) {
    out += "ENCERRANTE" + sep;
    out += "BICO: " + std::to_string(e.nBico) + sep;
    if (e.nBomba > 0) out += "BOMBA: " + std::to_string(e.nBomba) + sep;
    out += "TANQUE: " + std::to_string(e.nTanque) + sep;
    out += "NO INÍCIO: " + FormatarNumeroBR(e.vEncIni, ",0.000") + sep;
    out += "NO FINAL: " + FormatarNumeroBR(e.vEncFin, ",0.000") + sep;
  }
  return out;
}

// An empty DetRastros ends the method early, otherwise the opening separator would be printed with
// nothing after it.
std::string TZeltNFeDANFEClass::ManterRastro(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item || DetRastros.Empty() || item->Prod.rastro.Count() == 0) return "";
  const std::string sep = SeparadorDetalhamentos();
  std::string out = sep;
  for (int i = 0; i < item->Prod.rastro.Count(); ++i)
    for (const auto& d : kDetalhesRastro)
      if (DetRastros.Contains(d.membro)) out += std::string(d.rotulo) + d.valor(item->Prod.rastro.Items(i)) + sep;
  return out;
}

// With percentages on, the discount is measured against unit value times quantity: 5 off 2 units
// at 25 gives 500 / 50 = 10. A discount, price or quantity that is not positive gives 0, which
// also keeps the division away from zero. With percentages off, the amount passes through
// unchanged.
double TZeltNFeDANFEClass::ManterVDesc(double dvDesc, double dVUnCom, double dQCom) const {
  if (!ImprimeDescPorPercentual) return dvDesc;
  if (dvDesc <= 0) return 0;
  if (dVUnCom > 0 && dQCom > 0) return dvDesc * 100 / (dVUnCom * dQCom);
  return 0;
}

// Writes the referenced documents as one line, in the order of the collection without sorting by
// kind. Two NF-e keys and a CT-e key give "NFe Ref.:(k1), (k2), CTe Ref.:(k3)"; a third NF-e after
// the CT-e would get its label again.
std::string TZeltNFeDANFEClass::ManterDocreferenciados(const TNFe& aNFE) const {
  const auto& refs = aNFE.Ide.NFref;
  if (!ExibeDadosDocReferenciados || refs.Count() == 0) return "";
  std::string out;
  std::string ultimo;
  // A label is written again only when the kind of document changes, so every value stands
  // after the label of its own kind.
  auto juntar = [&out, &ultimo](const std::string& rotulo, const std::string& valor) {
    // The first value takes its label without a comma; the test must stay ahead of the comparison,
    // because nothing has been written yet.
    if (out.empty()) out = rotulo;
    else if (rotulo == ultimo) out += ", ";
    else out += ", " + rotulo;
    ultimo = rotulo;
    out += "(" + valor + ")";
  };
  for (int i = 0; i < refs.Count(); ++i) {
    const TNFrefCollectionItem& r = refs.Items(i);
    // Each kind has its own sign of being filled, and the tests are independent, so one entry
    // could add more than one value.
    if (!r.refNFe.empty()) {
      // In the 44-digit access key the model follows state (2), year and month (4) and CNPJ (14),
      // hence two digits from offset 20. The minimum keeps substr from throwing on a shorter key,
      // which then yields an empty or partial model and the NF-e label.
      std::string modelo = OnlyNumbers(r.refNFe).substr(std::min<std::size_t>(20, OnlyNumbers(r.refNFe).size()), 2);
      std::string rotulo = modelo == "59" ? "CFe-SAT Ref.:" : modelo == "65" ? "NFCe Ref.:" : "NFe Ref.:";
      juntar(rotulo, FormatAccessKey(r.refNFe));
    }
    if (!r.refCTe.empty()) juntar("CTe Ref.:", FormatAccessKey(r.refCTe));
    if (r.RefECF.modelo != ECFModRefVazio)
      juntar("ECF Ref.:", "modelo: " + ECFModRefToCodigo(r.RefECF.modelo) + " ECF: " + r.RefECF.nECF +
                              " COO: " + r.RefECF.nCOO);
    if (!r.RefNF.CNPJ.empty())
      juntar("NF Ref.:", "série: " + std::to_string(r.RefNF.serie) + " número: " +
                             std::to_string(r.RefNF.nNF) + " emit: " + FormatCNPJ(r.RefNF.CNPJ) +
                             " modelo: " + std::to_string(r.RefNF.modelo));
    // Presence is judged by the number, not by the issuer's registration as for RefNF above.
    if (r.RefNFP.nNF > 0)
      juntar("NFP Ref.:", "série: " + std::to_string(r.RefNFP.serie) + " número: " +
                              std::to_string(r.RefNFP.nNF) + " modelo: " + r.RefNFP.modelo +
                              " emit: " + FormatCNPJCPF(r.RefNFP.CNPJCPF) + " IE: " + r.RefNFP.IE +
                              " UF: " + UFCodeToLetters(r.RefNFP.cUF));
  }
  // The closing separator is added only when some entry was written, so a list of blank references
  // leaves no trace.
  if (!out.empty()) out += SeparadorDetalhamentos();
  return out;
}

// The semicolons become line breaks once ManterInformacoesDadosAdicionais has joined the texts; a
// direct caller receives them raw. A missing start date or reason is replaced by one blank, which
// keeps its label in place.
std::string TZeltNFeDANFEClass::ManterContingencia(const TNFe& aNFE) const {
  switch (aNFE.Ide.tpEmis) {
    case teNormal:
      return "";
    case teDPEC:
      return "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO "
             "BRASIL;"
             "DATA/HORA INÍCIO: " +
             (aNFE.Ide.dhCont == 0 ? std::string(" ") : detail::DataHora(aNFE.Ide.dhCont)) +
             ";MOTIVO CONTINGÊNCIA: " +
             (aNFE.Ide.xJust.empty() ? std::string(" ") : aNFE.Ide.xJust) + ";";
    // Every emission type other than normal and DPEC ends here, teFSDA among them, so a newly
    // added type prints the contingency notice unless it gets its own case.
    default:
      return "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;";
  }
}

// Document-level counterpart of the share in ManterValAprox. Taxes of 30 on products of 200 and a
// document total of 240 give 15 under ptValorProdutos and 12.5 under ptValorNF. A base that is not
// positive gives 0, and ptPersonalizado returns the fixed percentage without looking at the
// amounts.
double TZeltNFeDANFEClass::ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const {
  switch (tributosPercentual_) {
    case ptValorProdutos:
      return dVProd > 0 ? dVTotTrib * 100 / dVProd : 0;
    case ptValorNF:
      return dVNF > 0 ? dVTotTrib * 100 / dVNF : 0;
    case ptPersonalizado:
      return tributosPercentualPersonalizado_;
  }
  return 0;
}

// Under idaiComValor the caller's value decides, and zero or a negative value hides the column. A
// setting outside the listed cases behaves like idaiSempre.
bool TZeltNFeDANFEClass::ManterColunaDesconto(double Value) const {
  switch (ImprimeDescAcrescItem) {
    case idaiSempre:
      return true;
    case idaiNunca:
      return false;
    case idaiComValor:
      return Value > 0;
  }
  return true;
}

// The protocol appears only for teContingencia and teFSDA, and only with status 100, SEFAZ's code
// for an authorized document; a document with another status gives no text.
std::string TZeltNFeDANFEClass::ManterProtocolo(const TNFe& aNFE) const {
  if ((aNFE.Ide.tpEmis != teContingencia && aNFE.Ide.tpEmis != teFSDA) || aNFE.procNFe.cStat != 100)
    return "";
  return "PROTOCOLO DE AUTORIZAÇÃO DE USO: " + aNFE.procNFe.nProt + " " +
         detail::DataHora(aNFE.procNFe.dhRecbto);
}

std::string TZeltNFeDANFEClass::ManterSuframa(const TNFe& aNFE) const {
  return aNFE.Dest.ISUF.empty() ? "" : "INSCRIÇÃO SUFRAMA: " + aNFE.Dest.ISUF;
}

// The replacement runs once over the joined text, so semicolons typed by the issuer in the
// complementary information break lines just like those the pieces add themselves.
std::string TZeltNFeDANFEClass::ManterInformacoesDadosAdicionais(const TNFe& aNFE) const {
  std::string texto = ManterProtocolo(aNFE) + ManterSuframa(aNFE) + ManterDocreferenciados(aNFE) +
                      ManterInfAdFisco(aNFE) + ManterObsFisco(aNFE) + ManterProcreferenciado(aNFE) +
                      ManterInfContr(aNFE) + ManterInfCompl(aNFE) + ManterContingencia(aNFE);
  return ReplaceAll(texto, ";", "\r\n");
}

}  // namespace jox
