#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "ReportsTestSupport.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/PdfDocumentWriter.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportShape.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

std::vector<const LaidBand*> BandsNamed(const LaidPage& page, const std::string& name) {
  std::vector<const LaidBand*> out;
  for (const auto& b : page.bands)
    if (b.name == name) out.push_back(&b);
  return out;
}

// A report of a 100 px header, 50 px rows and an 80 px footer on an A4 page without margins.
struct Rows {
  BandReport report;
  int records;
  explicit Rows(int n) : records(n) {
    report.AddPageHeader("cabecalho", 100);
    ReportDetail& d = report.AddDetail("itens");
    d.record = [this](int i) { return i < records; };
    report.AddDetailBand(d, "linha", 50);
    report.AddPageFooter("rodape", 80);
  }
};

TEST(ReportLayouter, PageBreaksFollowTheSumOfBandHeights) {
  Rows rows(30);
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
  // Room for rows: 1123 - 100 - 80 = 943 px, 18 rows of 50 px (19 would need 950).
  ASSERT_EQ(doc.pages.size(), 2u);
  ASSERT_EQ(BandsNamed(doc.pages[0], "linha").size(), 18u);
  ASSERT_EQ(BandsNamed(doc.pages[1], "linha").size(), 12u);
  for (const LaidPage& page : doc.pages) {
    EXPECT_EQ(page.Band("cabecalho")->box, QRectF(0, 0, 794, 100));
    EXPECT_EQ(page.Band("rodape")->box, QRectF(0, 1043, 794, 80));
    double y = 100;
    for (const LaidBand* b : BandsNamed(page, "linha")) {
      EXPECT_DOUBLE_EQ(b->box.top(), y);
      y += 50;
    }
  }
}

TEST(ReportLayouter, MarginsPlaceTheBandsInMillimetres) {
  Rows rows(1);
  rows.report.marginTop = 10;
  rows.report.marginLeft = 5;
  rows.report.marginRight = 5;
  rows.report.marginBottom = 25.4;
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
  // 10 mm = 37.795 px; 5 mm = 18.898 px; 25.4 mm = 96 px.
  const LaidPage& p = doc.pages.at(0);
  EXPECT_NEAR(p.Band("cabecalho")->box.top(), 37.795, 0.001);
  EXPECT_NEAR(p.Band("cabecalho")->box.left(), 18.898, 0.001);
  EXPECT_NEAR(p.Band("cabecalho")->box.width(), 794 - 2 * 18.898, 0.002);
  EXPECT_NEAR(p.Band("rodape")->box.bottom(), 1123 - 96, 0.001);
}

// Three reports whose headers show "FL. n/N": the first needs two pages, the others one.
TEST(ReportLayouter, ChainedReportsNumberTheirOwnPages) {
  std::vector<std::unique_ptr<BandReport>> reports;
  std::vector<int> counts = {3, 1, 2};
  for (std::size_t r = 0; r < counts.size(); ++r) {
    auto report = std::make_unique<BandReport>();
    auto& label = report->AddPageHeader("cabecalho", 100).Add<ReportLabel>("folha", 600, 10, 150, 20);
    label.text = std::string("FL. ") + kPageNumberField + "/" + kPageCountField;
    label.align = HAlign::Right;
    ReportDetail& d = report->AddDetail("itens");
    int n = counts[r];
    d.record = [n](int i) { return i < n; };
    report->AddDetailBand(d, "linha", 500);
    reports.push_back(std::move(report));
  }
  std::vector<BandReport*> job;
  for (auto& r : reports) job.push_back(r.get());
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(job);
  const std::vector<std::string> expected = {"FL. 1/2", "FL. 2/2", "FL. 1/1", "FL. 1/1"};
  ASSERT_EQ(doc.pages.size(), expected.size());
  test::TempDir dir;
  std::filesystem::path pdf = dir / "job.pdf";
  PdfDocumentWriter::Write(doc, pdf);
  EXPECT_EQ(test::PdfInfoField(pdf, "Pages"), "4");
  for (std::size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(doc.pages[i].Item("folha")->Text(), expected[i]);
    std::string text = test::PdfText(pdf, static_cast<int>(i) + 1);
    EXPECT_NE(text.find(expected[i]), std::string::npos) << text;
  }
}

