/*
 * Gives the working folder and extends paths as plain text, recognising only the platform's
 * preferred separator.
 */
#include "component/detail/Pastas.h"

namespace jox::detail {

namespace {

constexpr char kSeparador = std::filesystem::path::preferred_separator;

}  // namespace

std::filesystem::path PastaDeTrabalho() {
  return std::filesystem::current_path();
}

std::string ComSeparadorFinal(std::string path) {
  if (!path.empty() && path.back() != kSeparador) path += kSeparador;
  return path;
}

void AdicionarNivel(std::string& path, std::string_view nivel) {
  // Unlike in ComSeparadorFinal, an empty path gets a separator too, so the result begins with
  // one.
  if (path.empty() || path.back() != kSeparador) path += kSeparador;
  path += nivel;
}

}  // namespace jox::detail
