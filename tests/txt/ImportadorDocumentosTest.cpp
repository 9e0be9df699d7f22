#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "model/TextUtils.h"
#include "txt/ImportacaoFixture.h"

namespace jox {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class ImportadorDocumentosTest : public test::ImportacaoFixture {
 protected:
  // Imports a whole fixture for emission: signed, valid against the schema, no writer alert.
  std::string ImportarValido(const std::string& nome) {
    Importar(Fixture(nome));
    EXPECT_THAT(janela_.mensagens, IsEmpty());
    EXPECT_THAT(etapas_, ElementsAre("aposAssinatura"));
    EXPECT_EQ(zelt_.NotasFiscais().Items(0).Alertas(), "");
    const std::string xml = Assinado();
    std::string saida;
    EXPECT_EQ(Xmllint(xml, &saida), 0) << saida;
    EXPECT_EQ(Xmlsec1(xml, &saida), 0) << saida;
    return xml;
  }

  // The totals record states what the items sum to (the fixtures are built so).
  void TotaisSaoASomaDosItens() {
    const TNFe& nfe = NFe();
    TICMSTot soma;
    for (int i = 0; i < nfe.Det.Count(); ++i) {
      const TDetCollectionItem& d = nfe.Det.Items(i);
      const TICMS& icms = d.Imposto.ICMS;
      soma.vProd += d.Prod.vProd;
      soma.vBC += icms.vBC;
      soma.vICMS += icms.vICMS;
      soma.vICMSDeson += icms.vICMSDeson;
      soma.vFCP += icms.vFCP;
      soma.vBCST += icms.vBCST;
      soma.vST += icms.vICMSST;
      soma.vIPI += d.Imposto.IPI.vIPI;
      soma.vPIS += d.Imposto.PIS.vPIS;
      soma.vCOFINS += d.Imposto.COFINS.vCOFINS;
      soma.vTotTrib += d.Imposto.vTotTrib;
    }
    const TICMSTot& t = nfe.Total.ICMSTot;
    EXPECT_EQ(t.vProd, soma.vProd);
    EXPECT_EQ(t.vBC, soma.vBC);
    EXPECT_EQ(t.vICMS, soma.vICMS);
    EXPECT_EQ(t.vICMSDeson, soma.vICMSDeson);
    EXPECT_EQ(t.vFCP, soma.vFCP);
    EXPECT_EQ(t.vBCST, soma.vBCST);
    EXPECT_EQ(t.vST, soma.vST);
    EXPECT_EQ(t.vIPI, soma.vIPI);
    EXPECT_EQ(t.vPIS, soma.vPIS);
    EXPECT_EQ(t.vCOFINS, soma.vCOFINS);
    EXPECT_EQ(t.vTotTrib, soma.vTotTrib);
    EXPECT_EQ(t.vNF, t.vProd - t.vICMSDeson + t.vST + t.vFCPST + t.vIPI);
  }
};

TEST_F(ImportadorDocumentosTest, NfeWithFiveItemsAndSeveralTaxSituations) {
  const std::string xml = ImportarValido("nfe_5itens.txt");
  ASSERT_EQ(NFe().Det.Count(), 5);
  TotaisSaoASomaDosItens();
  // The items carry the relief their total states.
  EXPECT_THAT(xml, HasSubstr("<ICMS20><orig>0</orig><CST>20</CST><modBC>3</modBC>"
                             "<pRedBC>10.0000</pRedBC><vBC>6.60</vBC><pICMS>18.0000</pICMS>"
                             "<vICMS>1.19</vICMS><vICMSDeson>0.13</vICMSDeson>"
                             "<motDesICMS>9</motDesICMS></ICMS20>"));
  EXPECT_THAT(xml, HasSubstr("<ICMS40><orig>0</orig><CST>40</CST><vICMSDeson>90.00</vICMSDeson>"
                             "<motDesICMS>7</motDesICMS></ICMS40>"));
  EXPECT_EQ(NFe().Det.Items(0).infAdProd, "(pFCP= 2,00%) (vFCP=R$ 0,50) ITEM 1 DO PEDIDO");
  EXPECT_EQ(NFe().Cobr.Dup.Count(), 2);
  EXPECT_EQ(NFe().Transp.Vol.Count(), 1);
}

TEST_F(ImportadorDocumentosTest, NfceWithCardPayment) {
  const std::string xml = ImportarValido("nfce_cartao.txt");
  EXPECT_EQ(NFe().Ide.tpImp, tiNFCe);
  EXPECT_EQ(NFe().Ide.dEmi, EncodeDateTime(2024, 5, 10, 14, 29, 15));
  EXPECT_EQ(NFe().Transp.modFrete, mfSemFrete);
  EXPECT_THAT(xml, HasSubstr("<modFrete>9</modFrete>"));
  EXPECT_THAT(xml, HasSubstr("<detPag><indPag>0</indPag><tPag>03</tPag><vPag>21.99</vPag>"
                             "</detPag>"));
  EXPECT_THAT(xml, HasSubstr("<qrCode>"));
  TotaisSaoASomaDosItens();
}

// The importer never reads the integration type; a card that names its acquirer still gives a
// document the schema accepts (the group's tpIntegra is required, 1 or 2).
TEST_F(ImportadorDocumentosTest, CardWithTheAcquirersCnpjIsDeclaredNotIntegrated) {
  std::vector<std::string> linhas = Fixture("nfce_cartao.txt");
  for (std::string& l : linhas)
    if (l.rfind("YA02|", 0) == 0) l = "YA02|0|3|21.99||11444777000161|2|";
  Importar(linhas);
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  EXPECT_EQ(zelt_.NotasFiscais().Items(0).Alertas(), "");
  const std::string xml = Assinado();
  std::string saida;
  EXPECT_EQ(Xmllint(xml, &saida), 0) << saida;
  EXPECT_THAT(xml, HasSubstr("<detPag><indPag>0</indPag><tPag>03</tPag><vPag>21.99</vPag>"
                             "<card><tpIntegra>2</tpIntegra><CNPJ>11444777000161</CNPJ>"
                             "<tBand>02</tBand></card></detPag>"));
  EXPECT_EQ(NFe().pag.Items(0).tpIntegra, tiNaoInformado);
}

// 990 items make a document over the 500 KB SEFAZ takes in one send: every item is read, then the
// document is refused before it is signed, naming its size and the limit; nothing is signed,
// saved or handed on. Signed here by hand, it is still a valid document, and indeed past the
// limit.
TEST_F(ImportadorDocumentosTest, NfeWith990ItemsIsReadWholeAndRefusedBeforeSigningForItsSize) {
  Importar(Fixture("nfe_990itens.txt"));
  ASSERT_EQ(NFe().Det.Count(), 990);
  EXPECT_EQ(NFe().Det.Items(989).Prod.nItem, 990);
  TotaisSaoASomaDosItens();
  EXPECT_THAT(etapas_, IsEmpty());
  EXPECT_TRUE(NFe().signature.SignatureValue.empty());
  EXPECT_FALSE(std::filesystem::exists(dir_ / "GERAXML") &&
               !std::filesystem::is_empty(dir_ / "GERAXML"));
  EXPECT_THAT(janela_.eventos, testing::Contains("P_PROCNFE"));
  ASSERT_EQ(janela_.mensagens.size(), 1u);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(
      janela_.mensagens[0], m,
      std::regex(
          "O XML desta N\\.F\\.e\\./N\\.F\\.C\\.e\\. \\(nº 125\\) tem ([0-9]+) KB \\(([0-9]+) "
          "caracteres\\) e, assinado, passa do limite de 500 KB \\(512000 caracteres\\) que a "
          "SEFAZ aceita num envio\\.\rNada foi assinado nem enviado: divida os ítens em mais "
          "de uma nota\\.")))
      << janela_.mensagens[0];
  const std::size_t caracteres = std::stoul(m[2].str());
  EXPECT_EQ(std::stoul(m[1].str()), (caracteres + 1023) / 1024);

