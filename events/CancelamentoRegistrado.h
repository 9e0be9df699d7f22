#pragma once

#include <filesystem>
#include <string>

#include "events/MarcasEventos.h"

namespace jox {

// Whether SEFAZ registered the cancellation of the document of that key, as the program's own
// records of its events tell: a cancellation's mark that holds her registering answer (its
// proof may still be owed), or its processed event filed in the event folders of the five months
// from the document's emission (BuscaEventos). Whatever prints or mails a document reads this
// first, so a cancelled one is never presented as authorised. A key that is not 44 digits names
// no document: false.
bool CancelamentoRegistrado(const std::filesystem::path& pastaTrabalho, const MarcasEventos& marcas,
                            const std::string& chave);

}  // namespace jox
