/*
 * Builds the document's items from their records. An "H" appends an item and makes it current
 * through indiceItem; the records that follow fill that item, reached through
 * EstadoImportacao::item(). The text given in "H" is held back in textoItem, because the FCP notes
 * that precede it depend on ICMS values read later. EscreverNotasItem joins the two once per item,
 * guarded by notasEscritas, and the next "H" calls it for the item it closes.
 */
#include <algorithm>

#include "model/TextUtils.h"
#include "txt/EImportacaoTxt.h"
#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

constexpr CodePair<TkdwIndicadorTotal> kIndTot[] = {{"0", itNaoSomaTotalNFe},
                                                    {"1", itSomaTotalNFe}};

// A code the ERP marks as unknown ("JOX" anywhere) or leaves empty is written as "SEM GTIN".
std::string Gtin(const std::string& campo) {
  if (campo.empty()) return "SEM GTIN";
  const bool ascii = std::all_of(campo.begin(), campo.end(),
                                 [](char ch) { return static_cast<unsigned char>(ch) < 0x80; });
  // An ASCII code is searched in place, its letters compared as upper case.
  if (ascii) {
    const auto maiuscula = [](char ch) { return ch >= 'a' && ch <= 'z' ? ch - 'a' + 'A' : ch; };
    // The bound k + 3 <= size keeps all three reads inside the text; a field of one or two
    // characters never enters the loop. "12jox" matches at k = 2.
    for (std::size_t k = 0; k + 3 <= campo.size(); ++k)
      if (maiuscula(campo[k]) == 'J' && maiuscula(campo[k + 1]) == 'O' &&
          maiuscula(campo[k + 2]) == 'X')
        return "SEM GTIN";
    return campo;
  }
  if (UpperCase(campo).find("JOX") != std::string::npos) return "SEM GTIN";
  return campo;
}

// Text fields are assigned even when empty, while an empty number leaves the member as it was.
void LerProduto(TProd& p, const CamposLinha& c) {
  p.cProd = c[2];
  p.cEAN = Gtin(c[3]);
  p.xProd = c[4];
  p.NCM = c[5];
  p.EXTIPI = c[6];
  p.CFOP = c[7];
  p.uCom = c[8];
  SeDecimal(c[9], p.qCom);
  SeDouble(c[10], p.vUnCom);
  SeDecimal(c[11], p.vProd);
  p.cEANTrib = Gtin(c[12]);
  p.uTrib = c[13];
  SeDecimal(c[14], p.qTrib);
  SeDouble(c[15], p.vUnTrib);
  SeDecimal(c[16], p.vFrete);
  SeDecimal(c[17], p.vSeg);
  SeDecimal(c[18], p.vDesc);
  SeDecimal(c[19], p.vOutro);
  SeCodigo(c[20], kIndTot, p.IndTot);
}

void LerDeclaracaoImportacao(TProd& p, const CamposLinha& c) {
  // Each I18 appends another declaration to the item.
  TDICollectionItem& di = p.DI.New();
  di.nDi = c[2];
  if (!c[3].empty()) di.dDi = TxtData(c[3]);
  di.xLocDesemb = c[4];
  di.UFDesemb = c[5];
  if (!c[6].empty()) di.dDesemb = TxtData(c[6]);
  SeCodigoInteiro(c[7], kTipoViaTransp, di.tpViaTransp);
  SeDecimal(c[8], di.vAFRMM);
  SeCodigoInteiro(c[9], kTipoIntermedio, di.tpIntermedio);
  di.CNPJ = c[10];
  di.UFTerceiro = c[11];
  di.cExportador = c[12];
}

// Every addition of an item belongs to its first import declaration.
void LerAdicao(EstadoImportacao& e, TProd& p, const CamposLinha& c) {
  // Without this test an I25 that comes before its I18 would address a declaration that does not
  // exist; the error names the line instead.
  if (p.DI.Count() == 0)
    throw EImportacaoTxt("O registro I25 da linha " + std::to_string(e.linha) +
                         " não tem a declaração de importação (registro I18) do seu item");
  TAdiCollectionItem& adi = p.DI.Items(0).adi.New();
  SeInteiro(c[2], adi.nAdicao);
  SeInteiro(c[3], adi.nSeqAdi);
  adi.cFabricante = c[4];
  SeDecimal(c[5], adi.vDescDI);
  adi.nDraw = c[6];
}

void LerRastro(TProd& p, const CamposLinha& c) {
  TRastroCollectionItem& r = p.rastro.New();
  if (!c[2].empty()) r.nLote = c[2];
  SeDecimal(c[3], r.qLote);
  if (!c[4].empty()) r.dFab = TxtData(c[4]);
  if (!c[5].empty()) r.dVal = TxtData(c[5]);
  r.cAgreg = Trim(c[6]);
}

