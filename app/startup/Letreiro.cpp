#include "app/startup/Letreiro.h"

#include <algorithm>

#include "app/startup/Boletim.h"
#include "app/startup/LeituraBoletim.h"
#include "model/TextFile.h"
#include "platform/EThread.h"

namespace jox {

namespace {

using C = Controle;

}  // namespace

Letreiro::~Letreiro() {
  // The fetch is bounded, and stops at once once told: the worker then ends.
  if (busca_) busca_->parar = true;
}

void Letreiro::T_ATUMENSTimer() {
  auto& estado = ctx_.estado;
  if (++ctx_.run.TicksMensagem > kTicksEntreBuscas && !busca_) {
    ctx_.run.TicksMensagem = 0;
    estado.setText(C::E_DOWNOK, "N");
    iniciarBusca();
  }
  if (busca_ && busca_->feita) colherBusca();
  if (estado.text(C::E_DOWNOK) == "S") {
    estado.setText(C::E_DOWNOK, "N");
    aplicar();
  }
}

void Letreiro::iniciarBusca() {
  texto_.clear();
  const std::shared_ptr<Busca> busca = std::make_shared<Busca>();
  busca->endereco = Boletim::endereco(ctx_.estado);
  HttpGetRequest pedido;
  pedido.url = busca->endereco;
  pedido.timeout = std::min<std::chrono::milliseconds>(rede_.config.tempoLimite, kLimiteBusca);
  pedido.maxDuration = kLimiteBusca;
  // The thread owns its share of the state: the window may stop waiting for it at any time.
  pedido.keepGoing = [busca] { return !busca->parar.load(); };
  try {
    trabalhador_.Post([rede = rede_, pedido = std::move(pedido), busca] {
      try {
        const HttpResponse r = rede.get(pedido);
        if (r.status >= 200 && r.status <= 299)
          busca->texto = r.body;
        else
          busca->falha = "HTTP " + std::to_string(r.status);
      } catch (const std::exception& e) {
        // A job of the worker never throws: whatever failed is the fetch's failure.
        busca->falha = e.what();
      }
      busca->feita = true;
    });
  } catch (const EThread& e) {
    // No thread, no fetch: the message stays and the next one is due as after a failed fetch.
    ctx_.portas.log.linha("mensagem do fabricante: " + std::string(e.what()));
    return;
  }
  busca_ = busca;
}

void Letreiro::colherBusca() {
  const std::shared_ptr<Busca> busca = std::move(busca_);
  busca_.reset();
  if (busca->texto) {
    texto_ = DecodeTextFile(*busca->texto).text;
    ctx_.estado.setText(C::E_DOWNOK, "S");
  } else {
    // The message stays; a periodic read never opens a box.
    ctx_.portas.log.linha("mensagem do fabricante: " + busca->falha);
  }
}

void Letreiro::aplicar() {
  auto& estado = ctx_.estado;
  const MensagemBoletim m = LerMensagemBoletim(texto_);
  if (m.mensagem) estado.setText(C::L_MENSJOX, *m.mensagem);
  if (m.erro) {
    ctx_.portas.log.linha("mensagem do fabricante: " + *m.erro);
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
