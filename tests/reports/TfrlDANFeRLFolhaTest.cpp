#include "reports/TfrlDANFeRLFolha.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "DanfeFixtures.h"
#include "ReportsTestSupport.h"
#include "model/DateTime.h"
#include "model/NumeroBR.h"
#include "model/TextUtils.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "support/TestSupport.h"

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
  // Above, none: a value made smaller keeps the baseline an ordinary one has, so its smaller
  // letters rise less; a pixel of the 600 dpi both pages are looked at.
  const double toleranciaAcima = 25.4 / 600 * kMm;
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfCourierNew}) {
      danfe.Fonte().Nome = fonte;
      // Above and below, a value keeps what the same box's ordinary value keeps (the block
      // values stand on their row's lower line by design).
      std::map<std::string, test::Folgas> comuns;
      {
        danfe.CasasDecimais().SetqCom(2);
        const LaidDocument doc = Preparar(tipo, test::NFeAutorizada());
        const test::TintaDosTextos tinta(doc, 0);
        for (const LaidItem* v : Valores(doc.pages[0]))
          comuns.emplace(v->name, test::FolgasDasRegras(doc.pages[0], tinta.De(*v)));
      }
      danfe.CasasDecimais().SetqCom(4);
      // Unit values made smaller on one line, or wrapped, as the column's width takes them: the
      // discount column, when shown, narrows it.
      struct Unitario {
        double valor;
        bool desconto;
      };
      for (const Unitario u : {Unitario{98765432.10, true}, Unitario{99999999999.99, false},
                               Unitario{9999999999999.99, false}}) {
        SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << ", fonte " << fonte << ", valor unitário "
                                          << FormatarNumeroBR(u.valor, ",0.00") << (u.desconto ? " com" : " sem")
                                          << " desconto");
        TNFe nfe = grande;
        TProd& prod = nfe.Det.Items(1).Prod;
        prod.vUnCom = prod.vUnTrib = u.valor;
        if (!u.desconto) {
          prod.vDesc = Decimal4();
          nfe.Total.ICMSTot.vDesc = Decimal4();
        }
        const LaidDocument doc = Preparar(tipo, nfe);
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
          EXPECT_GE(f.acima, comum->second.acima - toleranciaAcima)
              << nome << " a " << f.acima / kMm << " mm da regra de cima; o comum, a " << comum->second.acima / kMm
              << " mm";
          EXPECT_GE(f.abaixo, comum->second.abaixo - tolerancia)
              << nome << " a " << f.abaixo / kMm << " mm da regra de baixo; o comum, a "
              << comum->second.abaixo / kMm << " mm";
        }
        // The table holds what it is about.
        EXPECT_GE(reduzidos, 5);
        EXPECT_GE(quebrados, 1);
        EXPECT_GE(comuns.size(), 20u);
      }
    }
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

// Volume groups read back from the page: a document of n groups, group k of qVol 1000 + k,
// "CAIXA" of "ACME", 12,500 kg gross and 11,250 kg net, numbered on one line ("N7") or by
// eleven words that each name the group ("LOTE7 PALETE7 ..."), which wrap in every layout and
// size.
const std::array<std::string, 11> kPalavrasNumeracao = {"LOTE",  "PALETE", "DOCA", "ROTA",  "SETOR", "VAGAO",
                                                        "CARGA", "FILA",   "BOX",  "PORTA", "NIVEL"};

std::string Numeracao(int k, bool quebra) {
  if (!quebra) return "N" + std::to_string(k);
  std::string s;
  for (const std::string& p : kPalavrasNumeracao) s += (s.empty() ? "" : " ") + p + std::to_string(k);
  return s;
}

TNFe ComVolumes(int n, bool quebra) {
  TNFe nfe = test::NFeAutorizada();
  nfe.Transp.Vol.Clear();
  for (int k = 0; k < n; ++k) {
    TVolCollectionItem& v = nfe.Transp.Vol.New();
    v.qVol = 1000 + k;
    v.esp = "CAIXA";
    v.marca = "ACME";
    v.nVol = Numeracao(k, quebra);
    v.pesoB = Decimal4::Parse("12.5");
    v.pesoL = Decimal4::Parse("11.25");
  }
  return nfe;
}

// A whole number with a dot between thousands, as the forms print quantities.
std::string ComMilhares(long long v) {
  std::string s = std::to_string(v);
  for (int i = static_cast<int>(s.size()) - 3; i > 0; i -= 3) s.insert(static_cast<std::size_t>(i), ".");
  return s;
}

// The count line the block ends with when `faltam` groups of qVol `total` are not printed.
std::string LinhaDaContagem(int faltam, long long total) {
  if (faltam == 1)
    return "+ 1 grupo de volumes não impresso, constante do XML (quantidade total " + ComMilhares(total) + ")";
  return "+ " + std::to_string(faltam) + " grupos de volumes não impressos, constantes do XML (quantidade total " +
         ComMilhares(total) + ")";
}

