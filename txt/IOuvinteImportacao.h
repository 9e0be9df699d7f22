#pragma once

#include <string_view>

namespace jox {

// What an import shows on the main window; the application's screen implements it, the tests
// record it.
class IOuvinteImportacao {
 public:
  virtual ~IOuvinteImportacao() = default;

  // The caption of the status group G_STATUS.
  virtual void statusImportacao(std::string_view legenda) = 0;
  // Lets the window handle its pending messages (repaint, timers, clicks).
  virtual void processarMensagens() = 0;
  // The record editor's panel P_REESCREVER is visible (the auditor may have opened it).
  virtual bool editorAberto() = 0;
  // The status display as an import that found the editor open leaves it: the mail marks BE1 to
  // BE9 hidden, the step lamps at width 0, L_XVALIDA and L_XEMAIL hidden, OK_EMAIL shown.
  virtual void reiniciarLampadas() = 0;
  // P_PROCNFE shown and the emission buttons brought back (HABDESBOTOES).
  virtual void mostrarProcNFe() = 0;
  // The certificate warning P_CERTAV hidden.
  virtual void ocultarAvisoCertificado() = 0;
  // M_ERROS emptied and the failure's message appended as its first line(s).
  virtual void errosImportacao(std::string_view texto) = 0;
  // E_BUSCATXT: the value the TXT search looks for.
  virtual void buscaTxt(std::string_view texto) = 0;
  // C_GXML unchecked once a preview has been handled.
  virtual void previaConcluida() = 0;
};

}  // namespace jox
