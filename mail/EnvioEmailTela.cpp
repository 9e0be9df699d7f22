/*
 * Sends one message for a mail screen and turns the sending's steps into ticks on it. The object
 * hands itself to EnvioEmailOperador as the receiver of notices, so caixa and etapa are called
 * back while enviar is still running.
 */
#include "mail/EnvioEmailTela.h"

#include <utility>

#include "mail/DestinatariosEmail.h"
#include "mail/DocumentosDoEmail.h"

namespace jox {

ResultadoEnvioEmail EnvioEmailTela::enviar(const ContaEmailUsuario& conta, MensagemEmail mensagem) {
  mensagem.relatoFalha = RelatoFalhaEmail::Caixa(kTelaEnvioFalhou);
  mensagem.marcaFalha = true;
  mensagem.saltarSeFalhou.reset();
  // Keys and recipients are read now because the message is moved into the sending below.
  const std::vector<std::string> chaves = ChavesDosXmls(mensagem.anexos);
  const DestinatariosEmail destinos =
      DistribuirDestinatarios(mensagem.destinatarios, mensagem.regra);
  bool aceita = false;
  // The caller's own callback is kept and runs after the flag is set.
  mensagem.depoisDeEnviar = [&aceita, antes = std::move(mensagem.depoisDeEnviar)](bool a) {
    aceita = a;
    if (antes) antes(a);
  };
  EnvioEmailOperador envio(cliente_, *this);
  const ResultadoEnvioEmail r =
      envio.enviar(conta, RelatoFalhaEmail::Caixa(kTelaConexaoFalhou), {std::move(mensagem)});
  // Taken by the server, even when an address that cannot be used failed it: the others got it.
  if (aceita && !chaves.empty()) {
    std::vector<std::string> enderecos = destinos.to;
    enderecos.insert(enderecos.end(), destinos.bcc.begin(), destinos.bcc.end());
    ouvinte_.documentosEntregues(chaves, enderecos);
  }
  // A message accepted with one unusable address has its documents told above, yet leaves box 5
  // unticked.
  if (!r.falha) ouvinte_.marcar(5);
  ouvinte_.processarMensagens();
  return r;
}

void EnvioEmailTela::caixa(std::string_view texto) {
  ouvinte_.mensagem(texto);
}

// Concluido falls to the default: enviar ticks box 5 itself, after documentosEntregues.
void EnvioEmailTela::etapa(EtapaEnvioEmail etapa, std::size_t) {
  switch (etapa) {
    case EtapaEnvioEmail::Configurado:
      ouvinte_.marcar(2);
      break;
    case EtapaEnvioEmail::MensagemIniciada:
      ouvinte_.compondo();
      break;
    case EtapaEnvioEmail::AnexosAdicionados:
      ouvinte_.marcar(3);
      break;
    case EtapaEnvioEmail::CorpoDefinido:
      ouvinte_.marcar(4);
      break;
    default:
      break;
  }
  ouvinte_.processarMensagens();
}

}  // namespace jox
