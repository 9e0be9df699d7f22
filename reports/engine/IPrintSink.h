#pragma once

#include <string>

#include "reports/engine/LaidDocument.h"

namespace jox {

// The printer the forms print through. Printer name and copies are one setting kept from job
// to job, as the forms expect of the process's printer: a form changes only what it must.
// The Qt implementation (printer, preview window) lives with the screens; tests record.
class IPrintSink {
 public:
  virtual ~IPrintSink() = default;

  // An empty name is the system's default printer.
  virtual std::string PrinterName() const = 0;
  virtual void SetPrinterName(const std::string& name) = 0;
  virtual int Copies() const = 0;
  virtual void SetCopies(int copies) = 0;
  // Off for every form: a DANFE is never printed on both sides.
  virtual void SetDuplex(bool on) = 0;

  struct Job {
    std::string title;
    // Let the operator choose the printer first.
    bool showDialog = false;
    // Show the progress while printing.
    bool showProgress = false;
  };
  // A job that cannot be made (no printer, a printer refusing it) throws std::runtime_error
  // with the cause in Portuguese.
  virtual void Print(const LaidDocument& doc, const Job& job) = 0;

  struct PreviewJob {
    std::string caption;
    // Name offered when the operator saves the previewed document as PDF.
    std::string pdfName;
  };
  // Modal: returns when the operator closes the preview. True when a job reached the printer
  // from it (he printed from the preview), false when he closed it without printing: whoever
  // records a print made must not take a preview looked at for one.
  virtual bool Preview(const LaidDocument& doc, const PreviewJob& job) = 0;
};

}  // namespace jox
