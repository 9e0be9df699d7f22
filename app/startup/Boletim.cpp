/*
 * Three timer steps share the fetched text and the window's controls. One fetches, turning to the
 * secondary server after a failed primary; one blinks the lamps until a text arrives; one counts a
 * bar to 100 and then does the reading. The fetch reports success through E_DOWNOK, which the
 * reading step checks and resets, while E_CONEXAO picks the address and decides whether failure
 * means a restart or the end. A usable text is applied first, and only then come network time,
 * summer time, the folders and the version check.
 */
#include "app/startup/Boletim.h"

#include <exception>
#include <filesystem>

#include "app/core/ArvorePastas.h"
#include "app/core/ConfigJox.h"
#include "app/core/Encerramento.h"
#include "app/core/Reinicio.h"
#include "app/startup/HoraDaRede.h"
#include "app/startup/LeituraBoletim.h"
#include "app/startup/PassagensPartida.h"
#include "component/TZeltNFe.h"
#include "model/TextFile.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

constexpr Cor kAmarelo = 0xFFFF00;
constexpr Cor kOliva = 0x808000;
constexpr Cor kVerde = 0x008000;

// Index 0 is the reading step's own bar; indexes 1 to 4 match the number of the failed check in
// verificar(), so the order must stay.
constexpr Controle kBarras[] = {C::P_CON, C::P_DOWN2, C::P_DOWN3, C::P_DOWN4, C::P_DOWN5};

constexpr std::pair<Controle, Controle> kServidores[] = {
    {C::R_PRIMARIO, C::E_GETPRIMARIO},
    {C::R_PRIMARIOT1, C::E_GETPRIMARIOT1},
    {C::R_PRIMARIOT2, C::E_GETPRIMARIOT2},
    {C::R_SECUNDARIO, C::E_GETSECUNDARIO}};

bool Secundario(const AppState& estado) {
  const std::string& c = estado.text(C::E_CONEXAO);
  return c != "0" && c != "1";
}

}  // namespace

std::string Boletim::endereco(const AppState& estado) {
  // In state "0" or "1" the first checked button decides, so R_SECUNDARIO can still give the
  // secondary's address; with none checked, the last line gives E_GETPRIMARIO.
  if (!Secundario(estado))
    for (const auto& [botao, get] : kServidores)
      if (estado.checked(botao)) return estado.text(get);
  // "Direto" has no address of its own: nothing selects it.
  return estado.text(Secundario(estado) ? C::E_GETSECUNDARIO : C::E_GETPRIMARIO);
}

bool Boletim::buscar() {
  // Cleared first, so a failed fetch leaves an empty text that usavel() rejects, not the previous
  // one.
  texto_.clear();
  std::string falha;
  try {
    const HttpResponse r = rede_.get(endereco(ctx_.estado));
    if (r.status >= 200 && r.status <= 299)
      texto_ = DecodeTextFile(r.body).text;
    else
      falha = "HTTP " + std::to_string(r.status);
  } catch (const HttpError& e) {
    falha = e.what();
  }
  if (!falha.empty()) {
    // The address itself is left out: the secondary's carries an access key.
    ctx_.portas.log.linha((Secundario(ctx_.estado) ? "boletim (secundário): " : "boletim (primário): ") +
                          falha);
    return false;
  }
  ctx_.estado.setValue(C::P_VAL, 0);
  marcarChegada();
  return true;
}

void Boletim::marcarChegada() {
  auto& estado = ctx_.estado;
  estado.setText(C::E_DOWNOK, "S");
  estado.setTimerOn(Temporizador::T_FAROL, false);
  estado.setColor(C::FAROL1, kVerde);
  estado.setColor(C::FAROL2, kVerde);
}

void Boletim::T_VIATimer() {
  auto& estado = ctx_.estado;
  estado.setTimerOn(Temporizador::T_VIA, false);
  if (Secundario(estado)) {
    buscar();
    for (Controle b : kBarras) estado.setColor(b, kCorVermelha);
    estado.setText(C::GroupBox5, " Conexão: Secundária ");
    return;
  }
  if (buscar()) return;
  ctx_.portas.dialogs.mensagem(
      "Não foi possível a conexão com o Servidor Primário.\rVerifique sua conexão de Internet, "
      "vamos tentar\ra conexão com o Servidor Secundário.");
  estado.setValue(C::P_VAL, 0);
  estado.setText(C::E_DOWNOK, "N");
  // The change is made only in the window, with no GrvConfig() call; switching the timer on again
  // makes the next tick take the secondary branch.
  estado.setText(C::E_CONEXAO, "2");
  estado.setTimerOn(Temporizador::T_VIA, true);
}

