/*
 * Launches another instance of the running executable with the restart argument, in the
 * E_CAMINHOEXE folder, then closes the window; a failed launch is logged and shown before closing.
 */
#include "app/core/Reinicio.h"

#include <string>

namespace jox {

bool Reinicio::iniciarNovaInstancia() {
  auto& processos = ctx_.portas.processos;
  if (processos.iniciar(processos.esteExecutavel(), {kArgumento},
                        ctx_.estado.text(Controle::E_CAMINHOEXE)))
    return true;
  const std::string aviso = "Não foi possível iniciar o aplicativo novamente. Inicie-o outra vez.";
  ctx_.portas.log.linha(aviso);
  ctx_.portas.dialogs.mensagem(aviso);
  return false;
}

void Reinicio::reiniciar() {
  iniciarNovaInstancia();
  ctx_.portas.janela.fechar();
}

}  // namespace jox
