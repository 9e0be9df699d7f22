/*
 * Chooses the recipient text of a document's three delivery messages from its settings, and tells
 * whether a list of addresses covers such a text. Both forms of Textos end in the one that reads
 * AjustesDocumento, so current and kept settings follow one rule.
 */
#include "app/core/DestinatariosEntrega.h"

#include <algorithm>

#include "app/core/AjustesDocumento.h"
#include "model/TextUtils.h"
#include "platform/MailAddresses.h"

namespace jox {

std::array<std::string, DestinatariosEntrega::kMensagens> DestinatariosEntrega::Textos(
    const AppState& estado, const std::string& emailDestinatario) {
  return Textos(AjustesDocumento::Atuais(estado), emailDestinatario);
}

std::array<std::string, DestinatariosEntrega::kMensagens> DestinatariosEntrega::Textos(
    const AjustesDocumento& estado, const std::string& emailDestinatario) {
  const std::string& backup = estado.text(Controle::E_EMAILBKP);
  // With R_AMBHOMO checked and the backup text empty, messages 0 and 2 are both empty: the
  // customer's address is no fallback.
  return {estado.checked(Controle::R_AMBHOMO) ? backup : emailDestinatario,
          estado.text(Controle::E_EMAILCONT), backup};
}

bool DestinatariosEntrega::Alcancado(std::string_view texto,
                                     const std::vector<std::string>& enderecos) {
  const auto normal = [](std::string_view e) { return LowerCase(Trim(e)); };
  std::vector<std::string> alcancados;
  for (const std::string& e : enderecos) alcancados.push_back(normal(e));
  // An entry that is no address is never sent to, by the delivery or by any other mail.
  const std::vector<std::string> destinos = SplitMailAddresses(texto).valid;
  // all_of is true over an empty range, so the empty test comes first.
  return !destinos.empty() && std::all_of(destinos.begin(), destinos.end(), [&](const auto& d) {
    return std::find(alcancados.begin(), alcancados.end(), normal(d)) != alcancados.end();
  });
}

}  // namespace jox