TEST(ReportLayouter, AGrowingRowPushesItsDividers) {
  BandReport report;
  ReportDetail& d = report.AddDetail("itens");
  d.record = [](int i) { return i < 2; };
  ReportBand& row = report.AddDetailBand(d, "linha", 12);
  row.autoExpand = true;
  auto& memo = row.Add<ReportMemo>("descricao", 0, 1, 30, 9);
  memo.font = {"Arial", 8};
  memo.autoHeight = true;
  auto& divider = row.Add<ReportLine>("divisor", 40, 0, 1, 12);
  divider.orientation = ReportLine::Orientation::Vertical;
  divider.anchor = ReportElement::Anchor::Stretch;
  auto& under = row.Add<ReportLine>("sublinhado", 0, 11, 100, 1);
  under.anchor = ReportElement::Anchor::Bottom;
  row.beforePrint = [&memo](BandContext& ctx) {
    memo.text = ctx.record == 0 ? "AAAA" : "AAAA BBBB CCCC";
    return true;
  };
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  const LaidPage& p = doc.pages.at(0);
  auto bands = BandsNamed(p, "linha");
  ASSERT_EQ(bands.size(), 2u);
  // One line of Arial 8 px (9 px high) fits the 12 px row; three lines need 1 + 27 + the
  // 2 px left under the memo as designed.
  EXPECT_DOUBLE_EQ(bands[0]->box.height(), 12);
  EXPECT_DOUBLE_EQ(bands[1]->box.height(), 1 + 27 + 2);
  auto dividers = p.Items("divisor");
  ASSERT_EQ(dividers.size(), 2u);
  EXPECT_DOUBLE_EQ(dividers[1]->p1.y(), bands[1]->box.top());
  EXPECT_DOUBLE_EQ(dividers[1]->p2.y(), bands[1]->box.bottom());
  auto lines = p.Items("sublinhado");
  EXPECT_DOUBLE_EQ(lines[1]->p1.y(), bands[1]->box.bottom() - 0.5);
  EXPECT_EQ(p.Items("descricao")[1]->lines, (std::vector<std::string>{"AAAA", "BBBB", "CCCC"}));
}

TEST(ReportLayouter, HooksRefuseBandsPerPageAndAskForNewPages) {
  Rows rows(3);
  rows.report.Band("rodape")->beforePrint = [](BandContext& ctx) { return ctx.page == 1; };
  rows.report.Band("cabecalho")->beforePrint = [](BandContext& ctx) { return ctx.page != 2; };
  auto& resumo = rows.report.AddBody("resumo", 40);
  resumo.beforePrint = [](BandContext& ctx) {
    ctx.newPage = ctx.page == 1;
    return true;
  };
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_NE(doc.pages[0].Band("rodape"), nullptr);
  EXPECT_EQ(doc.pages[1].Band("rodape"), nullptr);
  EXPECT_EQ(doc.pages[1].Band("cabecalho"), nullptr);
  // Without header and footer the summary starts at the top of page 2.
  EXPECT_EQ(doc.pages[1].Band("resumo")->box, QRectF(0, 0, 794, 40));
}

TEST(ReportLayouter, AHookSeesTheRoomItsPageHasLeftAboveTheFooters) {
  // Rows of 50 px under the 100 px header, over the 80 px footer: the page has 943 px for them.
  Rows rows(3);
  std::vector<std::pair<int, double>> salas;
  rows.report.Band("linha")->beforePrint = [&salas](BandContext& ctx) {
    salas.emplace_back(ctx.page, ctx.room);
    return true;
  };
  std::vector<double> salaDoTitulo;
  rows.report.AddTitle("titulo", 900).beforePrint = [&salaDoTitulo](BandContext& ctx) {
    salaDoTitulo.push_back(ctx.room);
    return true;
  };
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
  EXPECT_EQ(salaDoTitulo, std::vector<double>{943});
  // The title leaves 43 px, where the first row is asked and does not fit: it goes to page 2,
  // under whose header the next rows find 943 - 50 and 943 - 100 px.
  const std::vector<std::pair<int, double>> esperadas = {{1, 43}, {2, 893}, {2, 843}};
  EXPECT_EQ(salas, esperadas);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(BandsNamed(doc.pages[1], "linha").size(), 3u);
}

