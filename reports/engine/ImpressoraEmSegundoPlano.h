#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/WorkerThread.h"
#include "reports/engine/IPrintSink.h"

namespace jox {

class ReportFonts;

// The forms' printer in front of another one (the system's, or a recording one), whose jobs for
// the printer may be drawn on a thread of its own: the window hands a print over and goes on
// handling its events while the pages are drawn, and learns later whether the printer took them.
// Only jobs kept between `reter` and `entregar` leave the calling thread; every other job and
// every preview (modal, the operator's) is drawn where it is asked for, once the print in flight
// has ended, so no two jobs ever share the printer behind. A kept job is a copy of its pages with
// fonts of its own (the same files, measured apart from the window's), so nothing the window lays
// out meanwhile touches it, and the printer setting in force when it was asked for.
class ImpressoraEmSegundoPlano : public IPrintSink {
 public:
  explicit ImpressoraEmSegundoPlano(IPrintSink& impressora);
  // Ends the print in flight (never dropped), then its thread: the program's close bounds that
  // print first (terminar).
  ~ImpressoraEmSegundoPlano() override = default;
  ImpressoraEmSegundoPlano(const ImpressoraEmSegundoPlano&) = delete;
  ImpressoraEmSegundoPlano& operator=(const ImpressoraEmSegundoPlano&) = delete;

  // The setting as the forms see it; the printer behind takes it with each job.
  std::string PrinterName() const override { return nome_; }
  void SetPrinterName(const std::string& name) override;
  int Copies() const override { return copias_; }
  void SetCopies(int copies) override;
  void SetDuplex(bool on) override;

  // While jobs are kept, kept (a job that asks for the printer dialog is drawn here, after the
  // ones kept before it); else drawn here once the print in flight has ended.
  void Print(const LaidDocument& doc, const Job& job) override;
  // Here, once the print in flight has ended (and after the jobs kept, drawn here first); the
  // answer of the printer behind.
  bool Preview(const LaidDocument& doc, const PreviewJob& job) override;
  // The answer of the last preview closed (whether a job reached the printer from it), given
  // once; none when no preview closed since it was last asked for. A preview opened from
  // another's event loop closes before it: once a preview has returned, this is its own answer,
  // for whoever reaches the printer only through the forms.
  std::optional<bool> respostaDaPrevia();

  // The jobs asked for from now on are kept, not drawn.
  void reter();
  // Hands the jobs kept to the thread, which draws them in order, stops at the first the printer
  // refuses, and once the last is accepted runs `aoAceitar` there before anything else (the act's
  // record: what it returns is the cause when that failed, empty when it held). Once the print's
  // outcome is there to take, the thread calls `aoTerminar` (whoever waits for it is woken, and
  // looks at nothing meanwhile). False, and nothing handed, when no job was kept. A print still
  // in flight ends first. A thread the system will not start raises EThread: the jobs kept are
  // dropped, nothing is in flight, and `aoAceitar` never runs. `antesDeCadaTrabalho`, when
  // given, is asked on the thread before each job is drawn: a cause (not empty) refuses that job
  // and the rest, as a printer that refuses it.
  bool entregar(std::function<std::string()> aoAceitar, std::function<void()> aoTerminar = {},
                std::function<std::string()> antesDeCadaTrabalho = {});
  // The jobs kept are dropped, never drawn (the print failed before it was handed over), and
  // jobs are drawn where they are asked for again.
  void descartar();
  // The jobs kept so far.
  std::size_t retidos() const { return retidos_.size(); }

  struct Desfecho {
    // Empty when the printer accepted every job; else the cause, in Portuguese, of the one it
    // refused (the rest were not drawn, and `aoAceitar` did not run).
    std::string falha;
    // What `aoAceitar` returned.
    std::string registro;
  };
  // The outcome of the print handed over, once it has ended, given once; none while it is drawn
  // or when none was handed. A failure on the thread beyond the printer's (its record, memory)
  // is raised here instead, once.
  std::optional<Desfecho> desfecho();
  // Whether a print handed over is still being drawn.
  bool desenhando() const;
  // Blocks until the print handed over has ended (for whoever runs the window's steps without
  // its event loop).
  void esperar();
  // The same for the program's close, up to `limite`: false when the printer still holds the
  // print then. Its record is made only once the printer has accepted it, so a print the close
  // leaves behind stays owed and is made again at the next start.
  bool terminar(std::chrono::steady_clock::time_point limite);

  // Runs on the thread that asks for a job or a preview while a print is in flight, before it
  // waits for that print (tests stand the printer's end there).
  std::function<void()> aoAguardar;

 private:
  struct Trabalho {
    LaidDocument doc;
    Job job;
    std::string impressora;
    int copias = 1;
    bool duplex = false;
  };
  // The setting given to the printer behind, where it differs.
  void aplicar(const std::string& nome, int copias, bool duplex);
  // Draws on the calling thread with the printer behind once the thread is not drawing with it.
  void naJanela(const std::function<void()>& desenhar);
  // Draws the jobs kept so far on the calling thread, in order.
  void desenharRetidos();
  // The thread's job: a print handed over, drawn, and its outcome kept.
  void desenhar(std::vector<Trabalho>& lote, const std::function<std::string()>& aoAceitar,
                const std::function<std::string()>& antesDeCadaTrabalho);
  // Fonts measured apart from `fontes` (the same folders), for the thread's pages.
  std::shared_ptr<ReportFonts> fontesDaThread(const std::shared_ptr<ReportFonts>& fontes);

  IPrintSink& impressora_;
  std::string nome_;
  int copias_ = 1;
  bool duplex_ = false;

  // The window's side only.
  bool retendo_ = false;
  std::vector<Trabalho> retidos_;
  std::optional<bool> respostaDaPrevia_;
  std::shared_ptr<ReportFonts> fontesDaThread_;

  // Under the worker's lock: who draws with the printer behind now, the thread or the calling
  // thread (a preview's own event loop may ask for more while it is open), never both; and the
  // outcome of the print handed over.
  bool threadUsa_ = false;
  int janelaUsa_ = 0;
  std::optional<Desfecho> desfecho_;
  // Last: its thread ends before the state it writes goes. From the hand-over to the print's
  // end (its record made), it is busy.
  WorkerThread trabalhador_;
};

}  // namespace jox
