#include "reports/TfrlDANFeRLFolha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/TextUtils.h"
#include "reports/TZeltNFeDANFeRL.h"

namespace jox {
namespace {

constexpr double kMm = 96 / 25.4;

// What both full-page layouts print alike, read from their pages: the PDF's laid-out page
// and the ink poppler draws of it.
class Folha : public ::testing::Test {
 protected:
  LaidDocument Preparar(TkdwTipoImpressao tipo, const TNFe& nfe) {
    danfe.SetTipoDANFE(tipo);
    return danfe.Preparar(&nfe, true);
  }

  TZeltNFeDANFeRL danfe{test::Fonts()};
};

const char* NomeDoTipo(TkdwTipoImpressao tipo) { return tipo == tiRetrato ? "retrato" : "paisagem"; }

// The six values of a volume line, as the first line names them.
const std::array<std::string, 6> kVolume = {"rllTransQTDE",      "rllTransEspecie",   "rllTransMarca",
                                            "rllTransNumeracao", "rllTransPesoBruto", "rllTransPesoLiq"};

std::string Juntas(const LaidItem& texto) {
  std::string s;
  for (const std::string& l : texto.lines) s += (s.empty() ? "" : " ") + l;
  return s;
}

TEST_F(Folha, EachFurtherVolumeLineStartsUnderThePreviousOnesLastLine) {
  // Sixty ordinary characters in each of species, brand and numbering, as a carrier writes
  // them.
  const std::string numeracao = "VOLUMES 0001 A 0250 LOTE 2024-11 PALETE 12 DOCA 3 ROTA SUL 7";
  const std::string especie = "CAIXAS DE PAPELAO ONDULADO PAREDE DUPLA COM ALCAS LATERAIS 1";
  const std::string marca = "INDUSTRIA E COMERCIO DE EMBALAGENS PLASTICAS SAO JOAO LTDA 2";
  ASSERT_EQ(Utf8Length(numeracao), 60u);
  ASSERT_EQ(Utf8Length(especie), 60u);
  ASSERT_EQ(Utf8Length(marca), 60u);
  struct Volume {
    std::string esp, marca, nVol;
  };
  struct Caso {
    TkdwTipoImpressao tipo;
    TNomeFonte fonte;
    std::vector<Volume> volumes;
    bool umaLinha = false;
    // The other fields' size in points: 8, the form's, or 9, the window's.
    int tamanho = 8;
  };
  const std::vector<Volume> longoEUmCurto = {{"CAIXA", "JOX", numeracao}, {"CAIXA", "JOX", "0251"}};
  const std::vector<Volume> tresLongos = {
      {especie, marca, numeracao}, {especie, marca, numeracao}, {especie, marca, numeracao}};
  const std::vector<Volume> curtos = {{"CAIXA", "JOX", "1"}, {"PALETE", "JOX", "2"}, {"FARDO", "JOX", "3"}};
  // Each layout in each family: the values wrap to two or three lines as their letters are
  // wide.
  std::vector<Caso> casos = {{tiRetrato, nfTimesNewRoman, curtos, true},
                             {tiPaisagem, nfTimesNewRoman, curtos, true},
                             {tiRetrato, nfArial, curtos, true, 9},
                             {tiPaisagem, nfArial, tresLongos, false, 9}};
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfArial, nfCourierNew})
      for (const auto* volumes : {&longoEUmCurto, &tresLongos}) casos.push_back({tipo, fonte, *volumes});
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << NomeDoTipo(c.tipo) << ", fonte " << c.fonte << " " << c.tamanho << ", "
                                      << c.volumes.size() << " volumes, primeiro " << c.volumes[0].nVol);
    danfe.Fonte().Nome = c.fonte;
    danfe.Fonte().TamanhoFonteDemaisCampos = c.tamanho;
    TNFe nfe = test::NFeAutorizada();
    int q = 0;
    for (const Volume& v : c.volumes) {
      TVolCollectionItem& vol = nfe.Transp.Vol.New();
      vol.qVol = ++q;
      vol.esp = v.esp;
      vol.marca = v.marca;
      vol.nVol = v.nVol;
      vol.pesoB = Decimal4::Parse("12.5");
      vol.pesoL = Decimal4::Parse("11.25");
    }
    const LaidDocument doc = Preparar(c.tipo, nfe);
    const LaidPage& p = doc.pages.at(0);
    const test::TintaDosTextos tinta(doc, 0, 300);
    double baseAnterior = -1;
    std::vector<double> fundos;
    for (std::size_t k = 0; k < c.volumes.size(); ++k) {
      const std::string sufixo = k == 0 ? "" : std::to_string(k);
      double topo = 1e9, base = -1;
      for (const std::string& nome : kVolume) {
        const LaidItem* texto = p.TextItem(nome + sufixo);
        ASSERT_NE(texto, nullptr) << nome + sufixo;
        const QRectF r = tinta.De(*texto);
        topo = std::min(topo, r.top());
        base = std::max(base, r.bottom());
        if (nome == "rllTransQTDE") fundos.push_back(texto->box.bottom());
      }
      const Volume& v = c.volumes[k];
      // Every value whole: nothing cut, no "…".
      EXPECT_EQ(Juntas(*p.TextItem("rllTransEspecie" + sufixo)), v.esp) << k;
      EXPECT_EQ(Juntas(*p.TextItem("rllTransMarca" + sufixo)), v.marca) << k;
      EXPECT_EQ(Juntas(*p.TextItem("rllTransNumeracao" + sufixo)), v.nVol) << k;
      if (k > 0) {
        EXPECT_GE(topo, baseAnterior) << "a linha " << k << " começa sobre a anterior";
      }
      baseAnterior = base;
    }
    // The frame holds the last line.
    EXPECT_LT(baseAnterior, p.Item("rlsQuadroTransporte")->box.bottom() - 1);
    // One-line volumes keep 14 px from line to line.
    if (c.umaLinha) {
      for (std::size_t k = 1; k < fundos.size(); ++k) EXPECT_DOUBLE_EQ(fundos[k] - fundos[k - 1], 14) << k;
    }
    EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

