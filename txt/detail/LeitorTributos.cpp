#include <initializer_list>
#include <utility>

#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

constexpr CodePair<TkdwCstIpi> kCstO07[] = {
    {"0", ipi00}, {"49", ipi49}, {"50", ipi50}, {"99", ipi99}};
constexpr CodePair<TkdwCstIpi> kCstO08[] = {
    {"1", ipi01},  {"2", ipi02},  {"3", ipi03},  {"4", ipi04},  {"5", ipi05},
    {"51", ipi51}, {"52", ipi52}, {"53", ipi53}, {"54", ipi54}, {"55", ipi55}};

constexpr std::pair<int, int> kFaixasQ02[] = {{1, 2}};
constexpr std::pair<int, int> kFaixasQ04[] = {{4, 9}};
constexpr std::pair<int, int> kFaixasQ05[] = {{49, 56}, {60, 67}, {70, 75}, {98, 99}};

// PIS and COFINS codes: an integer within the record's ranges selects the value of the same two
// digits; any other leaves the CST as it is.
template <class V, std::size_t N, std::size_t F>
void SeCst(const std::string& campo, const std::pair<int, int> (&faixas)[F],
           const CodePair<V> (&tabela)[N], V& destino) {
  if (campo.empty()) return;
  const int valor = TxtInteiro(campo);
  for (const auto& [de, ate] : faixas)
    if (valor >= de && valor <= ate) SeCodigoInteiro(campo, tabela, destino, 2);
}

void LerIpi(TIPI& ipi, std::string_view id, const CamposLinha& c) {
  if (id == "O") {
    ipi.clEnq = c[2];
    ipi.CNPJProd = c[3];
    ipi.cSelo = c[4];
    // Read after the decimal fields' "." to ",", so a quantity with a thousands point fails.
    if (!c[5].empty()) ipi.qSelo = TxtInteiroDecimal(c[5]);
    ipi.cEnq = c[6];
  } else if (id == "O07") {
    SeCodigoInteiro(c[2], kCstO07, ipi.CST);
    SeDecimal(c[3], ipi.vIPI);
  } else if (id == "O08") {
    SeCodigoInteiro(c[2], kCstO08, ipi.CST);
  } else if (id == "O10") {
    SeDecimal(c[2], ipi.vBC);
    SeDecimal(c[3], ipi.pIPI);
  } else {  // O11
    SeDecimal(c[2], ipi.qUnid);
    SeDecimal(c[3], ipi.vUnid);
  }
}

// PIS ("Q") and COFINS ("S") records share their shape; the "other" situation is completed by
// Q07/S07 (base and rate) and Q10/S09 (quantity and unit rate) in the same group.
template <class Grupo, class Cst, std::size_t N>
void LerPisCofins(Grupo& g, Cst cst03, const CodePair<Cst> (&tabela)[N], Decimal4 Grupo::*aliquota,
                  Decimal4 Grupo::*valor, char tipo, const CamposLinha& c) {
  switch (tipo) {
    case '2':
      SeCst(c[2], kFaixasQ02, tabela, g.CST);
      SeDecimal(c[3], g.vBC);
      SeDecimal(c[4], g.*aliquota);
      SeDecimal(c[5], g.*valor);
      break;
    case '3':
      g.CST = cst03;
      SeDecimal(c[3], g.qBCProd);
      SeDecimal(c[4], g.vAliqProd);
      SeDecimal(c[5], g.*valor);
      break;
    case '4':
      SeCst(c[2], kFaixasQ04, tabela, g.CST);
      break;
    case '5':
      SeCst(c[2], kFaixasQ05, tabela, g.CST);
      SeDecimal(c[3], g.vBC);
      SeDecimal(c[4], g.*aliquota);
      SeDecimal(c[5], g.*valor);
      break;
    case '7':
      SeDecimal(c[2], g.vBC);
      SeDecimal(c[3], g.*aliquota);
      break;
    default:  // quantity and unit rate
      SeDecimal(c[2], g.qBCProd);
      SeDecimal(c[3], g.vAliqProd);
      break;
  }
}

}  // namespace

void LerTributos(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  TDetCollectionItem& item = e.item();
  TImposto& imposto = item.Imposto;
  if (id.front() == 'O') {
    LerIpi(imposto.IPI, id, c);
  } else if (id == "II") {
    SeDecimal(c[2], imposto.II.vBc);
    SeDecimal(c[3], imposto.II.vDespAdu);
    SeDecimal(c[4], imposto.II.vII);
    SeDecimal(c[5], imposto.II.vIOF);
  } else if (id == "UA") {
    item.pDevol = TxtDecimal(c[2]);
    item.vIPIDevol = TxtDecimal(c[3]);
  } else if (id.front() == 'Q') {
    LerPisCofins(imposto.PIS, pis03, kCstPis, &TPIS::pPIS, &TPIS::vPIS, id[2], c);
  } else {  // S: S09 is the PIS's Q10
    LerPisCofins(imposto.COFINS, cof03, kCstCofins, &TCOFINS::pCOFINS, &TCOFINS::vCOFINS,
                 id == "S09" ? '0' : id[2], c);
  }
}

}  // namespace jox::detail
