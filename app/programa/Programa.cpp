#include "app/programa/Programa.h"

namespace jox {

Programa::Programa(Portas portas, const std::filesystem::path& pastaTrabalho)
    : core(portas, pastaTrabalho),
      emailEntrega(core.ctx, core.limpeza, clienteEmailEntrega),
      emailSuporte(core.ctx, core.config, clienteEmailSuporte) {
  core.registrarPasso(Temporizador::T_DANFE, [this] { emailEntrega.T_DANFETimer(); });
}

}  // namespace jox
