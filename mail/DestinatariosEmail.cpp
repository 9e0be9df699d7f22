/*
 * Splits recipient text into To or Bcc addresses and keeps the refused entries apart for the
 * caller.
 */
#include "mail/DestinatariosEmail.h"

#include "model/TextUtils.h"
#include "platform/MailAddresses.h"

namespace jox {

DestinatariosEmail DistribuirDestinatarios(std::string_view texto, RegraDestinatarios regra) {
  DestinatariosEmail d;
  if (regra == RegraDestinatarios::Lista) {
    MailAddressList lista = SplitMailAddresses(texto);
    d.to = std::move(lista.valid);
    d.recusados = std::move(lista.invalid);
    return d;
  }
  const std::string minusculo = LowerCase(Trim(texto));
  MailAddressList lista = SplitMailAddresses(minusculo);
  // The separator decides, not the number of valid entries: one address followed by ";" still goes
  // as a blind copy.
  const bool varios = minusculo.find_first_of(",;") != std::string::npos;
  (varios ? d.bcc : d.to) = std::move(lista.valid);
  d.recusados = std::move(lista.invalid);
  return d;
}

}  // namespace jox
