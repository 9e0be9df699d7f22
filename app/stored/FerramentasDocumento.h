#pragma once

#include <string>

#include "app/core/AppContext.h"
#include "app/core/ITelasEventos.h"
#include "app/stored/FormularioDocumentoJanela.h"

namespace jox {

class EditorTxt;
class Emissao;

// The main panel's tools over the window's state: the mail screen P_EMAIL opened for the
// located document with its body written, the located document's DANFE previewed again, the
// preview of the next queued file without issuing it, and the record editor's walk to the
// recipient. Also the window's port through which the pipeline and the editor reach the last
// two.
class FerramentasDocumento : public ITelasEventos {
 public:
  FerramentasDocumento(AppContext& ctx, Emissao& emissao, EditorTxt& editor);

  // "Enviar um email com xml e pdf".
  void Image48Click() { abrirEmail(); }
  // "Re-imprimir o DANFE".
  void I_REIMPClick() { reimprimirDanfe(); }
  // "Pré visualiza o próximo DANFE".
  void Imag_previewClick() { previsualizarPrimeiroArquivo(); }
  // " Fechar esta tela: " of the mail screen.
  void Image49Click();
  // "Inf. Destinatário" of the record editor.
  void BitBtn9Click() { irParaDestinatario(); }

  // The confirmation of the contingency panel belongs to the event panel, which sets it when
  // it joins the program.
  std::function<void()> contingencia;

  // ITelasEventos.
  void confirmarContingencia() override;
  // The first queued file previewed, never issued: an RPS through the NFS-e route, a finished
  // XML as it is filed, a TXT through the importer.
  void previsualizarPrimeiroArquivo() override;
  void irParaDestinatario() override;

 private:
  // The mail screen for the located document, its body written; never for an RPS.
  void abrirEmail();
  // The located document's DANFE previewed again, marked cancelled when its query said so;
  // never for an RPS. A print its mark owed is no longer owed once a job reached the printer
  // from the preview; closed without printing, it stays owed and the operator is told.
  void reimprimirDanfe();

  // The refusals both tools share: an RPS on the message panel, or no document located.
  bool recusar(const char* mensagemRps);

  AppContext& ctx_;
  Emissao& emissao_;
  EditorTxt& editor_;
  FormularioDocumentoJanela formulario_;
};

}  // namespace jox
