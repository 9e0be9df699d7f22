/*
 * Compares the announced versions with those in use and carries an update from the check to the
 * swap. VERIFICAVERSAO fetches the program package if it changed and starts the timer;
 * T_JOXINSTimer fills G0 and then calls instalar, which fetches the library package if needed,
 * prepares the new version and asks the window to close; concluir makes the swap afterwards. The
 * steps share the state's controls, AtualizacaoPronta, which holds the installation back until the
 * first download is settled, and pendente_, without which concluir does nothing. A refusal turns
 * T_CON on so that the start-up continues.
 */
#include "app/updates/AtualizacaoPrograma.h"

#include "app/core/AparenciaJanela.h"
#include "app/core/ConfigJox.h"
#include "app/core/Encerramento.h"
#include "app/core/LinkDownload.h"
#include "app/updates/EAtualizacao.h"
#include "app/updates/InstalacaoVersao.h"
#include "app/updates/ProcedimentoDownload.h"
#include "app/updates/detail/DataVersao.h"

namespace jox {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

namespace {

// A version the bulletin did not announce leaves its hidden edit holding its own name: nothing
// is new then.
bool Mudou(const AppState& e, C anunciada, C atual) {
  // With E_NETVERSAO still holding "E_NETVERSAO" the answer is false; with "2.1" announced and
  // "2.0" in use it is true. Only equality is tested, so a lower number is a change too.
  const std::string& nova = e.text(anunciada);
  return nova != NomeControle(anunciada) && nova != e.text(atual);
}

}  // namespace

bool AtualizacaoPrograma::programaMudou() const {
  return Mudou(ctx_.estado, C::E_NETVERSAO, C::L_VERSAO);
}

bool AtualizacaoPrograma::bibliotecaMudou() const {
  return Mudou(ctx_.estado, C::E_NETVERSAODLL, C::E_VERSAODLL);
}

// An absolute name would replace the folder here, as path's / does, so motivoRecusa checks the
// name before the download builds this path.
fs::path AtualizacaoPrograma::pacotePrograma() const {
  return fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / ctx_.estado.text(C::E_NOMEPLAU);
}

fs::path AtualizacaoPrograma::pacoteBiblioteca() const {
  return fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / ctx_.estado.text(C::E_NOMEDLL);
}

std::optional<std::string> AtualizacaoPrograma::motivoRecusa() const {
  if (!boletimAutenticado_())
    return std::string(
        "A atualização foi recusada: o boletim que a anunciou não veio de um servidor https "
        "verificado.");
  const auto& e = ctx_.estado;
  if (programaMudou()) {
    if (!Informado(e, C::E_LINKPLAU) || !Informado(e, C::E_NOMEPLAU))
      return "A atualização foi recusada: o boletim anuncia a versão " + e.text(C::E_NETVERSAO) +
             " do programa sem dizer onde baixá-la.";
    if (auto r = RecusaNomeArquivo(e.text(C::E_NOMEPLAU))) return r;
  }
  if (bibliotecaMudou()) {
    if (!Informado(e, C::E_LINKDLL) || !Informado(e, C::E_NOMEDLL))
      return "A atualização foi recusada: o boletim anuncia as bibliotecas " +
             e.text(C::E_NETVERSAODLL) + " sem dizer onde baixá-las.";
    if (auto r = RecusaNomeArquivo(e.text(C::E_NOMEDLL))) return r;
  }
  return instalacao_.impedimento();
}

void AtualizacaoPrograma::apagarPacotes() {
  std::error_code ec;
  // Both names are tried whichever package was fetched: removing a file that is not there is no
  // error, and ec keeps a failed removal from throwing.
  for (const C nome : {C::E_NOMEPLAU, C::E_NOMEDLL})
    if (!RecusaNomeArquivo(ctx_.estado.text(nome)))
      fs::remove(fs::path(ctx_.estado.text(C::E_CAMINHOEXE)) / ctx_.estado.text(nome), ec);
}

// For a refusal once the update panel is up: the panels are swapped back and T_CON resumes the
// start-up. The early refusal in VERIFICAVERSAO comes before the panels change, so it only has to
// turn T_CON on.
void AtualizacaoPrograma::recusar(const std::string& motivo) {
  apagarPacotes();
  instalacao_.limparRestos();
  ctx_.portas.log.linha(motivo);
  ctx_.portas.dialogs.mensagem(motivo);
  ctx_.estado.setVisible(C::P_DOWNINS, false);
  ctx_.estado.setVisible(C::P_RUN, true);
  ctx_.estado.setTimerOn(T::T_CON, true);
}

void AtualizacaoPrograma::VERIFICAVERSAO() {
  auto& e = ctx_.estado;
  // An update a crash interrupted leaves its half-built version beside the program's folder.
  instalacao_.limparRestos();
  // The 7-Zip program has no part here: archives are read in process.
  try {
    if (!detail::VersaoLiberada(ctx_)) {
      // Making the announced versions equal to the current ones turns both comparisons below
      // false, so an update not yet due takes the path of nothing new.
      e.setText(C::E_NETVERSAO, e.text(C::L_VERSAO));
      e.setText(C::E_NETVERSAODLL, e.text(C::E_VERSAODLL));
    }
  } catch (const EAtualizacao& erro) {
    // The start-up cannot go on without knowing whether the version is due: it ends.
    ctx_.portas.log.linha(erro.what());
    EncerrarPrograma(ctx_, erro.what());
    return;
  }
  if (!programaMudou() && !bibliotecaMudou()) {
    e.setTimerOn(T::T_CON, true);
    return;
  }
  if (auto motivo = motivoRecusa()) {
    ctx_.portas.log.linha(*motivo);
    ctx_.portas.dialogs.mensagem(*motivo);
    e.setTimerOn(T::T_CON, true);
    return;
  }

  aparencia_.esmaecer();
  e.setVisible(C::P_RUN, false);
  ctx_.portas.janela.removerIconesDaBorda();
  e.setVisible(C::P_DOWNINS, true);
  aparencia_.realcar();
  ctx_.run.AtualizacaoPronta = 0;
  ctx_.portas.waiter.bombear();

  if (!programaMudou()) {
    // Only the library: the program package counts as in place and the timer starts near its
    // end.
    e.setValue(C::P_ENTRADA, 4000000);
    // From 90, ten ticks bring G0 to 100 and the eleventh calls instalar.
    e.setValue(C::G0, 90);
  } else if (!baixarPacote(1)) {
    return;
  }
  e.setTimerOn(T::T_JOXINS, true);
  ctx_.run.AtualizacaoPronta = 1;
}

bool AtualizacaoPrograma::baixarPacote(int tipo) {
  // The program package's row (kind 1) or the library package's (kind 2).
  const bool programa = tipo == 1;
  ctx_.run.TipoDownload = tipo;
  PedidoDownload p;
  p.endereco = ctx_.estado.text(programa ? C::E_LINKPLAU : C::E_LINKDLL);
  p.arquivo = programa ? pacotePrograma() : pacoteBiblioteca();
  p.barra = programa ? C::P_ENTRADA : C::G2;
  p.maximo = 4000000;
  p.minimoBytes = (programa ? 2800 : 2000) * 1024;
  p.textoTentativa = programa ? "ª tentativa de download do Emissor falhou !!!"
                              : "ª tentativa de download das Bibliotecas falhou !!!";
  p.textoFinal = "5 tentativas de download do Emissor falharam ...";
  p.codigo = true;
  // Five spent tries or another EAtualizacao end the program, while a refusal lets the start-up go
  // on through recusar. Each of these removes the packages and returns false, so the callers just
  // return.
  try {
    if (downloads_.cincoTentativas(p)) return true;
    // The final message is shown: the program ends, with no package left behind.
    apagarPacotes();
    EncerrarPrograma(ctx_, "");
  } catch (const ERecusaAtualizacao& erro) {
    recusar(erro.what());
  } catch (const EAtualizacao& erro) {
    // A package that cannot be stored here: the update panel would wait for nothing.
    apagarPacotes();
    ctx_.portas.log.linha(erro.what());
    EncerrarPrograma(ctx_, erro.what());
  }
  return false;
}

void AtualizacaoPrograma::T_JOXINSTimer() {
  auto& e = ctx_.estado;
  if (e.value(C::G0) == 100 && ctx_.run.AtualizacaoPronta == 1) {
    instalar();
    return;
  }
  // If G0 is full before the package is ready it starts over: 100 becomes 0 and then 1.
  if (e.value(C::G0) == 100 && ctx_.run.AtualizacaoPronta == 0) e.setValue(C::G0, 0);
  e.setValue(C::G0, e.value(C::G0) + 1);
}

void AtualizacaoPrograma::instalar() {
  auto& e = ctx_.estado;
  // Off before events are pumped: with G0 at 100 and AtualizacaoPronta at 1, another tick would
  // enter instalar again.
  e.setTimerOn(T::T_JOXINS, false);
  ctx_.portas.waiter.bombear();
  const bool programa = programaMudou();
  const bool biblioteca = bibliotecaMudou();
  if (!biblioteca) {
    e.setValue(C::G2, 4000000);
  } else if (!baixarPacote(2)) {
    return;
  }

  e.setValue(C::G3, 0);
  e.setValue(C::G4, 0);
  try {
    instalacao_.preparar(programa ? std::optional(pacotePrograma()) : std::nullopt,
                         biblioteca ? std::optional(pacoteBiblioteca()) : std::nullopt, {},
                         [&](std::uint64_t) {
                           e.setValue(C::G3, std::min(100, e.value(C::G3) + 1));
                           ctx_.portas.waiter.bombear();
                         });
  } catch (const EAtualizacao& erro) {
    recusar(erro.what());
    return;
  }
  e.setValue(C::G3, 100);
  apagarPacotes();
  e.setValue(C::G4, 100);
  e.setValue(C::G5, 100);
  // The new version is prepared but not yet swapped in; these two flags carry the decision over to
  // concluir.
  pendente_ = true;
  bibliotecaTrocada_ = biblioteca;
  ctx_.portas.janela.fechar();
}

void AtualizacaoPrograma::concluir() {
  if (!pendente_) return;
  // Cleared first, so a second call does nothing, even after a failed swap.
  pendente_ = false;
  try {
    instalacao_.trocar();
  } catch (const EAtualizacao& erro) {
    ctx_.portas.log.linha(erro.what());
    ctx_.portas.dialogs.mensagem(erro.what());
    return;
  }
  // Reached only after the swap: on a failure E_VERSAODLL keeps the old number and the library
  // still counts as changed.
  if (bibliotecaTrocada_) {
    ctx_.estado.setText(C::E_VERSAODLL, ctx_.estado.text(C::E_NETVERSAODLL));
    config_.GrvConfig();
  }
}

}  // namespace jox
