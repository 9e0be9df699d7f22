/*
 * Ends the program by switching off each timer in the table, showing a non-empty message, then
 * closing the window.
 */
#include "app/core/Encerramento.h"

namespace jox {

void EncerrarPrograma(AppContext& ctx, std::string_view mensagem) {
  for (std::size_t i = 0; i < TabelaTemporizadores().size(); ++i)
    ctx.estado.setTimerOn(static_cast<Temporizador>(i), false);
  if (!mensagem.empty()) ctx.portas.dialogs.mensagem(mensagem);
  ctx.portas.janela.fechar();
}

}  // namespace jox
