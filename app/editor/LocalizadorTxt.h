#pragma once

#include "txt/DedoLocalizador.h"
#include "txt/LocalizacaoRejeicao.h"

namespace jox {

class AppCore;
class EditorTxt;

// The rejection locator on the window: it reads the message panel into the field a failure
// points to and shows the pointing finger (VESEMOSTRADEDO), animates it on T_DEDO, and on its
// click walks the queued TXT and opens the record editor on that field.
class LocalizadorTxt {
 public:
  LocalizadorTxt(AppCore& core, EditorTxt& editor);

  // Reads M_ERROS: the finger shown and animated, or the operator told nothing was found.
  void VESEMOSTRADEDO();
  // One tick of T_DEDO.
  void T_DEDOTimer();
  // The finger's click.
  void DEDOClick() { abrirNoCampoDoErro(); }

  // The record editor opened on the field the failure points to, or the operator told why not.
  void abrirNoCampoDoErro();

  const LocalizacaoRejeicao& leitura() const { return leitura_; }
  // T_DEDO's interval now (the animation slows down once the finger first reaches the top).
  int intervaloDedo() const { return animacao_.intervaloMs; }

 private:
  AppCore& core_;
  EditorTxt& editor_;
  LocalizacaoRejeicao leitura_;
  AnimacaoDedo animacao_;
};

}  // namespace jox
