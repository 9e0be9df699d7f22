#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/AppContext.h"
#include "app/core/Despacho.h"
#include "app/core/DocumentSession.h"
#include "app/core/LimpezaPastas.h"
#include "app/pipeline/ArquivoAvisos.h"
#include "app/pipeline/CapturaTela.h"
#include "app/pipeline/EtapasEmissao.h"
#include "app/pipeline/IndiceArquivadas.h"
#include "app/pipeline/MarcasPendentes.h"
#include "app/pipeline/NomesAusentes.h"
#include "app/pipeline/ProntidaoEntrada.h"
#include "model/TextFile.h"
#include "owed/TrabalhoDevido.h"
#include "platform/FileBytes.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"
#include "platform/IFolderWatch.h"
#include "txt/TxtSession.h"

namespace jox {

class AppCore;
class TNFe;

// The document chain: the emission of the first file of the watch folder by its routes (the
// NFS-e request, the ERP's TXT, a finished NF-e XML signed again, the contingency panel), the
// automatic mode with its poller, the steps after signing and of validation, and the end step;
// the status panel's helpers. One document at a time: the start panel is hidden while one is
// in the chain, and the poller is off.
class CadeiaEmissao {
 public:
  // The chain's step timers in their order.
  static constexpr Temporizador kPassos[] = {
      Temporizador::T_ASS, Temporizador::T_XML,   Temporizador::T_VALIDOU, Temporizador::T_TXRX,
      Temporizador::T_TX,  Temporizador::T_DANFE, Temporizador::T_EMAIL};
  // Whether a step of the chain waits for its turn, or for a thread that works for it (a
  // document is on its way).
  bool emAndamento() const;
  // A step whose timer sleeps while a thread of its own works for it (the printer's, the mail's),
  // until that thread wakes it: it tells here whether it waits. Empty: it never does.
  void registrarEspera(Temporizador passo, std::function<bool()> aguardando);
  // The step's timer is on, or the step sleeps while its thread works.
  bool passoEmAndamento(Temporizador passo) const;
  // Whether a document is in the chain: a step waits for its turn or one is working now (it
  // may let the window handle its events meanwhile).
  bool ocupada() const { return emAndamento() || passosEmCurso_ > 0; }
  // Whether the chain holds a document: one on its way (ocupada), the start finishing the work
  // owed from before, or one stopped at a panel of the chain's own that waits for its buttons
  // (the mail's failure, the contingency's justification).
  bool comDocumento() const;
  // While the chain holds a document, the text that names it for the operator whose act must
  // wait for its end; empty while it holds none. Read with the chain's set in place.
  std::string emEmissao() const;
  // The chain's document stopped at SEFAZ's answer 204 (duplicity): the operator's duplicate
  // recovery is its own, on its own input, until another document is taken or it ends.
  void pararNaDuplicidade() { paradaNaDuplicidade_ = true; }
  bool paradaNaDuplicidade() const { return paradaNaDuplicidade_; }
  // Held while a step of the chain, or the emission's start, works.
  class PassoEmCurso {
   public:
    explicit PassoEmCurso(CadeiaEmissao& cadeia) : cadeia_(cadeia) { ++cadeia_.passosEmCurso_; }
    ~PassoEmCurso() { --cadeia_.passosEmCurso_; }
    PassoEmCurso(const PassoEmCurso&) = delete;
    PassoEmCurso& operator=(const PassoEmCurso&) = delete;

   private:
    CadeiaEmissao& cadeia_;
  };

  CadeiaEmissao(AppCore& core, CapturaTela& captura, EtapasEmissao& etapas);
  ~CadeiaEmissao();
  CadeiaEmissao(const CadeiaEmissao&) = delete;
  CadeiaEmissao& operator=(const CadeiaEmissao&) = delete;

