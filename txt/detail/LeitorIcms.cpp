#include <algorithm>
#include <array>
#include <optional>
#include <span>

#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

// One field of an ICMS record, from field 4 on: a value or one of the three coded fields.
struct CampoIcms {
  enum Tipo { Valor, ModBC, ModBCST, MotDesICMS } tipo = Valor;
  Decimal4 TICMS::*valor = nullptr;
};
constexpr CampoIcms V(Decimal4 TICMS::*membro) {
  return {CampoIcms::Valor, membro};
}
constexpr CampoIcms kModBC{CampoIcms::ModBC};
constexpr CampoIcms kModBCST{CampoIcms::ModBCST};
constexpr CampoIcms kMotDes{CampoIcms::MotDesICMS};

// Records are runs of the same field groups, joined in the record's order.
template <std::size_t... N>
constexpr auto Juntar(const std::array<CampoIcms, N>&... grupos) {
  std::array<CampoIcms, (N + ...)> campos{};
  auto destino = campos.begin();
  ((destino = std::copy(grupos.begin(), grupos.end(), destino)), ...);
  return campos;
}

// The operation's own ICMS, and the same with its base reduced (the simples nacional's and
// CST 90's records put the reduction after the base).
constexpr std::array kPropria = {kModBC, V(&TICMS::vBC), V(&TICMS::pICMS), V(&TICMS::vICMS)};
constexpr std::array kReduzida = {kModBC, V(&TICMS::pRedBC), V(&TICMS::vBC), V(&TICMS::pICMS),
                                  V(&TICMS::vICMS)};
constexpr std::array kReduzidaDepois = {kModBC, V(&TICMS::vBC), V(&TICMS::pRedBC), V(&TICMS::pICMS),
                                        V(&TICMS::vICMS)};
constexpr std::array kFCP = {V(&TICMS::vBCFCP), V(&TICMS::pFCP), V(&TICMS::vFCP)};
constexpr std::array kST = {kModBCST,           V(&TICMS::pMVAST),  V(&TICMS::pRedBCST),
                            V(&TICMS::vBCST),   V(&TICMS::pICMSST), V(&TICMS::vICMSST),
                            V(&TICMS::vBCFCPST), V(&TICMS::pFCPST), V(&TICMS::vFCPST)};
// The relief value and its reason close the records whose layout carries them: the totals
// record states the relief, so the items must carry it too.
constexpr std::array kDesoneracao = {V(&TICMS::vICMSDeson), kMotDes};
constexpr std::array kCredito = {V(&TICMS::pCredSN), V(&TICMS::vCredICMSSN)};
constexpr std::array kRetido = {V(&TICMS::vBCSTRet),    V(&TICMS::pST),       V(&TICMS::vICMSSTRet),
                                V(&TICMS::vBCFCPSTRet), V(&TICMS::pFCPSTRet), V(&TICMS::vFCPSTRet)};

constexpr auto kN02 = Juntar(kPropria, std::array{V(&TICMS::pFCP), V(&TICMS::vFCP)});
constexpr auto kN03 = Juntar(kPropria, kFCP, kST);
constexpr auto kN04 = Juntar(kReduzida, kFCP, kDesoneracao);
constexpr auto kN05 = Juntar(kST, kDesoneracao);
constexpr auto kN07 = Juntar(std::array{kModBC, V(&TICMS::pRedBC), V(&TICMS::vBC), V(&TICMS::pICMS),
                                        V(&TICMS::vICMSOp), V(&TICMS::pDif), V(&TICMS::vICMSDif),
                                        V(&TICMS::vICMS)},
                             kFCP);
constexpr auto kN09 = Juntar(kReduzida, kFCP, kST, kDesoneracao);
constexpr auto kN10 = Juntar(kReduzidaDepois, kFCP, kST, kDesoneracao);
constexpr auto kN10E = Juntar(kST, kCredito);
constexpr auto kN10H = Juntar(kReduzidaDepois, kST, kCredito);

constexpr CodePair<TkdwCSTIcms> kCstN06[] = {{"40", cst40}, {"41", cst41}, {"50", cst50}};
constexpr CodePair<TkdwCSOSNIcms> kCsosnN10D[] = {
    {"102", csosn102}, {"103", csosn103}, {"300", csosn300}, {"400", csosn400}};
