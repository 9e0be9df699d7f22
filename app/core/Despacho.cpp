#include "app/core/Despacho.h"

#include <exception>

#include "app/core/AppState.h"
#include "app/core/DocumentSession.h"
#include "app/core/IDialogs.h"
#include "app/core/ILog.h"

namespace jox {

bool Despacho::executar(Dono dono, const std::function<void()>& acao, std::string_view origem) {
  try {
    if (dono == Dono::Operador) {
      documento_.foraDaCadeia(acao);
    } else {
      const DocumentSession::Uso uso(documento_);
      acao();
    }
    return true;
  } catch (const std::exception& erro) {
    contar(origem, erro.what());
  } catch (...) {
    contar(origem, "Erro sem descrição.");
  }
  return false;
}

void Despacho::contar(std::string_view origem, const std::string& texto) {
  log_.linha(estado_.text(Controle::L_HORA) + " - Erro em " + std::string(origem) + ": " + texto);
  dialogs_.mensagem(texto);
}

}  // namespace jox