  // The automatic-mode switch (B_AUT) and one tick of its poller (T_1A1).
  void B_AUTClick();
  void T_1A1Timer();
  // What the file system told of the watch folder: with the poller waiting, a file completed
  // there is looked for at once instead of at the poller's next look.
  void notificarPasta(std::span<const FolderEvent> eventos);
  // The watch folder is another one: what its notifications told of the old one goes.
  void esquecerPasta() { prontidao_.esquecer(); }
  bool automatico() const;
  // Automatic mode shows itself on only while it can go on by itself: the poller runs, or a
  // document is in the chain whose end restarts it. A chain that stopped for the operator turns
  // it off, so the caption never says it runs while nothing polls.
  void conferirAutomatico();

  // What a notice of owed work says a document's mark still owes: its print, its delivery mail,
  // its filing, SEFAZ's answer about its send, the rest of its road, or what a finishing no start
  // takes up any more leaves of its print and mail (the notice then tells what is left, as it
  // stands); `Fim`: what the end of its road left of its print and mail, which the status line
  // tells as it stands.
  enum class Pendencia { Impressao, Email, Arquivamento, Resposta, Documento, Conclusao, Fim };
  // The document (its access key) and what of it the notice tells of.
  struct Devida {
    std::string chave;
    Pendencia pendencia;
  };
  // A notice about the watch folder or the program's own files: one log line (dated by the
  // network clock), one line of the notices' file in the working folder (kArquivoAvisos, which
  // keeps them all) and a line on the main panel (L_ENTRADA shows the newest few and names that
  // file). Never a box: the poller and the start tell them with nobody there to close one.
  // A notice of owed work (`devida`) leaves the panel once the chain sees the key's mark owe it
  // no more, whoever did the work (the start's walk, a reprint, the mail tools); it replaces an
  // earlier one of the same work. `registro`: the log's line instead, when it says more than the
  // notice (where a failure happened).
  void avisar(const std::string& texto, const std::optional<Devida>& devida = std::nullopt,
              const std::string& registro = {});
  static constexpr const char* kArquivoAvisos = ArquivoAvisos::kNome;
  // Once per run and working folder, before the first notice is kept: a notices' file of the
  // earlier form is kept beside under another name, told, and a new one begun. False when the
  // notices cannot be kept in that file (one of the earlier form that could not be moved).
  bool conferirArquivoAvisos();
  // What keeps a file from being emitted, as the operator mends it: the file itself (its layout,
  // its data, its schema), the company's certificate, or the NFC-e's security code (CSC).
  enum class Causa { Arquivo, Certificado, CodigoSeguranca };
  // The cause of a failure to sign the current document: the security code when an NFC-e has
  // none, the certificate when none could be read, else the document itself.
  Causa causaDaAssinatura() const;
  // A file of the watch folder that could not be loaded, imported, signed or validated: told with
  // its first cause and what mends it, in one message (a box when the operator started it and
  // `mostrada` is false, the panel without a box when automatic mode took it) and one log line;
  // it stays where it is and is passed over until it changes or the operator mends a setting,
  // and automatic mode goes on with the next file.
  void entradaFalhou(const std::filesystem::path& arquivo, const std::string& causa, bool mostrada,
                     Causa tipo = Causa::Arquivo);
  // A file of the watch folder left where it is and passed over until it changes (its filing
  // waits for the next start): a mended setting does not bring it back.
  void deixarNaPasta(const std::filesystem::path& arquivo);
  // The operator mended what may have failed the files passed over (a setting changed on the
  // settings page, a new certificate, automatic mode switched on): each is tried again once.
  void emendar(const std::string& motivo);
  // Whether the document in the chain goes without the operator: automatic mode is on and the
  // poller or a re-issue, not the operator's start, took it. Its failures are told on the panel,
  // never in a box, and the next file goes on.
  bool semOperador() const { return naPartida_ || (automatico() && !peloOperador_); }
  // The start is finishing the work owed from before (iniciarPartida, terminarPartida).
  bool naPartida() const { return naPartida_; }
  // A step that failed with nobody there to close a box: its lamp red, the status line, and the
  // text as a notice (panel and log). With `devida`, the notice and the status line tell owed
  // work: once it is done the notice goes, and the status line, if it still says so, waits.
  void avisarFalha(Controle lampada, std::string_view legenda, const std::string& texto,
                   const std::optional<Devida>& devida = std::nullopt);
  // The input changed after it was read: nothing of it was signed; it is taken again once whole.
  void entradaMudou(const std::filesystem::path& arquivo);
  // Right before signing: a document whose model, series and number (of the same environment)
  // SEFAZ already has is not sent again. A pending mark of it is finished from, once: the chain
  // goes on from its step when the import has ended (retomarDaEntrada). Else, one the archive
  // of this month or the month before holds authorised is refused: the operator is told which
  // filed document it is, and the input goes as the input of a filed document goes (archived,
  // then out of the watch folder). The status line says which. True when either was so.
  bool jaAutorizada(const TNFe& nfe);
  // After the import that met a pending mark of its number: the chain goes on from the mark.
  // False when there was none, or it could not be resumed (told in the log).
  bool retomarDaEntrada();
  static constexpr char kStatusJaAutorizada[] =
      " Status da NFE: Já autorizada, não enviada de novo !!! ";
  static constexpr char kStatusConcluindo[] =
      " Status da NFE: Já enviada, concluindo o processo interrompido ... ";
  // A send whose answer was not kept: SEFAZ is asked whether she has the document, and until
  // she answers, the document waits (never sent again meanwhile).
  static constexpr char kStatusConsultandoSefaz[] =
      " Status da NFE: Consultando a SEFAZ sobre o envio interrompido ... ";
  static constexpr char kStatusAguardandoSefaz[] =
      " Status da NFE: Aguardando a resposta da SEFAZ sobre o envio interrompido ... ";
  // The input of a filed document out of the watch folder; the operator told, and automatic mode
  // off, when it cannot go (automatic mode would send it again).
  void retirarEntrada(const std::filesystem::path& entrada);
  // In automatic mode, the poller looks again at its next pass (a file that failed for a cause of
  // the system's is taken again then, as any other); nothing otherwise.
  void procurarDeNovo();
  // Automatic mode off: caption " Iniciar a emissão ", poller stopped and its gauge at 0; when it
  // was on, told as a notice with its cause (by default the status line the emission stopped at),
  // which leaves the panel once automatic mode is on again.
  void desligarAutomatico(const std::string& causa = {});

