/*
 * Turns the stages of a mail sending into what the status panel shows. The sending reports to
 * etapa, which picks the lamps by stage, message index and sequence, then lets the window handle
 * its messages. Boxes open at once or, after reterCaixas, pile up for the caller to read.
 */
#include "app/mail/LampadasEmail.h"

#include <string>

namespace jox {

namespace {

constexpr Controle kLampadas[] = {Controle::BE1, Controle::BE2, Controle::BE3,
                                  Controle::BE4, Controle::BE5, Controle::BE6,
                                  Controle::BE7, Controle::BE8, Controle::BE9};

}  // namespace

void LampadasEmail::acender() {
  for (Controle c : kLampadas) {
    ctx_.estado.setColor(c, kVermelho);
    ctx_.estado.setVisible(c, true);
  }
}

void LampadasEmail::apagar() {
  for (Controle c : kLampadas) ctx_.estado.setVisible(c, false);
}

// Lamps count from 1 to 9, the array from 0.
void LampadasEmail::verde(int lampada) { ctx_.estado.setColor(kLampadas[lampada - 1], kVerde); }

void LampadasEmail::caixa(std::string_view texto) {
  if (reter_)
    retidas_.emplace_back(texto);
  else
    ctx_.portas.dialogs.mensagem(texto);
}

void LampadasEmail::marcarFalha() { ctx_.estado.setVisible(Controle::L_XEMAIL, true); }

void LampadasEmail::painelErro(std::string_view linha1, std::string_view linha2,
                               std::string_view motivo) {
  ctx_.estado.setText(Controle::L_ERROEMAIL1, std::string(linha1));
  ctx_.estado.setText(Controle::L_ERROEMAIL2, std::string(linha2));
  ctx_.estado.setText(Controle::L_ERROEMAIL3, std::string(motivo));
}

void LampadasEmail::log(std::string_view linha) {
  ctx_.portas.log.linha(linha);
}

void LampadasEmail::etapa(EtapaEnvioEmail etapa, std::size_t mensagem) {
  using E = EtapaEnvioEmail;
  // The shift for the correction letter: Inicio lights 1, Configurado 2 and Conectado 3, so
  // Autenticado has no lamp left to light.
  const int antes = sequencia_ == Sequencia::CartaCorrecao ? 1 : 0;
  // The customer's message is the first of the sending, the accountant's the second and the
  // backup's the third.
  switch (etapa) {
    case E::Inicio:
      acender();
      if (antes) verde(1);
      break;
    case E::Configurado:
      verde(1 + antes);
      break;
    case E::Conectado:
      verde(2 + antes);
      break;
    case E::Autenticado:
      if (!antes) verde(3);
      break;
    case E::ConexaoFalhou:
      apagar();
      marcarFalha();
      break;
    case E::MensagemIniciada:
      if (mensagem == 0) verde(4);
      break;
    case E::AnexosAdicionados:
      if (mensagem == 0) verde(5);
      break;
    case E::CorpoDefinido:
      // Lamp 7 is not lit here: it waits for the end of the first message.
      if (mensagem == 0) verde(6);
      if (mensagem == 1) verde(8);
      if (mensagem == 2) verde(9);
      break;
    case E::MensagemTerminada:
      // The customer's stage counts as passed also when there was no customer to mail.
      if (mensagem == 0) {
        // Lamp 4 is lit again in case MensagemIniciada never came for this message; 5 and 6 stay
        // as they are.
        verde(4);
        verde(7);
      }
      break;
    case E::Concluido:
      // No lamp changed, so the window needs no repaint.
      return;
  }
  ctx_.portas.waiter.bombear();
}

}  // namespace jox
