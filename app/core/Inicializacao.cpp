/*
 * Brings the window to its starting state and decides whether start-up goes on. The run variables,
 * splash size and year are set first, so they hold on either early return. Only a configuration
 * that exists and reads without an error gives true.
 */
#include "app/core/Inicializacao.h"

#include "app/core/AparenciaJanela.h"
#include "app/core/ConfigJox.h"
#include "model/DateTime.h"
#include "model/TextFile.h"

namespace jox {

bool Inicializacao::FormShow() {
  auto& run = ctx_.run;
  auto& estado = ctx_.estado;
  run.DataRede = "00/00/0000";
  run.HoraRede = "00:00:00";
  run.UltimoNF = 0;
  run.TentativasEnvio = 0;
  run.ContadorDuplicidade = 0;
  run.SuprimirPrevia = "N";

  aparencia_.redimensionar(AparenciaJanela::kSplashLargura, AparenciaJanela::kSplashAltura);
  estado.setValue(Controle::S_AINU, DecodeDateTime(ctx_.portas.relogio.agoraLocal()).year);

  if (!config_.existe()) {
    estado.setVisible(Controle::P_RUN, false);
    estado.setVisible(Controle::P_NOVO);
    ctx_.portas.janela.focar(Controle::E_NOVOCNPJ);
    return false;
  }
  // Only EFile is handled here; any other exception from ler leaves FormShow.
  try {
    config_.ler();
  } catch (const EFile& e) {
    const std::string aviso = std::string("Não foi possível ler o arquivo ") +
                              config_.arquivo().string() + ": " + e.what();
    ctx_.portas.log.linha(aviso);
    ctx_.portas.dialogs.mensagem(aviso);
    ctx_.portas.janela.fechar();
    return false;
  }
  return true;
}

}  // namespace jox