  // The operator's start (I_EMITE): the first file not passed over, or with nothing else to
  // take, the first one passed over (the operator may have mended its cause meanwhile). The
  // chain's own handler: it works on the chain's document.
  Tratador I_EMITEClick;
  // The emission of the first file, as the poller and the re-issues (time resync, end of the
  // pre-run) start it, or the operator's start (`peloOperador`). False when the watch folder held
  // no document: the status line says so.
  bool emitir(bool peloOperador = false);

  void T_ASSTimer();
  void T_XMLTimer();
  void T_EMAILTimer();

  // Gives PRETXT, G_SAIR, P_LOGOCONS and B_AUT the visibility P_PROCNFE has now.
  void HABDESBOTOES();
  // Whether a handler of the operator's runs while a document is in the chain. What the chain
  // reads back from the window between its steps (the start panel hidden, its step lamps, the
  // duplicate's mark) is then the chain's, and the operator's screens leave it as it is.
  bool doOperadorDuranteCadeia() const;
  // P_PROCNFE shown and the buttons with it; nothing when doOperadorDuranteCadeia (the chain's
  // end shows it).
  void mostrarProcNFe();
  // The status display ready for the next document (JanelaImportacao::ReiniciarLampadas); nothing
  // when doOperadorDuranteCadeia.
  void reiniciarLampadas();
  // The automatic mode's switch B_AUT shown, as the operator's previews end; nothing when
  // doOperadorDuranteCadeia.
  void mostrarBotaoAutomatico();
  void M_ERROSDblClick();