void Boletim::T_FAROLTimer() {
  auto& estado = ctx_.estado;
  const bool amarelo = estado.color(C::FAROL1) == kAmarelo;
  estado.setColor(C::FAROL1, amarelo ? kOliva : kAmarelo);
  estado.setColor(C::FAROL2, amarelo ? kAmarelo : kOliva);
}

// A page that is no bulletin but came with status 200 also sets E_DOWNOK to "S"; the missing
// marker is what rejects it.
bool Boletim::usavel() const { return texto_.find("JOX_MNT") != std::string::npos; }

void Boletim::barras(int valor) {
  for (Controle b : kBarras)
    if (b != C::P_CON) ctx_.estado.setValue(b, valor);
}

void Boletim::encerrar(std::string_view mensagem) {
  EncerrarPrograma(ctx_, mensagem);
}

void Boletim::reiniciarNoSecundario() {
  auto& estado = ctx_.estado;
  ctx_.portas.dialogs.mensagemTemporaria(
      "A conexão primária com nosso servidor falhou !!!\rO aplicativo vai reiniciar para tentar a "
      "conexão secundária ...",
      kEspera);
  estado.setText(C::E_CONEXAO, "2");
  // Stored before the restart, so the program that starts again can find "2" and not try the
  // primary once more.
  config_.GrvConfig();
  Reinicio(ctx_).reiniciar();
}

void Boletim::verificar() {
  auto& estado = ctx_.estado;
  auto& waiter = ctx_.portas.waiter;
  // The counter is a control's value and is not reset here, so a later call goes on from where it
  // stood; at 5 the whole loop is skipped, its check of the text included.
  while (estado.value(C::S_5XCNPJ) < 5) {
    if (estado.text(C::E_DOWNOK) == "S") {
      if (usavel()) break;
      estado.setText(C::E_DOWNOK, "N");
    }
    const int n = estado.value(C::S_5XCNPJ) + 1;
    estado.setValue(C::S_5XCNPJ, n);
    // The fifth count leaves with no message or fetch, and before kBarras[5], which would lie past
    // the array's end.
    if (n >= 5) break;
    ctx_.portas.dialogs.mensagemTemporaria(
        "A " + std::to_string(n) + "ª de 5 tentativas da conexão " +
            (estado.text(C::E_CONEXAO) == "1" ? "primária" : "secundária") + ", Falhou !!!",
        kEspera);
    // The fetch runs again at once, where the window's timer would have run it while the message
    // was on screen.
    buscar();
    // Then the wait on the check's bar, which a text that arrived ends at once.
    const Controle barra = kBarras[n];
    // Each check waits longer: from an empty bar, check 1 makes 100 steps of 60 and check 4 makes
    // 100 steps of 240. An unusable text puts E_DOWNOK back to "N" and goes straight to the next
    // check.
    while (estado.value(barra) <= 99) {
      if (estado.text(C::E_DOWNOK) == "S") {
        estado.setValue(barra, 100);
        if (!usavel()) estado.setText(C::E_DOWNOK, "N");
        break;
      }
      estado.setValue(barra, estado.value(barra) + 1);
      waiter.pausar(n * 60);
    }
  }
}

