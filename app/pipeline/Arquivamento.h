#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "app/core/AppContext.h"
#include "app/pipeline/CadeiaEmissao.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "platform/FileSyncer.h"
#include "platform/OpenedFile.h"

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
class Arquivamento {
 public:
  Arquivamento(AppContext& ctx, CadeiaEmissao& cadeia, DocumentoAutorizado& autorizado)
      : ctx_(ctx), cadeia_(cadeia), autorizado_(autorizado) {}

  void T_TXRXTimer();
  void T_TXTimer();
  // After the printed form and its mark: the filed document's input out of the watch folder
  // (nothing when the filing's syncs were not waited for, or the input already went).
  void retirarEntrada();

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
  // Where the input TXT, opened, is archived: its name, or beside a namesake of other content.
  std::filesystem::path destinoEntrada(const OpenedFile& entrada, const std::string& chave) const;
  // The PDF, the preview and the print job, the mark moved past the print right after it and
  // the mail step enabled; nothing is printed when the filing could not be synced.
  void imprimir(bool nfce);
  // A print that could not be made, told with its cause and where the PDF was kept, and the mark
  // left for the next start to print again. With the operator there (a box) the chain stops
  // before the mail and the start panel comes back; in automatic mode (no box: the panel and the
  // log) the document goes on to its mail and end, and the next file follows.
  void naoImpresso(bool nfce, const std::string& causa);
  // A mark whose print was owed, printed now: past the print and the mail it already sent.
  bool impressaoPendenteFeita(const std::string& chave);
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
  // (the very file it archived, held open).
  struct EmCurso {
    FileSyncer::Pending passe;
    std::string chave;
    std::filesystem::path entrada;
    std::optional<OpenedFile> aberta;
  };
  std::optional<EmCurso> emCurso_;
};

}  // namespace jox
