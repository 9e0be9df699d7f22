#include "app/programa/Programa.h"

namespace jox {

Programa::Programa(Portas portas, const std::filesystem::path& pastaTrabalho)
    : core(portas, pastaTrabalho) {}

}  // namespace jox