  // M_ERROS as lines, and set from lines.
  std::vector<std::string> linhasErros() const;
  void definirErros(const std::vector<std::string>& linhas);

  // The rejection locator over M_ERROS.
  void localizar();
  // Whether the locator's finger already points the operator at a failure of the chain's
  // document: a finger an earlier document left up, or the operator's look since, is not it.
  bool dedoNoDocumento() const;

  // A step that failed, told: its lamp red, the status line, the text in the log (dated by the
  // network clock, on one line) and in a box. With `devida`, the status line tells owed work, as
  // avisarFalha's does.
  void informarFalha(Controle lampada, std::string_view legenda, const std::string& texto,
                     const std::optional<Devida>& devida = std::nullopt);

  // The current document's access key: infNFe's Id lower-cased without "nfe".
  std::string chaveDocumento() const;

  // The document in the chain as its own set holds it, for what the operator's screens aim at
  // it (an event on it waits for the end of its emission); none while no document is in the
  // chain.
  struct DocumentoEmEmissao {
    int modelo = 55;
    int serie = 0;
    int numero = 0;
    std::string chave;
  };
  std::optional<DocumentoEmEmissao> documentoEmEmissao();
  // The files of the watch folder that carry that model, series and number (a TXT's B record,
  // an NF-e XML's ide): documents queued to be issued.
  std::vector<std::filesystem::path> naPasta(int modelo, int serie, int numero);
  // Whether the document of the key was cancelled, as the program's records of its events tell
  // (events/CancelamentoRegistrado.h): the one read whatever prints or mails a document makes
  // first, so a cancelled one is never presented as authorised.
  bool cancelado(const std::string& chave);
  // The delivery mail of a cancelled document: not sent, its mark owing it no more, told on the
  // panel and in the log, and the end's status line says so. False when it was not cancelled.
  bool emailDeCancelado(const std::string& chave);
  static constexpr char kStatusCancelada[] =
      " Status da NFE: Processo encerrado; documento cancelado, email não enviado !!! ";

  // The input file of the document in the chain (the watch folder once it has left), which the
  // import, the marks and the filing act on; the window shows it. Each owner has its own: an
  // operator's preview import names the operator's file, never the one the chain files.
  const std::filesystem::path& entrada() const { return *entrada_; }
  void definirEntrada(const std::filesystem::path& entrada);

  // What the chain read of its input at its import, and signed, sends and files: the input's
  // path then, its bytes as read and its stamp, and the document's number. The filing archives
  // these bytes, and the input leaves the watch folder only while it still holds them; a file
  // changed meanwhile stays there for its own emission, told. None before the chain's import has
  // signed, for a finished NF-e XML (the component writes the signed and the processed document
  // over it), and for a road whose input was not kept (a duplicate recovered from its XML, a mark
  // of an earlier version): their filing takes the input as it stands.
  struct EntradaLida {
    std::filesystem::path caminho;
    std::string bytes;
    std::optional<FileStamp> carimbo;
    int numero = 0;
  };
  void reterEntrada(EntradaLida lida);
  // What was kept of the chain's input, while it names the input the chain works on now: a road
  // taken up on another input (a duplicate recovered from another file) has none.
  const std::optional<EntradaLida>& entradaLida() const;
  // Writes the kept bytes' copy for the key beside its signed document in the work folder
  // (MarcasPendentes::CopiaDaEntrada), unless it holds them already, made durable as `sync` asks:
  // written before the send, so a start files them whatever the watch folder holds by then. The
  // file, or none when nothing is kept. EFile when it cannot be written.
  std::optional<std::filesystem::path> gravarEntradaLida(const std::filesystem::path& pastaTrabalho,
                                                         const std::string& chave, WriteSync sync);
  // A filed input no longer as the import read it: told once, naming the file and the document,
  // and left in the watch folder for its own emission.
  void entradaDiferenteDaEmitida(const std::filesystem::path& arquivo, int numero);
  // The input the filing took out of the watch folder (as it was when it was read): the
  // operator's tools never write it back.
  void entradaArquivada(const EntradaLida& lida);
  // Why an operator's tool may not write that file of the watch folder (loaded as `carregado`):
  // it is the input of the document in the chain, or one the chain filed. None when it may.
  std::optional<RecusaDeGravacao> recusaDeGravacao(const std::filesystem::path& arquivo,
                                                   const std::optional<FileStamp>& carregado) const;

