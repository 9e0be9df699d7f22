#pragma once

#include <string>
#include <string_view>

#include "app/startup/ConteudoBoletim.h"

namespace jox {

// What the reading compares the bulletin with.
struct ContextoBoletim {
  bool primario = true;          // the primary server is in use: a redirection is obeyed
  std::string codigoAviso;       // the legal notice already known (E_AVLCOD)
  std::string cnpj;              // the company's number as typed (E_NETCODE)
};

// The text from ten characters before the first "JOX_MNT" (counting characters, not bytes) when
// it stands further in, so a page's own text before the bulletin goes; else the text itself.
std::string CortarAntesDoBoletim(std::string_view texto);

// Reads the bulletin line by line with the shared line splitter: "|" separates the fields, the
// first is the key, compared exactly; "JOX_MNT" is recognised anywhere in the first field; a line
// of three "FIM" ends the reading, and so do maintenance, a redirection and a value that does not
// convert. Lines of other keys are passed over.
ConteudoBoletim LerBoletim(std::string_view texto, const ContextoBoletim& contexto);

// What the message ticker takes from a fetched bulletin: the lines up to the first style line.
struct MensagemBoletim {
  bool inicioEncontrado = false;
  std::optional<std::string> mensagem;
  std::optional<EstiloBoletim> estilo;
  bool continuar = false;  // the style line asks for more refreshes
  std::optional<std::string> erro;
  bool operator==(const MensagemBoletim&) const = default;
};
MensagemBoletim LerMensagemBoletim(std::string_view texto);

}  // namespace jox