// The words of the volume lines on page 1 as pdftotext places them: under the caption
// "QUANTIDADE" of the transport block and over the item header's title.
std::vector<test::PdfWord> PalavrasDosVolumes(const std::vector<test::PdfWord>& pagina) {
  const test::PdfWord* legenda = nullptr;
  for (const test::PdfWord& w : pagina)
    if (w.text == "QUANTIDADE" && (!legenda || w.yMin < legenda->yMin)) legenda = &w;
  if (!legenda) {
    ADD_FAILURE() << "sem a legenda QUANTIDADE";
    return {};
  }
  double fim = 1e9;
  for (const test::PdfWord& w : pagina)
    if (w.text == "DADOS" && w.yMin > legenda->yMax) fim = std::min(fim, w.yMin);
  std::vector<test::PdfWord> palavras;
  for (const test::PdfWord& w : pagina)
    if (w.yMin >= legenda->yMax - 0.1 && w.yMax <= fim + 0.1 && w.xMin >= legenda->xMin - 1) palavras.push_back(w);
  return palavras;
}

std::string Junta(const std::string& texto) {
  std::string s;
  bool branco = false;
  for (char c : texto) {
    if (c == ' ' || c == '\n' || c == '\f') {
      branco = !s.empty();
      continue;
    }
    if (branco) s += ' ';
    branco = false;
    s += c;
  }
  return s;
}

struct Render {
  TkdwTipoImpressao tipo;
  int fonte;
};

class VolumesLidosDeVolta : public ::testing::TestWithParam<Render> {};

TEST_P(VolumesLidosDeVolta, EveryGroupIsPrintedWholeOrCountedInTheBlocksLastLine) {
  const Render r = GetParam();
  TZeltNFeDANFeRL danfe{test::Fonts()};
  danfe.SetTipoDANFE(r.tipo);
  danfe.Fonte().TamanhoFonteDemaisCampos = r.fonte;
  test::TempDir dir;
  for (int n : {1, 2, 5, 60, 100})
    for (bool quebra : {false, true}) {
      SCOPED_TRACE(::testing::Message() << n << " grupos " << (quebra ? "quebrados" : "de uma linha"));
      const TNFe nfe = ComVolumes(n, quebra);
      const LaidDocument doc = danfe.Preparar(&nfe, true);
      const std::filesystem::path pdf = dir / "volumes.pdf";
      PdfDocumentWriter::Write(doc, pdf);
      const std::vector<test::PdfWord> palavras = PalavrasDosVolumes(test::PdfWords(pdf, 1));
      std::map<std::string, int> vezes;
      for (const test::PdfWord& w : palavras) ++vezes[w.text];
      // The groups printed are the first ones, each whole.
      int impressos = 0;
      while (impressos < n && vezes.count(std::to_string(1000 + impressos))) ++impressos;
      ASSERT_GE(impressos, 1);
      for (int k = 0; k < n; ++k) {
        const int esperado = k < impressos ? 1 : 0;
        EXPECT_EQ(vezes[std::to_string(1000 + k)], esperado) << "qVol do grupo " << k;
        if (quebra) {
          for (const std::string& p : kPalavrasNumeracao) EXPECT_EQ(vezes[p + std::to_string(k)], esperado) << p << k;
        } else {
          EXPECT_EQ(vezes["N" + std::to_string(k)], esperado) << "numeração do grupo " << k;
        }
      }
      for (const char* valor : {"CAIXA", "ACME", "12,500", "11,250"}) EXPECT_EQ(vezes[valor], impressos) << valor;
      // The rest are counted, with their total qVol, in the block's last line.
      const std::string texto = Junta(test::PdfText(pdf, 1));
      if (impressos < n) {
        long long total = 0;
        for (int k = impressos; k < n; ++k) total += 1000 + k;
        EXPECT_NE(texto.find(LinhaDaContagem(n - impressos, total)), std::string::npos)
            << impressos << " impressos; falta a linha \"" << LinhaDaContagem(n - impressos, total) << "\"";
      } else {
        EXPECT_EQ(texto.find("não impresso"), std::string::npos);
      }
      // Every group that fits is printed: a block cut short would hide groups for nothing.
      if (n <= 5) {
        EXPECT_EQ(impressos, n);
      }
      // Each group's words (its qVol on its last line, its numbering over all its lines) stand
      // below the whole of the group before, and the count line below the last group.
      auto grupo = [](const std::string& palavra) {
        for (int k = 0; k < 100; ++k) {
          const std::string n = std::to_string(k);
          if (palavra == std::to_string(1000 + k) || palavra == "N" + n) return k;
          for (const std::string& p : kPalavrasNumeracao)
            if (palavra == p + n) return k;
        }
        return palavra == "grupos" || palavra == "grupo" ? 100 : -1;
      };
      std::map<int, std::pair<double, double>> alturas;
      for (const test::PdfWord& w : palavras) {
        const int k = grupo(w.text);
        if (k < 0) continue;
        auto [it, novo] = alturas.try_emplace(k, w.yMin, w.yMax);
        if (!novo) it->second = {std::min(it->second.first, w.yMin), std::max(it->second.second, w.yMax)};
      }
      for (auto it = alturas.begin(); it != alturas.end() && std::next(it) != alturas.end(); ++it) {
        const auto& [k, de] = *it;
        const auto& [seguinte, ate] = *std::next(it);
        EXPECT_GE(ate.first, de.second - 0.2)
            << "o grupo " << seguinte << " (y " << ate.first << "-" << ate.second << " pt) sobre o grupo " << k
            << " (y " << de.first << "-" << de.second << " pt)";
      }
      EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
    }
}

