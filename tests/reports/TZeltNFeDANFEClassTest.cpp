/*
 * Checks the text builders of the report base class by comparing whole strings, so order, labels,
 * separators and number formats are all pinned. Most tests take a document from a factory, change
 * a few fields or report settings and call one builder. The detail builders share one shape: which
 * details print depends on a set held by the report, and an empty result means that nothing
 * applies. Settings stay in the report between calls, so within a test each expectation depends on
 * the assignments above it.
 */
#include "reports/TZeltNFeDANFEClass.h"

#include <gtest/gtest.h>

#include "model/DateTime.h"
#include "model/TNFe.h"
#include "tests/factory/NFeFactory.h"
#include "tests/factory/NFeFactoryItens.h"

namespace jox {
namespace {

// A concrete report to call the builders on. With QuebraLinhaEmDetalhamentos off the expected
// details are joined by S and hold no line breaks.
class RelatorioNFe : public TZeltNFeDANFEClass {
 public:
  RelatorioNFe() { QuebraLinhaEmDetalhamentos = false; }
  std::string ClassName() const override { return "RelatorioNFe"; }
};

// Stands before each detail and once more after the last: two details a and b come out as " - a -
// b - ".
const std::string S = " - ";

TEST(TZeltNFeDANFEClass, VehicleDetailsInTheOrderOfTheSet) {
  RelatorioNFe r;
  TNFe nfe = test::NFeItensVeiculo();
  // With the set as the report starts, seven details print. The set is replaced as a whole further
  // down, so this check has to come first.
  EXPECT_EQ(r.ManterVeiculos(nfe, 0), S + "CHASSI: 9BWZZZ377VT004251" + S + "NOME DA COR: PRATA" + S +
                                          "NÚMERO DE SÉRIE: 123456789" + S + "COMBUSTÍVEL: 16-ÁLCOOL/GASOLINA" +
                                          S + "NÚMERO DO MOTOR: CFZ123456" + S + "ANO DO MODELO: 2024" + S +
                                          "ANO DE FABRICAÇÃO: 2023" + S);
  // The set is listed out of order on purpose: dv_VIN is given second but prints third, after
  // dv_espVeic. The order of the output does not depend on how the caller fills the set.
  r.DetVeiculos = {dv_tpOp, dv_VIN, dv_lota, dv_tpRest, dv_espVeic, dv_cCorDENATRAN};
  EXPECT_EQ(r.ManterVeiculos(nfe, 0), S + "TIPO DA OPERAÇÃO: 1-VENDA CONCESSIONÁRIA" + S +
                                          "ESPÉCIE DO VEÍCULO: 01-PASSAGEIRO" + S + "VIN (CHASSI): N-NORMAL" + S +
                                          "CÓDIGO COR DENATRAN: 10-PRATA" + S +
                                          "CAPACIDADE MÁXIMA DE LOTAÇÃO: 5" + S + "RESTRIÇÃO: 0-NÃO HÁ" + S);
  // No chassis, no vehicle.
  EXPECT_EQ(r.ManterVeiculos(test::NFeBase55(), 0), "");
}

TEST(TZeltNFeDANFEClass, MedicinesByLayoutVersion) {
  RelatorioNFe r;
  TNFe nfe = test::NFeItensMedicamento();
  EXPECT_EQ(r.ManterMedicamentos(nfe, 0), S + "C.P. ANVISA 1234567890123" + S + "PMC: R$35,90" + S);
  // From 4.00 the ANVISA code prints whatever the set holds; the batch never does.
  r.DetMedicamentos = {};
  EXPECT_EQ(r.ManterMedicamentos(nfe, 0), S + "C.P. ANVISA 1234567890123" + S);
  r.DetMedicamentos = {dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  // Below 4.00 the rules turn round: the batch fields print from the set and the ANVISA code is
  // gone. The version has to change before the call, as the builder reads it from the document.
  nfe.infNFe.SetVersao(3.10);
  TmedCollectionItem& m = nfe.Det.Items(0).Prod.med.Items(0);
  m.nLote = "L7";
  // The quantity takes three decimals here, 10.5 giving "10,500", while ManterRastro below writes
  // its quantities with two.
  m.qLote = Decimal4::Parse("10.5");
  m.dFab = EncodeDate(2024, 1, 2);
  m.dVal = EncodeDate(2026, 3, 4);
  EXPECT_EQ(r.ManterMedicamentos(nfe, 0), S + "LOTE: L7" + S + "QTD: 10,500" + S + "FAB: 02/01/2024" + S +
                                              "VAL: 04/03/2026" + S + "PMC: R$35,90" + S);
}

TEST(TZeltNFeDANFEClass, BatchesWeaponsAndFuel) {
  RelatorioNFe r;
  TNFe med = test::NFeItensMedicamento();
  // Two batches print one after the other with a single separator between them. The second has no
  // aggregation code, yet its label still prints with nothing after it.
  EXPECT_EQ(r.ManterRastro(med, 0), S + "LOTE: L2024A" + S + "QTD: 1,50" + S + "FAB: 15/01/2024" + S +
                                        "VAL: 15/01/2026" + S + "C.AGREGAÇÃO: AGR01" + S + "LOTE: L2024B" + S +
                                        "QTD: 0,50" + S + "FAB: 01/02/2024" + S + "VAL: 01/02/2026" + S +
                                        "C.AGREGAÇÃO: " + S);
  // With nothing to print the result is empty, not a lone separator, so callers can append it as
  // it is.
  r.DetRastros = {};
  EXPECT_EQ(r.ManterRastro(med, 0), "");

  TNFe arma = test::NFeItensArma();
  // The chosen pair repeats for each weapon of the item, in the order of the weapons.
  r.DetArmamentos = {da_tpArma, da_descr};
  EXPECT_EQ(r.ManterArma(arma, 0), S + "TIPO DE ARMA: 0-USO PERMITIDO" + S + "DESCRIÇÃO ARMA: PISTOLA CALIBRE .380" +
                                       S + "TIPO DE ARMA: 1-USO RESTRITO" + S +
                                       "DESCRIÇÃO ARMA: CARABINA CALIBRE 5.56" + S);

  TNFe comb = test::NFeItensCombustivel();
  EXPECT_EQ(r.ManterCombustivel(comb, 0),
            S + "CÓD. PRODUTO ANP: 210203001" + S + "AUTORIZAÇÃO/CODIF: 123456789" + S +
                "QTD. FATURADA TEMP. AMBIENTE: 13,0000" + S + "UF DE CONSUMO: SP" + S +
                "BASE DE CÁLCULO CIDE: 13,0000" + S + "ALÍQUOTA CIDE: 0,1000" + S + "VALOR CIDE: 1,30" + S +
                "ENCERRANTE" + S + "BICO: 1" + S + "BOMBA: 2" + S + "TANQUE: 3" + S + "NO INÍCIO: 1.000,000" +
                S + "NO FINAL: 1.013,000" + S);
  // The second item shows neither the CIDE figures nor the ENCERRANTE group: parts without data
  // drop out together with their labels.
  EXPECT_EQ(r.ManterCombustivel(comb, 1), S + "CÓD. PRODUTO ANP: 320102001" + S + "UF DE CONSUMO: RJ" + S);
  // The item text gathers them after the description's own information.
  EXPECT_EQ(r.ManterinfAdProd(comb, 1), r.ManterCombustivel(comb, 1));
  // Switches off the specific details in the item text, whatever their own sets hold.
  r.ImprimeDetalhamentoEspecifico = false;
  EXPECT_EQ(r.ManterinfAdProd(comb, 1), "");
}

TEST(TZeltNFeDANFEClass, ApproximateTaxesOfAnItem) {
  RelatorioNFe r;
  TNFe nfe = test::NFeBase55();
  TDetCollectionItem& item = nfe.Det.Items(0);
  // A tax amount alone prints nothing; ExibeTotalTributosItem has to be on as well.
  item.Imposto.vTotTrib = Decimal4::Parse("5");
  EXPECT_EQ(r.ManterValAprox(nfe, 0), "");
  r.ExibeTotalTributosItem = true;
  // 5 of the item's 20,00.
  EXPECT_EQ(r.ManterValAprox(nfe, 0), S + "Val Aprox Tributos: 5,00 (25,00%)");
  // ptValorNF counts the freight in the base: 20,00 + 5,00 = 25,00, and 5 of 25 is 20%.
  item.Prod.vFrete = Decimal4::Parse("5");
  r.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(r.ManterValAprox(nfe, 0), S + "Val Aprox Tributos: 5,00 (20,00%)");
  // The custom setting measures against the product value again: 5 of 20,00 is 25%. Neither the
  // freight nor the 12.5 shows in this text.
  r.SetTributosPercentual(ptPersonalizado);
  r.SetTributosPercentualPersonalizado(12.5);
  EXPECT_EQ(r.ManterValAprox(nfe, 0), S + "Val Aprox Tributos: 5,00 (25,00%)");
  // A base of 0 leaves the percentage out.
  r.SetTributosPercentual(ptValorNF);
  // Product value and freight both go to zero, because under ptValorNF either of them would keep
  // the base above 0.
  item.Prod.vProd = Decimal4();
  item.Prod.vFrete = Decimal4();
  EXPECT_EQ(r.ManterValAprox(nfe, 0), S + "Val Aprox Tributos: 5,00");
}

TEST(TZeltNFeDANFEClass, TaxPercentageSettingsAndDiscounts) {
  RelatorioNFe r;
  // The custom percentage is taken only while ptPersonalizado is chosen, so the mode has to be set
  // first; here the 12.5 is dropped and 0 stays.
  r.SetTributosPercentual(ptValorNF);
  r.SetTributosPercentualPersonalizado(12.5);
  EXPECT_EQ(r.TributosPercentualPersonalizado(), 0);
  r.SetTributosPercentual(ptPersonalizado);
  r.SetTributosPercentualPersonalizado(12.5);
  EXPECT_EQ(r.TributosPercentualPersonalizado(), 12.5);
  EXPECT_EQ(r.ManterVTribPerc(5, 20, 40), 12.5);
  // Leaving the custom mode also clears its percentage, so it does not come back later.
  r.SetTributosPercentual(ptValorProdutos);
  EXPECT_EQ(r.TributosPercentualPersonalizado(), 0);
  // The base follows the mode: 5 of the second argument, 20, is 25% here, and 5 of the third, 40,
  // is 12.5% under ptValorNF below. A zero base gives 0 instead of a division.
  EXPECT_EQ(r.ManterVTribPerc(5, 20, 40), 25);
  EXPECT_EQ(r.ManterVTribPerc(5, 0, 40), 0);
  r.SetTributosPercentual(ptValorNF);
  EXPECT_EQ(r.ManterVTribPerc(5, 20, 40), 12.5);

  // Without the percentage setting the discount comes back as the amount it was.
  EXPECT_EQ(r.ManterVDesc(10, 50, 2), 10);
  r.ImprimeDescPorPercentual = true;
  EXPECT_EQ(r.ManterVDesc(10, 50, 2), 10);  // 10 of 100
  EXPECT_EQ(r.ManterVDesc(15, 50, 2), 15);
  // The base is unit price times quantity: 50 x 4 = 200, of which 10 is 5%. A quantity of 0 makes
  // the base 0 and the result 0.
  EXPECT_EQ(r.ManterVDesc(10, 50, 4), 5);
  EXPECT_EQ(r.ManterVDesc(10, 50, 0), 0);
  EXPECT_EQ(r.ManterVDesc(0, 50, 2), 0);

  // Under idaiComValor the column appears from the smallest discount above zero; idaiNunca and
  // idaiSempre ignore the amount.
  r.ImprimeDescAcrescItem = idaiComValor;
  EXPECT_FALSE(r.ManterColunaDesconto(0));
  EXPECT_TRUE(r.ManterColunaDesconto(0.01));
  r.ImprimeDescAcrescItem = idaiNunca;
  EXPECT_FALSE(r.ManterColunaDesconto(5));
  r.ImprimeDescAcrescItem = idaiSempre;
  EXPECT_TRUE(r.ManterColunaDesconto(0));
}

TEST(TZeltNFeDANFEClass, ContingencyTexts) {
  RelatorioNFe r;
  TNFe nfe = test::NFeBase55();
  EXPECT_EQ(r.ManterContingencia(nfe), "");
  nfe.Ide.tpEmis = teFSDA;
  EXPECT_EQ(r.ManterContingencia(nfe), "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS;");
  nfe.Ide.tpEmis = teDPEC;
  // A missing date and reason keep their labels, each followed by blanks, so the number of parts
  // between semicolons stays the same.
  EXPECT_EQ(r.ManterContingencia(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
            "DATA/HORA INÍCIO:  ;MOTIVO CONTINGÊNCIA:  ;");
  nfe.Ide.dhCont = EncodeDateTime(2024, 5, 10, 9, 15, 0);
  nfe.Ide.xJust = "SEFAZ FORA DO AR";
  EXPECT_EQ(r.ManterContingencia(nfe),
            "DANFE IMPRESSO EM CONTINGÊNCIA - DPEC REGULARMENTE RECEBIDA PELA RECEITA FEDERAL DO BRASIL;"
            "DATA/HORA INÍCIO: 10/05/2024 09:15:00;MOTIVO CONTINGÊNCIA: SEFAZ FORA DO AR;");
}

TEST(TZeltNFeDANFEClass, ComplementaryInformation) {
  RelatorioNFe r;
  TNFe nfe = test::NFeBase55();
  // A note of field and text becomes "A: 1", closed by a line break and a blank.
  auto& obs = nfe.InfAdic.obsCont.New();
  obs.xCampo = "A";
  obs.xTexto = "1";
  EXPECT_EQ(r.ManterInformacoesDadosAdicionais(nfe), "A: 1\r\n ");

  // The protocol of a contingency document and the SUFRAMA registration, with nothing
  // between them.
  nfe.InfAdic.obsCont.Clear();
  nfe.Ide.tpEmis = teContingencia;
  nfe.procNFe.cStat = 100;
  nfe.procNFe.nProt = "135240000012345";
  nfe.procNFe.dhRecbto = EncodeDateTime(2024, 5, 10, 10, 31, 5);
  nfe.Dest.ISUF = "123456789";
  EXPECT_EQ(r.ManterProtocolo(nfe) + r.ManterSuframa(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135240000012345 10/05/2024 10:31:05INSCRIÇÃO SUFRAMA: 123456789");
  // Fixes the order of the parts: protocol, SUFRAMA, the document's own text, contingency notice.
  // Semicolons become CR LF in the text and in the notice alike.
  nfe.InfAdic.infCpl = "PEDIDO 77;ENTREGA RAPIDA";
  EXPECT_EQ(r.ManterInformacoesDadosAdicionais(nfe),
            "PROTOCOLO DE AUTORIZAÇÃO DE USO: 135240000012345 10/05/2024 10:31:05INSCRIÇÃO SUFRAMA: 123456789"
            "PEDIDO 77\r\nENTREGA RAPIDA"
            "DANFE EM CONTINGÊNCIA, IMPRESSO EM DECORRÊNCIA DE PROBLEMAS TÉCNICOS\r\n");
  // Normal emission has no protocol line of its own.
  nfe.Ide.tpEmis = teNormal;
  EXPECT_EQ(r.ManterProtocolo(nfe), "");
}

TEST(TZeltNFeDANFEClass, ReferencedDocumentsKeepTheLabelOfTheirKind) {
  RelatorioNFe r;
  TNFe nfe = test::NFeBase55();
  // Digits 21 and 22 of a key hold the document model: 55 in k1 and k4, 57 in k2, 65 in k3.
  const std::string k1 = "35240511222333000181550010000000011000000011";
  const std::string k2 = "35240511222333000181570010000000021000000022";
  const std::string k3 = "35240511222333000181650010000000031000000033";
  const std::string k4 = "35240511222333000181550010000000041000000044";
  // Splits a key into blocks of four, so 44 digits give eleven groups with a blank before each but
  // the first.
  auto grupos = [](const std::string& k) {
    std::string out;
    for (std::size_t i = 0; i < k.size(); i += 4) out += (i ? " " : "") + k.substr(i, 4);
    return out;
  };
  nfe.Ide.NFref.New().refNFe = k1;
  nfe.Ide.NFref.New().refCTe = k2;
  nfe.Ide.NFref.New().refNFe = k4;
  // Stored as a refNFe like k1 and k4, but labelled NFCe because its key says model 65: the label
  // follows the key, not the field.
  nfe.Ide.NFref.New().refNFe = k3;
  r.ExibeDadosDocReferenciados = false;
  EXPECT_EQ(r.ManterDocreferenciados(nfe), "");
  r.ExibeDadosDocReferenciados = true;
  EXPECT_EQ(r.ManterDocreferenciados(nfe), "NFe Ref.:(" + grupos(k1) + "), CTe Ref.:(" + grupos(k2) +
                                               "), NFe Ref.:(" + grupos(k4) + "), NFCe Ref.:(" +
                                               grupos(k3) + ")" + S);
  // References without a key list their fields instead. The number of digits decides the mask, 14
  // as a CNPJ and 11 as a CPF, and state code 35 prints as SP.
  TNFe outros = test::NFeBase55();
  auto& ecf = outros.Ide.NFref.New().RefECF;
  ecf.modelo = ECFModRef2D;
  ecf.nECF = "001";
  ecf.nCOO = "000123";
  auto& nf = outros.Ide.NFref.New().RefNF;
  nf.CNPJ = "45997418000153";
  nf.serie = 1;
  nf.nNF = 55;
  nf.modelo = 1;
  auto& nfp = outros.Ide.NFref.New().RefNFP;
  nfp.cUF = 35;
  nfp.CNPJCPF = "11144477735";
  nfp.IE = "ISENTO";
  nfp.modelo = "04";
  nfp.serie = 2;
  nfp.nNF = 9;
  EXPECT_EQ(r.ManterDocreferenciados(outros),
            "ECF Ref.:(modelo: 2D ECF: 001 COO: 000123), NF Ref.:(série: 1 número: 55 emit: "
            "45.997.418/0001-53 modelo: 1), NFP Ref.:(série: 2 número: 9 modelo: 04 emit: 111.444.777-35 "
            "IE: ISENTO UF: SP)" +
                S);
}

}  // namespace
}  // namespace jox
