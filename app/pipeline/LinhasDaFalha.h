#pragma once

#include <string>
#include <string_view>

namespace jox {

// A failure's own lines (the library's or SEFAZ's text), trimmed, without the blank ones,
// joined by the separator: "\r" for a message box, " " for a log or panel line.
std::string LinhasDaFalha(std::string_view texto, std::string_view separador);

}  // namespace jox
