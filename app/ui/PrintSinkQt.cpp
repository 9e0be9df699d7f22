#include "app/ui/PrintSinkQt.h"

#include <QAction>
#include <QFileDialog>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QToolBar>

#include <filesystem>
#include <stdexcept>

#include "reports/engine/PagePainter.h"
#include "reports/engine/PdfDocumentWriter.h"

namespace jox {

namespace {

QPageLayout LayoutDaPagina(const LaidPage& page) {
  // Report pixels at 96 per inch. A page wider than tall (the landscape DANFE) is the upright
  // paper turned, as printers expect it, not a paper of its own.
  const double largura = page.width * 25.4 / 96.0;
  const double altura = page.height * 25.4 / 96.0;
  const bool deitada = largura > altura;
  const QPageSize papel(QSizeF(deitada ? altura : largura, deitada ? largura : altura), QPageSize::Millimeter,
                        QString(), QPageSize::ExactMatch);
  return QPageLayout(papel, deitada ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                     QPageLayout::Millimeter);
}

}  // namespace

PrintSinkQt::PrintSinkQt(QWidget*& janela, std::string arquivoSaida)
    : janela_(janela), arquivoSaida_(std::move(arquivoSaida)) {}

void PrintSinkQt::Configurar(QPrinter& printer, const LaidDocument& doc, const std::string& titulo) const {
  if (!arquivoSaida_.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(arquivoSaida_));
  } else if (!printer_.empty()) {
    printer.setPrinterName(QString::fromStdString(printer_));
  }
  printer.setCopyCount(std::max(1, copies_));
  // A DANFE is never printed on both sides, whatever the printer's own setting.
  printer.setDuplex(duplex_ ? QPrinter::DuplexAuto : QPrinter::DuplexNone);
  printer.setDocName(QString::fromStdString(titulo));
  printer.setFullPage(true);
  if (!doc.pages.empty()) printer.setPageLayout(LayoutDaPagina(doc.pages.front()));
  printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

bool PrintSinkQt::Desenhar(QPrinter& printer, const LaidDocument& doc) {
  if (doc.pages.empty()) return true;
  QPainter painter;
  PagePainter pagina(doc.fonts);
  for (std::size_t i = 0; i < doc.pages.size(); ++i) {
    const LaidPage& page = doc.pages[i];
    // Receipts are as long as their content: every page takes its own size.
    printer.setPageLayout(LayoutDaPagina(page));
    if (i == 0) {
      if (!painter.begin(&printer)) return false;
    } else {
      printer.newPage();
    }
    painter.save();
    const double k = printer.resolution() / 96.0;
    painter.scale(k, k);
    painter.setRenderHint(QPainter::Antialiasing, true);
    pagina.Paint(painter, page);
    painter.restore();
  }
  return painter.end();
}

void PrintSinkQt::Print(const LaidDocument& doc, const Job& job) {
  // A job no printer takes is told with its cause, never dropped in silence.
  if (arquivoSaida_.empty()) {
    if (!printer_.empty()) {
      if (QPrinterInfo::printerInfo(QString::fromStdString(printer_)).isNull())
        throw std::runtime_error("A impressora \"" + printer_ + "\" não foi encontrada.");
    } else if (QPrinterInfo::defaultPrinter().isNull()) {
      throw std::runtime_error(QPrinterInfo::availablePrinters().isEmpty()
                                   ? "Nenhuma impressora instalada."
                                   : "Nenhuma impressora padrão definida no sistema.");
    }
  }
  QPrinter printer(QPrinter::HighResolution);
  Configurar(printer, doc, job.title);
  if (job.showDialog && arquivoSaida_.empty()) {
    QPrintDialog dialogo(&printer, janela_);
    if (dialogo.exec() != QDialog::Accepted) return;
  }
  if (!Desenhar(printer, doc))
    throw std::runtime_error("A impressora \"" + printer.printerName().toStdString() +
                             "\" não aceitou o trabalho de impressão.");
}

bool PrintSinkQt::Preview(const LaidDocument& doc, const PreviewJob& job) {
  QPrinter printer(QPrinter::HighResolution);
  Configurar(printer, doc, job.caption);
  QPrintPreviewDialog dialogo(&printer, janela_);
  dialogo.setWindowTitle(QString::fromStdString(job.caption));
  QObject::connect(&dialogo, &QPrintPreviewDialog::paintRequested,
                   [&doc](QPrinter* destino) { Desenhar(*destino, doc); });
  // The preview saves the very PDF the forms write.
  if (auto* barra = dialogo.findChild<QToolBar*>()) {
    QAction* salvar = barra->addAction(QStringLiteral("Salvar PDF"));
    QObject::connect(salvar, &QAction::triggered, &dialogo, [&dialogo, &doc, &job] {
      QString nome = QFileDialog::getSaveFileName(&dialogo, QStringLiteral("Salvar PDF"),
                                                  QString::fromStdString(job.pdfName),
                                                  QStringLiteral("Documento PDF (*.pdf)"));
      if (!nome.isEmpty()) PdfDocumentWriter::Write(doc, std::filesystem::path(nome.toStdString()));
    });
  }
  // Closed, or saved as PDF only, it is rejected: nothing reached the printer.
  return dialogo.exec() == QDialog::Accepted;
}

}  // namespace jox