void Boletim::T_PCONTimer() {
  auto& estado = ctx_.estado;
  auto& run = ctx_.run;
  auto& waiter = ctx_.portas.waiter;
  estado.setValue(C::P_CON, estado.value(C::P_CON) + 1);
  waiter.bombear();
  // Reset on each tick, so an "S" left from before cannot start the ticker at the end; aplicar()
  // sets it anew from the bulletin.
  run.LigaMensagens = "N";
  if (estado.value(C::P_CON) >= 100) {
    // Stopped first, so the messages and waits below cannot let another tick start the reading
    // again.
    estado.setTimerOn(Temporizador::T_PCON, false);
    estado.setValue(C::P_VAL, 0);
    waiter.bombear();
    // In a lambda, so an early return ends only the reading and the ticker check after it still
    // runs.
    [&] {
      if (run.RetornoHoraRede == "ERRO") {
        barras(0);
        encerrar(HoraDaRede::kTresTentativas);
        barras(100);
        return;
      }
      if (!config_.existe()) {
        encerrar("Não foi encontrado o arquivo: " + config_.arquivo().string());
        return;
      }
      verificar();
      if (estado.text(C::E_DOWNOK) == "N") {
        // Only state "1" restarts on the secondary; T_VIATimer() may already have changed it to
        // "2", and then the program ends.
        if (estado.text(C::E_CONEXAO) == "1") {
          reiniciarNoSecundario();
        } else {
          // The secondary was the last chance: the operator learns why nothing goes on.
          encerrar("A conexão secundária com nosso servidor também falhou !!!\rVerifique sua "
                   "conexão de Internet e tente novamente.");
        }
        return;
      }
      barras(100);
      waiter.bombear();
      const ConteudoBoletim c = LerBoletim(
          texto_, {estado.text(C::E_CONEXAO) == "1", estado.text(C::E_AVLCOD), estado.text(C::E_NETCODE)});
      // Applied before the outcome is examined, so values returned together with an error still
      // reach the window.
      aplicar(c);
      if (c.erro) {
        // A value the maker got wrong: the start-up goes no further, says why and ends.
        ctx_.portas.log.linha("boletim: " + *c.erro);
        encerrar(*c.erro);
        return;
      }
      if (c.manutencao) {
        estado.setText(C::E_NETNOME, "MANUT");
        encerrar("No momento estamos em manutenção, tente novamente dentro de alguns minutos.");
        return;
      }
      if (c.redirecionar) {
        estado.setText(C::E_CONEXAO, "2");
        config_.GrvConfig();
        ctx_.portas.dialogs.mensagem(
            "Servidor Primário em Manutenção, a conexão será redirecionada para o servidor "
            "Secundário.");
        Reinicio(ctx_).reiniciar();
        return;
      }
      // verificar() looks for the same marker, but not when its counter already stood at 5, so the
      // text is judged again here.
      if (!c.inicioEncontrado) {
        if (estado.text(C::E_CONEXAO) != "2")
          reiniciarNoSecundario();
        else
          encerrar("O boletim do servidor secundário não pôde ser lido.\rVerifique sua conexão de "
                   "Internet e tente novamente.");
        return;
      }
      if (!hora_.tomarHoraRede()) {
        encerrar(HoraDaRede::kTresTentativas);
        barras(100);
        return;
      }
      run.RetornoHoraRede = "ACABOUDEACHAR";
      try {
        if (!hora_.trocarHorarioVerao()) return;
      } catch (const std::invalid_argument& e) {
        ctx_.portas.log.linha(std::string("boletim: ") + e.what());
        encerrar(e.what());
        return;
      }
      pastas_.DTHRVEPASTAS();
      passagens_.VERIFICAVERSAO();
    }();
  }
  if (run.LigaMensagens == "S") estado.setTimerOn(Temporizador::T_ATUMENS, true);
}

