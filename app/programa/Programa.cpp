#include "app/programa/Programa.h"

#include <string>

namespace jox {

Programa::Programa(Portas portas, const std::filesystem::path& pastaTrabalho,
                   std::optional<AcessoRede> rede)
    : core(portas, pastaTrabalho),
      emailEntrega(core.ctx, core.limpeza, clienteEmailEntrega),
      emailSuporte(core.ctx, core.config, clienteEmailSuporte),
      partida(core, rede ? *rede : redeDoSistema_.acesso()) {
  // The chain hands over to the delivery mail after the printed form; the mail's retry makes
  // the printed form again.
  emissao.etapas.T_DANFETimer = [this] { emailEntrega.T_DANFETimer(); };
  emailEntrega.passoDanfe = [this] { emissao.arquivamento.T_TXTimer(); };
  // SEFAZ's message to the issuer reaches the maker's support with the message alone: no file
  // of the company's documents travels with it.
  emissao.etapas.EmailSuporteMensagemSefaz = [this](int cMsg, const std::string& xMsg) {
    return emailSuporte.enviar([&](EmailSuporte& s) {
             s.definirDestinatarios(core.estado.text(Controle::E_EMAILSDESUPORTE));
             s.mensagem().subject = Transmissao::kAssuntoMensagemSefaz;
             s.mensagem().body = Transmissao::CorpoMensagemSefaz(core.estado, cMsg, xMsg);
             s.mensagem().attachments.clear();
           }) == EmailSuporte::kEnviado;
  };
}

}  // namespace jox
