#pragma once

namespace jox {

// What the pipeline and the record editor call of the events and stored-document screens.
class ITelasEventos {
 public:
  virtual ~ITelasEventos() = default;
  // Confirmation of the contingency panel: imports the queued TXT with the chosen contingency
  // type and justification and continues the chain.
  virtual void confirmarContingencia() = 0;
  // Shows the first queued file of the watch folder in a preview, without sending it.
  virtual void previsualizarPrimeiroArquivo() = 0;
  // The record editor's jump to the recipient record.
  virtual void irParaDestinatario() = 0;
};

}  // namespace jox
