#include "app/startup/Letreiro.h"

#include "app/startup/Boletim.h"
#include "app/startup/LeituraBoletim.h"
#include "model/TextFile.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

void Letreiro::T_ATUMENSTimer() {
  auto& estado = ctx_.estado;
  if (++ctx_.run.TicksMensagem > kTicksEntreBuscas) {
    ctx_.run.TicksMensagem = 0;
    estado.setText(C::E_DOWNOK, "N");
    buscar();
  }
  if (estado.text(C::E_DOWNOK) == "S") {
    estado.setText(C::E_DOWNOK, "N");
    aplicar();
  }
}

void Letreiro::buscar() {
  texto_.clear();
  try {
    const HttpResponse r = rede_.get(Boletim::endereco(ctx_.estado));
    // An error status: nothing is read this time, and the message stays.
    if (r.status < 200 || r.status > 299) return;
    texto_ = DecodeTextFile(r.body).text;
    ctx_.estado.setText(C::E_DOWNOK, "S");
  } catch (const HttpError& e) {
    // Told as any failure of a tick is; the ticker goes on.
    ctx_.portas.log.linha(std::string("mensagem do fabricante: ") + e.what());
    ctx_.portas.dialogs.mensagem(e.what());
  }
}

void Letreiro::aplicar() {
  auto& estado = ctx_.estado;
  const MensagemBoletim m = LerMensagemBoletim(texto_);
  if (m.mensagem) estado.setText(C::L_MENSJOX, *m.mensagem);
  if (m.erro) {
    ctx_.portas.log.linha("mensagem do fabricante: " + *m.erro);
    ctx_.portas.dialogs.mensagem(*m.erro);
    return;
  }
  if (!m.estilo) return;
  if (m.estilo->tamanhoFonte) estado.setFontSize(C::L_MENSJOX, *m.estilo->tamanhoFonte);
  estado.setColor(C::L_MENSJOX, m.estilo->corFonte);
  estado.setColor(C::QR_MENSJOX, m.estilo->corFundo);
  if (!m.continuar) estado.setTimerOn(Temporizador::T_ATUMENS, false);
  ctx_.portas.waiter.bombear();
}

}  // namespace jox
