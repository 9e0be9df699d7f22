#include "component/ssl/TDFeSendThread.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>

#include "component/ssl/TDFeSSLHttpClass.h"
#include "model/EZeltDFeException.h"

namespace jox {

class TDFeSendThread::Envio {
 public:
  TDFeSSLHttpClass* backEnd = nullptr;
  std::function<std::string()> troca;
  // Set when the send is given up; its exchange watches it from before it begins.
  std::shared_ptr<std::atomic<bool>> abortado = std::make_shared<std::atomic<bool>>(false);
  bool done = false;
  Resultado resultado;
};

TDFeSendThread::TDFeSendThread(std::mutex& envioLock) : envioLock_(envioLock) {}

TDFeSendThread::~TDFeSendThread() {
  {
    std::lock_guard<std::mutex> lock(estado_);
    parar_ = true;
    fila_.clear();
    if (atual_) Abortar(*atual_);
  }
  trabalho_.notify_all();
  if (thread_.joinable()) thread_.join();
}

std::shared_ptr<TDFeSendThread::Envio> TDFeSendThread::Enviar(TDFeSSLHttpClass& backEnd,
                                                              const std::string& AConteudoXML,
                                                              const std::string& AURL,
                                                              const std::string& ASoapAction,
                                                              const std::string& AMimeType) {
  if (AConteudoXML.empty() || AURL.empty())
    throw EZeltDFeException("TDFeSendThread, parâmetros inválidos");
  auto envio = std::make_shared<Envio>();
  envio->backEnd = &backEnd;
  // Prepared here, on the caller's thread, from the settings as the caller left them; a failure
  // to prepare is reported as the worker reports any other.
  try {
    envio->troca =
        backEnd.PrepararEnvio(AConteudoXML, AURL, ASoapAction, AMimeType, envio->abortado);
  } catch (...) {
    envio->troca = [erro = std::current_exception()]() -> std::string {
      std::rethrow_exception(erro);
    };
  }
  {
    std::lock_guard<std::mutex> lock(estado_);
    fila_.push_back(envio);
    if (!thread_.joinable()) thread_ = std::thread(&TDFeSendThread::Executar, this);
  }
  trabalho_.notify_one();
  return envio;
}

std::optional<TDFeSendThread::Resultado> TDFeSendThread::Aguardar(
    const std::shared_ptr<Envio>& envio, std::chrono::steady_clock::time_point prazo) {
  std::unique_lock<std::mutex> lock(estado_);
  if (concluido_.wait_until(lock, prazo, [&] { return envio->done; }))
    return std::move(envio->resultado);
  // Given up: a send still waiting never goes out; the running one is cut short.
  std::erase(fila_, envio);
  if (atual_ == envio) Abortar(*envio);
  return std::nullopt;
}

void TDFeSendThread::Esvaziar() {
  std::unique_lock<std::mutex> lock(estado_);
  fila_.clear();
  if (atual_) Abortar(*atual_);
  concluido_.wait(lock, [this] { return atual_ == nullptr; });
}

// The running send may not have begun its exchange yet (it may be waiting for the send lock):
// the back end's abort would come too early and be lost, its own flag is not.
void TDFeSendThread::Abortar(Envio& envio) {
  envio.abortado->store(true);
  envio.backEnd->Abortar();
}

void TDFeSendThread::Executar() {
  std::unique_lock<std::mutex> lock(estado_);
  for (;;) {
    trabalho_.wait(lock, [this] { return parar_ || !fila_.empty(); });
    if (parar_) return;
    atual_ = fila_.front();
    fila_.pop_front();
    lock.unlock();

    Resultado resultado;
    try {
      std::lock_guard<std::mutex> envio(envioLock_);
      resultado.Response = atual_->troca();
    } catch (const std::exception& e) {
      // The caller's thread reports it; an exception must not leave the worker.
      resultado.ExceptMessage = e.what();
    }

    lock.lock();
    atual_->resultado = std::move(resultado);
    atual_->done = true;
    atual_.reset();
    concluido_.notify_all();
  }
}

}  // namespace jox
