#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/AppState.h"

namespace jox {

// The downloads the maker's bulletin names, each with its own rule for the local file name.
enum class TipoLink {
  SeteZip,     // the three 7-Zip files: lower case, published ".pdf" suffix dropped
  Programa,    // program package: lower case
  Biblioteca,  // library package: lower case
  Manual,      // name kept as published
  Suporte,     // support tools: name kept; a blank value empties the name only
  Schemas      // schema package: lower case, "_.pdf" read as ".pdf"
};

// Where a download comes from and the file it is stored as. A value that gives no address
// leaves the address as it was.
struct LinkDownload {
  std::optional<std::string> endereco;
  std::string nome;
  bool operator==(const LinkDownload&) const = default;
};

// A bulletin value cut at its last "/": the address fetched before it, the local file name
// after it (at most 100 characters), then the name adjusted for its kind. A value without "/"
// gives an empty address and the whole value as the name.
LinkDownload CortarLink(std::string_view valor, TipoLink tipo);

// The name a package is unpacked under: upper case, every "PDF" replaced by "7Z".
std::string NomeCompactado(std::string_view nome);

// Whether the bulletin gave the hidden edit a value: not blank, and no longer the edit's own name
// (which a never-set edit holds).
bool Informado(const AppState& estado, Controle c);

// Why a name from the bulletin may not name a file of ours, or nothing when it may: it must be
// one path component (not empty, at most 100 characters, not beginning with ".", without "/",
// "\", NUL or control characters), so it never reaches beyond its folder.
std::optional<std::string> RecusaNomeArquivo(std::string_view nome);

}  // namespace jox