constexpr CodePair<TkdwCSOSNIcms> kCsosnN10F[] = {{"202", csosn202}, {"203", csosn203}};

// The tax situation a record sets: by its id, or by its field 3 in N06, N10D and N10F.
struct RegistroIcms {
  std::string_view id;
  std::optional<TkdwCSTIcms> cst;
  std::optional<TkdwCSOSNIcms> csosn;
  std::span<const CampoIcms> campos;
  // A modBCST of 6 (value of the operation) exists in these records only.
  bool modBCSTOperacao = false;
};

const RegistroIcms kRegistrosIcms[] = {
    {"N02", cst00, {}, kN02},      {"N03", cst10, {}, kN03, true},
    {"N04", cst20, {}, kN04},      {"N05", cst30, {}, kN05, true},
    {"N06", {}, {}, kDesoneracao}, {"N07", cst51, {}, kN07},
    {"N08", cst60, {}, kRetido},   {"N09", cst70, {}, kN09},
    {"N10", cst90, {}, kN10},      {"N10C", {}, csosn101, kCredito},
    {"N10D", {}, {}, {}},          {"N10E", {}, csosn201, kN10E},
    {"N10F", {}, {}, kST},         {"N10G", {}, csosn500, kRetido},
    {"N10H", {}, csosn900, kN10H}};

constexpr CodePair<TkdwDeterminacaoBaseIcmsST> kModBCSTSemOperacao[] = {
    {"0", dbisPrecoTabelado}, {"1", dbisListaNegativa},       {"2", dbisListaPositiva},
    {"3", dbisListaNeutra},   {"4", dbisMargemValorAgregado}, {"5", dbisPauta}};

void LerCampos(TICMS& icms, const RegistroIcms& r, const CamposLinha& c) {
  int k = 4;
  for (const CampoIcms& campo : r.campos) {
    const std::string& texto = c[k++];
    switch (campo.tipo) {
      case CampoIcms::Valor:
        SeDecimal(texto, icms.*campo.valor);
        break;
      case CampoIcms::ModBC:
        SeCodigoInteiro(texto, kDeterminacaoBaseIcms, icms.modBC);
        break;
      case CampoIcms::ModBCST:
        if (r.modBCSTOperacao)
          SeCodigoInteiro(texto, kDeterminacaoBaseIcmsST, icms.modBCST);
        else
          SeCodigoInteiro(texto, kModBCSTSemOperacao, icms.modBCST);
        break;
      case CampoIcms::MotDesICMS:
        SeCodigoInteiro(texto, kMotivoDesoneracaoICMS, icms.motDesICMS);
        break;
    }
  }
}

// The NA record's values from field 2 on.
constexpr Decimal4 TICMSUFDest::*kUFDestino[] = {
    &TICMSUFDest::vBCUFDest,   &TICMSUFDest::vBCFCPUFDest, &TICMSUFDest::pFCPUFDest,
    &TICMSUFDest::pICMSUFDest, &TICMSUFDest::pICMSInter,   &TICMSUFDest::pICMSInterPart,
    &TICMSUFDest::vFCPUFDest,  &TICMSUFDest::vICMSUFDest,  &TICMSUFDest::vICMSUFRemet};

void LerUFDestino(TICMSUFDest& d, const CamposLinha& c) {
  std::size_t k = 2;
  for (Decimal4 TICMSUFDest::*valor : kUFDestino) SeDecimal(c[k++], d.*valor);
}

}  // namespace

void LerIcms(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  TImposto& imposto = e.item().Imposto;
  if (id == "NA") {
    LerUFDestino(imposto.ICMSUFDest, c);
    return;
  }
  TICMS& icms = imposto.ICMS;
  SeCodigoInteiro(c[2], kOrigemMercadoria, icms.orig);
  for (const RegistroIcms& r : kRegistrosIcms) {
    if (r.id != id) continue;
    if (r.cst) icms.CST = *r.cst;
    if (r.csosn) icms.CSOSN = *r.csosn;
    if (id == "N06") SeCodigo(c[3], kCstN06, icms.CST);
    if (id == "N10D") SeCodigo(c[3], kCsosnN10D, icms.CSOSN);
    if (id == "N10F") SeCodigo(c[3], kCsosnN10F, icms.CSOSN);
    LerCampos(icms, r, c);
    return;
  }
  // Any other "N" record (N10A and the like) gives its origin only.
}

}  // namespace jox::detail
