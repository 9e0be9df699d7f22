#pragma once

#include <string>
#include <string_view>

namespace jox {

// The justification or correction of an event or an inutilização as the authority's schemas
// take it: they allow no line break nor tab, so each CR, LF and TAB becomes one blank.
std::string SemQuebrasDeLinha(std::string_view texto);

// The text that is counted against the 15-to-255 limit and sent: without line breaks and
// without blanks at either end.
std::string JustificativaParaEnvio(std::string_view texto);

}  // namespace jox
