#include "txt/detail/EstadoImportacao.h"

namespace jox::detail {
namespace {

// W02 fields 2 to 24, in order. The importer never computes a total: the XML carries what the
// TXT states.
constexpr Decimal4 TICMSTot::*kTotais[] = {
    &TICMSTot::vBC,         &TICMSTot::vICMS,        &TICMSTot::vICMSDeson, &TICMSTot::vFCPUFDest,
    &TICMSTot::vICMSUFDest, &TICMSTot::vICMSUFRemet, &TICMSTot::vFCP,       &TICMSTot::vBCST,
    &TICMSTot::vST,         &TICMSTot::vFCPST,       &TICMSTot::vFCPSTRet,  &TICMSTot::vProd,
    &TICMSTot::vFrete,      &TICMSTot::vSeg,         &TICMSTot::vDesc,      &TICMSTot::vII,
    &TICMSTot::vIPI,        &TICMSTot::vIPIDevol,    &TICMSTot::vPIS,       &TICMSTot::vCOFINS,
    &TICMSTot::vOutro,      &TICMSTot::vNF,          &TICMSTot::vTotTrib};

// The payment types and card brands the importer knows; another code leaves the field as it is.
// The payment types are the whole table the documents are written with: a PIX or bank-transfer
// sale must not be declared as cash.
constexpr CodePair<TkdwFormaPagamento> kTPag[] = {
    {"1", fpDinheiro},           {"2", fpCheque},
    {"3", fpCartaoCredito},      {"4", fpCartaoDebito},
    {"5", fpCreditoLoja},        {"10", fpValeAlimentacao},
    {"11", fpValeRefeicao},      {"12", fpValePresente},
    {"13", fpValeCombustivel},   {"14", fpDuplicataMercantil},
    {"15", fpBoletoBancario},    {"16", fpDepositoBancario},
    {"17", fpPagamentoInstantaneo}, {"18", fpTransferenciaBancaria},
    {"19", fpProgramaFidelidade}, {"20", fpPagamentoInstantaneoEstatico},
    {"90", fpSemPagamento},      {"99", fpOutro}};
constexpr CodePair<TkdwBandeiraCartao> kTBand[] = {
    {"1", bcVisa},       {"2", bcMasterCard}, {"3", bcAmericanExpress}, {"4", bcSorocred},
    {"5", bcDinersClub}, {"6", bcElo},        {"7", bcHipercard},       {"8", bcAura},
    {"9", bcCabal},      {"99", bcOutros}};

void LerPagamento(TpagCollection& pag, const CamposLinha& c) {
  TpagCollectionItem& p = pag.New();
  p.indPag = c[2] == "0" ? ipVista : ipPrazo;
  // The payment type is read even when empty, which fails the import.
  SeCodigoInteiro(std::to_string(TxtInteiro(c[3])), kTPag, p.tPag);
  SeDecimal(c[4], p.vPag);
  // Field 5 (tpIntegra) is not read.
  p.tpIntegra = tiNaoInformado;
  if (!c[6].empty()) p.CNPJ = c[6];
  SeCodigoInteiro(c[7], kTBand, p.tBand);
}

// Notes of the totals, with the currency symbol, into the fiscal information.
void LerInformacoes(TNFe& nfe, const CamposLinha& c) {
  nfe.InfAdic.infCpl = c[3];
  const TICMSTot& t = nfe.Total.ICMSTot;
  const std::pair<const Decimal4&, const char*> notas[] = {
      {t.vFCP, "(W04h="}, {t.vFCPST, "(W06a="}, {t.vFCPSTRet, "(W06b="}};
  for (const auto& [valor, antes] : notas)
    if (valor > Decimal4()) nfe.InfAdic.infAdFisco += antes + FormatarMoeda(valor) + ") ";
}

}  // namespace

void LerTotaisTransporte(EstadoImportacao& e, std::string_view id, const CamposLinha& c) {
  TNFe& nfe = e.nfe;
  TTransp& transp = nfe.Transp;
  if (id == "W02") {
    int k = 2;
    for (Decimal4 TICMSTot::*total : kTotais) SeDecimal(c[k++], nfe.Total.ICMSTot.*total);
  } else if (id == "X") {
    SeCodigo(c[2], kModalidadeFrete, transp.modFrete);
    if (nfe.Ide.modelo == 65) transp.modFrete = mfSemFrete;
  } else if (id == "X03") {
    transp.Transporta.xNome = c[2];
    transp.Transporta.IE = c[3];
    transp.Transporta.xEnder = c[4];
    transp.Transporta.xMun = c[5];
    transp.Transporta.UF = c[6];
  } else if (id == "X04") {
    transp.Transporta.CNPJCPF = c[2];
  } else if (id == "X18") {
    transp.veicTransp.placa = c[2];
    transp.veicTransp.UF = c[3];
    transp.veicTransp.RNTC = c[4];
  } else if (id == "X26") {
    TVolCollectionItem& vol = transp.Vol.New();
    SeInteiro(c[2], vol.qVol);
    vol.esp = c[3];
    vol.marca = c[4];
    vol.nVol = c[5];
    SeDecimal(c[6], vol.pesoL);
    SeDecimal(c[7], vol.pesoB);
  } else if (id == "Y02") {
    TFat& fat = nfe.Cobr.Fat;
    fat.nFat = c[2];
    SeDecimal(c[3], fat.vOrig);
    SeDecimal(c[4], fat.vDesc);
    SeDecimal(c[5], fat.vLiq);
  } else if (id == "Y07") {
    nfe.Cobr.Dup.New();
    TDupCollectionItem& dup = nfe.Cobr.Dup.Items(++e.indiceDuplicata);
    dup.nDup = c[2];
    if (!c[3].empty()) dup.dVenc = TxtData(c[3]);
    SeDecimal(c[4], dup.vDup);
  } else if (id == "YA02") {
    LerPagamento(nfe.pag, c);
  } else if (id == "Z") {
    LerInformacoes(nfe, c);
  } else {  // ZA
    nfe.exporta.UFSaidaPais = c[2];
    nfe.exporta.xLocExporta = c[3];
    nfe.exporta.xLocDespacho = c[4];
  }
}

}  // namespace jox::detail
