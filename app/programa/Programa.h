#pragma once

#include <filesystem>

#include "app/AppCore.h"
#include "app/Portas.h"
#include "app/mail/EmailEntrega.h"
#include "app/mail/EmailSuporte.h"
#include "platform/MailSenderCurl.h"
#include "app/pipeline/Emissao.h"

namespace jox {

// The running program: the window's core and one controller per part of the program, wired
// together. The screen builds its panels over it; tests build one over recording ports.
class Programa {
 public:
  // `pastaTrabalho`: the process's current folder at start (config.jox and the folder tree).
  Programa(Portas portas, const std::filesystem::path& pastaTrabalho);
  Programa(const Programa&) = delete;
  Programa& operator=(const Programa&) = delete;

  AppCore core;
  // The delivery mail's client lives for one document's sending at a time; the support mail has
  // its own, as one may be sent while a document waits on the mail error panel.
  MailSenderCurl clienteEmailEntrega;
  MailSenderCurl clienteEmailSuporte;
  EmailEntrega emailEntrega;
  EmailSuporte emailSuporte;
  // The emission of documents: chain, transmission, filing and printed form.
  Emissao emissao{core};
};

}  // namespace jox
