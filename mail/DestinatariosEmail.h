#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace jox {

// How a caller's recipient text becomes the recipients of a message.
enum class RegraDestinatarios {
  // Customer addresses, which may be several: lower case; one address goes To, while a text
  // holding "," or ";" sends every address as a blind copy.
  Divisao,
  // The accountant, the backup address, the archive: every address To, as written.
  Lista,
};

struct DestinatariosEmail {
  std::vector<std::string> to;
  std::vector<std::string> bcc;
  // Entries that are not one bare address (a line break, a name, anything else): reported to
  // the operator and left out, so no header is built from them.
  std::vector<std::string> recusados;

  bool operator==(const DestinatariosEmail&) const = default;
};

// Entries are separated by "," or ";", trimmed, and empty ones dropped.
DestinatariosEmail DistribuirDestinatarios(std::string_view texto, RegraDestinatarios regra);

}  // namespace jox
