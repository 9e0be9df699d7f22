#pragma once

#include <string>

#include "app/core/AppContext.h"

namespace jox {

class Emissao;

// The labels of the window that open pages of public services (SEFAZ's availability and its
// complete-NF-e query, the SINTEGRA registry query, the legal notice's links) in the browser the
// operator chose. Only http and https addresses are opened; a chosen browser gets the address
// as its one argument, never through a shell.
class LinksExternos {
 public:
  LinksExternos(AppContext& ctx, Emissao& emissao) : ctx_(ctx), emissao_(emissao) {}

  // "Consulte aqui a disponibilidade da SEFAZ": both pages, one start each.
  void L_CONSDISPClick();
  // "Consulte na SEFAZ, a N.F.E. completa".
  void Label278Click();
  // "SINTEGRA".
  void L_SINTEGRAClick() { consultarSintegra(); }
  // The legal notice's links (1 to 3): the label's caption; an empty one does nothing.
  void L_AVLLINKClick(int n);

  // Opens the address in the chosen browser; false (after a message) when it is empty, not
  // http or https, or the browser could not be started.
  bool abrir(const std::string& endereco);

 private:
  // The SINTEGRA page, then the next queued TXT imported without a preview, its recipient's
  // CNPJ or CPF on the clipboard to be pasted there.
  void consultarSintegra();

  // A hidden edit the bulletin never filled holds no address.
  std::string endereco(Controle c) const;

  AppContext& ctx_;
  Emissao& emissao_;
};

}  // namespace jox
