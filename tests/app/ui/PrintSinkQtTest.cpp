#include "app/ui/PrintSinkQt.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QThread>
#include <QTimer>

#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "factory/NFeFactory.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLayouter.h"
#include "support/TestSupport.h"

namespace jox {
namespace {

// Two pages of different sizes, each with its own text.
LaidDocument DuasPaginas(BandReport& a4, BandReport& bobina) {
  auto fonts = std::make_shared<ReportFonts>();
  a4.AddBody("banda", 100).Add<ReportLabel>("texto", 50, 50, 400, 20).text = "PAGINA DO DANFE";
  bobina.pageWidth = 302;
  bobina.pageHeight = 0;
  bobina.AddBody("banda", 200).Add<ReportLabel>("texto", 10, 10, 280, 20).text = "RECIBO NA BOBINA";
  return ReportLayouter(fonts).Prepare(std::vector<BandReport*>{&a4, &bobina});
}

TEST(PrintSinkQt, PrintsEveryPageAtItsOwnSize) {
  test::TempDir dir;
  const auto saida = dir / "impresso.pdf";
  QWidget* janela = nullptr;
  PrintSinkQt sink(janela, saida.string());
  sink.SetCopies(1);
  BandReport a4, bobina;
  LaidDocument doc = DuasPaginas(a4, bobina);
  sink.Print(doc, {"DANFE", false, false});
  ASSERT_TRUE(std::filesystem::exists(saida));
  const std::string info = test::RunOrFail("pdfinfo -f 1 -l 2 " + test::ShellQuote(saida.string()));
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
  // A4 is 595 x 842 points; the 302 px roll is 226.5 points wide and its 200 px are 150 points.
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page\s+1 size:\s+595 x 842)"))) << info;
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page\s+2 size:\s+226 x 150)"))) << info;
  // The texts are drawn (as outlines, the printer's way) where the layout put them: ink in the
  // first page's line at (50, 50) and in the roll's at (10, 10), read back at 96 dpi.
  test::RunOrFail("pdftoppm -r 96 -gray -png " + test::ShellQuote(saida.string()) + " " +
                  test::ShellQuote((dir / "pagina").string()));
  auto tinta = [](const QImage& img, QRect area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) n += qGray(img.pixel(x, y)) < 128;
    return n;
  };
  QImage a4img(QString::fromStdString((dir / "pagina-1.png").string()));
  QImage recibo(QString::fromStdString((dir / "pagina-2.png").string()));
  ASSERT_FALSE(a4img.isNull());
  ASSERT_FALSE(recibo.isNull());
  EXPECT_GT(tinta(a4img, QRect(50, 50, 120, 12)), 50);
  EXPECT_EQ(tinta(a4img, QRect(50, 80, 400, 400)), 0);
  EXPECT_GT(tinta(recibo, QRect(10, 10, 120, 12)), 50);
  EXPECT_EQ(tinta(recibo, QRect(10, 40, 200, 100)), 0);
}

TEST(PrintSinkQt, AWidePageIsTheUprightPaperTurned) {
  test::TempDir dir;
  const auto saida = dir / "paisagem.pdf";
  BandReport paisagem;
  paisagem.pageWidth = 1123;
  paisagem.pageHeight = 794;
  paisagem.AddBody("banda", 100).Add<ReportLabel>("texto", 900, 50, 200, 20).text = "CANTO DIREITO";
  LaidDocument doc = ReportLayouter(std::make_shared<ReportFonts>()).Prepare(paisagem);
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(saida.string()));
  PrintSinkQt::Desenhar(printer, doc);
  // The printer gets upright paper (210 x 297 mm) in landscape, as a printer driver takes it.
  const QPageLayout layout = printer.pageLayout();
  EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
  const QSizeF papel = layout.pageSize().size(QPageSize::Millimeter);
  EXPECT_NEAR(papel.width(), 210, 0.2);
  EXPECT_NEAR(papel.height(), 297, 0.2);
  const std::string info = test::RunOrFail("pdfinfo " + test::ShellQuote(saida.string()));
  EXPECT_TRUE(std::regex_search(info, std::regex(R"(Page size:\s+842 x 595)"))) << info;
  // The text at the far right is on the page, where the layout put it.
  test::RunOrFail("pdftoppm -r 96 -gray -png " + test::ShellQuote(saida.string()) + " " +
                  test::ShellQuote((dir / "pagina").string()));
  QImage img(QString::fromStdString((dir / "pagina-1.png").string()));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.width(), 1123);
  int tinta = 0;
  for (int y = 50; y < 62; ++y)
    for (int x = 900; x < 1000; ++x) tinta += qGray(img.pixel(x, y)) < 128;
  EXPECT_GT(tinta, 50);
}