TEST(ReportLayouter, ColumnHeadersPrintOncePerPageWithTheBandUnderThem) {
  // Rows of 50 px under the 100 px header, over the 80 px footer: 943 px of body a page, from
  // y 100 to 1043. The 40 px column header follows the titles, and the page header after.
  struct Caso {
    const char* nome;
    std::vector<double> titulos;
    // The column header's top on each page (none: -1), and where the first row stands.
    std::vector<double> colunas;
    int paginaPrimeiraLinha;
    double topoPrimeiraLinha;
  };
  const Caso casos[] = {
      // 850 + 40 + 50 = 940 px fit page 1; the other two rows go to page 2, under the header.
      {"cabem", {850}, {950, 100}, 1, 990},
      // 870 + 40 + 50 = 960 do not: header and row open page 2, page 1 ends with the title.
      {"nao cabem", {870}, {-1, 100}, 2, 140},
      // The second title opens page 2: the header follows it there, once.
      {"titulos em duas paginas", {600, 600}, {-1, 700}, 2, 740},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Rows rows(3);
    for (std::size_t i = 0; i < c.titulos.size(); ++i)
      rows.report.AddTitle("titulo" + std::to_string(i), c.titulos[i]);
    rows.report.AddColumnHeader("colunas", 40);
    LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
    ASSERT_EQ(doc.pages.size(), c.colunas.size());
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
      const std::vector<const LaidBand*> colunas = BandsNamed(doc.pages[p], "colunas");
      if (c.colunas[p] < 0) {
        EXPECT_TRUE(colunas.empty()) << "página " << p + 1;
        continue;
      }
      ASSERT_EQ(colunas.size(), 1u) << "página " << p + 1;
      EXPECT_DOUBLE_EQ(colunas[0]->box.top(), c.colunas[p]) << "página " << p + 1;
    }
    const std::vector<const LaidBand*> linhas =
        BandsNamed(doc.pages[static_cast<std::size_t>(c.paginaPrimeiraLinha - 1)], "linha");
    ASSERT_FALSE(linhas.empty());
    EXPECT_DOUBLE_EQ(linhas[0]->box.top(), c.topoPrimeiraLinha);
  }
}

TEST(ReportLayouter, AColumnHeadersHookKnowsTheBandItWouldHead) {
  // A summary asking for a page of its own after the rows: the header there is asked with the
  // summary under it, and refuses.
  Rows rows(2);
  rows.report.AddBody("resumo", 40).beforePrint = [](BandContext& ctx) {
    ctx.newPage = ctx.page == 1;
    return true;
  };
  std::vector<std::pair<int, std::string>> pedidos;
  rows.report.AddColumnHeader("colunas", 40).beforePrint = [&pedidos](BandContext& ctx) {
    pedidos.emplace_back(ctx.page, ctx.next ? ctx.next->name : "");
    return ctx.next && ctx.next->name == "linha";
  };
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(rows.report);
  ASSERT_EQ(doc.pages.size(), 2u);
  EXPECT_EQ(BandsNamed(doc.pages[0], "colunas").size(), 1u);
  EXPECT_EQ(doc.pages[0].Band("colunas")->box.top(), 100);
  EXPECT_EQ(doc.pages[0].Band("linha")->box.top(), 140);
  EXPECT_TRUE(BandsNamed(doc.pages[1], "colunas").empty());
  EXPECT_EQ(doc.pages[1].Band("resumo")->box.top(), 100);
  const std::vector<std::pair<int, std::string>> esperados = {{1, "linha"}, {2, "resumo"}};
  EXPECT_EQ(pedidos, esperados);
}

