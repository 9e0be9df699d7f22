#pragma once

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
  void Image48Click();
  // "Re-imprimir o DANFE".
  void I_REIMPClick();
  // "Pré visualiza o próximo DANFE".
  void Imag_previewClick();
  // " Fechar esta tela: " of the mail screen.
  void Image49Click();
  // "Inf. Destinatário" of the record editor.
  void BitBtn9Click();

  // The confirmation of the contingency panel belongs to the event panel, which sets it when
  // it joins the program.
  std::function<void()> contingencia;

  // ITelasEventos.
  void confirmarContingencia() override;
  void previsualizarPrimeiroArquivo() override { Imag_previewClick(); }
  void irParaDestinatario() override { BitBtn9Click(); }

 private:
  // The refusals both tools share: an RPS on the message panel, or no document located.
  bool recusar(const char* mensagemRps);

  AppContext& ctx_;
  Emissao& emissao_;
  EditorTxt& editor_;
  FormularioDocumentoJanela formulario_;
};

}  // namespace jox
