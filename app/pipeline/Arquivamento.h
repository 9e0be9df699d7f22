#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/core/IDespertador.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/MarcasPendentes.h"
#include "platform/FileSyncer.h"
#include "platform/OpenedFile.h"
#include "reports/engine/ImpressoraEmSegundoPlano.h"

namespace jox {

// The two steps after the judgement: filing (T_TXRX: the stored document into the month's NF-e
// folder, the input into the month's TXT folder) and the printed form (T_TX: the DANFE or the
// NFC-e receipt as PDF into the mail folder, previewed and printed as the settings say), after
// which the input leaves the watch folder. Nothing archived is ever replaced, and the input
// leaves the watch folder only once the filing is on the disk: its syncs run while the printed
// form is made, and the document's mark names the input for a start after a crash in between.
// The filing's mark is on the disk before anything is archived (written at SEFAZ's answer, or
// here first), and moves to the printed form only once the archive holds the document; with
// SEFAZ's protocol in it, the filing first makes the work document whole from it.
// The copies for the printer are drawn on the printer's own thread: the step hands them over and
// returns, its timer asleep, and the window handles its events while they are drawn; the
// printer's thread wakes the step when they are, and its next tick takes their outcome. The mark
// moves past the print on that thread as soon as the printer accepts the job, and the mail step
// follows only then. A printer's thread the system will not start is a print that could not be
// made: told, and owed.
class Arquivamento {
 public:
  Arquivamento(AppContext& ctx, CadeiaEmissao& cadeia, DocumentoAutorizado& autorizado);
  // A print handed over is drawn to its end, its record made, before the chain's state goes.
  ~Arquivamento();
  Arquivamento(const Arquivamento&) = delete;
  Arquivamento& operator=(const Arquivamento&) = delete;

  void T_TXRXTimer();
  void T_TXTimer();
  // After the printed form and its mark: the filed document's input out of the watch folder while
  // it still holds the text filed, else left there and told (nothing when the filing's syncs were
  // not waited for, the input already went, or the print is still being drawn).
  void retirarEntrada();

  // The printed form's copies are being drawn on the printer's thread: T_TX sleeps until that
  // thread wakes it (without a wake, T_TX stays on and each of its ticks looks for them).
  bool imprimindo() const { return impressao_.has_value(); }
  // Blocks until the copies handed over are drawn and their record made, and wakes T_TX as the
  // printer's thread does, for whoever runs the chain's steps without the window's event loop
  // (tests, benchmarks); T_TX's next tick takes the outcome.
  void esperarImpressao();

  // The DANFE's and the receipt's options from the window's settings (the PDF into the mail
  // folder).
  void prepararDANFE();
  void prepararDANFCe();
  // The importer's preview of the current document: one copy on screen, no PDF.
  void previa();

  static constexpr char kStatusNaoImpresso[] = " Status da NFE: DANFE não impresso !!! ";

  // Writes the document's state files that follow its printed form (the offline queue's entry)
  // before anything of the step waits for the operator: the preview, a box. Empty: there are
  // none.
  std::function<void()> antesDeEsperar;

 private:
  // Where the input's text, opened, is archived: the input's name, or beside a namesake of other
  // content.
  std::filesystem::path destinoEntrada(const std::filesystem::path& entrada,
                                       const OpenedFile& aberta, const std::string& chave) const;
  // The PDF, the preview and the print job, the mark moved past the print right after it and
  // the mail step enabled; nothing is printed when the filing could not be synced.
  void imprimir(bool nfce);
  // A print that could not be made, told with its cause and where the PDF was kept (a box with the
  // operator there; the panel and the log without), and the mark left for the next start to print
  // again: the document goes on to its mail and end, and its end says the print is owed. A mark
  // that cannot keep it owed stops the chain there, the start panel back. The document's key and
  // number as they were when its print was asked for.
  void naoImpresso(bool nfce, const std::string& causa, const std::string& chave,
                   const std::string& numero);
  // A mark whose print was owed, printed now: past the print and the mail it already sent.
  bool impressaoPendenteFeita(const std::string& chave);
  // What records a print handed to the printer's thread once the printer accepts it, made ready
  // here: the mark moved past the print, or, for a print its mark owed, the mark's next text,
  // written and synced beside it, put in its place. Run there, it gives the cause when the
  // record failed (the old mark stays: a crash then prints again, never skips it).
  struct RegistroImpressao {
    Temporizador proximo = Temporizador::T_DANFE;
    std::function<std::string()> gravar;
    std::optional<MarcasPendentes::Preparada> preparada;
  };
  RegistroImpressao registroDaImpressao(const std::string& chave);
  // At each tick of T_TX while the copies are drawn: once they are, the chain goes on (the mail,
  // or the end) or tells the print that failed.
  void conferirImpressao();
  // An archived file of the key that holds no authorisation, or one of the other environment,
  // while the source holds one, moves aside under its name + "_" + its own time stamp; false (the
  // reason in `erro`) when it could not.
  bool afastarNaoAutorizado(const std::filesystem::path& origem,
                            const std::filesystem::path& destino, std::string& erro);

  // Waits for the filing's syncs; false (after the operator's message, the mark kept and the
  // input kept) when the filing could not be synced.
  bool esperarArquivamento();
  // A filing that failed after SEFAZ's answer: told (`causa` names the file that failed), the
  // filing's mark written so the next start files it, the input kept and passed over.
  void falhaArquivamento(const std::string& causa, const std::string& chave,
                         const std::filesystem::path& origem, const std::filesystem::path& entrada,
                         const std::filesystem::path& copiaEntrada,
                         const std::string& protocolo = {});

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  DocumentoAutorizado& autorizado_;
  // The filing whose syncs run while the printed form is made, and the input it takes out after
  // while it still holds the text archived in `copia`; the document's number.
  struct EmCurso {
    FileSyncer::Pending passe;
    std::string chave;
    std::filesystem::path entrada;
    std::filesystem::path copia;
    int numero = 0;
  };
  std::optional<EmCurso> emCurso_;
  // The copies handed to the printer's thread, until their outcome is taken.
  struct Impressao {
    ImpressoraEmSegundoPlano* impressora = nullptr;
    bool nfce = false;
    std::string chave;
    std::string numero;
    Temporizador proximo = Temporizador::T_DANFE;
    std::optional<MarcasPendentes::Preparada> preparada;
  };
  std::optional<Impressao> impressao_;
  // The printer's thread wakes T_TX through it; none where nothing wakes the window.
  std::unique_ptr<IDespertador::Despertar> despertar_;
};

}  // namespace jox
