#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace jox {

class TDFeSSL;
class TDFeSSLHttpClass;

// One send run in a worker thread on its own HTTP back end, under the certificate object's send
// lock, so the caller can give up waiting at a deadline.
class TDFeSendThread {
 public:
  // Raises "TDFeSendThread, parâmetros inválidos" for an empty content or address; starts at once.
  TDFeSendThread(TDFeSSL& ADFeSSL, const TDFeSSLHttpClass& backEndClass,
                 const std::string& AConteudoXML, const std::string& AURL,
                 const std::string& ASoapAction, const std::string& AMimeType);
  // Waits for the worker to end.
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  bool Done() const;
  // The worker has ended (Done may be set earlier, by Abort).
  bool Finished() const;
  std::string Response() const;
  std::string ExceptMessage() const;
  // Marks the send done and aborts the worker's exchange.
  void Abort();

 private:
  void Run(std::string conteudoXML, std::string url, std::string soapAction, std::string mimeType);

  std::mutex& envioLock_;
  std::unique_ptr<TDFeSSLHttpClass> backEnd_;
  mutable std::mutex estado_;
  bool done_ = false;
  bool finished_ = false;
  std::string response_;
  std::string exceptMessage_;
  std::thread thread_;
};

}  // namespace jox
