#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppState.h"

namespace jox {

class AjustesDocumento;

// Who each message of a document's delivery mail goes to, as the settings say when it goes:
// 0 the customer's (EmailDestinatario; a homologation document's goes to the backup address
// instead), 1 the accountant's (E_EMAILCONT), 2 the backup's (E_EMAILBKP). The delivery sends by
// it, and a mail of the mail tools clears by it the messages it delivered.
class DestinatariosEntrega {
 public:
  static constexpr std::size_t kMensagens = 3;

  // Each message's recipient text, as written; nothing in it: that message is not sent.
  static std::array<std::string, kMensagens> Textos(const AppState& estado,
                                                    const std::string& emailDestinatario);
  // As a document kept its settings: its environment and recipients of its entry into the chain.
  static std::array<std::string, kMensagens> Textos(const AjustesDocumento& ajustes,
                                                    const std::string& emailDestinatario);
  // Whether a mail to `enderecos` reached everyone the message of `texto` goes to: each address
  // the message can be sent to is among them, compared as mail addresses are, without case and
  // blanks. A text without such an address is reached by no mail.
  static bool Alcancado(std::string_view texto, const std::vector<std::string>& enderecos);
};

}  // namespace jox
