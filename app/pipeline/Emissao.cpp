#include "app/pipeline/Emissao.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <optional>
#include <system_error>

#include "app/core/AppCore.h"
#include "app/core/DocumentSession.h"
#include "app/pipeline/FilaOffline.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "app/pipeline/detail/CadeiaEmissaoComum.h"
#include "model/ScopeGuard.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using T = Temporizador;

constexpr char kStatusFalhaEmissao[] = " Status da NFE: Falha na emissão do arquivo !!! ";

// The chain's step by the name the dispatch gives it: its place in the chain, as its lamp's.
std::optional<std::size_t> PassoDaCadeia(std::string_view origem) {
  const auto t = TemporizadorPorNome(origem);
  if (!t) return std::nullopt;
  const auto* const passos = std::begin(CadeiaEmissao::kPassos);
  const auto* const fim = std::end(CadeiaEmissao::kPassos);
  const auto* const i = std::find(passos, fim, *t);
  if (i == fim) return std::nullopt;
  return static_cast<std::size_t>(i - passos);
}

}  // namespace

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
  const auto registrar = [this](T t, std::function<void()> passo, Agenda agenda = Agenda::Unica) {
    // The chain's steps work on its own document, whatever the operator's screens hold. What
    // one throws is the dispatch's to tell (relatar), and what follows it then is aposFalha's.
    core_.registrarPasso(
        t, Dono::Cadeia,
        [this, passo = std::move(passo)] {
          {
            const CadeiaEmissao::PassoEmCurso emCurso(cadeia);
            passo();
          }
          aposPasso();
        },
        agenda);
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
  // The poller looks between documents: one look that fails leaves it looking.
  registrar(
      T::T_1A1, [this] { cadeia.T_1A1Timer(); }, Agenda::Periodica);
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
  // The queue's sends between documents are the chain's; a tick that fails leaves the next one
  // to check SEFAZ and send.
  core.registrarPasso(
      T::T_SEFAZ, Dono::Cadeia,
      [this] {
        sefaz.T_SEFAZTimer();
        offline.entreVendas();
      },
      Agenda::Periodica);
  core.despacho.definirRelato(this);
  core.despacho.definirCadeia(this);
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
  core_.despacho.definirRelato(nullptr);
  core_.despacho.definirCadeia(nullptr);
  core_.configuracao.cadeiaOcupada = nullptr;
  core_.limpeza.documentosPendentes = nullptr;
  core_.configuracao.aoMudarConfiguracao = nullptr;
  core_.certificado.aoNovoCertificado = nullptr;
  core_.zelt.OnRegistroNaoGravado = nullptr;
}

void Emissao::aposPasso() {
  if (trabalho.aguardando() && !cadeia.ocupada()) trabalho.seguir();
  cadeia.conferirAutomatico();
}

Emissao::DocumentoDaFalha Emissao::documentoDaFalha(std::string_view origem) const {
  DocumentoDaFalha documento;
  if (PassoDaCadeia(origem)) {
    // From its signing on, the chain's document is the component's (the chain's set).
    TNotasFiscais& notas = core_.zelt.NotasFiscais();
    if (notas.Count() > 0) {
      const TNFe& nfe = notas.Items(0).NFe();
      documento.chave = cadeia.chaveDocumento();
      documento.numero = nfe.Ide.nNF;
      documento.nfce = nfe.Ide.modelo == moNFCe;
    }
    if (documento.chave.size() != 44) documento.chave.clear();
    documento.arquivo = cadeia.entrada();
  } else if (origem != Definicao(T::T_SEFAZ).nome && !core_.estado.visible(Controle::P_PROCNFE)) {
    // The emission had taken its input (the start panel hides then) and stopped before its
    // steps: the queue's sends beside it are no part of it.
    documento.arquivo = cadeia.entrada();
  }
  return documento;
}