  // Tests only: called once the input of the document in the chain has been checked and before
  // it is read for its archive, where another program writing into the watch folder could put
  // something else under its name.
  std::function<void(const std::filesystem::path& entrada)> aposConferirEntrada;

  // The pending marks of documents filed whose chain has not ended, in the program's own
  // folder (never the watch folder); a mark whose paths lead elsewhere is set aside and told.
  // Every mark read, written, moved on or removed through it is the one place the notices of
  // owed work follow.
  MarcasPendentes marcas();
  // The threads the chain's files are synced on, kept for the program's life: the send's
  // barrier, the filing's pass, and what follows them without the window waiting.
  FileSyncer& sincronizador() { return sincronizador_; }
  // Waits for what the end of the last document left to those threads (its mark's removal once
  // its records are on the disk, then its PDF); a failure goes to the log.
  void esperarGravacoes();
  // Where the paths of the program's own state files may lead.
  LugaresDoPrograma lugares() const;
  // Tells a state file set aside (for the marks and the offline queue).
  void avisarAfastado(const std::filesystem::path& afastado, const std::string& motivo);
  // The step that just ran handed over to `proximo`: the current document's mark says so, on
  // the disk before the call returns.
  void marcarPasso(Temporizador proximo);
  // How the key's mark records its delivery mail, read at the mail step's act on the window's
  // thread: the messages its mark says the server accepted (`enviadas`), and what records each
  // next one on the mail's thread, with marks of its own over the same folder (nothing of the
  // window's is touched there). `preparar`: that message is about to go, and the mark's record
  // that it went is made ready (with no other message left to send, `ultima`, the record is the
  // mark past the mail step); `registrar`: once the server answered, the record is made with one
  // rename when the server accepted the message, and dropped otherwise. Each gives the cause when
  // the record failed (the message is then sent again at the next start, never skipped), empty
  // when it held. A key without a mark at the mail step records nothing.
  struct RegistroDoEmail {
    std::vector<std::size_t> enviadas;
    std::function<std::string(std::size_t mensagem, bool ultima)> preparar;
    std::function<std::string(bool aceita)> registrar;
  };
  RegistroDoEmail registroDoEmail(const std::string& chave);
  // The key's delivery mail reached everyone: its mark moves past the mail step, on the disk
  // before the call returns.
  void emailEntregue(const std::string& chave);
  // The emission's part of the start's walk over owed work (kTrabalhoDevido): each document whose
  // mark owes work, finished from the step its mark names: a send's mark is asked of SEFAZ, a
  // filing done, a print and the mail's messages that did not go made (as the settings say).
  // Owed work finished at a start never waits on a box (nobody may be there yet): what fails
  // again is told on the panel and in the log and stays owed for the next start. A mark whose
  // document is not filed goes with a log line.
  std::vector<TrabalhoDevido::Item> devidos();
  // The key's mark taken up; Segue while its road goes on on the chain's timers.
  TrabalhoDevido::Desfecho concluirDevido(const std::string& chave);
  // Whether the key still has a mark.
  bool devido(const std::string& chave);
  static constexpr char kTrabalhoDevido[] = "NFE";
  // The start's walk begins, and ends: until it ends the chain goes without the operator, and
  // then automatic mode takes the watch folder again.
  void iniciarPartida();
  void terminarPartida();
  // The key's delivery mail did not reach everyone, or the operator chose to send it later: its
  // mark keeps it owed, and the end leaves the mark for the next start.
  void emailAdiado(const std::string& chave);
  // The operator mailed that document from the mail tools to `enderecos`: each message its mark
  // owed whose every recipient that mail reached (compared without case and blanks) is no longer
  // owed, and the next start sends only the others. A document without a mark, or whose mark
  // owes no mail, is left alone; a mark that cannot be rewritten stays owed, told in the log.
  void emailEnviadoPeloOperador(const std::string& chave,
                                const std::vector<std::string>& enderecos);
  // The operator printed that document again from the main panel's tool: a print its mark owed
  // is no longer owed (a mark with nothing else owed goes); a mark that cannot be rewritten stays
  // owed, told in the log.
  void impressoPeloOperador(const std::string& chave);
  // The operator's reprint preview of that document was closed without printing: a print its
  // mark owes stays owed, and the panel says so until whoever prints it.
  void naoImpressoPeloOperador(const std::string& chave);
  // Whether the printed form's step only makes the PDF (the mail of a document printed already
  // goes on from it); asked once.
  bool tomarSomentePdf();
  // Starts whose finishing a crash cut, after which a mark is no longer taken up by itself.
  static constexpr int kMaxRetomadas = 3;
  static constexpr char kPastaPendentes[] = "Pendentes";
  // The status of a document whose chain went through to its end.
  static constexpr char kStatusCompleto[] = " Status da NFE: Processo Completo !!! ";
  // The status line with no document on its way.
  static constexpr char kStatusAguardando[] = " Status da NFE: Aguardando ... ";

