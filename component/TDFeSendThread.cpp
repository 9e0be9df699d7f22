/*
 * Runs one blocking HTTP send on a worker thread and hands its answer or error text back through
 * fields guarded by estado_. The constructor rejects empty input, creates the back end and starts
 * the thread. Callers then poll the flags, read the texts once the worker has ended, or abort; the
 * destructor joins.
 */
#include "component/TDFeSendThread.h"

#include "component/TDFeSSL.h"
#include "model/EZeltDFeException.h"

namespace jox {

TDFeSendThread::TDFeSendThread(TDFeSSL& ADFeSSL, const TDFeSSLHttpClass& backEndClass,
                               const std::string& AConteudoXML, const std::string& AURL,
                               const std::string& ASoapAction, const std::string& AMimeType)
    : envioLock_(ADFeSSL.EnvioLock()) {
  if (AConteudoXML.empty() || AURL.empty())
    throw EZeltDFeException("TDFeSendThread, parâmetros inválidos");
  backEnd_ = backEndClass.NovaInstancia(ADFeSSL);
  thread_ = std::thread(&TDFeSendThread::Run, this, AConteudoXML, AURL, ASoapAction, AMimeType);
}

TDFeSendThread::~TDFeSendThread() {
  if (thread_.joinable()) thread_.join();
}

void TDFeSendThread::Run(std::string conteudoXML, std::string url, std::string soapAction,
                         std::string mimeType) {
  std::string response;
  std::string error;
  try {
    // Held for the whole exchange, so sends sharing this mutex go one at a time. estado_ stays
    // free meanwhile, so polling never waits for the network.
    std::lock_guard<std::mutex> lock(envioLock_);
    response = backEnd_->Enviar(conteudoXML, url, soapAction, mimeType);
  } catch (const std::exception& e) {
    // The caller's thread reports it; an exception must not leave the worker.
    error = e.what();
  }
  std::lock_guard<std::mutex> lock(estado_);
  // Texts and flags change under one lock: whoever sees finished_ set reads the final texts.
  response_ = std::move(response);
  exceptMessage_ = std::move(error);
  done_ = true;
  finished_ = true;
}

bool TDFeSendThread::Finished() const {
  std::lock_guard<std::mutex> lock(estado_);
  return finished_;
}

bool TDFeSendThread::Done() const {
  std::lock_guard<std::mutex> lock(estado_);
  return done_;
}

std::string TDFeSendThread::Response() const {
  std::lock_guard<std::mutex> lock(estado_);
  return response_;
}

std::string TDFeSendThread::ExceptMessage() const {
  std::lock_guard<std::mutex> lock(estado_);
  return exceptMessage_;
}

void TDFeSendThread::Abort() {
  {
    std::lock_guard<std::mutex> lock(estado_);
    if (done_) return;
    done_ = true;
  }
  backEnd_->Abortar();
}

}  // namespace jox
