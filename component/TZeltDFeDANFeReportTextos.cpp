/*
 * Turns fields of the document into the texts of item columns and information boxes, with the
 * report's settings deciding what is shown. Cells that pair a commercial value with a taxable one
 * put the second on its own line after CR LF. The observation and process blocks, when filled, end
 * in "; " so that another text can follow directly. Nothing is stored here, so a changed setting
 * shows in the next call.
 */
#include <cmath>

#include "component/TZeltDFeDANFeReport.h"
#include "model/NumeroBR.h"
#include "model/TNFe.h"
#include "model/TZeltValidador.h"
#include "model/TextUtils.h"

// The texts the DANFE and the NFC-e receipt print, built from the document and this report's
// settings.

namespace jox {

namespace {

// Gives null for an index outside the list, which the callers turn into empty text. The pointer
// leads into the document's own list and must not outlive a change to it.
const TDetCollectionItem* Item(const TNFe& nfe, int inItem) {
  if (inItem < 0 || inItem >= nfe.Det.Count()) return nullptr;
  return &nfe.Det.Items(inItem);
}

}  // namespace

std::string TZeltDFeDANFeReport::SeparadorDetalhamentos() const {
  return QuebraLinhaEmDetalhamentos ? "\r\n" : " - ";
}

std::string TZeltDFeDANFeReport::ManterCodigo(const std::string& scEAN,
                                              const std::string& scProd) const {
  std::string ean = Trim(scEAN);
  if (ImprimeCodigoEan && !ean.empty() && ean != "SEM GTIN") return ean;
  return Trim(scProd);
}

std::string TZeltDFeDANFeReport::ManterNomeImpresso(const std::string& sXNome,
                                                    const std::string& sXFant) const {
  if (ImprimeNomeFantasia && !sXFant.empty()) return sXFant;
  return sXNome;
}

std::string TZeltDFeDANFeReport::ManterUnidades(const std::string& sUCom,
                                                const std::string& sUTrib) const {
  std::string out = Trim(sUCom);
  std::string trib = Trim(sUTrib);
  // The break is added even when the commercial unit is empty, so the taxable unit stays on the
  // second line.
  if (!trib.empty()) out += "\r\n" + trib;
  return out;
}

std::string TZeltDFeDANFeReport::ManterQuantidades(double dQCom, double dQTrib) const {
  std::string out = FormatarQuantidade(dQCom, true);
  if (dQTrib > 0) out += "\r\n" + FormatarQuantidade(dQTrib, true);
  return out;
}

std::string TZeltDFeDANFeReport::ManterValoresUnitarios(double dVCom, double dVTrib) const {
  std::string out = FormatarValorUnitario(dVCom);
  if (dVTrib > 0) out += "\r\n" + FormatarValorUnitario(dVTrib);
  return out;
}

std::string TZeltDFeDANFeReport::ManterInfAdFisco(const TNFe& ANFe) const {
  const std::string& fisco = ANFe.InfAdic.infAdFisco;
  // A separator is needed only when complementary text follows. This test also keeps back() below
  // from running on an empty string.
  if (fisco.empty() || ANFe.InfAdic.infCpl.empty()) return fisco;
  return fisco.back() == ';' ? fisco : fisco + "; ";
}

std::string TZeltDFeDANFeReport::TrataDocumento(const std::string& sCNPJCPF) const {
  if (sCNPJCPF.empty()) return "";
  // The label goes by length alone, so the number must come as bare digits: a CPF written with its
  // dots and dash also has 14 characters.
  if (sCNPJCPF.size() == 14) return " CNPJ: " + FormatCNPJCPF(sCNPJCPF);
  return " CPF: " + FormatCNPJCPF(sCNPJCPF);
}

std::string TZeltDFeDANFeReport::ManterinfAdProd(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (ExibeInforAdicProduto != infDescricao || !item) return "";
  // Each ";" typed by the user becomes the separator, and one more goes in front: with " - ",
  // "A;B" gives " - A - B", ready to be appended to the product name.
  std::string t = ReplaceAll(Trim(item->infAdProd), ";", SeparadorDetalhamentos());
  return t.empty() ? "" : SeparadorDetalhamentos() + t;
}

std::string TZeltDFeDANFeReport::ManterInfCompl(const TNFe& ANFe) const {
  return ANFe.InfAdic.infCpl;
}

namespace {

// Works for both observation lists, whose items share xCampo and xTexto. Entries A=1 and B=2 give
// "A: 1;B: 2; ", while an empty list gives no text and no stray separator.
template <class Lista>
std::string Observacoes(const Lista& lista) {
  std::string out;
  for (int i = 0; i < lista.Count(); ++i) {
    if (i) out += ";";
    out += lista.Items(i).xCampo + ": " + lista.Items(i).xTexto;
  }
  return out.empty() ? out : out + "; ";
}

}  // namespace

std::string TZeltDFeDANFeReport::ManterInfContr(const TNFe& ANFe) const {
  return ImprimeInfContr ? Observacoes(ANFe.InfAdic.obsCont) : "";
}

std::string TZeltDFeDANFeReport::ManterObsFisco(const TNFe& ANFe) const {
  return Observacoes(ANFe.InfAdic.obsFisco);
}

std::string TZeltDFeDANFeReport::ManterProcreferenciado(const TNFe& ANFe) const {
  const auto& lista = ANFe.InfAdic.procRef;
  std::string out;
  for (int i = 0; i < lista.Count(); ++i) {
    if (i) out += ";";
    out += "PROCESSO OU ATO CONCESSÓRIO Nº: " + lista.Items(i).nProc + " - ORIGEM: " +
           IndicadorProcessoToDescricao(lista.Items(i).indProc);
  }
  return out.empty() ? out : out + "; ";
}

std::string TZeltDFeDANFeReport::ManterVprod(double dVProd, double dvDesc) const {
  return FormatarNumeroBR(ImprimeTotalLiquido ? dVProd - dvDesc : dVProd, ",0.00");
}

std::string TZeltDFeDANFeReport::ManterCst(TkdwCRT dCRT, TkdwCSOSNIcms dCSOSN,
                                           TkdwCSTIcms dCST) const {
  return dCRT == crtSimplesNacional ? CSOSNIcmsToCodigo(dCSOSN) : CSTIcmsToCodigo(dCST);
}

std::string TZeltDFeDANFeReport::ManterdvTotTrib(double dvTotTrib) const {
  // With the setting off the cell shows a formatted zero, not a blank.
  return FormatarNumeroBR(ExibeTotalTributosItem ? dvTotTrib : 0.0, ",0.00");
}

std::string TZeltDFeDANFeReport::ManterXProd(const TNFe& aNFE, int inItem) const {
  const TDetCollectionItem* item = Item(aNFE, inItem);
  if (!item) return "";
  return item->Prod.xProd + ManterinfAdProd(aNFE, inItem);
}

}  // namespace jox
