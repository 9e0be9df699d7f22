#pragma once

#include <string_view>

#include "app/core/AppContext.h"
#include "txt/EditorRegistros.h"
#include "txt/EtapasImportacao.h"

namespace jox {

class CadeiaEmissao;

// The record editor on the window: it opens the first queued TXT, mirrors the editor's state on
// the panel P_REESCREVER's controls and the operator's edits back into it, saves and closes on
// the page "Fim", saves and previews, and runs the walks and the search. Messages and the focus
// reach the screen after the state is mirrored, so each box appears over the line it is about.
class EditorTxt : public IMensagensTxt, public IOuvinteEditor {
 public:
  // The chain's status helpers reset the status panel and stop automatic emission.
  EditorTxt(AppContext& ctx, CadeiaEmissao& cadeia);
  EditorTxt(const EditorTxt&) = delete;
  EditorTxt& operator=(const EditorTxt&) = delete;

  EditorRegistros& editor() { return editor_; }
  // The editor's state onto the controls (only real changes reach the screen).
  void sincronizar();

  // The picture that opens the editor.
  void Image33Click() { abrirPrimeiroArquivo(); }
  // The page "Fim" shown.
  void TabSheet12Show() { gravarEFechar(); }
  // The editor on the first queued file, automatic emission stopped.
  void abrirPrimeiroArquivo();
  // The file saved and the editor closed. A failed save is told with the path and leaves the
  // editor open with its edits.
  void gravarEFechar();
  // Closes the editor without writing anything (the correction panels' close button): the
  // status as the save leaves it, the main panel back; the edits stay in the working text only.
  void fecharSemGravar();
  // The picture that saves and previews.
  void Image99Click() { gravarEPrevisualizar(); }
  // The walks of the editor's buttons.
  void Button21Click();
  // "Inf. Destinatário" is a handler of the stored-document screens: it goes through their port
  // once it has joined (whose jump runs irParaDestinatario()), else straight to the walk.
  void BitBtn9Click();
  void irParaDestinatario();
  void BitBtn10Click();
  void BitBtn11Click();
  void BitBtn12Click();
  void B_IRClick();
  // Leaving the field box of a position writes the line back.
  void sairCaixa(int posicao);
  // The search box and its buttons.
  void E_BUSCATXTEnter();
  void E_BUSCATXTExit();
  void B_BUSCATXTClick();
  void B_CBUSCATXTClick();

  // Opens the editor on the working text as it stands (no reload), as the locator and the
  // auditor do: the panel shown with the path of the file it holds, the main panel disabled,
  // automatic emission stopped (`peloOperador`: told as the operator's own act, else as the
  // emission stopped where it is).
  void abrirSobreTexto(bool peloOperador = false);
  // The importer's failure path: the editor on the text the import read, from its first line;
  // never the watch folder's first file read again, which may be another, or one the import
  // holds. The tools panel and the auditor come with their parts.
  void ligarImportador(EtapasImportacao& etapas);
  // The chain whose status the editor resets and whose inputs it may not write.
  CadeiaEmissao& cadeia() { return cadeia_; }

  // IMensagensTxt and IOuvinteEditor.
  void mensagem(std::string_view texto) override;
  void focarCaixa(int posicao) override;
  void processarMensagens() override;

 private:
  // The queued file saved and previewed; the editor stays open.
  void gravarEPrevisualizar();
  // The importer's failure path (ligarImportador).
  void abrirNaImportacao();

  void registrarManipuladores();
  // Runs an editor action and mirrors its state.
  template <class F>
  void agir(F&& f) {
    f();
    sincronizar();
  }
  // Saves through the editor. When the file could not be written the operator is told and the
  // editor left on its first page: `Falhou` when a later save may go, `Recusada` when the file is
  // one a document was issued from, which no save will ever reach.
  enum class Gravacao { Feita, Falhou, Recusada };
  Gravacao gravar();
  // The editor closed: status reset, main panel back, panel hidden.
  void fechar();

  AppContext& ctx_;
  CadeiaEmissao& cadeia_;
  EditorRegistros editor_;
  bool sincronizando_ = false;
};

}  // namespace jox
