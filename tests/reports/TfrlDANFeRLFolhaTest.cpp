#include "reports/TfrlDANFeRLFolha.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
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
  };
  const std::vector<Volume> longoEUmCurto = {{"CAIXA", "JOX", numeracao}, {"CAIXA", "JOX", "0251"}};
  const std::vector<Volume> tresLongos = {
      {especie, marca, numeracao}, {especie, marca, numeracao}, {especie, marca, numeracao}};
  const std::vector<Volume> curtos = {{"CAIXA", "JOX", "1"}, {"PALETE", "JOX", "2"}, {"FARDO", "JOX", "3"}};
  // Each layout in each family: the values wrap to two or three lines as their letters are
  // wide.
  std::vector<Caso> casos = {{tiRetrato, nfTimesNewRoman, curtos, true}, {tiPaisagem, nfTimesNewRoman, curtos, true}};
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfArial, nfCourierNew})
      for (const auto* volumes : {&longoEUmCurto, &tresLongos}) casos.push_back({tipo, fonte, *volumes});
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << NomeDoTipo(c.tipo) << ", fonte " << c.fonte << ", " << c.volumes.size()
                                      << " volumes, primeiro " << c.volumes[0].nVol);
    danfe.Fonte().Nome = c.fonte;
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
