#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "reports/engine/IPrintSink.h"

namespace jox::test {

// A printer that keeps every job it receives, with the printer setting in force when it came.
class RecordingPrintSink : public IPrintSink {
 public:
  struct Registro {
    bool preview = false;
    std::string printer;
    int copies = 0;
    bool duplex = false;
    Job job;
    PreviewJob previewJob;
    LaidDocument doc;
    // The thread the job was drawn on.
    std::thread::id thread;
  };

  std::string PrinterName() const override { return printer_; }
  void SetPrinterName(const std::string& name) override {
    printer_ = name;
    ++printerChanges;
  }
  int Copies() const override { return copies_; }
  void SetCopies(int copies) override { copies_ = copies; }
  void SetDuplex(bool on) override { duplex_ = on; }
  void Print(const LaidDocument& doc, const Job& job) override {
    if (antes) antes(false);
    if (aoImprimir) aoImprimir(job);
    if (!falha.empty()) throw std::runtime_error(falha);
    jobs.push_back({false, printer_, copies_, duplex_, job, {}, doc, std::this_thread::get_id()});
  }
  bool Preview(const LaidDocument& doc, const PreviewJob& job) override {
    if (antes) antes(true);
    // Filled member by member: from one braced list with an empty Job, the optimised build
    // warns that the Job may be read before it is written.
    Registro& r = jobs.emplace_back();
    r.preview = true;
    r.printer = printer_;
    r.copies = copies_;
    r.duplex = duplex_;
    r.previewJob = job;
    r.doc = doc;
    r.thread = std::this_thread::get_id();
    return previaImprime;
  }

  std::vector<Registro> jobs;
  int printerChanges = 0;
  // Not empty: every print fails with this cause, as a printer missing or refusing the job.
  std::string falha;
  // What the operator does with each preview: prints from it (a job reaches the printer), or
  // closes it without printing.
  bool previaImprime = true;
  // Runs as a job arrives, before anything is done with it (`preview`: the operator's preview,
  // which waits for him).
  std::function<void(bool preview)> antes;
  // Runs as a job for the printer arrives, after `antes`, with the job (its title names the
  // document), on the thread that draws it.
  std::function<void(const Job& job)> aoImprimir;

 private:
  std::string printer_;
  int copies_ = 1;
  bool duplex_ = true;
};

}  // namespace jox::test