std::vector<Render> Renders() {
  std::vector<Render> r;
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (int fonte = 9; fonte <= 14; ++fonte) r.push_back({tipo, fonte});
  return r;
}

INSTANTIATE_TEST_SUITE_P(Folha, VolumesLidosDeVolta, ::testing::ValuesIn(Renders()),
                         [](const ::testing::TestParamInfo<Render>& i) {
                           return std::string(NomeDoTipo(i.param.tipo)) + "_fonte" + std::to_string(i.param.fonte);
                         });

}  // namespace
}  // namespace jox

namespace jox {
namespace {

// The ink of a volume line: its six values' ink together.
QRectF TintaDoGrupo(const LaidPage& p, const test::TintaDosTextos& tinta, std::size_t k) {
  QRectF r;
  for (const std::string& nome : kVolume)
    if (const LaidItem* t = p.TextItem(nome + (k == 0 ? "" : std::to_string(k)))) r |= tinta.De(*t);
  return r;
}

bool QuebraAlgumValor(const LaidPage& p, std::size_t k) {
  for (const std::string& nome : kVolume)
    if (const LaidItem* t = p.TextItem(nome + (k == 0 ? "" : std::to_string(k))); t && t->lines.size() > 1)
      return true;
  return false;
}

TEST_F(Folha, EachVolumeGroupStartsBelowTheWholeOfTheOneBeforeAndTheLastKeepsClearOfTheRule) {
  const std::string industria = "INDUSTRIA E COMERCIO DE EMBALAGENS PLASTICAS DO SUL LTDA ME";
  const std::string volumes = "VOLUMES 0001 A 0250 LOTE 2024-11 PALETE 12 DOCA 3 ROTA SUL 7";
  struct Caso {
    const char* nome;
    TkdwTipoImpressao tipo;
    TNomeFonte fonte;
    std::vector<std::string> numeracoes;
    // The lines of the last group's numbering, as the case is meant: one, two or more, three.
    std::size_t linhasDoUltimo;
  };
  const std::vector<std::string> cincoLongos(5, volumes);
  const Caso casos[] = {
      {"dois quebrados", tiRetrato, nfTimesNewRoman, {industria, volumes}, 2},
      {"dois quebrados", tiPaisagem, nfTimesNewRoman, {industria, volumes}, 2},
      // Letters of one width: the numbering takes three lines.
      {"cinco de três linhas", tiRetrato, nfCourierNew, cincoLongos, 3},
      {"cinco de três linhas", tiPaisagem, nfCourierNew, cincoLongos, 3},
      {"um quebrado entre dois de uma linha", tiRetrato, nfTimesNewRoman, {"0001", volumes, "0003"}, 1},
      {"um quebrado entre dois de uma linha", tiPaisagem, nfArial, {"0001", volumes, "0003"}, 1},
  };
  // A pixel at 300 dpi.
  const double pixel = 96.0 / 300;
  for (const Caso& c : casos) {
    SCOPED_TRACE(::testing::Message() << NomeDoTipo(c.tipo) << ", fonte " << c.fonte << ": " << c.nome);
    danfe.Fonte().Nome = c.fonte;
    danfe.Fonte().TamanhoFonteDemaisCampos = 9;
    // What an ordinary value keeps from the frame's lower rule: one volume of one-line values.
    double comum = 0;
    {
      const LaidDocument doc = Preparar(c.tipo, ComVolumes(1, false));
      const test::TintaDosTextos tinta(doc, 0, 300);
      comum = test::FolgasDasRegras(doc.pages[0], TintaDoGrupo(doc.pages[0], tinta, 0)).abaixo;
    }
    TNFe nfe = test::NFeAutorizada();
    nfe.Transp.Vol.Clear();
    for (const std::string& n : c.numeracoes) {
      TVolCollectionItem& v = nfe.Transp.Vol.New();
      v.qVol = 10;
      v.esp = "CAIXA";
      v.marca = "ACME";
      v.nVol = n;
      v.pesoB = Decimal4::Parse("12.5");
    }
    const LaidDocument doc = Preparar(c.tipo, nfe);
    const LaidPage& p = doc.pages.at(0);
    const test::TintaDosTextos tinta(doc, 0, 300);
    for (std::size_t k = 0; k < c.numeracoes.size(); ++k) {
      const std::string sufixo = k == 0 ? "" : std::to_string(k);
      ASSERT_NE(p.TextItem("rllTransNumeracao" + sufixo), nullptr) << k;
      EXPECT_EQ(Juntas(*p.TextItem("rllTransNumeracao" + sufixo)), c.numeracoes[k]) << k;
      if (k == 0) continue;
      const QRectF antes = TintaDoGrupo(p, tinta, k - 1), agora = TintaDoGrupo(p, tinta, k);
      // After or before a group that wrapped, a gap the eye sees (half a millimetre); between two
      // one-line groups, at least no touch.
      const double folga = QuebraAlgumValor(p, k - 1) || QuebraAlgumValor(p, k) ? 0.5 * kMm : pixel;
      EXPECT_GE(agora.top() - antes.bottom(), folga)
          << "o grupo " << k << " começa a " << (agora.top() - antes.bottom()) / kMm << " mm do anterior";
    }
    const std::size_t ultimo = c.numeracoes.size() - 1;
    const std::size_t linhas = p.TextItem("rllTransNumeracao" + std::to_string(ultimo))->lines.size();
    if (c.linhasDoUltimo == 2) {
      EXPECT_GE(linhas, 2u);
    } else {
      EXPECT_EQ(linhas, c.linhasDoUltimo);
    }
    const double abaixo = test::FolgasDasRegras(p, TintaDoGrupo(p, tinta, ultimo)).abaixo;
    EXPECT_GE(abaixo, comum - pixel) << "o último grupo a " << abaixo / kMm << " mm da regra; o comum, a " << comum / kMm
                                     << " mm";
    EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
  }
}

TEST_F(Folha, OneLineVolumeGroupsStepByTheLineOfTheirFontNeverLessThan14Px) {
  // Cedillas over acute accents, in the same column: the deepest descender over the tallest
  // accent of capitals.
  const double pixel = 96.0 / 300;
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    double passoAnterior = 0;
    for (int fonte = 8; fonte <= 14; ++fonte) {
      SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << ", fonte " << fonte);
      danfe.Fonte().TamanhoFonteDemaisCampos = fonte;
      TNFe nfe = ComVolumes(5, false);
      for (int k = 0; k < 5; ++k) nfe.Transp.Vol.Items(k).esp = k % 2 ? "ÉÉÉÉÉ" : "ÇÇÇÇÇ";
      const LaidDocument doc = Preparar(tipo, nfe);
      const LaidPage& p = doc.pages.at(0);
      const test::TintaDosTextos tinta(doc, 0, 300);
      std::vector<double> fundos;
      for (int k = 0; k < 5; ++k) {
        const std::string sufixo = k == 0 ? "" : std::to_string(k);
        const LaidItem* qtde = p.TextItem("rllTransQTDE" + sufixo);
        ASSERT_NE(qtde, nullptr) << k;
        ASSERT_FALSE(qtde->madeSmallerToFit);
        fundos.push_back(qtde->box.bottom());
        if (k == 0) continue;
        const QRectF antes = tinta.De(*p.TextItem("rllTransEspecie" + (k == 1 ? std::string() : std::to_string(k - 1))));
        const QRectF agora = tinta.De(*p.TextItem("rllTransEspecie" + sufixo));
        EXPECT_GE(agora.top() - antes.bottom(), pixel) << "a linha " << k << " toca a anterior";
      }
      const double passo = fundos[1] - fundos[0];
      for (std::size_t k = 2; k < fundos.size(); ++k) EXPECT_NEAR(fundos[k] - fundos[k - 1], passo, 1e-9) << k;
      // The form's 14 px while the values are printed at 9 points at most (the landscape prints
      // them a point larger than the setting); a larger letter, at least as much.
      if (fonte <= (tipo == tiRetrato ? 9 : 8)) {
        EXPECT_NEAR(passo, 14, 1e-9);
      }
      EXPECT_GE(passo, 14);
      EXPECT_GE(passo, passoAnterior);
      passoAnterior = passo;
      EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
    }
  }
}