// Where the text item's lines break inside `endereco`: the characters before each break.
std::vector<char> QuebrasDentro(const LaidItem& texto, const std::string& endereco) {
  std::string juntas;
  std::vector<std::size_t> quebras;
  for (const std::string& l : texto.lines) {
    if (!juntas.empty()) quebras.push_back(juntas.size());
    juntas += l;
  }
  const std::size_t inicio = juntas.find(endereco);
  std::vector<char> antes;
  if (inicio == std::string::npos) {
    ADD_FAILURE() << "o endereço não se lê inteiro em\n" << texto.Text();
    return antes;
  }
  for (std::size_t q : quebras)
    if (q > inicio && q < inicio + endereco.size()) antes.push_back(juntas[q - 1]);
  return antes;
}

TEST_F(Folha, AMailAddressBreaksOnlyAtItsAtSignOrAfterADot) {
  // Too long for any of the boxes it goes into: the issuer's address and the complementary
  // information.
  const std::string endereco =
      "setor.de.faturamento.e.cobranca.das.contas.a.receber.da.matriz.e.das.filiais.do.interior.em.sao.paulo."
      "capital.e.regiao.metropolitana@servicos-tecnicos-exemplo-do-brasil-comercio-e-industria-de-maquinas.com.br";
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (const char* onde : {"rlmEndereco", "rlmDadosAdicionais"}) {
      SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << " " << onde);
      TNFe nfe = test::NFeAutorizada();
      danfe.Email = std::string(onde) == "rlmEndereco" ? endereco : "";
      nfe.InfAdic.infCpl = std::string(onde) == "rlmEndereco" ? "" : "PEDIDOS E DUVIDAS PELO ENDERECO " + endereco;
      const LaidDocument doc = Preparar(tipo, nfe);
      const LaidItem* texto = doc.pages.at(0).TextItem(onde);
      ASSERT_NE(texto, nullptr);
      const std::vector<char> quebras = QuebrasDentro(*texto, endereco);
      EXPECT_FALSE(quebras.empty()) << texto->Text();
      for (char c : quebras) EXPECT_TRUE(c == '@' || c == '.') << "partido depois de '" << c << "':\n" << texto->Text();
    }
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

// The values of a page: right-aligned numbers.
std::vector<const LaidItem*> Valores(const LaidPage& p) {
  std::vector<const LaidItem*> valores;
  for (const LaidItem& i : p.items) {
    if (i.kind != LaidItem::Kind::Text || i.align != HAlign::Right || i.rotation != 0) continue;
    std::string texto = i.Text();
    std::replace(texto.begin(), texto.end(), '\n', ' ');
    texto.erase(std::remove(texto.begin(), texto.end(), ' '), texto.end());
    if (ReportFonts::IsNumber(texto)) valores.push_back(&i);
  }
  return valores;
}

