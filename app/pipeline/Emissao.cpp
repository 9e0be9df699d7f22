#include "app/pipeline/Emissao.h"

#include <exception>

#include "app/core/AppCore.h"
#include "app/core/DocumentSession.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "model/ScopeGuard.h"

namespace jox {

using T = Temporizador;

Emissao::Emissao(AppCore& core)
    : concluirTrabalhoDevido(core.despacho, Dono::Cadeia, "trabalho devido do início",
                             [this] { iniciarTrabalhoDevido(); }),
      captura(core.ctx),
      preExecucao(core.ctx, core.configuracao),
      cadeia(core, captura, etapas),
      sefaz(core.ctx),
      offline(core.ctx, cadeia, sefaz),
      autorizado(core.ctx, cadeia, preExecucao, captura),
      envio(core.ctx, cadeia, preExecucao, autorizado),
      transmissao(core.ctx, core.limpeza, cadeia, preExecucao, autorizado, captura, etapas, offline,
                  sefaz, envio),
      arquivamento(core.ctx, cadeia, autorizado),
      importacao(core, cadeia, preExecucao, arquivamento),
      core_(core) {
  etapas.ImpTxtNFeNFCe = [this](const std::filesystem::path& arquivo) {
    importacao.ImpTxtNFeNFCe(arquivo);
  };
  // An offline NFC-e is in the queue before its printed form waits for the operator.
  arquivamento.antesDeEsperar = [this] { offline.enfileirar(); };
  etapas.completarEnvio = [this](const MarcaPendente& marca) { return envio.completar(marca); };
  // What the emission owes from before, for the start's walk: each document's road cut short,
  // and each offline sale that waits for SEFAZ.
  trabalho.registrar({CadeiaEmissao::kTrabalhoDevido,
                      [this] { return cadeia.devidos(); },
                      [this](const TrabalhoDevido::Item& i) {
                        core_.documento.exigirCadeia("documento devido");
                        return cadeia.concluirDevido(i.id);
                      },
                      [this](const TrabalhoDevido::Item& i) { return cadeia.devido(i.id); },
                      {}});
  trabalho.registrar({ContingenciaOffline::kTrabalhoDevido,
                      [this] { return offline.devidos(); },
                      [this](const TrabalhoDevido::Item& i) {
                        core_.documento.exigirCadeia("NFC-e em contingência devida");
                        return offline.concluirDevido(i.id);
                      },
                      [this](const TrabalhoDevido::Item& i) { return offline.devido(i.id); },
                      {}});
  sefaz.aoMudar = [this] { offline.aoMudarSefaz(); };
  const auto registrar = [this](T t, std::function<void()> passo) {
    // The chain's steps work on its own document, whatever the operator's screens hold.
    core_.registrarPasso(t, Dono::Cadeia, [this, passo = std::move(passo)] {
      {
        const CadeiaEmissao::PassoEmCurso emCurso(cadeia);
        protegido(passo);
      }
      // Once the step is over: the start's next owed work follows a chain that ended or
      // stopped, and a chain the operator must see to turns automatic mode off.
      if (trabalho.aguardando() && !cadeia.ocupada()) trabalho.seguir();
      cadeia.conferirAutomatico();
    });
  };
  core.configuracao.cadeiaOcupada = [this] { return cadeia.ocupada(); };
  // The work folder's cleaning keeps what a pending mark still needs: the document of a send
  // that waits for SEFAZ's answer, or of a filing the next start does.
  core.limpeza.documentosPendentes = [this] { return cadeia.marcas().documentosDeTrabalho(); };
  // The operator's mends: the files that failed before they were sent are tried again.
  core.configuracao.aoMudarConfiguracao = [this] { cadeia.emendar("Configurações alteradas"); };
  core.certificado.aoNovoCertificado = [this] { cadeia.emendar("Novo certificado digital"); };
  // A record of an exchange the disk did not take: the exchange went on, the operator is told.
  core.zelt.OnRegistroNaoGravado = [this](const std::string& texto) {
    core_.portas.log.linha(
        core_.estado.text(Controle::L_HORA) +
        " - Registro da troca com a SEFAZ não gravado: " + LinhasDaFalha(texto, " "));
  };
  registrar(T::T_1A1, [this] { cadeia.T_1A1Timer(); });
  registrar(T::T_ASS, [this] { cadeia.T_ASSTimer(); });
  registrar(T::T_XML, [this] { cadeia.T_XMLTimer(); });
  registrar(T::T_VALIDOU, [this] { transmissao.T_VALIDOUTimer(); });
  registrar(T::T_TXRX, [this] { arquivamento.T_TXRXTimer(); });
  // Each step after the filing moves the document's mark with its act: the printed form once
  // the print job is accepted, the mail as the server accepts each message (the mail step's
  // own hooks, which the program sets).
  registrar(T::T_TX, [this] {
    // An offline NFC-e joins the queue once its receipt is out, printed or not, and after its
    // mark has moved past the print, so a crash between the two never prints it twice.
    ScopeExit enfileirar([this]() noexcept { offline.aposImpressao(); });
    arquivamento.T_TXTimer();
    // The input goes after the mark: a crash between the two finds it filed and takes it out,
    // without printing again.
    arquivamento.retirarEntrada();
  });
  registrar(T::T_DANFE, [this] {
    if (etapas.entregaPorEmail) etapas.entregaPorEmail();
  });
  registrar(T::T_EMAIL, [this] {
    cadeia.T_EMAILTimer();
    if (core_.estado.text(Controle::G_STATUS) == CadeiaEmissao::kStatusCompleto)
      offline.aoConcluir();
  });
  // The queue's sends between documents are the chain's.
  core.registrarPasso(T::T_SEFAZ, Dono::Cadeia, [this] {
    sefaz.T_SEFAZTimer();
    protegido([this] { offline.entreVendas(); });
  });
}

void Emissao::aoAbrirPainel() {
  core_.limpeza.RemoverTemporarios();
  cadeia.conferirArquivoAvisos();
  concluirTrabalhoDevido();
  core_.estado.setTimerOn(T::T_SEFAZ);
}

void Emissao::iniciarTrabalhoDevido() {
  // The offline NFC-e a crash left filed but not queued join the queue first.
  offline.aoIniciar();
  cadeia.iniciarPartida();
  trabalho.iniciar([this] { cadeia.terminarPartida(); });
}

Emissao::~Emissao() {
  core_.configuracao.cadeiaOcupada = nullptr;
  core_.limpeza.documentosPendentes = nullptr;
  core_.configuracao.aoMudarConfiguracao = nullptr;
  core_.certificado.aoNovoCertificado = nullptr;
  core_.zelt.OnRegistroNaoGravado = nullptr;
}

void Emissao::protegido(const std::function<void()>& acao) {
  try {
    acao();
  } catch (const std::exception& erro) {
    core_.portas.dialogs.mensagem(erro.what());
  }
  // Whatever the handler did, the automatic-mode caption tells what the poller does.
  cadeia.conferirAutomatico();
}

}  // namespace jox
