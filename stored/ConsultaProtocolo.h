#pragma once

#include <filesystem>

namespace jox {

class TZeltNFe;

// The protocol query of a stored document: the query folder is emptied of its XML files, the
// document is copied there and loaded, unchanged, as the component's only document, the layout
// version follows the document (4.00, else 3.10) and the component queries it by its key. The
// component rewrites the file it loaded when the answer carries the protocol, so that file is
// the copy and the archived one keeps its bytes; what else it stores of the answer goes into the
// query folder too, never into its NF-e folder (the chain's work folder). The answer stays in the
// component (WebServices().Consulta()) for the caller; failures are the component's and the
// file's exceptions.
void CONSULTA_PROTOCOLO(TZeltNFe& zelt, const std::filesystem::path& pastaConsulta,
                        const std::filesystem::path& arquivo);

}  // namespace jox