TEST(ReportLayouter, ATallMemoBandContinuesOnTheNextPages) {
  BandReport report;
  report.AddPageHeader("cabecalho", 100);
  ReportBand& band = report.AddBody("continuacao", 40);
  band.autoExpand = true;
  band.canSplit = true;
  band.Add<ReportLabel>("titulo", 0, 0, 300, 10).text = "CONTINUAÇÃO";
  auto& memo = band.Add<ReportMemo>("texto", 8, 24, 673, 10);
  memo.font = {"Times New Roman", 9};
  memo.autoHeight = true;
  std::string text;
  for (int i = 1; i <= 250; ++i) text += "Linha " + std::to_string(i) + "\r\n";
  text += "Fim";
  memo.text = text;
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  // 251 lines of 10 px; each page holds (1123 - 100 - 24 - 6) / 10 = 99 lines.
  ASSERT_EQ(doc.pages.size(), 3u);
  std::vector<std::string> all;
  for (const LaidPage& p : doc.pages) {
    auto parts = p.Items("texto");
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_NE(p.Item("titulo"), nullptr);
    all.insert(all.end(), parts[0]->lines.begin(), parts[0]->lines.end());
  }
  EXPECT_EQ(doc.pages[0].Items("texto")[0]->lines.size(), 99u);
  ASSERT_EQ(all.size(), 251u);
  EXPECT_EQ(all.front(), "Linha 1");
  EXPECT_EQ(all[98], "Linha 99");
  EXPECT_EQ(all[99], "Linha 100");
  EXPECT_EQ(all.back(), "Fim");
}

