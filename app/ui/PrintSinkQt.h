#pragma once

#include <string>

#include "reports/engine/IPrintSink.h"

class QPrinter;
class QWidget;

namespace jox {

// The forms' printer over QtPrintSupport: the named printer (the system's default when the
// name is empty), its copies, one-sided, and the print preview window whose extra button saves
// the previewed document as PDF. The printer setting stays from job to job.
class PrintSinkQt : public IPrintSink {
 public:
  // janela: the window the dialogs belong to (a reference, so it may be set later).
  // arquivoSaida: when not empty, jobs are written to this PDF file through the printer
  // engine instead of reaching a printer (the tests have none).
  explicit PrintSinkQt(QWidget*& janela, std::string arquivoSaida = "");

  std::string PrinterName() const override { return printer_; }
  void SetPrinterName(const std::string& name) override { printer_ = name; }
  int Copies() const override { return copies_; }
  void SetCopies(int copies) override { copies_ = copies; }
  void SetDuplex(bool on) override { duplex_ = on; }

  // A printer not found, none at all, or one refusing the job: std::runtime_error with the cause.
  void Print(const LaidDocument& doc, const Job& job) override;
  // True when the operator printed from the preview: its print button accepts the preview only
  // once the printer dialog was accepted and the pages went to the printer.
  bool Preview(const LaidDocument& doc, const PreviewJob& job) override;

  // Draws every page on the printer, one printer page per page, at its own size; false when the
  // printer did not take the job.
  static bool Desenhar(QPrinter& printer, const LaidDocument& doc);

 private:
  void Configurar(QPrinter& printer, const LaidDocument& doc, const std::string& titulo) const;

  QWidget*& janela_;
  std::string arquivoSaida_;
  std::string printer_;
  int copies_ = 1;
  bool duplex_ = false;
};

}  // namespace jox