 private:
  void emitirXml(const std::filesystem::path& arquivo);
  // The notices of owed work about that key, and the status line that tells some, as its mark
  // now stands: each whose work is done goes, a finishing's tells what is left.
  void seguirAvisos(const std::string& chave);
  // The text a notice of that owed work has now, as the key's mark stands; empty once the work
  // is done. `texto`: the notice's text as it was.
  std::string textoDevido(const Devida& devida, const std::optional<MarcaPendente>& marca,
                          const std::string& texto) const;
  // L_ENTRADA as the notices are.
  void mostrarAvisos();
  // What a tool of the operator did, recorded in the key's mark: the mark written again, or gone
  // when `nadaDevido`; why it could not be, or nothing.
  std::string registrarPeloOperador(const MarcasPendentes& m, const MarcaPendente& marca,
                                    bool nadaDevido);
  // The chain of the mark's document goes on from the mark's step, once; false when it does not
  // (told in the log, the mark gone or kept as the reason says).
  bool retomar(MarcaPendente marca);
  // The input of a filed document archived beside the month's documents (unless that very file
  // is there already) and out of the watch folder: opened once, never through a link, and taken
  // out only while its name still holds it. What was done, for the operator.
  std::string arquivarEntrada(const std::filesystem::path& entrada, const std::string& chave);
  // The input a mark names, still in the watch folder and the same as its archived copy, out of
  // the folder once the filing is synced again; one that is no longer told.
  void retirarEntradaArquivada(const MarcaPendente& marca);
  // The input a mark before the filing kept (its copy in the work folder) as the chain's, when it
  // is there: the filing archives it.
  void lerEntradaLida(const MarcaPendente& marca);
  void abrirContingencia();
  // Caption " Iniciar a emissão ", poller stopped and its gauge at 0.
  void pararPoller();
  void falhaValidacao(const std::string& texto, bool alertas);
  // The notice of a file not emitted: its first cause and what mends it.
  static std::string TextoNaoEmitido(const std::string& nome, const std::string& causa, Causa tipo);
  // Automatic mode goes on with the next file at the poller's next tick; the status line waits.
  void seguirAutomatico();
  // The status line says so when the key's send still waits for SEFAZ's answer.
  void conferirEsperaSefaz(const std::string& chave);
  // Whether the file failed before and has not changed since (nor was a setting mended since,
  // for a failure a setting may mend); one that changed is forgotten.
  bool falhou(const std::filesystem::path& arquivo);
  // The settle time of the watch folder, from its setting.
  void lerEspera();
  std::chrono::steady_clock::time_point agora() const;
  // The first document of the watch folder; each of the program's own files passed over is told
  // to the log once, not at every look of the poller. A file that failed is passed over while
  // unchanged; `peloOperador`, with nothing else to take, it is tried again (the operator may
  // have mended its cause in the settings).
  std::optional<std::filesystem::path> primeiroDocumento(bool peloOperador = false);
  // The poller's look: the first document, once complete, is emitted.
  void olhar();
  void emitirPeloOperador();
  // A file completed in the watch folder is looked for at once: the chain's work, on its own
  // document, wherever the folder's notice came from.
  Tratador olharPelaPasta_;

