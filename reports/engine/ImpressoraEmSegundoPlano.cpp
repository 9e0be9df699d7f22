#include "reports/engine/ImpressoraEmSegundoPlano.h"

#include <exception>
#include <utility>

#include "reports/engine/ReportFonts.h"

namespace jox {

ImpressoraEmSegundoPlano::ImpressoraEmSegundoPlano(IPrintSink& impressora)
    : impressora_(impressora),
      nome_(impressora.PrinterName()),
      copias_(impressora.Copies()) {}

ImpressoraEmSegundoPlano::~ImpressoraEmSegundoPlano() {
  {
    std::lock_guard lock(mutex_);
    parar_ = true;
  }
  mudou_.notify_all();
  if (thread_.joinable()) thread_.join();
}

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
  std::lock_guard lock(mutex_);
  if (!threadUsa_ && impressora_.PrinterName() != name) impressora_.SetPrinterName(name);
}

void ImpressoraEmSegundoPlano::SetCopies(int copies) {
  copias_ = copies;
  std::lock_guard lock(mutex_);
  if (!threadUsa_ && impressora_.Copies() != copies) impressora_.SetCopies(copies);
}

void ImpressoraEmSegundoPlano::SetDuplex(bool on) {
  duplex_ = on;
  std::lock_guard lock(mutex_);
  if (!threadUsa_) impressora_.SetDuplex(on);
}

void ImpressoraEmSegundoPlano::naJanela(const std::function<void()>& desenhar) {
  {
    std::unique_lock lock(mutex_);
    if (threadUsa_) {
      if (aoAguardar) {
        lock.unlock();
        aoAguardar();
        lock.lock();
      }
      mudou_.wait(lock, [this] { return !threadUsa_; });
    }
    ++janelaUsa_;
  }
  // Not under the lock: a preview runs its own event loop, whose handlers may print too.
  struct Fim {
    ImpressoraEmSegundoPlano& i;
    ~Fim() {
      {
        std::lock_guard lock(i.mutex_);
        --i.janelaUsa_;
      }
      i.mudou_.notify_all();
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
                                        std::function<void()> aoTerminar) {
  retendo_ = false;
  if (retidos_.empty()) return false;
  {
    std::unique_lock lock(mutex_);
    // One print in flight at a time: the chain hands the next only once it took the last's
    // outcome.
    mudou_.wait(lock, [this] { return !desenhando_; });
    lote_ = std::move(retidos_);
    retidos_.clear();
    aoAceitar_ = std::move(aoAceitar);
    aoTerminar_ = std::move(aoTerminar);
    desenhando_ = true;
    desfecho_.reset();
    // One thread kept for the program's life, made at the first print handed over.
    if (!thread_.joinable()) thread_ = std::thread([this] { executar(); });
  }
  mudou_.notify_all();
  return true;
}

std::optional<ImpressoraEmSegundoPlano::Desfecho> ImpressoraEmSegundoPlano::desfecho() {
  std::lock_guard lock(mutex_);
  std::optional<Desfecho> d = std::move(desfecho_);
  desfecho_.reset();
  return d;
}

bool ImpressoraEmSegundoPlano::desenhando() const {
  std::lock_guard lock(mutex_);
  return desenhando_;
}

void ImpressoraEmSegundoPlano::esperar() {
  std::unique_lock lock(mutex_);
  mudou_.wait(lock, [this] { return !desenhando_; });
}

void ImpressoraEmSegundoPlano::executar() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A print handed over is drawn even when the program closes: its record then says it was.
    mudou_.wait(lock, [this] { return parar_ || !lote_.empty(); });
    if (lote_.empty()) return;
    std::vector<Trabalho> lote = std::move(lote_);
    lote_.clear();
    std::function<std::string()> aoAceitar = std::move(aoAceitar_);
    aoAceitar_ = nullptr;
    std::function<void()> aoTerminar = std::move(aoTerminar_);
    aoTerminar_ = nullptr;
    // A print or preview of the window's own (one open with its event loop) ends first.
    mudou_.wait(lock, [this] { return janelaUsa_ == 0; });
    threadUsa_ = true;
    lock.unlock();
    Desfecho d;
    for (Trabalho& t : lote) {
      try {
        aplicar(t.impressora, t.copias, t.duplex);
        impressora_.Print(t.doc, t.job);
      } catch (const std::exception& erro) {
        d.falha = erro.what();
        if (d.falha.empty()) d.falha = "A impressora não aceitou o trabalho de impressão.";
        break;
      }
    }
    lock.lock();
    threadUsa_ = false;
    lock.unlock();
    mudou_.notify_all();
    // The print's record follows its acceptance at once, before the window hears of it.
    if (d.falha.empty() && aoAceitar) d.registro = aoAceitar();
    // The copies' pages go here, their storage with them (no pool of the thread's keeps it).
    for (Trabalho& t : lote) t.doc.fonts.reset();
    lote.clear();
    lock.lock();
    desfecho_ = std::move(d);
    desenhando_ = false;
    mudou_.notify_all();
    // After the outcome is there: woken, the window finds it.
    if (aoTerminar) {
      lock.unlock();
      aoTerminar();
      lock.lock();
    }
  }
}

}  // namespace jox
