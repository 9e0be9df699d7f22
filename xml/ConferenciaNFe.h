#pragma once

#include <string_view>

namespace jox {

// Refuses the text of an NF-e from outside (a stored or downloaded file, a text handed in)
// unless the text reader (TLeitor, which finds groups by plain search) and an XML parser
// (libxml2, as the signature check reads the document) see the same infNFe: the signature
// covers what the parser sees, so the model must be read from exactly that. Refused, with an
// EZeltNFeException whose text begins "XML recusado: ", are: a text that is not well-formed
// XML or carries a DOCTYPE; more than one infNFe element; a comment, processing instruction or
// CDATA section holding markup ("<") anywhere, or any of them inside infNFe (comments are not
// signed at all, and the reader would take their text for the document's); and an infNFe
// group of the text reader that is not the infNFe element itself. A text without infNFe is
// left to the reader, which refuses it for its missing Id. CDATA outside infNFe (the NFC-e
// QR code) stays as it is.
void ConferirLeituraNFe(std::string_view xml);

}  // namespace jox
