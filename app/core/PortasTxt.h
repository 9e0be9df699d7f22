#pragma once

#include "app/core/Portas.h"
#include "txt/IAreaTransferencia.h"
#include "txt/IMensagensTxt.h"

namespace jox {

// The window's dialogs and clipboard as the TXT tools speak to them.
class PortasTxt : public IAreaTransferencia, public IMensagensTxt {
 public:
  explicit PortasTxt(Portas& portas) : portas_(portas) {}
  void copiarTexto(std::string_view texto) override { portas_.clipboard.definirTexto(texto); }
  void mensagem(std::string_view texto) override { portas_.dialogs.mensagem(texto); }

 private:
  Portas& portas_;
};

}  // namespace jox