// The bands a page 1 keeps in place whatever the volumes: all but the transport block and what
// follows it.
const char* const kBandasFixas[] = {"rlbReciboHeader", "rlbDivisaoRecibo", "rlbEmitente",  "rlbDestinatario",
                                    "rlbImposto",      "rlbISSQN",         "rlbDadosAdicionais"};

TEST_F(Folha, VolumeGroupsPastTheBlocksRoomAreCountedInItsLastLineAndNothingElseMoves) {
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem}) {
    danfe.Fonte().TamanhoFonteDemaisCampos = 9;
    const LaidDocument um = Preparar(tipo, ComVolumes(1, false));
    const LaidPage& base = um.pages.at(0);
    // The height of an item row as the layout designs it.
    const double linhaItem = tipo == tiRetrato ? 12 : 11;
    int impressosDe100 = 0;
    for (int n : {60, 100}) {
      SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << ", " << n << " grupos");
      const LaidDocument doc = Preparar(tipo, ComVolumes(n, false));
      const LaidPage& p = doc.pages.at(0);
      for (const char* nome : kBandasFixas) {
        const LaidBand* antes = base.Band(nome);
        const LaidBand* agora = p.Band(nome);
        ASSERT_EQ(antes == nullptr, agora == nullptr) << nome;
        if (antes) {
          EXPECT_EQ(agora->box, antes->box) << nome;
        }
      }
      const LaidBand* bloco = p.Band("rlbTransp");
      ASSERT_NE(bloco, nullptr) << "o bloco saiu da página 1";
      EXPECT_EQ(bloco->box.top(), base.Band("rlbTransp")->box.top());
      // The item header follows the block on page 1, with room for a row under it; no group more
      // would have fitted.
      const LaidBand* cabecalho = p.Band("rlbCabecalhoItens");
      ASSERT_NE(cabecalho, nullptr);
      EXPECT_GE(cabecalho->box.top(), bloco->box.bottom());
      double rodape = p.height;
      for (const char* nome : {"rlbISSQN", "rlbDadosAdicionais"})
        if (const LaidBand* b = p.Band(nome)) rodape = std::min(rodape, b->box.top());
      const double sobra = rodape - cabecalho->box.bottom();
      EXPECT_GE(sobra, linhaItem);
      EXPECT_LT(sobra, linhaItem + 14);
      // The groups printed, the first ones, all on page 1; the rest counted.
      int impressos = 0;
      while (p.TextItem("rllTransQTDE" + (impressos == 0 ? std::string() : std::to_string(impressos))))
        ++impressos;
      ASSERT_GT(impressos, 1);
      ASSERT_LT(impressos, n);
      for (std::size_t pg = 1; pg < doc.pages.size(); ++pg)
        EXPECT_EQ(doc.pages[pg].Band("rlbTransp"), nullptr) << "página " << pg + 1;
      long long total = 0;
      for (int k = impressos; k < n; ++k) total += 1000 + k;
      EXPECT_NE(p.AllText().find(LinhaDaContagem(n - impressos, total)), std::string::npos)
          << LinhaDaContagem(n - impressos, total) << "\n" << p.AllText();
      EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
      if (n == 100) impressosDe100 = impressos;
    }
    // One group more than the block holds, on four lines (taller than the count line): the line
    // counts it alone.
    SCOPED_TRACE(NomeDoTipo(tipo));
    TNFe nfe = ComVolumes(impressosDe100 + 1, false);
    nfe.Transp.Vol.Items(impressosDe100).nVol = "1\r\n2\r\n3\r\n4";
    const LaidDocument doc = Preparar(tipo, nfe);
    EXPECT_NE(doc.pages.at(0).AllText().find(LinhaDaContagem(1, 1000 + impressosDe100)), std::string::npos)
        << doc.pages.at(0).AllText();
  }
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