TEST(ReportLayouter, FixedMemosShrinkToHoldTheirLinesThenEndWithAnEllipsis) {
  // Times New Roman's ascent and descent are 1825 and 443 of 2048 units: at 9 px a line is
  // 8 + 2 px; at 7.25 px 6 + 2 (8.33 px per line would hold three in 25 px, and 7.5 px gives
  // 7 + 2); at 5 points (6.67 px) 6 + 1.
  struct Caso {
    std::string texto;
    double tamanho;
    std::vector<std::string> linhas;
  };
  const Caso casos[] = {
      {"um\ndois", 9, {"um", "dois"}},
      {"um\ndois\ntres", 7.25, {"um", "dois", "tres"}},
      // Four lines of 7 px need 28: three are shown, the last holding as much of the rest as
      // its width takes and saying that the text goes on.
      {"um\ndois\ntres\nquatro", 5 * 96.0 / 72.0, {"um", "dois", "tres quatro…"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    BandReport report;
    auto& memo = report.AddBody("banda", 100).Add<ReportMemo>("texto", 0, 0, 500, 25);
    memo.font = {"Times New Roman", 9};
    memo.text = c.texto;
    LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
    const LaidItem* texto = doc.pages[0].Item("texto");
    ASSERT_NE(texto, nullptr);
    EXPECT_EQ(texto->lines, c.linhas);
    EXPECT_DOUBLE_EQ(texto->font.size, c.tamanho);
  }
}

TEST(ReportLayouter, AnEllipsisNeverFallsInsideTheNameOfAMailAddress) {
  // A fixed memo of two lines whose text goes on: the address moves along the text a word at a
  // time, so that the cut falls before it, inside it and after it.
  const std::string endereco = "faturamento.contas@servicostecnicosexemplo.com.br";
  int dentro = 0;
  for (int n = 0; n < 30; ++n) {
    std::string texto;
    for (int i = 0; i < n; ++i) texto += "texto ";
    texto += endereco;
    for (int i = 0; i < 30; ++i) texto += " depois";
    SCOPED_TRACE(texto);
    BandReport report;
    auto& memo = report.AddBody("banda", 100).Add<ReportMemo>("texto", 0, 0, 200, 20);
    memo.font = {"Times New Roman", 9};
    memo.text = texto;
    LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
    const LaidItem* item = doc.pages[0].Item("texto");
    ASSERT_NE(item, nullptr);
    std::string mostrado;
    for (const std::string& l : item->lines) mostrado += (mostrado.empty() ? "" : " ") + l;
    const std::string reticencias = "…";
    ASSERT_GE(mostrado.size(), reticencias.size());
    ASSERT_EQ(mostrado.substr(mostrado.size() - reticencias.size()), reticencias);
    mostrado.resize(mostrado.size() - reticencias.size());
    ASSERT_EQ(texto.rfind(mostrado, 0), 0u) << mostrado;
    const std::size_t inicio = texto.find(endereco), corte = mostrado.size();
    if (corte <= inicio || corte >= inicio + endereco.size()) continue;
    ++dentro;
    EXPECT_TRUE(texto[corte - 1] == '@' || texto[corte - 1] == '.') << "cortado em " << mostrado;
  }
  EXPECT_GT(dentro, 0);
}

TEST(ReportLayouter, AnUnlimitedPageIsAsTallAsItsContent) {
  BandReport report;
  report.pageWidth = 302;
  report.pageHeight = 0;
  report.marginTop = 0.8;
  report.marginBottom = 0.8;
  ReportDetail& d = report.AddDetail("itens");
  d.record = [](int i) { return i < 300; };
  report.AddDetailBand(d, "item", 12);
  report.AddBody("rodape", 50);
  LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
  ASSERT_EQ(doc.pages.size(), 1u);
  // 300 rows of 12 px and 50 px, between two margins of 0.8 mm (3.024 px).
  EXPECT_NEAR(doc.pages[0].height, 300 * 12 + 50 + 2 * 3.0236, 0.001);
  EXPECT_NEAR(doc.pages[0].Band("rodape")->box.top(), 3.0236 + 3600, 0.001);
}

// A text made smaller to fit keeps 0.4 mm free at the end of its box it is not set against,
// and the layout check holds it there to 1 mm from the next text, unless a rule stands between
// them, and to 0.4 mm from a rule; texts at their own size only to not touching.
TEST(ReportLayouter, TextsMadeSmallerKeepClearOfTheirNeighbours) {
  const FontSpec arial{"Arial", 11, false, false};
  // "31/12/2018" at 11 px fills a box exactly as wide as it.
  const double justa = test::Fonts()->TextWidth(arial, "31/12/2018");
  const double kClearance = 0.4 * 96 / 25.4;
  struct Caso {
    const char* nome;
    bool reduzido;   // the left text too long for its box from 0 to 60
    double vizinho;  // left edge of the text to its right
    double regra;    // x of a vertical rule right of it (0: none)
    std::size_t problemas;
  };
  const Caso casos[] = {
      {"reduzido a 2,5 px do vizinho", true, 61, 0, 1},
      {"reduzido a 4,5 px do vizinho", true, 63, 0, 0},
      {"inteiro a 1 px do vizinho", false, 61, 0, 0},
      {"reduzido a 1 px da regra", true, 200, 59.5, 1},
      {"reduzido a 1,5 px da regra", true, 200, 60, 0},
      {"inteiro junto da regra", false, 200, 60, 0},
      {"reduzido com a regra entre ele e o vizinho", true, 61.5, 60, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    BandReport report;
    ReportBand& b = report.AddTitle("banda", 40);
    auto& esquerda = b.Add<ReportLabel>("esquerda", 60 - (c.reduzido ? 60 : justa), 10,
                                        c.reduzido ? 60 : justa, 14);
    esquerda.font = arial;
    esquerda.text = c.reduzido ? "31/12/2018 - 12" : "31/12/2018";
    auto& direita = b.Add<ReportLabel>("direita", c.vizinho, 10, 80, 14);
    direita.font = arial;
    direita.text = "31/12/2018";
    if (c.regra > 0)
      b.Add<ReportLine>("regra", c.regra, 0, 1, 40).orientation = ReportLine::Orientation::Vertical;
    const LaidDocument doc = ReportLayouter(test::Fonts()).Prepare(report);
    const LaidItem* texto = doc.pages.at(0).TextItem("esquerda");
    ASSERT_NE(texto, nullptr);
    ASSERT_EQ(texto->madeSmallerToFit, c.reduzido);
    ASSERT_EQ(texto->font.size < 11, c.reduzido);
    // Set against its start, it ends short of its box's end by the clearance (to a hundredth
    // of a pixel, the sizes' step).
    const double fim = texto->box.left() + doc.fonts->TextWidth(texto->font, texto->lines.at(0));
    EXPECT_NEAR(fim, c.reduzido ? 60 - kClearance : 60, c.reduzido ? 0.1 : 1e-9);
    if (c.reduzido) {
      EXPECT_LE(fim, 60 - kClearance + 1e-9);
    }
    EXPECT_EQ(test::LayoutProblems(doc).size(), c.problemas)
        << ::testing::PrintToString(test::LayoutProblems(doc));
  }
}

// A document's items are laid into storage an earlier document gave back: nothing of that
// document's names, texts, fills or pens may show in them.
TEST(ReportLayouter, ItemsLaidAfterAnotherDocumentHoldNothingOfIts) {
  auto fonts = std::make_shared<ReportFonts>();
  BandReport primeiro;
  ReportDetail& d = primeiro.AddDetail("itens");
  d.record = [](int i) { return i < 40; };
  ReportBand& linha = primeiro.AddDetailBand(d, "linhaDoPrimeiroDocumento", 24);
  auto& rotulo = linha.Add<ReportLabel>("rotuloDoPrimeiroDocumento", 0, 0, 500, 10);
  rotulo.text = "PRIMEIRO DOCUMENTO, UM TEXTO BEM MAIS LONGO";
  rotulo.fill = 0xEEEEEE;
  auto& memo = linha.Add<ReportMemo>("memoDoPrimeiroDocumento", 0, 10, 500, 10);
  memo.text = "UMA LINHA LONGA DO PRIMEIRO\r\nOUTRA LINHA LONGA DO PRIMEIRO";
  memo.fill = 0xDDDDDD;
  linha.Add<ReportLine>("divisorDoPrimeiroDocumento", 0, 22, 500, 1);

  BandReport segundo;
  ReportBand& b = segundo.AddBody("b", 40);
  b.Add<ReportLabel>("r", 0, 0, 100, 10).text = "X";
  b.Add<ReportMemo>("m", 0, 10, 100, 10).text = "Y";
  auto& caixa = b.Add<ReportShape>("c", 0, 20, 100, 10);
  caixa.pen = 0x000000;
  b.Add<ReportLine>("l", 0, 35, 100, 1);

  for (int rodada = 0; rodada < 2; ++rodada) {
    SCOPED_TRACE(rodada);
    { LaidDocument antes = ReportLayouter(fonts).Prepare(primeiro); }
    LaidDocument doc = ReportLayouter(fonts).Prepare(segundo);
    ASSERT_EQ(doc.pages.size(), 1u);
    const std::vector<LaidItem>& items = doc.pages[0].items;
    ASSERT_EQ(items.size(), 4u);
    const LaidItem::Kind kinds[] = {LaidItem::Kind::Text, LaidItem::Kind::Text, LaidItem::Kind::Rect,
                                    LaidItem::Kind::Line};
    const char* names[] = {"r", "m", "c", "l"};
    const std::vector<std::string> lines[] = {{"X"}, {"Y"}, {}, {}};
    for (std::size_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(names[i]);
      EXPECT_EQ(items[i].kind, kinds[i]);
      EXPECT_EQ(items[i].name, names[i]);
      EXPECT_EQ(items[i].lines, lines[i]);
      EXPECT_EQ(items[i].fill, std::nullopt);
      EXPECT_EQ(items[i].pen, i == 2 ? std::optional<std::uint32_t>(0x000000) : std::nullopt);
      EXPECT_FALSE(items[i].madeSmallerToFit);
      EXPECT_EQ(items[i].image, nullptr);
      EXPECT_EQ(items[i].bars, nullptr);
    }
    EXPECT_EQ(doc.pages[0].AllText(), "X\nY\n");
  }
}

}  // namespace
}  // namespace jox