  AppCore& core_;
  AppContext& ctx_;
  CapturaTela& captura_;
  EtapasEmissao& etapas_;
  ProntidaoEntrada prontidao_;
  // The filed documents of this month and the month before by number, for the re-issue check.
  IndiceArquivadas arquivadas_;
  IndiceArquivadas arquivadasAnterior_;
  // The mark the check before signing met, resumed once the import has ended: the chain's own,
  // whatever import the operator runs while the chain's lets the window handle its events.
  DocumentSession::PorDono<std::optional<MarcaPendente>> retomarDepois_;
  // The poller's next tick looks at once (a document has just ended).
  bool olharJa_ = false;
  std::set<std::filesystem::path> doProgramaAvisados_;
  std::set<std::filesystem::path> naoComunsAvisados_;
  NomesAusentes avisosAusentes_;
  // The files left until the next start, as they were then: passed over while unchanged.
  std::map<std::filesystem::path, FileStamp> falhos_;
  // The files that failed before they were sent, as they were then: passed over while unchanged
  // and until the operator mends a setting.
  std::map<std::filesystem::path, FileStamp> aCorrigir_;
  // The operator's start took the document in the chain.
  bool peloOperador_ = false;
  // A certificate that could not sign was told in automatic mode: the files after it that fail
  // on it are not told again.
  bool certificadoAvisado_ = false;
  DocumentSession::PorDono<std::filesystem::path> entrada_;
  std::optional<EntradaLida> lida_;
  // The inputs the chain filed and took out in this run, by path: as they were read.
  struct Arquivada {
    std::optional<FileStamp> carimbo;
    int numero = 0;
  };
  std::map<std::filesystem::path, Arquivada> arquivadasNaPasta_;
  // The notices on the panel, the newest first: each whole on one line, and the owed work it
  // tells of.
  struct Aviso {
    std::string linha;
    std::optional<Devida> devida;
    // It tells automatic mode off: it leaves the panel once the mode is on again.
    bool automaticoDesligado = false;
  };
  std::vector<Aviso> avisos_;
  // The notices' file the panel names; empty when the last notice could not be kept there.
  std::string arquivoNoPainel_;
  // The status line of a failure that told owed work, as it was set.
  struct StatusDevido {
    Devida devida;
    std::string legenda;
  };
  std::optional<StatusDevido> statusDevido_;
  // The working folder whose notices' file was looked at in this run.
  std::filesystem::path avisosConferidos_;
  bool avisosGravaveis_ = true;
  int passosEmCurso_ = 0;
  // The steps that may sleep while a thread works for them, and whether each does now.
  std::map<Temporizador, std::function<bool()>> esperas_;
  FileSyncer sincronizador_;
  // The end of the last document on those threads, and its key.
  FileSyncer::Pending fim_;
  std::string fimChave_;
  bool naPartida_ = false;
  bool paradaNaDuplicidade_ = false;
  // The resumed printed form's step makes only the PDF.
  bool somentePdf_ = false;
  // The key of the document whose mail was not sent for its cancellation, which its end tells.
  std::string canceladaSemEmail_;
};

}  // namespace jox