  const std::string& xml = Assinado();
  EXPECT_GT(Utf8Length(xml), 512000u);
  EXPECT_GT(Utf8Length(xml), caracteres);
  std::string saida;
  EXPECT_EQ(Xmllint(xml, &saida), 0) << saida;
  EXPECT_EQ(Xmlsec1(xml, &saida), 0) << saida;
}

// The same document cut to 550 items fits: it is signed and handed on, and its batch stays
// within the limit.
TEST_F(ImportadorDocumentosTest, ADocumentWithinTheLimitIsSigned) {
  auto linhas = Fixture("nfe_990itens.txt");
  std::size_t h = 0, corte = 0, fim = 0;
  for (std::size_t n = 0; n < linhas.size(); ++n) {
    if (linhas[n].rfind("H|", 0) == 0 && ++h == 551) corte = n;
    if (linhas[n].rfind("W|", 0) == 0) fim = n;
  }
  ASSERT_GT(corte, 0u);
  linhas.erase(linhas.begin() + static_cast<long>(corte), linhas.begin() + static_cast<long>(fim));
  Importar(linhas);
  ASSERT_EQ(NFe().Det.Count(), 550);
  EXPECT_THAT(etapas_, testing::ElementsAre("aposAssinatura"));
  EXPECT_THAT(janela_.mensagens, IsEmpty());
  EXPECT_LT(Utf8Length(Assinado()), 512000u);
}

}  // namespace
}  // namespace jox
