#pragma once

#include <optional>

#include "app/pipeline/CadeiaEmissao.h"
#include "txt/DedoLocalizador.h"
#include "txt/LocalizacaoRejeicao.h"

namespace jox {

class AppCore;
class EditorTxt;

// The rejection locator on the window: it reads the message panel into the field a failure
// points to and shows the pointing finger (VESEMOSTRADEDO), animates it on T_DEDO, and on its
// click walks the failed document's own input and opens the record editor on that field. The
// reading and the input (its path and the text the chain's import read of it) are kept with the
// failure when the chain judges it: what the operator reads into the working text or writes into
// the message panel afterwards is never what the finger walks.
class LocalizadorTxt {
 public:
  LocalizadorTxt(AppCore& core, EditorTxt& editor);

  // Reads M_ERROS: the finger shown and animated, or the operator told nothing was found.
  void VESEMOSTRADEDO();
  // One tick of T_DEDO.
  void T_DEDOTimer();
  // The finger's click.
  void DEDOClick() { abrirNoCampoDoErro(); }

  // The record editor opened on the field the failure points to in the failed document's own
  // input, or the operator told why not: that input changed since, or is gone.
  void abrirNoCampoDoErro();

  // Whether the finger shown points at a failure of the chain's document as it is now (the
  // input its import read): a finger left up by an earlier document is not this one's.
  bool apontaParaCadeia() const;

  const LocalizacaoRejeicao& leitura() const { return leitura_; }
  // T_DEDO's interval now (the animation slows down once the finger first reaches the top).
  int intervaloDedo() const { return animacao_.intervaloMs; }

 private:
  AppCore& core_;
  EditorTxt& editor_;
  // The failed document's input as the chain read it; none when the failure kept none.
  bool carregarEntrada();
  LocalizacaoRejeicao leitura_;
  std::optional<CadeiaEmissao::EntradaLida> entrada_;
  AnimacaoDedo animacao_;
};

}  // namespace jox
