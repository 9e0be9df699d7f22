#pragma once

#include <functional>

#include "app/core/AppContext.h"

namespace jox {

// The company's certificate: selected in the document component from the settings (serial
// number and PIN), its holder, number, issuer and expiry shown, the whole days to the expiry
// counted from the network date, and a warning on the main panel in the last 30 days.
class VerificacaoCertificado {
 public:
  explicit VerificacaoCertificado(AppContext& ctx) : ctx_(ctx) {}

  // Never throws: a certificate that cannot be read ends as "not found".
  void CERTVEVENC();
  // The check run from the "Certificado" tab: also tells the operator when nothing was found.
  void E_VECERTEnter();
  // The tab's serial, PIN, shown and search events: a check with the message, only while the
  // tab is on screen.
  void aoMexerNoCertificado(bool abaVisivel);
  // "Inicia ou continua a pesquisa do nome": the serial trimmed and in upper case, then as above.
  void BitBtn5Click(bool abaVisivel);
  // Brings an A1 certificate (PKCS#12 file) into the certificate store the component searches,
  // chooses it by its serial number with its password, and checks it with the message.
  void importarCertificado();

  // A certificate was brought in (even under the serial number the settings already named):
  // what failed for want of one may go now. Empty: nobody listens.
  std::function<void()> aoNovoCertificado;

 private:
  AppContext& ctx_;
};

}  // namespace jox
