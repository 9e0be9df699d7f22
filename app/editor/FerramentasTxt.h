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
  void Image104Click() { abrirFerramentas(); }
  void Image105Click() { voltarAoEditor(); }
  void Image100Click() { fecharComEditor(); }
  // The spread: entering the amount's box, the field buttons, the button.
  void E_DISTRTOTALEnter();
  void B_LANCARDISCRClick();
  // Unit prices, the sum of a field, the GTIN check, the ICMS record.
  void Image101Click() { recalcularPrecosUnitarios(); }
  void Image102Click() { somarCampo(); }
  void Image98Click() { verificarGtins(); }
  void Image106Click() { inserirRegistrosIcms(); }

  // The importer's failure path opens the tools panel after the editor.
  void ligarImportador(EtapasImportacao& etapas);

  double valor() const { return valor_; }

 private:
  // The panel over the editor with the spread reset and, for an NFC-e, only freight and
  // discount to spread; the editor stays on its line.
  void abrirFerramentas();
  // The panel closed, the editor on the first item.
  void voltarAoEditor();
  // The panel closed and the editor saved and closed.
  void fecharComEditor();
  // Each product's unit prices from its amount and quantities, in the working text.
  void recalcularPrecosUnitarios();
  // The sum of the chosen field of the chosen record, shown and put on the clipboard.
  void somarCampo();
  // The products' bar codes checked; the editor opens on the first wrong one.
  void verificarGtins();
  // The ICMS records checked on P_DEFCST, with the origin, inserted before the line at the
  // cursor, then panel and editor closed as fecharComEditor; without an origin or a code the
  // operator is told and nothing changes.
  void inserirRegistrosIcms();

  void reiniciarRateio();
  // The working text replaced by new lines (same count or more), the editor on line n.
  void trocarTexto(std::vector<std::string> linhas);

  AppContext& ctx_;
  EditorTxt& editor_;
  // ValorFerramenta: the amount typed, 0 when the panel opens and after each spread.
  double valor_ = 0;
};

}  // namespace jox
