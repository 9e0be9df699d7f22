#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace jox {

class TDFeSSLHttpClass;

// The worker of the sends by thread of one certificate object: one thread for the object's
// life, started by its first send, taking the sends one at a time in their order on the
// object's own HTTP back end (so they keep its connection) under the object's send lock. The
// caller waits for its send's completion up to a deadline; a send given up before it started
// is never sent, and one given up while running is aborted.
class TDFeSendThread {
 public:
  struct Resultado {
    std::string Response;
    std::string ExceptMessage;
  };
  class Envio;

  explicit TDFeSendThread(std::mutex& envioLock);
  // Drops the waiting sends, aborts the running one and ends the worker.
  ~TDFeSendThread();
  TDFeSendThread(const TDFeSendThread&) = delete;
  TDFeSendThread& operator=(const TDFeSendThread&) = delete;

  // Queues a send on the back end, which must outlive it (see Esvaziar), prepared from the
  // settings as they are at the call. Raises
  // "TDFeSendThread, parâmetros inválidos" for an empty content or address.
  std::shared_ptr<Envio> Enviar(TDFeSSLHttpClass& backEnd, const std::string& AConteudoXML,
                                const std::string& AURL, const std::string& ASoapAction,
                                const std::string& AMimeType);
  // The send's result once it is done; at the deadline without it the send is given up and
  // nothing is returned.
  std::optional<Resultado> Aguardar(const std::shared_ptr<Envio>& envio,
                                    std::chrono::steady_clock::time_point prazo);
  // Drops the waiting sends and waits for the running one, aborted: for a back end that is
  // about to go.
  void Esvaziar();

 private:
  void Executar();
  static void Abortar(Envio& envio);

  std::mutex& envioLock_;
  std::mutex estado_;
  std::condition_variable trabalho_;
  std::condition_variable concluido_;
  std::deque<std::shared_ptr<Envio>> fila_;
  std::shared_ptr<Envio> atual_;
  bool parar_ = false;
  std::thread thread_;
};

}  // namespace jox
