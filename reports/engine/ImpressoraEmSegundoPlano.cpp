#include "reports/engine/ImpressoraEmSegundoPlano.h"

#include <exception>
#include <utility>

#include "reports/engine/ReportFonts.h"

namespace jox {

ImpressoraEmSegundoPlano::ImpressoraEmSegundoPlano(IPrintSink& impressora)
    : impressora_(impressora),
      nome_(impressora.PrinterName()),
      copias_(impressora.Copies()) {}

void ImpressoraEmSegundoPlano::aplicar(const std::string& nome, int copias, bool duplex) {
  // Only what differs, as a form changes the process's printer.
  if (impressora_.PrinterName() != nome) impressora_.SetPrinterName(nome);
  if (impressora_.Copies() != copias) impressora_.SetCopies(copias);
  impressora_.SetDuplex(duplex);
}

void ImpressoraEmSegundoPlano::SetPrinterName(const std::string& name) {
  nome_ = name;
  // The printer behind takes it now when the thread is not drawing with it; else with the next
  // job.
  trabalhador_.Locked([&] {
    if (!threadUsa_ && impressora_.PrinterName() != name) impressora_.SetPrinterName(name);
  });
}

void ImpressoraEmSegundoPlano::SetCopies(int copies) {
  copias_ = copies;
  trabalhador_.Locked([&] {
    if (!threadUsa_ && impressora_.Copies() != copies) impressora_.SetCopies(copies);
  });
}

void ImpressoraEmSegundoPlano::SetDuplex(bool on) {
  duplex_ = on;
  trabalhador_.Locked([&] {
    if (!threadUsa_) impressora_.SetDuplex(on);
  });
}

void ImpressoraEmSegundoPlano::naJanela(const std::function<void()>& desenhar) {
  if (aoAguardar && trabalhador_.Locked([this] { return threadUsa_; })) aoAguardar();
  trabalhador_.Await([this] { return !threadUsa_; }, [this] { ++janelaUsa_; });
  // Not under the lock: a preview runs its own event loop, whose handlers may print too.
  struct Fim {
    ImpressoraEmSegundoPlano& i;
    ~Fim() {
      i.trabalhador_.Change([this] { --i.janelaUsa_; });
    }
  } fim{*this};
  desenhar();
}

std::shared_ptr<ReportFonts> ImpressoraEmSegundoPlano::fontesDaThread(
    const std::shared_ptr<ReportFonts>& fontes) {
  if (!fontes) return nullptr;
  // The same files give the same glyphs and advances: the pages draw as the window's would.
  if (!fontesDaThread_ || fontesDaThread_->Folders() != fontes->Folders())
    fontesDaThread_ = std::make_shared<ReportFonts>(fontes->Folders());
  return fontesDaThread_;
}

void ImpressoraEmSegundoPlano::desenharRetidos() {
  std::vector<Trabalho> retidos = std::move(retidos_);
  retidos_.clear();
  for (Trabalho& t : retidos)
    naJanela([&] {
      aplicar(t.impressora, t.copias, t.duplex);
      impressora_.Print(t.doc, t.job);
    });
}

void ImpressoraEmSegundoPlano::Print(const LaidDocument& doc, const Job& job) {
  // The printer dialog is a window: it opens on the window's thread, after what was asked first.
  if (retendo_ && !job.showDialog) {
    Trabalho& t = retidos_.emplace_back(Trabalho{doc, job, nome_, copias_, duplex_});
    t.doc.fonts = fontesDaThread(doc.fonts);
    return;
  }
  desenharRetidos();
  naJanela([&] {
    aplicar(nome_, copias_, duplex_);
    impressora_.Print(doc, job);
  });
}

bool ImpressoraEmSegundoPlano::Preview(const LaidDocument& doc, const PreviewJob& job) {
  desenharRetidos();
  bool impressa = false;
  naJanela([&] {
    aplicar(nome_, copias_, duplex_);
    impressa = impressora_.Preview(doc, job);
  });
  respostaDaPrevia_ = impressa;
  return impressa;
}

std::optional<bool> ImpressoraEmSegundoPlano::respostaDaPrevia() {
  std::optional<bool> r = respostaDaPrevia_;
  respostaDaPrevia_.reset();
  return r;
}

void ImpressoraEmSegundoPlano::reter() {
  retendo_ = true;
}

void ImpressoraEmSegundoPlano::descartar() {
  retendo_ = false;
  retidos_.clear();
}

bool ImpressoraEmSegundoPlano::entregar(std::function<std::string()> aoAceitar,
                                        std::function<void()> aoTerminar,
                                        std::function<std::string()> antesDeCadaTrabalho) {
  retendo_ = false;
  if (retidos_.empty()) return false;
  // One print in flight at a time: the chain hands the next only once it took the last's
  // outcome.
  trabalhador_.Wait();
  trabalhador_.Locked([this] { desfecho_.reset(); });
  std::vector<Trabalho> lote = std::move(retidos_);
  retidos_.clear();
  trabalhador_.Post(
      [this, lote = std::move(lote), aoAceitar = std::move(aoAceitar),
       antesDeCadaTrabalho = std::move(antesDeCadaTrabalho)]() mutable {
        desenhar(lote, aoAceitar, antesDeCadaTrabalho);
      },
      std::move(aoTerminar));
  return true;
}

std::optional<ImpressoraEmSegundoPlano::Desfecho> ImpressoraEmSegundoPlano::desfecho() {
  if (const std::exception_ptr falha = trabalhador_.TakeFailure()) {
    // The print that failed so leaves no outcome of its own.
    trabalhador_.Change([this] {
      desfecho_.reset();
      threadUsa_ = false;
    });
    std::rethrow_exception(falha);
  }
  return trabalhador_.Locked([this] { return std::exchange(desfecho_, std::nullopt); });
}

bool ImpressoraEmSegundoPlano::desenhando() const {
  return trabalhador_.Busy();
}

void ImpressoraEmSegundoPlano::esperar() {
  trabalhador_.Wait();
}

bool ImpressoraEmSegundoPlano::terminar(std::chrono::steady_clock::time_point limite) {
  return trabalhador_.WaitUntil(limite);
}

void ImpressoraEmSegundoPlano::desenhar(std::vector<Trabalho>& lote,
                                        const std::function<std::string()>& aoAceitar,
                                        const std::function<std::string()>& antesDeCadaTrabalho) {
  // A print or preview of the window's own (one open with its event loop) ends first.
  trabalhador_.Await([this] { return janelaUsa_ == 0; }, [this] { threadUsa_ = true; });
  Desfecho d;
  for (Trabalho& t : lote) {
    if (antesDeCadaTrabalho) {
      d.falha = antesDeCadaTrabalho();
      if (!d.falha.empty()) break;
    }
    try {
      aplicar(t.impressora, t.copias, t.duplex);
      impressora_.Print(t.doc, t.job);
    } catch (const std::exception& erro) {
      d.falha = erro.what();
      if (d.falha.empty()) d.falha = "A impressora não aceitou o trabalho de impressão.";
      break;
    }
  }
  trabalhador_.Change([this] { threadUsa_ = false; });
  // The print's record follows its acceptance at once, before the window hears of it.
  if (d.falha.empty() && aoAceitar) d.registro = aoAceitar();
  // The copies' pages go here, their storage with them (no pool of the thread's keeps it).
  lote.clear();
  trabalhador_.Locked([&] { desfecho_ = std::move(d); });
}

}  // namespace jox
