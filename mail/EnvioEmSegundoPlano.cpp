#include "mail/EnvioEmSegundoPlano.h"

#include <exception>

#include "model/ScopeGuard.h"
#include "platform/ESmtp.h"
#include "platform/EThread.h"

namespace jox {

void EnvioEmSegundoPlano::emSegundoPlano(const std::function<void()>& chamada) {
  std::exception_ptr erro;
  trabalhador_.Post([&] {
    try {
      chamada();
    } catch (...) {
      erro = std::current_exception();
    }
  });
  // The call ends whatever happens here, so the client is never left to a thread still working
  // with it, nor the call to locals gone.
  const ScopeExit fim([this]() noexcept { trabalhador_.Wait(); });
  while (!trabalhador_.WaitUntil(std::chrono::steady_clock::now() + kIntervalo))
    if (aguardando_) aguardando_();
  if (erro) std::rethrow_exception(erro);
}

void EnvioEmSegundoPlano::Connect(const SmtpSettings& settings) {
  try {
    emSegundoPlano([&] { cliente_.Connect(settings); });
  } catch (const EThread& e) {
    throw ESmtp(ESmtp::Kind::Connection, e.what());
  }
}

void EnvioEmSegundoPlano::Send(const MailMessage& message) {
  try {
    emSegundoPlano([&] { cliente_.Send(message); });
  } catch (const EThread& e) {
    throw ESmtp(ESmtp::Kind::Send, e.what());
  }
}

void EnvioEmSegundoPlano::Disconnect() {
  try {
    emSegundoPlano([&] { cliente_.Disconnect(); });
  } catch (const EThread&) {
    // No thread, so no connection was made over one: closing blocks on nothing.
    cliente_.Disconnect();
  }
}

}  // namespace jox