TEST_F(Folha, TheCodeColumnTakesOnlyTheWidthsWhoseCaptionsPrintWhole) {
  // The narrowest and the widest code column the forms can draw, in either layout and family
  // (the landscape with its GTIN column, its narrowest): each caption whole at its own size.
  danfe.SetExibeEAN(true);
  for (TkdwTipoImpressao tipo : {tiRetrato, tiPaisagem})
    for (TNomeFonte fonte : {nfTimesNewRoman, nfArial, nfCourierNew}) {
      danfe.SetTipoDANFE(tipo);
      danfe.SetExibeEAN(true);
      danfe.Fonte().Nome = fonte;
      // What is set, and the width drawn: 0 or less is the form's own 54 px; outside 47 to 189,
      // the nearest of the two.
      const std::pair<int, int> larguras[] = {{47, 47},  {189, 189}, {1, 47},   {2, 47},   {46, 47},
                                              {190, 189}, {300, 189}, {0, 54},  {-5, 54}, {120, 120}};
      for (const auto& [pedida, desenhada] : larguras) {
        SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << ", fonte " << fonte << ", largura " << pedida);
        danfe.LarguraCodProd = pedida;
        const LaidDocument doc = Preparar(tipo, test::NFeAutorizada());
        const LaidPage& p = doc.pages.at(0);
        const double x0 = p.Band("rlbCabecalhoItens")->box.left();
        // The divider after the code column stands 2 px right of it, in the header and in the
        // rows: a rule of 1 px drawn through its middle.
        const LaidItem* divisor = p.Item("rldCabCodigo");
        ASSERT_NE(divisor, nullptr);
        EXPECT_DOUBLE_EQ(divisor->p1.x() - x0, desenhada + 2 + 0.5);
        EXPECT_DOUBLE_EQ(p.Item("rldItemCodigo")->p1.x() - x0, desenhada + 2 + 0.5);
        const LaidItem* codigo = p.TextItem("rlmCodProd");
        const LaidItem* descricao = p.TextItem("rlmDescricaoProduto");
        ASSERT_NE(codigo, nullptr);
        ASSERT_NE(descricao, nullptr);
        EXPECT_EQ(Juntas(*codigo), desenhada < 114 ? "CÓDIGO DO PROD. / SERV." : "CÓDIGO DO PRODUTO / SERVIÇO");
        EXPECT_FALSE(codigo->madeSmallerToFit);
        const std::string textoDescricao = Juntas(*descricao);
        EXPECT_TRUE(textoDescricao == "DESCR. PROD. / SERV." || textoDescricao == "DESCRIÇÃO DO PRODUTO / SERVIÇO")
            << textoDescricao;
        EXPECT_FALSE(descricao->madeSmallerToFit);
        EXPECT_EQ(test::LayoutProblems(doc, {"rllHomologacao", "rllXmotivo"}), std::vector<std::string>{});
      }
    }
}

}  // namespace
}  // namespace jox

