// Taxes of an item other than ICMS: IPI, II, PIS, PIS-ST, COFINS, COFINS-ST and ISSQN.

#include <cmath>
#include <string>
#include <string_view>

#include "model/FiscalHelpers.h"
#include "platform/ParseNumber.h"
#include "xml/TNFeW.h"
#include "xml/detail/NFeWComum.h"
#include "xml/detail/NFeWGrupos.h"

namespace jox::detail {
namespace {

// Rates carry four decimals from layout 3.10 on, two before.
void campoAliquota(TNFeW& w, std::string_view id, std::string_view tag, Decimal4 valor,
                   std::string_view descricao) {
  // The limit grows from 5 to 7 together with the two extra decimals, so both forms leave the same
  // three digits before the point (7 - 4 and 5 - 2). The type and the limit have to change
  // together.
  if (w.Usar_tcDe4)
    w.Gerador.wCampo(tcDe4, id, tag, 1, 7, 1, valor, descricao);
  else
    w.Gerador.wCampo(tcDe2, id, tag, 1, 5, 1, valor, descricao);
}

// Names of one of the two contributions (PIS or COFINS), which share their rules.
struct Contribuicao {
  // The views own no text, so a table must point at strings that outlive it, as the literals of
  // kPIS and kCOFINS do.
  std::string_view grupo, idGrupo;
  // A tag and its id for each value of FormaContribuicao, in the order in which that enum declares
  // them.
  std::string_view aliq, idAliq, qtde, idQtde, nt, idNT, outr, idOutr;
  // One id serves the CST of all four inner groups, because a contribution is written with a
  // single one of them.
  std::string_view idCST;
  std::string_view idBC;
  std::string_view tagAliquota, idAliquota, descAliquota;
  // Ids without tags: qBCProd and vAliqProd are spelled alike for both contributions, unlike the
  // rate and the value.
  std::string_view idQBCProd, idVAliqProd;
  std::string_view tagValor, idValor, descValor;
  // Used by the Outras form alone, the one case in which the rate pair and the quantity pair can
  // compete.
  std::string_view alertaOutr;
};

// Filled by position, and all members have the same type, so two swapped strings would still
// compile and put a wrong tag or id in the XML. Check additions against the member order of the
// struct.
constexpr Contribuicao kPIS = {
    "PIS",
    "Q01",
    "PISAliq",
    "Q02",
    "PISQtde",
    "Q03",
    "PISNT",
    "Q04",
    "PISOutr",
    "Q05",
    "Q06",
    "Q07",
    "pPIS",
    "Q08",
    "Alíquota do PIS (em percentual)",
    "Q10",
    "Q11",
    "vPIS",
    "Q09",
    "Valor do PIS",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

// Not kPIS with another letter: here the quantity fields (S09, S10) are numbered before the value
// (S11), while in PIS the value (Q09) comes before them (Q10, Q11).
constexpr Contribuicao kCOFINS = {
    "COFINS",
    "S01",
    "COFINSAliq",
    "S02",
    "COFINSQtde",
    "S03",
    "COFINSNT",
    "S04",
    "COFINSOutr",
    "S05",
    "S06",
    "S07",
    "pCOFINS",
    "S08",
    "Alíquota da COFINS (em percentual)",
    "S09",
    "S10",
    "vCOFINS",
    "S11",
    "Valor do COFINS",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>"};

// The inner group that a PIS or COFINS situation selects.
enum class FormaContribuicao { Aliquota, Quantidade, NaoTributada, Outras };

// The values of a PIS or COFINS record, whatever the record's field names.
struct ValoresContribuicao {
  // GerarPIS and its siblings fill this by position with five values of one type. The tax value
  // stands third, although it is written last in the XML, so a swapped pair compiles without a
  // warning.
  Decimal4 vBC, aliquota, valor, qBCProd, vAliqProd;
};

// Writes the outer group, the one inner group that forma selects, and the fields of that inner
// group in layout order. A group name with a leading slash closes the group, so each opening needs
// its counterpart on the same path. Whether the group is wanted at all was settled before, by
// omitirContribuicao.
void GerarContribuicao(TNFeW& w, const Contribuicao& c, FormaContribuicao forma,
                       const std::string& cst, const ValoresContribuicao& v) {
  TGerador& g = w.Gerador;
  // The field writers below are shared by the cases of the switch, so a field keeps the same id,
  // size and description in whichever inner group it appears.
  auto campoCST = [&] {
    g.wCampo(tcStr, c.idCST, "CST", 2, 2, 1, cst, "Código da situação tributária");
  };
  auto campoBC = [&] { g.wCampo(tcDe2, c.idBC, "vBC", 1, 15, 1, v.vBC, "Valor da BC do ICMS"); };
  auto campoQBCProd = [&] {
    g.wCampo(tcDe4, c.idQBCProd, "qBCProd", 1, 16, 1, v.qBCProd, "BC da CIDE");
    g.wCampo(tcDe4, c.idVAliqProd, "vAliqProd", 1, 15, 1, v.vAliqProd,
             "Valor da alíquota (em reais)");
  };
  auto campoValor = [&] { g.wCampo(tcDe2, c.idValor, c.tagValor, 1, 15, 1, v.valor, c.descValor); };

  g.wGrupo(c.grupo, c.idGrupo);
  switch (forma) {
    case FormaContribuicao::Aliquota:
      g.wGrupo(c.aliq, c.idAliq);
      campoCST();
      campoBC();
      campoAliquota(w, c.idAliquota, c.tagAliquota, v.aliquota, c.descAliquota);
      campoValor();
      g.wGrupo("/" + std::string(c.aliq));
      break;
    case FormaContribuicao::Quantidade:
      g.wGrupo(c.qtde, c.idQtde);
      campoCST();
      campoQBCProd();
      campoValor();
      g.wGrupo("/" + std::string(c.qtde));
      break;
    case FormaContribuicao::NaoTributada:
      g.wGrupo(c.nt, c.idNT);
      campoCST();
      g.wGrupo("/" + std::string(c.nt));
      break;
    case FormaContribuicao::Outras: {
      // Testing the sum makes one filled field of the pair enough: a rate of 1.65 with a base of 0
      // still counts as the percentage form.
      const bool porAliquota = positivo(v.aliquota + v.vBC);
      const bool porQuantidade = positivo(v.vAliqProd + v.qBCProd);
      // The alert does not stop the writing. With vBC 100, a rate of 1.65 and qBCProd 10, the
      // alert is raised and the quantity pair is written, while base and rate are left out.
      if (porAliquota && porQuantidade)
        g.wAlerta(c.idOutr, c.outr, "Grupo PIS outras operações", c.alertaOutr);
      g.wGrupo(c.outr, c.idOutr);
      campoCST();
      // The quantity pair has precedence, and the percentage form is also the fallback when
      // neither pair has a value. The group therefore has exactly one of the two pairs.
      if (!porQuantidade) {
        campoBC();
        campoAliquota(w, c.idAliquota, c.tagAliquota, v.aliquota, c.descAliquota);
      } else {
        campoQBCProd();
      }
      campoValor();
      g.wGrupo("/" + std::string(c.outr));
      break;
    }
  }
  g.wGrupo("/" + std::string(c.grupo));
}

// An NFC-e leaves the group out when it carries nothing; the situations of non-taxed and other
// operations are written even then.
bool omitirContribuicao(const TNFeW& w, const ValoresContribuicao& v, bool cstSempreEscrito) {
  // Model 55 keeps the group even with zero values, so the comparison below matters for other
  // models only.
  if (w.NFe.Ide.modelo == 55 || cstSempreEscrito) return false;
  const Decimal4 zero;
  // An exact comparison with zero, not a test for positive values: a single value that differs
  // from zero, even a negative one, keeps the group.
  return v.vBC == zero && v.aliquota == zero && v.valor == zero && v.qBCProd == zero &&
         v.vAliqProd == zero;
}

// Names of PIS-ST or COFINS-ST.
struct ContribuicaoST {
  // Substitution has no CST and no inner groups, so one tag and id describe the whole group. The
  // alert needs its own description here, since the two contributions word it differently.
  std::string_view grupo, id;
  std::string_view idBC, tagAliquota, idAliquota, descAliquota;
  std::string_view idQBCProd, idVAliqProd;
  std::string_view tagValor, idValor, descValor;
  std::string_view alerta, descAlerta;
};

// Positional like kPIS. The alert text comes before its description, the reverse of the order in
// which wAlerta receives them.
constexpr ContribuicaoST kPISST = {
    "PISST",
    "R01",
    "R02",
    "pPIS",
    "R03",
    "Alíquota do PIS (em percentual)",
    "R04",
    "R05",
    "vPIS",
    "R06",
    "Valor do PIS",
    "As TAG <vBC> e <pPIS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>",
    "Grupo PIS outras operações"};

// The rate and value tags are the same as in the plain COFINS group; the enclosing COFINSST and
// the T ids tell the two apart.
constexpr ContribuicaoST kCOFINSST = {
    "COFINSST",
    "T01",
    "T02",
    "pCOFINS",
    "T03",
    "Alíquota da COFINS (em percentual)",
    "T04",
    "T05",
    "vCOFINS",
    "T06",
    "Valor do COFINS",
    "As TAG <vBC> e <pCOFINS> não podem ser informadas em conjunto com as TAG <qBCProd> e "
    "<vAliqProd>",
    "Grupo de COFINS Substituição Tributária"};

// Both forms are independent: a record holding both yields the alert and two groups.
void GerarContribuicaoST(TNFeW& w, const ContribuicaoST& c, const ValoresContribuicao& v) {
  // The two pairs alone decide what is written. With both at zero no group appears, whatever the
  // document model, which is why the callers make no omission test of their own.
  TGerador& g = w.Gerador;
  const bool porAliquota = positivo(v.aliquota + v.vBC);
  const bool porQuantidade = positivo(v.vAliqProd + v.qBCProd);
  if (porAliquota && porQuantidade) g.wAlerta(c.id, c.grupo, c.descAlerta, c.alerta);
  const std::string fechamento = "/" + std::string(c.grupo);
  if (porAliquota) {
    g.wGrupo(c.grupo, c.id);
    g.wCampo(tcDe2, c.idBC, "vBC", 1, 15, 1, v.vBC, "Valor da BC do ICMS");
    campoAliquota(w, c.idAliquota, c.tagAliquota, v.aliquota, c.descAliquota);
    g.wCampo(tcDe2, c.idValor, c.tagValor, 1, 15, 1, v.valor, c.descValor);
    g.wGrupo(fechamento);
  }
  if (porQuantidade) {
    g.wGrupo(c.grupo, c.id);
    g.wCampo(tcDe4, c.idQBCProd, "qBCProd", 1, 16, 1, v.qBCProd, "BC da CIDE");
    g.wCampo(tcDe4, c.idVAliqProd, "vAliqProd", 1, 15, 1, v.vAliqProd,
             "Valor da alíquota (em reais)");
    g.wCampo(tcDe2, c.idValor, c.tagValor, 1, 15, 1, v.valor, c.descValor);
    g.wGrupo(fechamento);
  }
}

// Characters from `inicio` on, as many of the `n` as the text holds.
std::string trecho(const std::string& texto, std::size_t inicio, std::size_t n) {
  // substr throws std::out_of_range when the start lies beyond the end, so a short text gets an
  // empty result instead: "14" from position 3 gives "".
  return inicio < texto.size() ? texto.substr(inicio, n) : std::string();
}

}  // namespace

// Writes the IPI group for model 55 only. The item is taken by non-const reference because an
// empty cEnq is filled in on the way, so generating the XML can change the document.
void GerarIPI(TNFeW& w, int i) {
  if (w.NFe.Ide.modelo != 55) return;
  TIPI& ipi = w.NFe.Det.Items(i).Imposto.IPI;
  // The situations declared after ipi99 are the non-taxed ones.
  const bool naoTributado = ipi.CST > ipi99;
  // Without the option, a non-taxed item gets no IPI group at all, not even one with just its CST.
  if (naoTributado && !w.Opcoes.GerarTagIPIparaNaoTributado) return;
  const Decimal4 zero;
  // ipi00 with no framing code and all values zero is taken as an item without IPI; another
  // situation is written even with zeros. This test must stay ahead of the default for cEnq below,
  // since a cEnq of "999" would make it fail.
  if (ipi.cEnq.empty() && ipi.CST == ipi00 && ipi.vBC == zero && ipi.qUnid == zero &&
      ipi.vUnid == zero && ipi.pIPI == zero && ipi.vIPI == zero)
    return;

  TGerador& g = w.Gerador;
  g.wGrupo("IPI", "O01");
  // clEnq left the layout with 4.00, so it is written for earlier versions only.
  if (!aPartirDe(w, 400))
    g.wCampo(tcStr, "O02", "clEnq", 1, 5, 0, ipi.clEnq,
             "Classe de enquadramento do IPI para Cigarros e Bebidas");
  g.wCampo(tcStr, "O03", "CNPJProd", 14, 14, 0, ipi.CNPJProd,
           "CNPJ do produtor da mercadoria, quando diferente do emitente");
  g.wCampo(tcStr, "O04", "cSelo", 1, 60, 0, ipi.cSelo, "Código do selo");
  g.wCampo(tcInt, "O05", "qSelo", 1, 12, 0, ipi.qSelo, "Quantidade de selo de controle");
  // 999 is the layout's "no specific framing"; the document keeps it.
  if (ipi.cEnq.empty()) ipi.cEnq = "999";
  g.wCampo(tcStr, "O06", "cEnq", 3, 3, 1, ipi.cEnq, "Código de Enquadramento Legal do IPI");

  const std::string cst = CstIpiToCodigo(ipi.CST);
  // A non-taxed situation carries its CST and nothing else; values the item may hold are not
  // written.
  if (naoTributado) {
    g.wGrupo("IPINT", "O08");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária");
    g.wGrupo("/IPINT");
  } else {
    // The same rule as for the other PIS and COFINS operations: quantity wins over percentage.
    // With pIPI 10 and qUnid 20 the alert is raised, then qUnid and vUnid are written without vBC
    // and pIPI.
    const bool porQuantidade = positivo(ipi.vUnid + ipi.qUnid);
    if (positivo(ipi.pIPI + ipi.vBC) && porQuantidade)
      g.wAlerta("O07", "IPITrib", "IPI Tributável",
                "As TAG <vBC> e <pIPI> não podem ser informadas em conjunto com as TAG <qUnid> e "
                "<vUnid>");
    g.wGrupo("IPITrib", "O07");
    g.wCampo(tcStr, "O09", "CST", 2, 2, 1, cst, "Código da situação tributária");
    if (!porQuantidade) {
      g.wCampo(tcDe2, "O10", "vBC", 1, 15, 1, ipi.vBC, "Valor da BC do ICMS");
      campoAliquota(w, "O13", "pIPI", ipi.pIPI, "Alíquota do IPI");
    } else {
      g.wCampo(tcDe4, "O11", "qUnid", 1, 16, 1, ipi.qUnid,
               "Quantidade total na unidade padrão para tributação (somente para os produtos "
               "tributados por unidade)");
      g.wCampo(tcDe4, "O12", "vUnid", 1, 15, 1, ipi.vUnid, "Valor por Unidade Tributável");
    }
    // Common to both forms and taken as the document holds it; nothing here multiplies base by
    // rate or quantity by unit value.
    g.wCampo(tcDe2, "O14", "vIPI", 1, 15, 1, ipi.vIPI,
             "Valor do Imposto sobre Produtos Industrializados");
    g.wGrupo("/IPITrib");
  }
  g.wGrupo("/IPI");
}

// One positive value among the four is enough to write the group. With all four at zero, CFOP 3102
// still produces it and 5102 does not; an empty CFOP counts as no import.
void GerarII(TNFeW& w, int i) {
  const TDetCollectionItem& det = w.NFe.Det.Items(i);
  const TII& ii = det.Imposto.II;
  // An import operation (CFOP 3xxx) carries the group even with every value 0.
  if (!positivo(ii.vBc) && !positivo(ii.vDespAdu) && !positivo(ii.vII) && !positivo(ii.vIOF) &&
      !det.Prod.CFOP.starts_with('3'))
    return;
  TGerador& g = w.Gerador;
  g.wGrupo("II", "P01");
  g.wCampo(tcDe2, "P02", "vBC", 1, 15, 1, ii.vBc, "Valor da BC do ICMS");
  g.wCampo(tcDe2, "P03", "vDespAdu", 1, 15, 1, ii.vDespAdu, "Valor das despesas aduaneiras");
  g.wCampo(tcDe2, "P04", "vII", 1, 15, 1, ii.vII, "Valor do Imposto de Importação");
  g.wCampo(tcDe2, "P05", "vIOF", 1, 15, 1, ii.vIOF, "Valor do Imposto sobre operações Financeiras");
  g.wGrupo("/II");
}

void GerarPIS(TNFeW& w, int i) {
  const TPIS& pis = w.NFe.Det.Items(i).Imposto.PIS;
  // The order is base, rate, value, quantity, value per unit, as ValoresContribuicao declares it.
  const ValoresContribuicao v{pis.vBC, pis.pPIS, pis.vPIS, pis.qBCProd, pis.vAliqProd};
  const bool naoTributado = pis.CST >= pis04 && pis.CST <= pis09;
  // Among the situations that end up as Outras, only 49 and 99 are exempt from omission. The
  // remaining ones are left out of an NFC-e when all their values are zero.
  if (omitirContribuicao(w, v, naoTributado || pis.CST == pis49 || pis.CST == pis99)) return;
  // The comparisons rely on the order in which the enum declares the situations. Up to pis02 the
  // rate form applies, pis03 goes by quantity, pis04 to pis09 are non-taxed, and the rest fall to
  // Outras. A value inserted in the enum can shift these ranges.
  const FormaContribuicao forma = pis.CST <= pis02   ? FormaContribuicao::Aliquota
                                  : pis.CST == pis03 ? FormaContribuicao::Quantidade
                                  : naoTributado     ? FormaContribuicao::NaoTributada
                                                     : FormaContribuicao::Outras;
  GerarContribuicao(w, kPIS, forma, CstPisToCodigo(pis.CST), v);
}

// Mirrors GerarPIS over a separate enum and record, so a change to the situation ranges or to the
// omission rule has to be made in both.
void GerarCOFINS(TNFeW& w, int i) {
  const TCOFINS& cofins = w.NFe.Det.Items(i).Imposto.COFINS;
  const ValoresContribuicao v{cofins.vBC, cofins.pCOFINS, cofins.vCOFINS, cofins.qBCProd,
                              cofins.vAliqProd};
  const bool naoTributado = cofins.CST >= cof04 && cofins.CST <= cof09;
  if (omitirContribuicao(w, v, naoTributado || cofins.CST == cof49 || cofins.CST == cof99)) return;
  const FormaContribuicao forma = cofins.CST <= cof02   ? FormaContribuicao::Aliquota
                                  : cofins.CST == cof03 ? FormaContribuicao::Quantidade
                                  : naoTributado        ? FormaContribuicao::NaoTributada
                                                        : FormaContribuicao::Outras;
  GerarContribuicao(w, kCOFINS, forma, CstCofinsToCodigo(cofins.CST), v);
}

// Maps the record by position onto ValoresContribuicao; its field names differ in case from those
// of TCOFINSST (vBc, pPis).
void GerarPISST(TNFeW& w, int i) {
  const TPISST& st = w.NFe.Det.Items(i).Imposto.PISST;
  GerarContribuicaoST(w, kPISST, {st.vBc, st.pPis, st.vPIS, st.qBCProd, st.vAliqProd});
}

void GerarCOFINSST(TNFeW& w, int i) {
  const TCOFINSST& st = w.NFe.Det.Items(i).Imposto.COFINSST;
  GerarContribuicaoST(w, kCOFINSST, {st.vBC, st.pCOFINS, st.vCOFINS, st.qBCProd, st.vAliqProd});
}

void GerarISSQN(TNFeW& w, int i) {
  const TISSQN& iss = w.NFe.Det.Items(i).Imposto.ISSQN;
  // A municipality or a service item alone is enough to write the group, so a service with zero
  // base, rate and tax still appears.
  if (!positivo(iss.vBC) && !positivo(iss.vAliq) && !positivo(iss.vISSQN) && iss.cMunFG <= 0 &&
      iss.cListServ.empty())
    return;
  TGerador& g = w.Gerador;
  const bool v310 = aPartirDe(w, 310);
  g.wGrupo("ISSQN", "U01");
  g.wCampo(tcDe2, "U02", "vBC", 1, 15, 1, iss.vBC, "Valor da Base de Cálculo do ISSQN");
  campoAliquota(w, "U03", "vAliq", iss.vAliq, "Alíquota");
  g.wCampo(tcDe2, "U04", "vISSQN", 1, 15, 1, iss.vISSQN,
           "Valor do Imposto sobre Serviço de Qualquer Natureza");
  g.wCampo(tcInt, "U05", "cMunFG", 7, 7, 1, iss.cMunFG, "Código do Município FG");
  // The code has already been written at this point: an invalid one raises an alert but stays in
  // the XML.
  if (!IsValidMunicipalityCode(iss.cMunFG))
    g.wAlerta("U05", "cMunFG", "Código do Município FG", kConteudoInvalido);
  // The dot makes the item exactly five characters from 3.10 on ("14.01"); before that it has
  // three or four digits, as in 702 or 1401.
  g.wCampo(tcStr, "U06", "cListServ", v310 ? 5 : 3, v310 ? 5 : 4, 1, iss.cListServ,
           "Lista Prestação de Serviços");
  if (w.Opcoes.ValidarListaServicos && !iss.cListServ.empty()) {
    // From 3.10 the item is written as "14.01"; the list holds it as 1401.
    const std::string& lista = iss.cListServ;
    // "14.01" gives "14" from position 0 and "01" from position 3, skipping the dot, hence 1401.
    // Text that does not parse becomes 0 and is checked against the list as such.
    const std::string item = v310 ? trecho(lista, 0, 2) + trecho(lista, 3, 2) : lista;
    if (!IsValidServiceListItem(ParseInteger<int>(item).value_or(0)))
      g.wAlerta("U06", "cListServ", "Lista Prestação de Serviços", kConteudoInvalido);
  }
  // cSitTrib belongs to layouts from 2.00 up to, but not including, 3.00. It shares the id U07
  // with vDeducao, and since the two version ranges do not overlap, a document never gets both.
  if (aPartirDe(w, 200) && !aPartirDe(w, 300))
    g.wCampo(tcStr, "U07", "cSitTrib", 1, 1, 1, ISSQNcSitTribToCodigo(iss.cSitTrib),
             "Código de Tributação do ISSQN");
  if (v310) {
    g.wCampo(tcDe2, "U07", "vDeducao", 1, 15, 0, iss.vDeducao, "Valor da Dedução");
    g.wCampo(tcDe2, "U08", "vOutro", 1, 15, 0, iss.vOutro, "Valor Outras Deduções");
    g.wCampo(tcDe2, "U09", "vDescIncond", 1, 15, 0, iss.vDescIncond,
             "Valor Desconto Incondicionado");
    g.wCampo(tcDe2, "U10", "vDescCond", 1, 15, 0, iss.vDescCond, "Valor Desconto Condicionado");
    g.wCampo(tcDe2, "U12", "vISSRet", 1, 15, 0, iss.vISSRet, "Valor Retenção ISS");
    g.wCampo(tcStr, "U13", "indISS", 1, 1, 1, IndISSToCodigo(iss.indISS),
             "Indicador da Exigibilidade do ISS");
    g.wCampo(tcStr, "U14", "cServico", 1, 20, 0, iss.cServico, "Código do Serviço");
    g.wCampo(tcInt, "U15", "cMun", 1, 7, 0, iss.cMun, "Código do Município");
    g.wCampo(tcInt, "U16", "cPais", 1, 4, 0, iss.cPais, "Código do País");
    g.wCampo(tcStr, "U17", "nProcesso", 1, 30, 0, iss.nProcesso, "Número do Processo");
    g.wCampo(tcStr, "U18", "indIncentivo", 1, 1, 1, IndIncentivoToCodigo(iss.indIncentivo),
             "Indicador de Incentivo Fiscal");
  }
  g.wGrupo("/ISSQN");
}

}  // namespace jox::detail
