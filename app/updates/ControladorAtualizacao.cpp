/*
 * Builds the download and update objects over the core's context and the start-up's network
 * settings, then gives the start-up the callbacks it runs them through and registers the update
 * timer. The objects hold references to one another and are built in the header's order, so
 * `leitor` and `downloads` must stay declared ahead of those that take them.
 */
#include "app/updates/ControladorAtualizacao.h"

#include "app/core/AppCore.h"
#include "app/startup/ControladorPartida.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using T = Temporizador;

}  // namespace

ControladorAtualizacao::ControladorAtualizacao(AppCore& core, ControladorPartida& partida)
    : downloads(core.ctx, RedeDownload{partida.rede.http, partida.rede.config.pastaCa,
                                       partida.rede.config.tempoLimite}),
      instalacao(leitor, core.portas.processos.esteExecutavel(),
                 core.estado.text(Controle::E_CAMINHOEXE)),
      programa(core.ctx, core.aparencia, core.config, downloads, instalacao,
               [&estado = core.estado] {
                 // The bulletin's GET verifies every https server and never leaves https on a
                 // redirection: a bulletin from an https address came from a verified server.
                 const std::string endereco = Boletim::endereco(estado);
                 return endereco.size() >= 8 && SameText(endereco.substr(0, 8), "https://");
               }),
      manual(core.ctx, downloads),
      schemas(core.ctx, downloads, leitor,
              [&partida](const std::string& assunto, const std::string& corpo) {
                partida.passagens.EMAILJOX(assunto, corpo);
              }) {
  // These callbacks keep `this`, so the controller must outlive every call the start-up or the
  // timer makes through them.
  partida.passagens.VERIFICAVERSAO = [this] { programa.VERIFICAVERSAO(); };
  partida.passagens.T_CON = [this] { manual.T_CONTimer(); };
  partida.passagens.schemasDoPrograma = [this, &core] {
    schemas.instalarConjuntoDoPrograma(core.portas.processos.esteExecutavel().parent_path() /
                                       kSchemasDoPrograma);
  };
  core.registrarPasso(T::T_JOXINS, Dono::Operador, [this] { programa.T_JOXINSTimer(); });
}

}  // namespace jox