namespace jox {
namespace {

constexpr double kPontos = 0.75;  // report pixels in PDF points

// What a reader finds of the item table on one page of the PDF, from its words and its pixels.
struct TabelaLida {
  // The "PRODUTO" of each items' header title ("... DO PRODUTO / SERVIÇOS").
  std::vector<test::PdfWord> titulos;
  // The words of the headers' captions.
  std::vector<test::PdfWord> legendas;
  // The item codes of the rows.
  std::vector<test::PdfWord> linhas;
  // Page 1: the rule over the "INFORMAÇÕES COMPLEMENTARES" caption (the additional data's
  // frame) and the lowest ink above it, in points from the top; the room left between them.
  std::optional<double> topoDadosAdicionais;
  double folgaAcimaDosDadosAdicionais = 0;
};

// The captions the items' header prints, in either layout and with any column shown.
const std::set<std::string> kLegendasItens = {
    "CÓDIGO", "PROD.",    "SERV.",     "DESCRIÇÃO", "DESCR.", "SERVIÇO",    "NCM",   "SH",
    "CST",    "CSOSN",    "CFOP",      "UNID.",     "QUANT.", "QUANTIDADE", "VALOR", "UNITÁRIO",
    "TOTAL",  "DESCONTO", "LÍQUIDO",   "BASE",      "CÁLC.",  "CALC",       "ICMS",  "I.C.M.S.",
    "S.T.",   "I.P.I.",   "ALÍQUOTAS", "IPI",       "EAN",    "PERC.(%)"};

// The words of every page, as pdftotext -bbox places them (one run for the whole file).
std::vector<std::vector<test::PdfWord>> PalavrasDasPaginas(const std::filesystem::path& pdf) {
  const std::string html =
      test::RunOrFail("pdftotext -bbox -enc UTF-8 " + test::ShellQuote(pdf.string()) + " -");
  const std::regex palavra(
      R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
  std::vector<std::vector<test::PdfWord>> paginas;
  for (std::size_t inicio = html.find("<page "); inicio != std::string::npos;) {
    const std::size_t fim = html.find("</page>", inicio);
    const std::string pagina = html.substr(inicio, fim - inicio);
    std::vector<test::PdfWord>& palavras = paginas.emplace_back();
    for (auto it = std::sregex_iterator(pagina.begin(), pagina.end(), palavra);
         it != std::sregex_iterator(); ++it) {
      const std::smatch& m = *it;
      // Read whatever the C locale's decimal point.
      const auto numero = [](const std::string& t) {
        double v = 0;
        std::from_chars(t.data(), t.data() + t.size(), v);
        return v;
      };
      palavras.push_back({m[5], numero(m[1]), numero(m[2]), numero(m[3]), numero(m[4])});
    }
    inicio = html.find("<page ", fim);
  }
  return paginas;
}

// One page of the PDF read (page 1 also from its pixels): `alturaCabecalho` is the items'
// header's height in report pixels (31 in the portrait, 35 in the landscape).
TabelaLida LerTabela(const std::filesystem::path& pdf, const std::vector<test::PdfWord>& palavras,
                     int pagina, double alturaCabecalho, const std::set<std::string>& codigos) {
  TabelaLida t;
  for (std::size_t i = 2; i < palavras.size(); ++i)
    if (palavras[i].text == "SERVIÇOS" && palavras[i - 1].text == "/" &&
        palavras[i - 2].text == "PRODUTO")
      t.titulos.push_back(palavras[i - 2]);
  for (const test::PdfWord& w : palavras) {
    if (codigos.count(w.text)) t.linhas.push_back(w);
    if (!kLegendasItens.count(w.text)) continue;
    for (const test::PdfWord& titulo : t.titulos)
      if (w.yMin >= titulo.yMin - 0.5 && w.yMin <= titulo.yMin + alturaCabecalho * kPontos)
        t.legendas.push_back(w);
  }
  if (pagina != 1) return t;
  const test::PdfWord* legenda = nullptr;
  for (const test::PdfWord& w : palavras)
    if (w.text == "COMPLEMENTARES" && (!legenda || w.yMin > legenda->yMin)) legenda = &w;
  if (!legenda) {
    ADD_FAILURE() << "a página 1 não tem \"INFORMAÇÕES COMPLEMENTARES\"";
    return t;
  }
  // The page at one pixel a point: the frame's rule is the first row, going up from the
  // caption, dark across the caption's whole width; the ink above it, the lowest dark pixel of
  // those columns over it.
  test::TempDir dir;
  const std::string base = (dir / "pagina").string();
  test::RunOrFail("pdftoppm -r 72 -gray -singlefile -f 1 -l 1 " + test::ShellQuote(pdf.string()) +
                  " " + test::ShellQuote(base));
  QImage imagem;
  if (!imagem.load(QString::fromStdString(base + ".pgm"))) {
    ADD_FAILURE() << "pdftoppm não escreveu a página";
    return t;
  }
  imagem = imagem.convertToFormat(QImage::Format_Grayscale8);
  const int x0 = static_cast<int>(std::ceil(legenda->xMin));
  const int x1 = static_cast<int>(std::floor(legenda->xMax));
  const auto escura = [&imagem](int x, int y) { return qGray(imagem.pixel(x, y)) < 160; };
  int regra = -1;
  for (int y = static_cast<int>(std::floor(legenda->yMin)); y >= 0 && regra < 0; --y) {
    int escuras = 0;
    for (int x = x0; x <= x1; ++x) escuras += escura(x, y) ? 1 : 0;
    if (escuras == x1 - x0 + 1) regra = y;
  }
  if (regra < 0) {
    ADD_FAILURE() << "nenhuma regra sobre \"INFORMAÇÕES COMPLEMENTARES\"";
    return t;
  }
  // The rule may be drawn over two rows of pixels.
  int acima = regra - 1;
  while (acima >= 0 && [&] {
    for (int x = x0; x <= x1; ++x)
      if (!escura(x, acima)) return false;
    return true;
  }())
    --acima;
  int tinta = acima;
  while (tinta >= 0 && [&] {
    for (int x = x0; x <= x1; ++x)
      if (escura(x, tinta)) return false;
    return true;
  }())
    --tinta;
  t.topoDadosAdicionais = acima + 1;
  t.folgaAcimaDosDadosAdicionais = acima - tinta;
  return t;
}

// Each layout with every mix of places, invoice and instalments, volumes and items.
class CabecalhoDosItens : public Folha, public ::testing::WithParamInterface<TkdwTipoImpressao> {};

TEST_P(CabecalhoDosItens, PrintsOnceAbovePageOnesAdditionalDataWithItsFirstRowUnderIt) {
  struct Cobranca {
    const char* nome;
    bool fatura;
    int duplicatas;
  };
  const Cobranca cobrancas[] = {
      {"sem cobrança", false, 0}, {"fatura", true, 0}, {"60 duplicatas", true, 60}};
  const TkdwTipoImpressao tipo = GetParam();
  test::TempDir dir;
  danfe.SetPathPDF(dir.path().string());
  for (int locais = 0; locais < 4; ++locais)
    for (const Cobranca& cobranca : cobrancas)
      for (const auto& [volumes, itens] : {std::pair{0, 1}, std::pair{1, 3}, std::pair{3, 3}}) {
        const bool retirada = locais & 1, entrega = locais & 2;
        SCOPED_TRACE(::testing::Message() << NomeDoTipo(tipo) << (retirada ? ", retirada" : "")
                                          << (entrega ? ", entrega" : "") << ", " << cobranca.nome
                                          << ", " << volumes << " volumes, " << itens << " itens");
        TNFe nfe = test::NFeComItens(itens);
        if (retirada) nfe.Retirada.xLgr = "RUA DA RETIRADA";
        if (entrega) nfe.Entrega.xLgr = "RUA DA ENTREGA";
        if (cobranca.fatura) {
          nfe.Cobr.Fat.nFat = "4512";
          nfe.Cobr.Fat.vOrig = nfe.Total.ICMSTot.vNF;
          nfe.Cobr.Fat.vLiq = nfe.Total.ICMSTot.vNF;
        }
        for (int i = 1; i <= cobranca.duplicatas; ++i) {
          TDupCollectionItem& d = nfe.Cobr.Dup.New();
          d.nDup = std::to_string(i);
          d.dVenc = EncodeDate(2024, 6, 10);
          d.vDup = Decimal4::Parse("1.00");
        }
        for (int i = 1; i <= volumes; ++i) {
          TVolCollectionItem& v = nfe.Transp.Vol.New();
          v.qVol = i;
          v.esp = "CAIXA";
        }
        std::set<std::string> codigos = {"CAM-001"};
        for (int i = 2; i <= itens; ++i) codigos.insert("PROD-" + std::to_string(i));
        danfe.SetTipoDANFE(tipo);
        danfe.ImprimirDANFEPDF(&nfe);
        const auto pdf = std::filesystem::path(danfe.ArquivoPDF());
        const std::vector<std::vector<test::PdfWord>> palavras = PalavrasDasPaginas(pdf);
        const int paginas = static_cast<int>(palavras.size());
        const double altura = tipo == tiRetrato ? 31 : 35;
        // Its height and an item row's (12 px, 11 in the landscape), with what the blocks
        // around leave blank at their edges: the transport band under its frame (12 px, 2 in
        // the landscape) and the additional data over its first ink (its title 2 px under
        // the band's top; in the landscape its frame, 4 px).
        const double cabecalhoEUmaLinha =
            (altura + (tipo == tiRetrato ? 12 + 12 + 2 : 11 + 2 + 4)) * kPontos;
        int cabecalhos = 0;
        std::size_t linhas = 0;
        for (int pagina = 1; pagina <= paginas; ++pagina) {
          SCOPED_TRACE(::testing::Message() << "página " << pagina);
          const std::vector<test::PdfWord>& daPagina =
              palavras[static_cast<std::size_t>(pagina - 1)];
          const TabelaLida t = LerTabela(pdf, daPagina, pagina, altura, codigos);
          EXPECT_LE(t.titulos.size(), 1u) << "dois cabeçalhos dos itens numa página";
          cabecalhos += static_cast<int>(t.titulos.size());
          linhas += t.linhas.size();
          for (const test::PdfWord& titulo : t.titulos) {
            const bool linhaAbaixo =
                std::any_of(t.linhas.begin(), t.linhas.end(),
                            [&](const test::PdfWord& l) { return l.yMin > titulo.yMax; });
            EXPECT_TRUE(linhaAbaixo) << "cabeçalho dos itens sem linha abaixo dele";
          }
          if (t.topoDadosAdicionais) {
            for (const auto* lista : {&t.titulos, &t.legendas, &t.linhas})
              for (const test::PdfWord& w : *lista)
                EXPECT_LE(w.yMax, *t.topoDadosAdicionais + 0.5)
                    << "\"" << w.text << "\" (" << w.xMin << ", " << w.yMin
                    << ") dentro do quadro dos dados "
                    << "adicionais, que começa em " << *t.topoDadosAdicionais;
            // The header leaves page 1 only when it and a row have no room under its last
            // block, the transport's.
            const bool transporte =
                std::any_of(daPagina.begin(), daPagina.end(),
                            [](const test::PdfWord& w) { return w.text == "TRANSPORTADOR"; });
            if (t.titulos.empty() && transporte) {
              EXPECT_LT(t.folgaAcimaDosDadosAdicionais, cabecalhoEUmaLinha + 1)
                  << "o cabeçalho e uma linha cabiam na página 1";
            }
          }
        }
        EXPECT_GE(cabecalhos, 1);
        EXPECT_EQ(linhas, static_cast<std::size_t>(itens));
      }
}

TEST_P(CabecalhoDosItens, IsNotPrintedOverTheContinuationOfTheAdditionalData) {
  // Two items and a complementary text far longer than page 1's box: its continuation takes
  // the following pages alone, with no items to head.
  TNFe nfe = test::NFeComItens(2);
  std::string texto;
  for (int i = 1; i <= 3000; ++i)
    texto += (i > 1 ? " " : "") + std::string("palavra") + std::to_string(i);
  nfe.InfAdic.infCpl = texto;
  test::TempDir dir;
  danfe.SetPathPDF(dir.path().string());
  danfe.SetTipoDANFE(GetParam());
  danfe.ImprimirDANFEPDF(&nfe);
  const std::vector<std::vector<test::PdfWord>> palavras = PalavrasDasPaginas(danfe.ArquivoPDF());
  ASSERT_GE(palavras.size(), 2u);
  const double altura = GetParam() == tiRetrato ? 31 : 35;
  for (std::size_t p = 0; p < palavras.size(); ++p) {
    SCOPED_TRACE(::testing::Message() << "página " << p + 1);
    const TabelaLida t = LerTabela(danfe.ArquivoPDF(), palavras[p], static_cast<int>(p + 1), altura,
                                   {"CAM-001", "PROD-2"});
    EXPECT_EQ(t.titulos.size(), p == 0 ? 1u : 0u);
    EXPECT_EQ(t.linhas.size(), p == 0 ? 2u : 0u);
    const bool continuacao =
        std::any_of(palavras[p].begin(), palavras[p].end(),
                    [](const test::PdfWord& w) { return w.text == "CONTINUAÇÃO"; });
    EXPECT_EQ(continuacao, p > 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Folha, CabecalhoDosItens, ::testing::Values(tiRetrato, tiPaisagem),
                         [](const ::testing::TestParamInfo<TkdwTipoImpressao>& i) {
                           return std::string(NomeDoTipo(i.param));
                         });

}  // namespace
}  // namespace jox
