/*
 * Shows the maker's legal notice on its panel and mails a record of the reading, then tells on the
 * panel whether that mail went. The notice's text, heading, remaining count and agreement box all
 * live in the shared window state, from which both the panel and the mails are filled. A showing
 * by mostrar uses up one of the remaining times, while mostrarUltimoAviso repeats the notice at
 * the user's request and leaves the count alone. fecharAviso ends either showing and mails the
 * agreement if the box is ticked.
 */
#include "app/startup/AvisoLegal.h"

#include "app/core/AparenciaJanela.h"
#include "app/core/IdentificacaoEmpresa.h"
#include "app/startup/PassagensPartida.h"
#include "model/TextUtils.h"

namespace jox {

namespace {

using C = Controle;

// What the notice's panel says of the mail that records its reading: only what really happened.
constexpr char kEnviando[] = "\r\rEnviando um email\rà equipe JOX, registrando\ra sua leitura sobre este aviso ...";
constexpr char kEnviado[] = "\r\rUm email foi enviado\rà equipe JOX, registrando\ra sua leitura sobre este aviso.";
constexpr char kNaoEnviado[] =
    "\r\rO email à equipe JOX, registrando\ra sua leitura sobre este aviso,\rnão foi enviado.";

}  // namespace

std::string AvisoLegal::texto() const {
  // The mail's lines end in CR, as the notice's own text is written into it.
  return ReplaceAll(ctx_.estado.text(C::M_AVLMENS), "\n", "\r");
}

void AvisoLegal::mostrar() {
  auto& estado = ctx_.estado;
  auto& waiter = ctx_.portas.waiter;
  // The count is lowered and stored before the mail is tried, so a failed mail still uses up a
  // showing. From 3 the panel says 2 more times, from 2 it says 1 more, and from 1 it says this is
  // the last.
  const int resta = estado.value(C::S_AVLQTD) - 1;
  estado.setValue(C::S_AVLQTD, resta);
  const std::string vezes =
      resta == 0   ? std::string("Esta é a última vez que esta mensagem foi exibida.")
      : resta == 1 ? std::string("Esta mensagem será exibida mais 1 vez.")
                   : "Esta mensagem será exibida mais " + std::to_string(resta) + " vezes.";
  estado.setText(C::L_AVLQTD, vezes + kEnviando);
  // The agreement box and its label appear only for a notice whose flag is exactly "S".
  const bool concordancia = estado.text(C::E_AVLLI) == "S";
  estado.setVisible(C::C_AVLLI, concordancia);
  estado.setVisible(C::L_AVLLI, concordancia);
  estado.setVisible(C::P_AVLEGAL, true);
  waiter.bombear();
  // The panel gets its turns here, with the "sending" text on it, before the mail call below,
  // which returns only with its result.
  for (int i = 0; i < 4; ++i) {
    waiter.pausar(50);
    waiter.bombear();
  }
  const std::string cabecalho = estado.text(C::L_AVLCAB);
  std::string recibo = IdentificacaoEmpresa(estado) + "\r\r\r\rVisualizou dia: " +
                       ctx_.run.DataRede + " as: " + ctx_.run.HoraRede +
                       " ( data e hora do Webservice )\r\rO seguinte aviso: \r\r" + cabecalho +
                       "\r\r" + texto();
  if (estado.checked(C::C_AVLLI)) recibo += "\r\rLi e concordo foi assinalado !!! \r\r";
  const bool enviado = passagens_.EMAILJOX("Aviso Legal: " + cabecalho, recibo);
  // Rebuilt from the saved count sentence, so that only the part about the mail changes.
  estado.setText(C::L_AVLQTD, vezes + (enviado ? kEnviado : kNaoEnviado));
}

// The date is joined straight to dia, which must therefore bring its own trailing blank, as "Dia:
// " does.
std::string AvisoLegal::corpo(const std::string& dia, const std::string& oQue) const {
  return IdentificacaoEmpresa(ctx_.estado) + "\r\r" + dia + ctx_.run.DataRede + " as: " +
         ctx_.run.HoraRede + " ( data e hora do Webservice )\r\r" + oQue + "\r\r" +
         ctx_.estado.text(C::L_AVLCAB) + "\r\r" + texto();
}

void AvisoLegal::fecharAviso() {
  auto& estado = ctx_.estado;
  // The mail's result is not read: the panel closes whether or not the agreement was sent.
  if (estado.checked(C::C_AVLLI))
    passagens_.EMAILJOX("Li e concordo com o aviso: " + estado.shownText(C::E_NETNOME),
                        corpo("Assinalou dia: ", "a opção \"LI E CONCORDO\" do seguinte aviso: "));
  aparencia_.esmaecer();
  estado.setVisible(C::P_AVLEGAL, false);
  aparencia_.realcar();
}

void AvisoLegal::mostrarUltimoAviso() {
  auto& estado = ctx_.estado;
  aparencia_.esmaecer();
  const std::string visualizacao = "Esta é uma visualização solicitada pelo usuário.";
  // Set before the mail and replaced after it, with the same opening sentence in place of a count.
  estado.setText(C::L_AVLQTD, visualizacao + kEnviando);
  const bool concordancia = estado.text(C::E_AVLLI) == "S";
  estado.setVisible(C::C_AVLLI, concordancia);
  estado.setVisible(C::L_AVLLI, concordancia);
  estado.setVisible(C::P_AVLEGAL, true);
  const bool enviado = passagens_.EMAILJOX("Aviso Legal: " + estado.text(C::L_AVLCAB),
                                           corpo("Dia: ", "Solicitou a vizualização do seguinte aviso: "));
  estado.setText(C::L_AVLQTD, visualizacao + (enviado ? kEnviado : kNaoEnviado));
  aparencia_.realcar();
}

}  // namespace jox
