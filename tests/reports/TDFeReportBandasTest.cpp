#include "reports/TDFeReportBandas.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "support/RecordingPrintSink.h"
#include "ReportsTestSupport.h"
#include "model/DocumentUtils.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

using ::testing::StrEq;
using ::testing::ThrowsMessage;

class Relatorio : public TZeltDFeReport {};

TEST(TDFeReportBandas, PrinterCopiesAndDuplexOfTheSharedPrinter) {
  test::RecordingPrintSink sink;
  sink.SetCopies(3);
  Relatorio r;
  r.Impressora = "Laser";
  r.SetNumCopias(0);
  IPrintSink::Job job = TDFeReportBandas::AjustarReport(sink, r, "t");
  EXPECT_EQ(sink.PrinterName(), "Laser");
  EXPECT_EQ(sink.Copies(), 3);  // 0 leaves the copies as they were
  r.SetNumCopias(2);
  TDFeReportBandas::AjustarReport(sink, r, "t");
  EXPECT_EQ(sink.Copies(), 2);
  EXPECT_EQ(sink.printerChanges, 1);  // the same name is not set again
  EXPECT_FALSE(job.showDialog);        // preview is on by default
  EXPECT_TRUE(job.showProgress);
  r.MostraPreview = false;
  r.MostraSetup = true;
  r.MostraStatus = false;
  job = TDFeReportBandas::AjustarReport(sink, r, "t");
  EXPECT_TRUE(job.showDialog);
  EXPECT_FALSE(job.showProgress);
}

TEST(TDFeReportBandas, PdfFileNamesAndTheirFolders) {
  Relatorio r;
  EXPECT_THAT([&] { TDFeReportBandas::AjustarFiltroPDF(r, "  "); },
              ThrowsMessage<std::runtime_error>(StrEq("Erro ao gerar PDF. Arquivo não informado")));
  EXPECT_EQ(TDFeReportBandas::AjustarFiltroPDF(r, "nota.pdf"), ProgramFolder() / "nota.pdf");
  test::TempDir dir;
  auto file = dir / "a" / "b" / "nota.pdf";
  EXPECT_EQ(TDFeReportBandas::AjustarFiltroPDF(r, " " + file.string() + " "), file);
  EXPECT_TRUE(std::filesystem::is_directory(dir / "a" / "b"));
  // A folder under a file cannot be made.
  test::WriteFile(dir / "arquivo", "x");
  const std::string bloqueado = (dir / "arquivo" / "sub").string();
  EXPECT_THAT([&] { TDFeReportBandas::AjustarFiltroPDF(r, bloqueado + "/nota.pdf"); },
              ThrowsMessage<std::runtime_error>(
                  StrEq("Erro ao gerar PDF. Diretório: " + bloqueado + " não pode ser criado")));
}

TEST(TDFeReportBandas, LogosFromFilesOrFromTheirBytes) {
  test::TempDir dir;
  QImage img(40, 20, QImage::Format_RGB32);
  img.fill(Qt::red);
  const std::string png = (dir / "logo.png").string();
  ASSERT_TRUE(img.save(QString::fromStdString(png)));
  QByteArray bmp;
  QBuffer buffer(&bmp);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "BMP");

  ReportImage logo("logo");
  EXPECT_TRUE(TDFeReportBandas::CarregarLogo(logo, png));
  EXPECT_EQ(logo.image->size(), QSize(40, 20));
  EXPECT_TRUE(TDFeReportBandas::CarregarLogo(logo, std::string(bmp.constData(), static_cast<std::size_t>(bmp.size()))));
  EXPECT_EQ(logo.image->size(), QSize(40, 20));
  EXPECT_FALSE(TDFeReportBandas::CarregarLogo(logo, "   "));
  EXPECT_TRUE(logo.Empty());
  EXPECT_TRUE(TDFeReportBandas::CarregarLogo(logo, png));
  EXPECT_FALSE(TDFeReportBandas::CarregarLogo(logo, (dir / "nao-existe.png").string()));
  EXPECT_TRUE(logo.Empty());
}

TEST(TDFeReportBandas, FontShrinksUntilTheTextFits) {
  auto fonts = test::Fonts();
  ReportLabel l("url");
  l.text = "https://www.homologacao.nfce.fazenda.sp.gov.br/consulta";
  l.font = {"Arial", FontSpec::PointsToPixels(10)};
  l.width = 200;
  TDFeReportBandas::DiminuirFonteSeNecessario(l, 5, *fonts);
  const double pontos = FontSpec::PixelsToPoints(l.font.size);
  EXPECT_LE(fonts->TextWidth(l.font, l.text), 200);
  // One point more would not fit: the largest whole size that does.
  EXPECT_GT(fonts->TextWidth({"Arial", FontSpec::PointsToPixels(pontos + 1)}, l.text), 200);
  // A minimum of 0 stops at size 1; a text that fits keeps its size.
  l.width = 1;
  TDFeReportBandas::DiminuirFonteSeNecessario(l, 0, *fonts);
  EXPECT_DOUBLE_EQ(l.font.size, FontSpec::PointsToPixels(1));
  ReportMemo m("curto");
  m.text = "ok";
  m.font = {"Arial", 12};
  m.width = 300;
  TDFeReportBandas::DiminuirFonteSeNecessario(m, 5, *fonts);
  EXPECT_DOUBLE_EQ(m.font.size, 12);
}

TEST(TDFeReportBandas, MarksAreWidenedUntilTheTextFillsTheWidth) {
  auto fonts = test::Fonts();
  // In a monospaced font every character is as wide as another: 1233/2048 em in DejaVu Sans
  // Mono, so at 2048 px a character is 1233 px. The text grows until it reaches the width and
  // the result is the last one still narrower: 30 characters for the width of 31.
  const FontSpec mono{"Lucida Console", 2048};
  std::string t = TDFeReportBandas::EspacejarTextoGrafico("#|Cód|Qtd", 31 * 1233.0, mono, *fonts);
  // 9 characters with 2 marks: 30 characters need 23 blanks in the two gaps, the rightmost
  // mark taking the odd one.
  EXPECT_EQ(t, "#" + std::string(11, ' ') + "Cód" + std::string(12, ' ') + "Qtd");
  // Without marks the text is padded on the right.
  EXPECT_EQ(TDFeReportBandas::EspacejarTextoGrafico("abc", 6 * 1233.0, mono, *fonts), "abc  ");
  // Already wide enough: its own length.
  EXPECT_EQ(TDFeReportBandas::EspacejarTextoGrafico("a|b", 10, mono, *fonts), "a b");
}

}  // namespace
}  // namespace jox