void Boletim::aplicar(const ConteudoBoletim& c) {
  auto& estado = ctx_.estado;
  auto& run = ctx_.run;
  const auto texto = [&](Controle ctl, const std::optional<std::string>& v) {
    if (v) estado.setText(ctl, *v);
  };
  const auto link = [&](Controle endereco, Controle nome, const std::optional<LinkDownload>& l) {
    if (!l) return;
    if (l->endereco) estado.setText(endereco, *l->endereco);
    estado.setText(nome, l->nome);
  };
  // The fill becomes the control's own background when both arguments name the same control, as
  // for M_AVLMENS; for L_MENSJOX it becomes the colour of QR_MENSJOX.
  const auto estilo = [&](Controle ctl, Controle fundo, const std::optional<EstiloBoletim>& e) {
    if (!e) return;
    if (e->tamanhoFonte) estado.setFontSize(ctl, *e->tamanhoFonte);
    estado.setColor(ctl, e->corFonte);
    if (fundo == ctl)
      estado.setBackground(ctl, e->corFundo);
    else
      estado.setColor(fundo, e->corFundo);
  };

  if (c.fontesHora) {
    estado.setText(C::E_WS1AT, (*c.fontesHora)[0]);
    estado.setText(C::E_WS2AT, (*c.fontesHora)[1]);
    estado.setText(C::E_WS3AT, (*c.fontesHora)[2]);
  }
  texto(C::E_WS2, c.hostDaytime1);
  texto(C::E_WS3, c.hostDaytime2);
  if (c.dataVerao) run.DataVeraoBoletim = *c.dataVerao;
  if (c.verao) run.VeraoBoletim = *c.verao;
  link(C::E_LINKPLAU, C::E_NOMEPLAU, c.programa);
  link(C::E_LINKDLL, C::E_NOMEDLL, c.biblioteca);
  link(C::E_LINKMANUAL, C::E_NOMEMANUAL, c.manual);
  link(C::E_LINK7ZA, C::E_NOME7ZA, c.seteZipA);
  link(C::E_LINK7ZB, C::E_NOME7ZB, c.seteZipB);
  link(C::E_LINK7ZC, C::E_NOME7ZC, c.seteZipC);
  link(C::E_LINKSUP1, C::E_NOMESUP1, c.suporte1);
  link(C::E_LINKSUP2, C::E_NOMESUP2, c.suporte2);
  link(C::E_LINKSCHEMAS, C::E_NOMESCHEMA, c.schemas);
  if (c.versaoSuporte1) run.VersaoSuporte1 = *c.versaoSuporte1;
  if (c.versaoSuporte2) run.VersaoSuporte2 = *c.versaoSuporte2;
  texto(C::E_NETVERSAO, c.versao);
  texto(C::E_NETDTVERSAO, c.dataVersao);
  if (c.desligarPrevalidacao) {
    estado.setChecked(C::C_PREVIA, false);
    estado.setEnabled(C::C_PREVIA, false);
  }
  texto(C::E_NETVERSAODLL, c.versaoBiblioteca);
  texto(C::E_SEFAZDISP1, c.sefazDisponibilidade1);
  texto(C::E_SEFAZDISP2, c.sefazDisponibilidade2);
  texto(C::E_SEFAZCONSNFE, c.sefazConsulta);
  texto(C::E_SINTEGRACONS, c.sintegraConsulta);
  estilo(C::L_MENSJOX, C::QR_MENSJOX, c.estiloMensagem);
  if (c.ligaMensagens) run.LigaMensagens = *c.ligaMensagens;
  texto(C::L_MENSJOX, c.mensagem);
  texto(C::E_SCHEMAS, c.listagemSchemas);
  linhasSchema_ = c.linhasSchema;

  // LerBoletim() was given E_AVLCOD, so a notice whose code is already stored does not come here
  // and its remaining showings in S_AVLQTD are not refilled.
  if (c.avisoNovo) {
    estado.setText(C::E_AVLCOD, c.avisoNovo->codigo);
    estado.setValue(C::S_AVLQTD, c.avisoNovo->quantidade);
    estado.setText(C::E_AVLLI, c.avisoNovo->concordancia);
  }
  texto(C::L_AVLCAB, c.avisoCabecalho);
  // Unless the notice begins anew, paragraphs join the text already in the control: "A\n\n" and a
  // new "B" give "A\n\nB\n\n"; begun anew, they give "B\n\n".
  std::string aviso = c.avisoRecomecado ? std::string() : estado.text(C::M_AVLMENS);
  for (const std::string& p : c.avisoParagrafos) aviso += p + "\n\n";
  estado.setText(C::M_AVLMENS, aviso);
  estilo(C::M_AVLMENS, C::M_AVLMENS, c.estiloAviso);
  constexpr std::pair<Controle, Controle> kLinks[] = {{C::L_AVLLINK1, C::L_AVLCABLINK1},
                                                      {C::L_AVLLINK2, C::L_AVLCABLINK2},
                                                      {C::L_AVLLINK3, C::L_AVLCABLINK3}};
  for (std::size_t i = 0; i < 3; ++i) {
    const auto& v = c.avisoLinks[i];
    // No value leaves the link as it is; a blank one hides link and caption while the old text
    // stays in the control; another is shown with its caption.
    if (!v) continue;
    const bool vazio = Trim(*v).empty();
    if (!vazio) estado.setText(kLinks[i].first, *v);
    estado.setVisible(kLinks[i].first, !vazio);
    estado.setVisible(kLinks[i].second, !vazio);
  }

  if (c.csc) {
    // The values reach the settings, never the log.
    auto& geral = ctx_.zelt.Configuracoes().Geral();
    geral.VersaoQRCode = veqr200;
    estado.setText(C::E_IDCSCH, c.csc->idHomologacao);
    estado.setText(C::E_CSCH, c.csc->cscHomologacao);
    estado.setText(C::E_IDCSCP, c.csc->idProducao);
    estado.setText(C::E_CSCP, c.csc->cscProducao);
    estado.setText(C::E_NFSeTOKEN, c.csc->tokenNfse);
    // The window keeps both pairs, but the component takes only that of the checked environment;
    // with neither button checked it keeps what it had.
    if (estado.checked(C::R_AMBPROD)) {
      geral.SetIdCSC(estado.text(C::E_IDCSCP));
      geral.SetCSC(estado.text(C::E_CSCP));
    } else if (estado.checked(C::R_AMBHOMO)) {
      geral.SetIdCSC(estado.text(C::E_IDCSCH));
      geral.SetCSC(estado.text(C::E_CSCH));
    }
  }
}

}  // namespace jox
