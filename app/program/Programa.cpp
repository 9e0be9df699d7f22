#include "app/program/Programa.h"

#include <string>
#include <utility>
#include <vector>

#include "reports/engine/ImpressoraEmSegundoPlano.h"

namespace jox {

Programa::Programa(Portas portas, const std::filesystem::path& pastaTrabalho,
                   std::optional<AcessoRede> rede)
    : core(portas, pastaTrabalho),
      emailEntrega(core.ctx, core.limpeza, clienteEmailEntrega),
      emailSuporte(core.ctx, core.config, clienteEmailSuporte),
      partida(core, rede ? *rede : redeDoSistema_.acesso()),
      editor(core.ctx, emissao.cadeia),
      localizador(core, editor),
      pesquisaXml(core.ctx, emissao.cadeia),
      pacoteMensal(core.ctx) {
  // The preview of the next queued file and the editor's walk to the recipient are tools of
  // the main panel.
  core.portas.telasEventos = &ferramentasDocumento;
  // An RPS in the watch folder, issued or previewed, goes the NFS-e route.
  core.portas.rotaNFSe = &nfse;
  // A failure the chain reads is pointed to in the TXT by the finger; an import that stops on a
  // record opens the editor on the queued TXT.
  emissao.etapas.VESEMOSTRADEDO = [this] { localizador.VESEMOSTRADEDO(); };
  emissao.etapas.dedoNoDocumento = [this] { return localizador.apontaParaCadeia(); };
  editor.ligarImportador(emissao.importacao.importador().etapas);
  ferramentas.ligarImportador(emissao.importacao.importador().etapas);
  auditor.ligarImportador(emissao.importacao.importador().etapas);
  // The chain hands over to the delivery mail after the printed form; the mail's retry makes
  // the printed form again.
  emissao.etapas.entregaPorEmail = [this] { emailEntrega.T_DANFETimer(); };
  emailEntrega.passoDanfe = [this] { emissao.arquivamento.T_TXTimer(); };
  // Asleep while the mail's thread sends, the mail step still holds the document in the chain.
  emissao.cadeia.registrarEspera(Temporizador::T_DANFE, [this] { return emailEntrega.enviando(); });
  // The document's mark records each message as soon as the server accepted it (on the mail's
  // thread, which sends it), and moves past the mail before the step's clean-ups.
  emailEntrega.marca.mensagens = [this](const std::string& chave) {
    CadeiaEmissao::RegistroDoEmail r = emissao.cadeia.registroDoEmail(chave);
    return EmailEntrega::RegistroMensagens{std::move(r.enviadas), std::move(r.preparar),
                                           std::move(r.registrar)};
  };
  emailEntrega.marca.entregue = [this](const std::string& chave) {
    emissao.cadeia.emailEntregue(chave);
  };
  emailEntrega.marca.adiada = [this](const std::string& chave) {
    emissao.cadeia.emailAdiado(chave);
  };
  // A cancelled document's delivery mail is dropped, told, never sent as authorised.
  emailEntrega.marca.cancelada = [this](const std::string& chave) {
    return emissao.cadeia.emailDeCancelado(chave);
  };
  // Without the operator (automatic mode, the start's owed work) a mail that fails is told and
  // left owed, and the day goes on.
  emailEntrega.semOperador = [this] { return emissao.cadeia.semOperador(); };
  emailEntrega.avisarFalha = [this](const std::string& chave, const std::string& texto) {
    emissao.cadeia.avisarFalha(Controle::OK_DANFE, EmailEntrega::kStatusEmailPendente, texto,
                               CadeiaEmissao::Devida{chave, CadeiaEmissao::Pendencia::Email});
  };
  emailEntrega.informarFalha = [this](const std::string& chave, const std::string& texto) {
    emissao.cadeia.informarFalha(Controle::OK_DANFE, EmailEntrega::kStatusEmailPendente, texto,
                                 CadeiaEmissao::Devida{chave, CadeiaEmissao::Pendencia::Email});
  };
  // A document the operator mails from the mail tools no longer owes the messages of its mail
  // whose recipients that mail reached.
  correio.aoEnviarDocumento(
      [this](const std::string& chave, const std::vector<std::string>& enderecos) {
        emissao.cadeia.emailEnviadoPeloOperador(chave, enderecos);
      });
  // A document the search screen's reprint printed no longer owes the print its mark held.
  reimpressao.aoImprimir = [this](const std::string& chave) {
    emissao.cadeia.impressoPeloOperador(chave);
  };
  // The second duplicity answer of a number starts the recovery by itself.
  emissao.etapas.recuperarDuplicidade = [this] { duplicidade.recuperar(); };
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
  // The start-up's mails to the maker (the legal notice's reading and agreement) go to the
  // support address the support mail starts with.
  partida.passagens.EMAILJOX = [this](const std::string& assunto, const std::string& corpo) {
    return emailSuporte.enviar([&](EmailSuporte& s) {
      s.mensagem().subject = assunto;
      s.mensagem().body = corpo;
    }) == EmailSuporte::kEnviado;
  };
  // Once the main panel opens, the leftovers of a crashed run: stale temporary files and every
  // record of owed work, the events and inutilizações SEFAZ registered among them, which the
  // emission's start walks with its own.
  emissao.trabalho.registrar(eventos.trabalhoDevido());
  partida.passagens.painelAberto = [this] { emissao.aoAbrirPainel(); };
  // SEFAZ's refusal of an NFC-e's time takes the network time again, as local time, and the
  // clock counts from it.
  emissao.etapas.SincronizarHora = [this] { return partida.hora.sincronizar(); };
}

bool Programa::terminarTrabalhos(std::chrono::milliseconds prazo) {
  const auto limite = std::chrono::steady_clock::now() + prazo;
  bool terminados = emailTeste.terminar();
  terminados = emailEntrega.terminar(limite) && terminados;
  ImpressoraEmSegundoPlano* impressora =
      core.portas.formularios ? core.portas.formularios->emSegundoPlano() : nullptr;
  if (impressora && !impressora->terminar(limite)) {
    core.portas.log.linha(
        "A impressão em curso não terminou antes do fechamento do aplicativo: ela fica pendente "
        "e é refeita quando o aplicativo iniciar de novo.");
    terminados = false;
  }
  return terminados;
}

}  // namespace jox
