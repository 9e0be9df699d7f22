#include "mail/EnvioEmailTela.h"

namespace jox {

ResultadoEnvioEmail EnvioEmailTela::enviar(const ContaEmailUsuario& conta, MensagemEmail mensagem) {
  mensagem.relatoFalha = RelatoFalhaEmail::Caixa(kTelaEnvioFalhou);
  mensagem.marcaFalha = true;
  mensagem.saltarSeFalhou.reset();
  EnvioEmailOperador envio(cliente_, *this);
  const ResultadoEnvioEmail r =
      envio.enviar(conta, RelatoFalhaEmail::Caixa(kTelaConexaoFalhou), {std::move(mensagem)});
  if (!r.falha) ouvinte_.marcar(5);
  ouvinte_.processarMensagens();
  return r;
}

void EnvioEmailTela::caixa(std::string_view texto) {
  ouvinte_.mensagem(texto);
}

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
