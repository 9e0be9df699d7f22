#pragma once

#include <string_view>

namespace jox {

// Whether a text is an access key as the program's own files name one: 44 digits and nothing
// else, the last the modulo 11 check digit of the 43 before it. A key that fails names no
// document SEFAZ could know, and no file of the program's may be reached through it.
bool ChaveDeAcessoValida(std::string_view chave);

// Whether a text is a document's number (nNF) as the program's own files keep it: the decimal
// text of 1 to 999999999, the nine digits a key holds.
bool NumeroDeDocumentoValido(std::string_view numero);

}  // namespace jox
