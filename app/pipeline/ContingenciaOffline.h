#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/core/AppContext.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/FilaOffline.h"
#include "app/pipeline/SituacaoSefaz.h"
#include "owed/TrabalhoDevido.h"

namespace jox {

// The NFC-e of the offline emission type when SEFAZ does not answer: the customer is not kept
// waiting. The chain files the signed document as a contingency document and prints its receipt
// at once, and the document waits in a queue of the program's own; while SEFAZ is out of reach
// a sale is not even sent. Each start, and between documents while SEFAZ answers, the queue is
// sent, oldest first, the very document that was printed (never signed nor numbered again), and
// the authorisation filed with its protocol as the road files it, the processed document
// replacing the contingency copy. Nothing goes twice without an answer of SEFAZ between: a
// document whose send got none is asked about before it goes again. The main panel's L_OFFLINE
// tells since when SEFAZ is out of reach, how many wait, and names those SEFAZ refused and those
// a failure of the program's own kept from going (never told as her refusal).
class ContingenciaOffline {
 public:
  ContingenciaOffline(AppContext& ctx, CadeiaEmissao& cadeia, SituacaoSefaz& sefaz)
      : ctx_(ctx), cadeia_(cadeia), sefaz_(sefaz) {}

  // Before the chain's send: while SEFAZ is out of reach an NFC-e of the offline type goes on to
  // the filing and the printed form without a send (true); any other document is sent (false).
  bool semEnvio();
  // The chain's send of the current document ended without SEFAZ's answer to it (no connection,
  // a time-out, a dropped connection, an HTTP error, SEFAZ's service stopped): for an NFC-e of
  // the offline type the chain goes on to the filing and the printed form, and true is given;
  // for any other document false, and the failure is told as the road tells it.
  bool semResposta(const std::string& causa);
  // The contingency document of the chain into the queue (the sale's, or a resumed chain's),
  // once the printed form's step acts and before it waits for the operator (a preview, a box);
  // nothing is told here.
  void enfileirar();
  // Once the printed form's step has acted (printed or not): the contingency document of the
  // chain goes into the queue, if it is not there yet. When it cannot, the chain stops before
  // the mail, told (in a box only with the operator there), and the start queues it from the
  // document's pending mark.
  void aposImpressao();
  // At start, before the start's walk: the offline documents a crash left filed but not queued
  // are queued.
  void aoIniciar();
  // The queue's part of the start's walk over owed work (kTrabalhoDevido): each entry, sent in its
  // turn, those SEFAZ refused included; once SEFAZ gives no answer the others wait.
  std::vector<TrabalhoDevido::Item> devidos();
  TrabalhoDevido::Desfecho concluirDevido(const std::string& chave);
  bool devido(const std::string& chave) const { return fila().ler(chave).has_value(); }
  static constexpr char kTrabalhoDevido[] = "OFFLINE";
  // A tick between documents (no document in the chain, the start panel shown) while SEFAZ
  // answers: the oldest queued document is sent. Those SEFAZ refused, and those a failure of the
  // program's own stopped, wait for the next start (sending them again would only repeat it).
  void entreVendas();
  // The chain's end: a document it printed and queued ends as issued in contingency, not complete.
  void aoConcluir();
  // SEFAZ's state changed: the panel follows, and once SEFAZ answers the queue goes at once.
  void aoMudarSefaz();
  // The ticks a try between sales that got no verdict waits before the next.
  static constexpr int kTicksEntreTentativas = 60;

  // L_OFFLINE: since when SEFAZ is out of reach, how many wait (hidden when neither), those SEFAZ
  // refused, those the program's own failure stopped, and the last issue told.
  void mostrar();
  static constexpr char kStatusEmitida[] = " Status da NFE: Emitida em contingência !!! ";
  FilaOffline fila() const;
  static constexpr char kPastaFila[] = "OffLine";

  // An NFC-e (model 65 at characters 21-22) of the offline type (digit 35 is 9) by its key.
  static bool ChaveOffline(const std::string& chave);
  // SEFAZ gave no verdict on the document: the batch got no answer (or was received and its
  // result did not come), or SEFAZ's service was stopped.
  static bool SemVeredito(int cStatLote, int cStatResultado);

 private:
  enum class Resultado { Arquivada, Rejeitada, SemResposta, Enviar };
  struct Pendente {
    std::string chave;
    NFCeOffline nfce;
    std::string documento;
  };

  // The queue sent oldest first, until SEFAZ gives no answer; `umaSo`: only the oldest.
  void transmitir(bool rejeitadasTambem, bool umaSo);
  // Those entries, in that order; the last result.
  Resultado transmitirLista(std::vector<NFCeOffline> lista);
  Resultado transmitirUma(NFCeOffline& nfce);
  // The current document filed and printed as an offline one, when it is an NFC-e of the
  // offline type; `enviada`: its send was tried, `talvezRecebido`: SEFAZ may have got it.
  bool contingencia(const std::string& causa, bool enviada, bool talvezRecebido);
  // The queue filed SEFAZ's answer to the document: when it is the sale the status panel still
  // shows as waiting, the panel follows (authorised: the step done and the chain complete).
  void transmitidaNoPainel(const std::string& chave, int cStat);
  // The protocol query of the loaded document, proved by its digest; `aposDuplicidade`: SEFAZ
  // already said it holds the key, so "not found" is no reason to send.
  Resultado consultar(NFCeOffline& nfce, bool aposDuplicidade);
  Resultado enviar(NFCeOffline& nfce);
  // The protocol beside the contingency copy and the processed document over it (an authorised
  // one already there is kept); then the document leaves the queue.
  Resultado arquivar(const NFCeOffline& nfce, const std::string& protocolo,
                     const std::string& processado, int cStat, const std::string& xMotivo,
                     const std::string& nProt);
  Resultado rejeitar(NFCeOffline& nfce, int cStat, const std::string& motivo);
  // A failure of the program's own before anything went (a document it cannot take back): told
  // as such, never as SEFAZ's refusal; the document stays queued for the next start.
  Resultado falhar(NFCeOffline& nfce, const std::string& causa);
  // The offline document a mark names, filed and printed but not queued, into the queue.
  void enfileirarDaMarca(const MarcaPendente& marca, const FilaOffline& fila);
  // A chain resumed from its mark: its offline document into the queue, when not there yet.
  void enfileirarRetomada();
  // Whether the failed send may have reached SEFAZ.
  bool talvezRecebido() const;
  // Writes the state; false (told in the log) when it cannot: the exchange it guards waits.
  bool gravar(const NFCeOffline& nfce);
  void contar(const std::string& linha);
  static std::string Nome(const NFCeOffline& nfce);

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  SituacaoSefaz& sefaz_;
  // How many queued documents neither SEFAZ refused nor a failure stopped, as the panel last
  // counted them.
  std::size_t aEnviar_ = 0;
  // Ticks between sales still to wait before the next try.
  int pausa_ = 0;
  // The document of the chain issued offline, until the printed form's step queues it.
  std::optional<Pendente> pendente_;
  // Why it could not be queued, until the step tells it.
  std::optional<std::string> falhaFila_;
  // The last issue told on the panel, by key.
  std::string avisoChave_;
  std::string aviso_;
  bool transmitindo_ = false;
  // SEFAZ gave no answer to an entry of the start's walk: the others wait for a later try.
  bool semRespostaNaPartida_ = false;
};

}  // namespace jox