IRelatoDeFalhas::Relato Emissao::relatar(std::string_view origem, const std::string& causa) {
  const DocumentoDaFalha d = documentoDaFalha(origem);
  const std::string nome = d.arquivo.filename().string();
  std::error_code ec;
  const bool naPasta = !d.arquivo.empty() && fs::is_regular_file(d.arquivo, ec);
  std::string sujeito = "A emissão parou";
  std::string destino = "O que ficou pendente é feito quando o aplicativo iniciar de novo.";
  if (!d.chave.empty()) {
    sujeito = std::string("A ") + (d.nfce ? "N.F.C.e." : "N.F.e.") + " nº " +
              std::to_string(d.numero) + " (chave " + d.chave + ") parou";
    // Its mark says what is owed; without one, nothing went to SEFAZ.
    if (cadeia.marcas().ler(d.chave))
      destino =
          "O que falta dela fica pendente e é feito quando o aplicativo iniciar de novo, "
          "sem novo envio à SEFAZ.";
    else if (naPasta)
      destino = "Nada foi enviado à SEFAZ e o arquivo " + nome +
                " continua na pasta de entrada: clique em \"Iniciar o processo\" para emiti-la "
                "de novo.";
    else
      destino = "Nada dela ficou pendente.";
  } else if (!d.arquivo.empty()) {
    sujeito = "A emissão do arquivo " + nome + " parou";
    // In automatic mode the poller takes it again (aposFalha), as it takes any file.
    const bool sozinho = cadeia.semOperador() && cadeia.automatico();
    destino = !naPasta ? std::string()
              : sozinho ? "Nada foi enviado à SEFAZ e o arquivo continua na pasta de entrada: o "
                          "modo automático o emite de novo na sua próxima procura."
                        : "Nada foi enviado à SEFAZ e o arquivo continua na pasta de entrada: "
                          "clique em \"Iniciar o processo\" para emiti-lo de novo.";
  } else if (origem == Definicao(T::T_SEFAZ).nome) {
    sujeito = "A verificação da SEFAZ e o envio da fila off-line pararam";
    destino = "O aplicativo tenta de novo sozinho.";
    const std::vector<NFCeOffline> fila = offline.fila().listar();
    if (fila.size() == 1)
      destino = "A NFC-e nº " + fila[0].numero + " (chave " + fila[0].chave +
                ") continua na fila off-line e é enviada entre as vendas; o aplicativo tenta de "
                "novo sozinho.";
    else if (fila.size() > 1)
      destino = "As " + std::to_string(fila.size()) +
                " NFC-e da fila off-line continuam nela (a primeira, nº " + fila[0].numero +
                ", chave " + fila[0].chave +
                ") e são enviadas entre as vendas; o aplicativo tenta de novo sozinho.";
  } else if (origem == Definicao(T::T_1A1).nome) {
    sujeito = "A procura de documentos na pasta de entrada parou";
    destino = "O aplicativo tenta de novo sozinho.";
  }
  std::string texto = sujeito + " por uma falha do sistema: " + detail::EmFrase(causa);
  if (!destino.empty()) texto += " " + destino;
  return {texto, cadeia.semOperador()};
}

void Emissao::avisar(const std::string& texto, const std::string& registro) {
  cadeia.avisar(texto, std::nullopt, registro);
}

void Emissao::aposFalha(std::string_view origem) {
  const auto passo = PassoDaCadeia(origem);
  const DocumentoDaFalha d = documentoDaFalha(origem);
  // Its lamp red, as the chain's own failures show it, and the status line says that the work
  // failed, no longer that it is under way.
  if (passo) {
    core_.estado.setColor(detail::kLampadas[*passo], kCorVermelha);
    core_.estado.setText(
        Controle::G_STATUS,
        " Status da NFE: Falha " + std::string(Definicao(CadeiaEmissao::kPassos[*passo]).trabalho) +
            " !!! ");
  } else if (!d.arquivo.empty()) {
    core_.estado.setText(Controle::G_STATUS, kStatusFalhaEmissao);
  }
  // A document stopped with nothing of the chain left on its way: the start panel comes back,
  // so the operator can start it again, or the next one.
  const bool parado = (!d.chave.empty() || !d.arquivo.empty()) && !cadeia.ocupada();
  if (parado && !core_.estado.visible(Controle::P_PROCNFE)) cadeia.mostrarProcNFe();
  // A file that failed before its steps is never set aside for it: with nobody there, the
  // poller's next look takes it again, as any other file (once the cause is gone it goes).
  if (parado && !passo && d.chave.empty() && cadeia.semOperador()) cadeia.procurarDeNovo();
  // What follows a step that ended follows one that failed, its own failure told as any.
  core_.despacho.executar(
      Dono::Cadeia, [this] { aposPasso(); }, origem);
}

void Emissao::aposAcao() {
  // Whatever a handler did, the automatic-mode caption tells what the poller does.
  cadeia.conferirAutomatico();
}

}  // namespace jox
