#pragma once

#include "app/core/AppContext.h"
#include "txt/EtapasImportacao.h"

namespace jox {

class EditorTxt;

// The tools panel P_SUPJOX over the record editor: the amount spread over the items and the
// totals, the unit prices, the sum of one field, the GTIN check, and the ICMS record of an item
// that has none (P_DEFCST). Each tool rewrites the working text; the file changes when the
// editor saves.
class FerramentasTxt {
 public:
  FerramentasTxt(AppContext& ctx, EditorTxt& editor);

  // Opening, returning to the editor, closing panel and editor (which saves).
  void Image104Click();
  void Image105Click();
  void Image100Click();
  // The spread: entering the amount's box, the field buttons, the button.
  void E_DISTRTOTALEnter();
  void B_LANCARDISCRClick();
  // Unit prices, the sum of a field, the GTIN check, the ICMS record.
  void Image101Click();
  void Image102Click();
  void Image98Click();
  void Image106Click();

  // The importer's failure path opens the tools panel after the editor.
  void ligarImportador(EtapasImportacao& etapas);

  double valor() const { return valor_; }

 private:
  void reiniciarRateio();
  // The working text replaced by new lines (same count or more), the editor on line n.
  void trocarTexto(std::vector<std::string> linhas);

  AppContext& ctx_;
  EditorTxt& editor_;
  // ValorFerramenta: the amount typed, 0 when the panel opens and after each spread.
  double valor_ = 0;
};

}  // namespace jox