void LerCombustivel(TComb& comb, const CamposLinha& c) {
  SeInteiro(c[2], comb.cProdANP);
  comb.descANP = c[3];
  SeDecimal(c[4], comb.pGLP);
  SeDecimal(c[5], comb.pGNn);
  SeDecimal(c[6], comb.pGNi);
  SeDecimal(c[7], comb.vPart);
  comb.CODIF = c[8];
  SeDecimal(c[9], comb.qTemp);
  comb.UFcons = c[10];
}

// The amount without the currency symbol; the blank after it stays.
std::string Quantia(const Decimal4& valor) {
  return ReplaceAll(FormatarMoeda(valor), "R$", "");
}

}  // namespace

// Gives the current item, or throws with the record and line held in the state, so id and linha
// must be up to date before a reader runs. The reference is fetched anew by each caller, not kept
// across an "H".
TDetCollectionItem& EstadoImportacao::item() {
  // Lines are counted from 0, as the record editor's "Sequência" shows them.
  if (indiceItem < 0 || indiceItem >= nfe.Det.Count())
    throw EImportacaoTxt("O registro " + std::string(id) + " da linha " + std::to_string(linha) +
                         " não pertence a nenhum item: falta o registro H antes dele");
  return nfe.Det.Items(indiceItem);
}

void EscreverNotasItem(EstadoImportacao& e) {
  // Nothing to write before the first "H", or when this item's notes are already out; a repeated
  // call would otherwise append them twice.
  if (e.indiceItem == -1 || e.notasEscritas) return;
  e.notasEscritas = true;
  TDetCollectionItem& item = e.item();
  const TICMS& icms = item.Imposto.ICMS;
  struct Nota {
    const Decimal4& valor;
    const char* antes;
    const char* depois;
  };
  const Nota notas[] = {{icms.vBCFCP, "(vBCFCP=R$", ") "}, {icms.pFCP, "(pFCP=", "%) "},
                        {icms.vFCP, "(vFCP=R$", ") "},     {icms.vBCFCPST, "(vBCFCPST=R$", ") "},
                        {icms.pFCPST, "(pFCPST=", "%) "},  {icms.vFCPST, "(vFCPST=R$", ") "}};
  // Only values above zero produce a note, in the order of the table, and each is appended to what
  // infAdProd already holds. The percentages pass through Quantia too, their "%" coming from the
  // closing text.
  for (const Nota& nota : notas)
    if (nota.valor > Decimal4()) item.infAdProd += nota.antes + Quantia(nota.valor) + nota.depois;
  if (!e.textoItem.empty()) item.infAdProd += e.textoItem;
}

void LerItem(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  if (id == "H") {
    // The previous item keeps its notes and text even when no tax record followed them.
    EscreverNotasItem(e);
    e.nfe.Det.New();
    // The index follows the collection, not the number in the TXT: the third "H" gives Count 3 and
    // index 2, whatever nItem says.
    e.indiceItem = e.nfe.Det.Count() - 1;
    SeInteiro(c[2], e.item().Prod.nItem);
    e.textoItem = c[3];
    e.notasEscritas = false;
    return;
  }
  // An "I" before any "H" is told to the operator and stops the loop through parar, whereas the
  // other records in that position make item() throw.
  if (id == "I" && e.indiceItem == -1) {
    e.mensagens.mensagem("A sequência dos produtos esta errada!");
    e.erro = true;
    e.parar = true;
    return;
  }
  TDetCollectionItem& item = e.item();
  TProd& p = item.Prod;
  if (id == "I") {
    LerProduto(p, c);
  } else if (id == "I05") {
    p.xPed = c[2];
    p.nItemPed = c[3];
  } else if (id == "I05C") {
    p.CEST = c[2];
    // A filled field 3 replaces the vProd read from "I"; an empty one keeps it.
    SeDecimal(c[3], p.vProd);
  } else if (id == "I05D") {
    // Anything but "S" or "s", an empty field included, becomes ieNaoRelevante.
    p.indEscala = UpperCase(c[2]) == "S" ? ieRelevante : ieNaoRelevante;
  } else if (id == "I05E") {
    p.CNPJFab = c[2];
  } else if (id == "I05F") {
    p.cBenef = c[2];
  } else if (id == "I18") {
    LerDeclaracaoImportacao(p, c);
  } else if (id == "I25") {
    LerAdicao(e, p, c);
  } else if (id == "I60") {
    // Unlike I05, which overwrites both order fields even with empty text, I60 replaces only what
    // it brings filled.
    if (!c[2].empty()) p.xPed = c[2];
    if (!c[3].empty()) p.nItemPed = c[3];
  } else if (id == "I80") {
    LerRastro(p, c);
  } else if (id == "LA") {
    LerCombustivel(p.comb, c);
  } else {  // M
    SeDecimal(c[2], item.Imposto.vTotTrib);
  }
}

}  // namespace jox::detail