// A job no printer takes is told with its cause: a printer name the system does not know, and,
// on a machine without printers, the default printer missing.
TEST(PrintSinkQt, AJobNoPrinterTakesIsToldWithItsCause) {
  QWidget* janela = nullptr;
  PrintSinkQt sink(janela);
  BandReport a4, bobina;
  LaidDocument doc = DuasPaginas(a4, bobina);
  sink.SetPrinterName("Termica Inexistente 80mm");
  EXPECT_THAT(
      [&] {
        sink.Print(doc, {"NFC-e", false, false});
      },
      testing::ThrowsMessage<std::runtime_error>(
          testing::StrEq("A impressora \"Termica Inexistente 80mm\" não foi encontrada.")));
  if (!QPrinterInfo::availablePrinters().isEmpty())
    GTEST_SKIP() << "this machine has printers: the missing default printer cannot be shown";
  sink.SetPrinterName("");
  EXPECT_THAT(
      [&] {
        sink.Print(doc, {"NFC-e", false, false});
      },
      testing::ThrowsMessage<std::runtime_error>(testing::StrEq("Nenhuma impressora instalada.")));
}

// What the operator does with the preview window as it opens, and with the printer dialog its
// print button opens, each once; any other window is told and closed. A timer looks at the window
// in front until the preview has returned, so the test waits for the windows themselves, not for
// a time.
struct Operador {
  bool imprimir = false;
  std::vector<std::string> vistos;
};

std::unique_ptr<QTimer> Operar(Operador& op) {
  auto timer = std::make_unique<QTimer>();
  QObject::connect(timer.get(), &QTimer::timeout, timer.get(), [&op] {
    QWidget* frente = QApplication::activeModalWidget();
    if (!frente) return;
    if (auto* previa = qobject_cast<QPrintPreviewDialog*>(frente)) {
      if (!op.vistos.empty()) return;
      op.vistos.push_back("previa");
      if (!op.imprimir) {
        previa->reject();
        return;
      }
      // Its own print button, as the operator presses it: the printer dialog it opens runs a loop
      // of its own, queued so that this call has returned first.
      QAction* imprimir = nullptr;
      for (QAction* a : previa->findChildren<QAction*>())
        if (a->text() == QStringLiteral("Print")) imprimir = a;
      if (imprimir) {
        QMetaObject::invokeMethod(imprimir, &QAction::trigger, Qt::QueuedConnection);
      } else {
        op.vistos.push_back("sem botão de imprimir");
        previa->reject();
      }
    } else if (auto* dialogo = qobject_cast<QPrintDialog*>(frente);
               dialogo && op.vistos.size() == 1) {
      op.vistos.push_back("impressora");
      dialogo->accept();
    } else if (auto* outro = qobject_cast<QDialog*>(frente)) {
      op.vistos.push_back(outro->metaObject()->className());
      outro->reject();
    }
  });
  timer->start(10);
  return timer;
}

