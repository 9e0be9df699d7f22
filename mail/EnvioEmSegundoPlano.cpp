#include "mail/EnvioEmSegundoPlano.h"

#include <future>

namespace jox {

void EnvioEmSegundoPlano::emSegundoPlano(const std::function<void()>& chamada) {
  // The future's end waits for the call whatever happens here, so the client is never left to a
  // thread still working with it.
  std::future<void> feito = std::async(std::launch::async, chamada);
  while (feito.wait_for(kIntervalo) != std::future_status::ready)
    if (aguardando_) aguardando_();
  feito.get();
}

void EnvioEmSegundoPlano::Connect(const SmtpSettings& settings) {
  emSegundoPlano([&] { cliente_.Connect(settings); });
}

void EnvioEmSegundoPlano::Send(const MailMessage& message) {
  emSegundoPlano([&] { cliente_.Send(message); });
}

void EnvioEmSegundoPlano::Disconnect() {
  emSegundoPlano([&] { cliente_.Disconnect(); });
}

}  // namespace jox
