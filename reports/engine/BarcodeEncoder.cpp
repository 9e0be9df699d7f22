/*
 * Turns data into a grid of dark and light modules by letting libzint draw the symbol as vector
 * rectangles and mapping those back to whole cells. Both public encoders share one routine and
 * differ only in the symbology they pass. Each call creates and frees its own symbol, so no state
 * carries over.
 */
#include "reports/engine/BarcodeEncoder.h"

#include <zint.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace jox {

namespace {

struct SymbolFree {
  void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolFree>;

BarcodeModules Encode(int symbology, std::string_view data) {
  SymbolPtr symbol(ZBarcode_Create());
  if (!symbol) throw std::runtime_error("Falha ao criar o código de barras");
  symbol->symbology = symbology;
  symbol->input_mode = DATA_MODE;
  symbol->show_hrt = 0;
  if (symbology == BARCODE_QRCODE) symbol->option_1 = 1;  // level L
  int rc = ZBarcode_Encode(symbol.get(), reinterpret_cast<const unsigned char*>(data.data()),
                           static_cast<int>(data.size()));
  // Codes below ZINT_ERROR are warnings, and the symbol is still used. On a throw, errtxt is
  // copied into the exception before SymbolPtr frees the symbol.
  if (rc >= ZINT_ERROR) throw std::runtime_error(std::string("Código de barras: ") + symbol->errtxt);
  rc = ZBarcode_Buffer_Vector(symbol.get(), 0);
  if (rc >= ZINT_ERROR) throw std::runtime_error(std::string("Código de barras: ") + symbol->errtxt);
  BarcodeModules m;
  m.columns = symbol->width;
  m.rows = symbology == BARCODE_QRCODE ? symbol->rows : 1;
  m.dark.assign(static_cast<std::size_t>(m.columns) * static_cast<std::size_t>(m.rows), false);
  // The vector output is in its own units: the symbol's width in modules gives the scale.
  double unit = symbol->vector->width / symbol->width;
  // With a vector 200 wide for 100 modules, unit is 2: a rectangle at x 6, 4 wide, darkens columns
  // 3 and 4, since c1 = 5 is excluded.
  for (zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
    int c0 = static_cast<int>(std::lround(r->x / unit));
    int c1 = static_cast<int>(std::lround((r->x + r->width) / unit));
    // A linear code is a single row whatever the height of its bars, so y is ignored.
    int r0 = m.rows == 1 ? 0 : static_cast<int>(std::lround(r->y / unit));
    int r1 = m.rows == 1 ? 1 : static_cast<int>(std::lround((r->y + r->height) / unit));
    for (int row = std::max(0, r0); row < std::min(m.rows, r1); ++row)
      for (int col = std::max(0, c0); col < std::min(m.columns, c1); ++col)
        m.dark[static_cast<std::size_t>(row) * static_cast<std::size_t>(m.columns) +
               static_cast<std::size_t>(col)] = true;
  }
  return m;
}

}  // namespace

BarcodeModules BarcodeEncoder::Code128(std::string_view data) {
  return Encode(BARCODE_CODE128, data);
}

BarcodeModules BarcodeEncoder::QrCode(std::string_view text) {
  return Encode(BARCODE_QRCODE, text);
}

}  // namespace jox