// The preview answers whether a job reached the printer from it: closed as it is, nothing was
// printed and no file was written; printed from its own print button (the printer dialog
// accepted), the document went to the printer (here its PDF file), page for page.
TEST(PrintSinkQt, ThePreviewAnswersWhetherAJobReachedThePrinter) {
  struct Caso {
    const char* nome;
    bool imprimir;
    std::vector<std::string> vistos;
  };
  const Caso casos[] = {{"closed", false, {"previa"}},
                        {"printed", true, {"previa", "impressora"}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    test::TempDir dir;
    const auto saida = dir / "previa.pdf";
    QWidget* janela = nullptr;
    PrintSinkQt sink(janela, saida.string());
    BandReport a4, bobina;
    LaidDocument doc = DuasPaginas(a4, bobina);
    Operador op;
    op.imprimir = c.imprimir;
    const std::unique_ptr<QTimer> timer = Operar(op);
    EXPECT_EQ(sink.Preview(doc, {"DANFe", "previa.pdf"}), c.imprimir);
    timer->stop();
    EXPECT_EQ(op.vistos, c.vistos);
    EXPECT_EQ(std::filesystem::exists(saida), c.imprimir);
    if (c.imprimir && std::filesystem::exists(saida)) {
      const std::string info = test::RunOrFail("pdfinfo " + test::ShellQuote(saida.string()));
      EXPECT_TRUE(std::regex_search(info, std::regex(R"(Pages:\s+2\n)"))) << info;
    }
  }
}

// The real printer as the printer's thread reaches it: each call goes to it, and the thread
// that drew the last job is kept.
class PrinterObservada : public IPrintSink {
 public:
  explicit PrinterObservada(PrintSinkQt& real) : real_(real) {}
  std::string PrinterName() const override { return real_.PrinterName(); }
  void SetPrinterName(const std::string& name) override { real_.SetPrinterName(name); }
  int Copies() const override { return real_.Copies(); }
  void SetCopies(int copies) override { real_.SetCopies(copies); }
  void SetDuplex(bool on) override { real_.SetDuplex(on); }
  void Print(const LaidDocument& doc, const Job& job) override {
    thread = QThread::currentThread();
    real_.Print(doc, job);
  }
  bool Preview(const LaidDocument& doc, const PreviewJob& job) override {
    return real_.Preview(doc, job);
  }
  QThread* thread = nullptr;

 private:
  PrintSinkQt& real_;
};

// A DANFE handed to the printer's thread is drawn there by the real printer, not on the window's
// (Qt's main) thread, and the printer gets the very pages the window's thread draws for the same
// document: both files read back the same, pixel for pixel. A job the real printer refuses there
// comes back with its cause.
TEST(PrintSinkQt, AJobHandedToThePrintersThreadIsDrawnThereAsTheWindowDrawsIt) {
  test::TempDir dir;
  QWidget* janela = nullptr;
  PrintSinkQt noFundo(janela, (dir / "fundo.pdf").string());
  PrintSinkQt direto(janela, (dir / "direto.pdf").string());
  PrinterObservada observada(noFundo);
  ImpressoraEmSegundoPlano impressora(observada);
  TZeltNFeDANFeRL danfe(std::make_shared<ReportFonts>());
  danfe.MostraPreview = false;
  const TNFe nfe = test::NFeBase55();

  danfe.SetImpressora(&impressora);
  impressora.reter();
  danfe.ImprimirDANFE(&nfe);
  ASSERT_TRUE(impressora.entregar([] { return std::string(); }));
  impressora.esperar();
  std::optional<ImpressoraEmSegundoPlano::Desfecho> desfecho = impressora.desfecho();
  ASSERT_TRUE(desfecho.has_value());
  EXPECT_EQ(desfecho->falha, "");
  ASSERT_NE(observada.thread, nullptr);
  EXPECT_NE(observada.thread, QCoreApplication::instance()->thread());
  EXPECT_NE(observada.thread, QThread::currentThread());

  danfe.SetImpressora(&direto);
  danfe.ImprimirDANFE(&nfe);
  const auto paginas = [&](const std::string& nome) {
    test::RunOrFail("pdftoppm -r 96 -gray -png " + test::ShellQuote((dir / (nome + ".pdf")).string()) +
                    " " + test::ShellQuote((dir / nome).string()));
    std::vector<QImage> imagens;
    for (int p = 1;; ++p) {
      QImage img(QString::fromStdString((dir / (nome + "-" + std::to_string(p) + ".png")).string()));
      if (img.isNull()) break;
      imagens.push_back(img);
    }
    return imagens;
  };
  const std::vector<QImage> doFundo = paginas("fundo"), daJanela = paginas("direto");
  ASSERT_FALSE(daJanela.empty());
  ASSERT_EQ(doFundo.size(), daJanela.size());
  for (std::size_t p = 0; p < daJanela.size(); ++p)
    EXPECT_TRUE(doFundo[p] == daJanela[p]) << "page " << p + 1;

  PrintSinkQt semImpressora(janela);
  PrinterObservada recusada(semImpressora);
  ImpressoraEmSegundoPlano outra(recusada);
  danfe.SetImpressora(&outra);
  danfe.Impressora = "Laser Inexistente";
  outra.reter();
  danfe.ImprimirDANFE(&nfe);
  ASSERT_TRUE(outra.entregar([] { return std::string("não devia ser registrada"); }));
  outra.esperar();
  desfecho = outra.desfecho();
  ASSERT_TRUE(desfecho.has_value());
  EXPECT_EQ(desfecho->falha, "A impressora \"Laser Inexistente\" não foi encontrada.");
  EXPECT_EQ(desfecho->registro, "");
  EXPECT_NE(recusada.thread, QCoreApplication::instance()->thread());
}

}  // namespace
}  // namespace jox