TEST_F(Folha, ShrunkOrWrappedValuesKeepTheOrdinaryValuesClearanceFromEveryRule) {
  // An ordinary value: "0,00" in the item table's total column, whose cell the form draws a
  // pixel inside its divider.
  const LaidDocument comum = Preparar(tiRetrato, test::NFeAutorizada());
  double referencia = 0;
  {
    const test::TintaDosTextos tinta(comum, 0);
    const LaidItem* zero = nullptr;
    for (const LaidItem* v : comum.pages[0].Items("txtValorTotal"))
      if (v->Text() == "0,00") zero = v;
    ASSERT_NE(zero, nullptr);
    referencia = test::FolgasDasRegras(comum.pages[0], tinta.De(*zero)).direita;
  }
  // About 0.4 mm, as the forms are drawn.
  ASSERT_GT(referencia, 0.3 * kMm);
  ASSERT_LT(referencia, 0.5 * kMm);

  // The largest figures in every value box of both layouts: a unit value and a quantity made
  // smaller or wrapped, rates of 100 %, totals, weights and instalments.
  TNFe grande = test::NFeValoresMaximos();
  TProd& p = grande.Det.Items(1).Prod;
  p.vUnCom = p.vUnTrib = 98765432.10;
  p.qCom = p.qTrib = Decimal4::Parse("123456789.1234");
  p.vDesc = Decimal4::Parse("99999999.99");
  grande.Det.Items(1).Imposto.ICMS.pICMS = Decimal4(100);
  grande.Det.Items(1).Imposto.IPI.pIPI = Decimal4(100);
  grande.Det.Items(1).Imposto.ICMS.vBCST = grande.Det.Items(1).Imposto.ICMS.vICMSST = Decimal4::Parse("99999999.99");
  TICMSTot& t = grande.Total.ICMSTot;
  t.vBC = t.vICMS = t.vBCST = t.vST = t.vProd = t.vFrete = t.vSeg = t.vDesc = t.vOutro = t.vIPI = t.vNF =
      t.vTotTrib = Decimal4::Parse("9999999999999.99");
  grande.Cobr.Fat.nFat = "1";
  grande.Cobr.Fat.vOrig = grande.Cobr.Fat.vDesc = grande.Cobr.Fat.vLiq = Decimal4::Parse("9999999999999.99");
  grande.Transp.Vol.Items(0).pesoB = grande.Transp.Vol.Items(0).pesoL = Decimal4::Parse("999999999999.999");

  // A pixel of 300 dpi: a value made smaller has smaller letters, whose own side bearings and
  // rise above the line are as much smaller.
  const double tolerancia = 25.4 / 300 * kMm;
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfCourierNew}) {
      SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << ", fonte " << fonte);
      danfe.Fonte().Nome = fonte;
      // Above and below, a value keeps what the same box's ordinary value keeps (the block
      // values stand on their row's lower line by design).
      std::map<std::string, test::Folgas> comuns;
      {
        danfe.CasasDecimais().SetqCom(2);
        const LaidDocument doc = Preparar(tipo, test::NFeAutorizada());
        const test::TintaDosTextos tinta(doc, 0, 300);
        for (const LaidItem* v : Valores(doc.pages[0]))
          comuns.emplace(v->name, test::FolgasDasRegras(doc.pages[0], tinta.De(*v)));
      }
      danfe.CasasDecimais().SetqCom(4);
      const LaidDocument doc = Preparar(tipo, grande);
      const LaidPage& pagina = doc.pages.at(0);
      const test::TintaDosTextos tinta(doc, 0);
      int reduzidos = 0, quebrados = 0;
      for (const LaidItem* v : Valores(pagina)) {
        reduzidos += v->madeSmallerToFit;
        quebrados += v->lines.size() > 1;
        // Wrapped only after a thousands separator: "100,0" over "0" would read as two numbers.
        for (std::size_t l = 0; l + 1 < v->lines.size(); ++l)
          EXPECT_EQ(v->lines[l].back(), '.') << v->name << " \"" << v->Text() << "\"";
        const test::Folgas f = test::FolgasDasRegras(pagina, tinta.De(*v));
        const std::string nome = v->name + " \"" + v->Text() + "\"";
        EXPECT_GE(std::min(f.esquerda, f.direita), referencia - tolerancia)
            << nome << " a " << std::min(f.esquerda, f.direita) / kMm << " mm de uma regra; o comum, a "
            << referencia / kMm << " mm";
        const auto comum = comuns.find(v->name);
        if (comum == comuns.end()) continue;
        EXPECT_GE(f.acima, comum->second.acima - tolerancia) << nome << " sob a regra de cima";
        EXPECT_GE(f.abaixo, comum->second.abaixo - tolerancia) << nome << " sobre a regra de baixo";
      }
      // The table holds what it is about.
      EXPECT_GE(reduzidos, 5);
      EXPECT_GE(quebrados, 1);
      EXPECT_GE(comuns.size(), 20u);
    }
}

}  // namespace
}  // namespace jox
