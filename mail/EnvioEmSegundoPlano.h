#pragma once

#include <chrono>
#include <functional>

#include "platform/IMailSender.h"
#include "platform/WorkerThread.h"

namespace jox {

// A mail client that carries each call of another one (connect, send, close) on a thread of its
// own, so the calling thread, the window's, goes on handling its messages through `aguardando`
// at least every kIntervalo while the server takes its time; a transfer to a slow server never
// freezes the window. The calls go one at a time, in order, and a failure comes back to the
// caller as it was raised. Only the blocking work leaves the calling thread: whatever the caller
// shows or records stays on it. A thread the system will not start fails the connection (ESmtp)
// with the system's words, and nothing waits for it.
class EnvioEmSegundoPlano : public IMailSender {
 public:
  static constexpr std::chrono::milliseconds kIntervalo{50};

  EnvioEmSegundoPlano(IMailSender& cliente, std::function<void()> aguardando)
      : cliente_(cliente), aguardando_(std::move(aguardando)) {}

  void Connect(const SmtpSettings& settings) override;
  void Send(const MailMessage& message) override;
  void Disconnect() override;
  // The client's own, straight from the calling thread: it ends the call under way on the other.
  void Abort() override { cliente_.Abort(); }

 private:
  // Runs the call on the thread and waits for it, the caller's turn taken meanwhile.
  void emSegundoPlano(const std::function<void()>& chamada);

  IMailSender& cliente_;
  std::function<void()> aguardando_;
  // Last: its thread ends before the rest goes.
  WorkerThread trabalhador_;
};

}  // namespace jox
