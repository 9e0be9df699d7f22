#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "app/core/AppContext.h"
#include "app/stored/FormularioDocumentoJanela.h"
#include "events/CartaCorrecaoCancelamento.h"
#include "events/InutilizacaoNumero.h"
#include "owed/TrabalhoDevido.h"
#include "platform/IMailSender.h"

namespace jox {

class Emissao;

// The event panel P_OUTROS over the window's state: its openers with their guards, the
// justification's counter, the prepare button, and the confirmations, which run the correction
// letter, the cancellation (with their mails), the inutilização, the contingency issue of the
// queued TXT and the EPEC conciliation. Failures of the component end a confirmation with its
// exception, which the screen shows.
class TelaEventos : private IOuvinteEventoDocumento, private IOuvinteInutilizacao {
 public:
  // `cliente` sends the event mails.
  TelaEventos(AppContext& ctx, Emissao& emissao, IMailSender& cliente);
  TelaEventos(const TelaEventos&) = delete;
  TelaEventos& operator=(const TelaEventos&) = delete;

  // The openers of the main panel: correction letter (also the panel's own I_CCCORR),
  // cancellation (two pictures), inutilização (also I_CCINU) and conciliation.
  void Image35Click() { abrirCartaCorrecao(); }
  void Image26Click() { abrirCancelamento(); }
  void Image28Click() { abrirCancelamento(); }
  void Image29Click();
  void Image24Click() { abrirConciliacao(); }
  // " Fechar esta tela: ".
  void Image27Click();
  // ">>>": arms the confirmation (in the inutilização only with a number above 0).
  void B_PREPCANClick();
  // The confirmation of G_CC, by the sentence its caption holds.
  void B_CCClick();
  // "Sim, tenho certeza que desejo enviar a conciliação !".
  void B_CONCClick();

  // The events' part of the start's walk over owed work (kTrabalhoDevido): every event and
  // inutilização the program sent whose steps were cut short, each finished from its mark in its
  // turn and told in the log (no box waits for the operator); an event of a document whose own
  // road is still owed waits for it.
  TrabalhoDevido::Tipo trabalhoDevido();
  static constexpr char kTrabalhoDevido[] = "EVENTO";
  // The mark of that Id finished as a start finishes it.
  void concluirPendente(const std::string& id);
  // Starts whose finishing a crash cut, after which a mark is no longer taken up by itself.
  static constexpr int kMaxRetomadas = 3;
  // The marks of the events and inutilizações sent, in the program's own folder; a mark that
  // cannot be believed is set aside and told.
  MarcasEventos marcas();

 private:
  // The panel on the correction letter: for a located NF-e only.
  void abrirCartaCorrecao();
  // The panel on the cancellation: for a located document, never an RPS.
  void abrirCancelamento();
  // The panel on the conciliation, its confirmation disarmed: for a located document, never an
  // RPS.
  void abrirConciliacao();

  void M_MOTIVOChange();
  // The guards of the openers that act on the located document; true when one refused.
  bool recusado(std::string_view mensagemRps);

  // What an event of the panel aims at: the located document (its key, model, series and
  // number), or the number an inutilização voids (no key).
  struct Alvo {
    int modelo = 55;
    int serie = 0;
    int numero = 0;
    std::string chave;
  };
  // None while no document is located.
  std::optional<Alvo> alvoLocalizado();
  Alvo alvoInutilizacao() const;
  // The one guard every opener of an event on the located document and every confirmation
  // passes: an event aimed at the document the chain holds (by key, or by model, series and
  // number) waits for the end of its emission, told so; true when it refused.
  bool aguardaEmissao(const Alvo& alvo);
  // A number queued in the watch folder is voided only once the operator, asked naming each
  // file that carries it, says so; false when he did not.
  bool inutilizarDaPasta(const Alvo& alvo);
  // The event's preview waits for a copy the printer's thread is drawing (the chain's) in a box
  // whose loop keeps the window answering, never on the window's thread; the operator who gives
  // up leaves the print owed (an exception the operation tells with what it still owes).
  void aguardarImpressora();

  void mensagem(std::string_view texto) override;
  void relatorio(const std::vector<std::string>& linhas) override;
  void vincularImpressaoEvento(int modelo, const std::filesystem::path& pastaPdf) override;
  void vincularDanfeCancelado(int modelo, const std::filesystem::path& pastaPdf) override;
  void enviarEmails(const EventoAceito& evento) override;
  void log(std::string_view linha) override;
  void falha(std::string_view texto) override;
  void vincularImpressaoInutilizacao(bool previa, const std::filesystem::path& pastaPdf) override;
  // A manifestation's mark finished at a start: its proof, its slot in the month's list it
  // names, its preview and PDF (the screen's own prints).
  void concluirManifestacao(const MarcaEvento& marca, const MarcasEventos& marcas);
  // What an operation of the panel reads of the window, but the justification.
  ContextoEventoDocumento contextoEvento() const;
  ContextoInutilizacao contextoInutilizacao() const;

  AppContext& ctx_;
  Emissao& emissao_;
  IMailSender& cliente_;
  CartaCorrecaoCancelamento evento_;
  InutilizacaoNumero inutilizacao_;
  FormularioDocumentoJanela formulario_;
  // A start finishes marks: its messages go to the log, never to a box.
  bool retomando_ = false;
};

}  // namespace jox
