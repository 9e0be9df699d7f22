/*
 * Creates the elements the forms are drawn with and formats their money and dates. Each builder
 * adds one named element to a band, which owns it, and returns a reference for further settings
 * such as a vertical alignment or an anchor. The watermark takes two steps: its picture is loaded
 * first, then laid under the items of a page.
 */
#include "reports/detail/ElementosBanda.h"

#include <filesystem>

#include "model/NumeroBR.h"
#include "reports/engine/ReportImage.h"

namespace jox::detail {

ReportLabel& NovoRotulo(ReportBand& b, std::string nome, std::string texto, double x, double y, double w,
                        double h, const FontSpec& fonte, int tag, HAlign alinhamento) {
  auto& l = b.Add<ReportLabel>(std::move(nome), x, y, w, h);
  l.text = std::move(texto);
  l.font = fonte;
  l.tag = tag;
  l.align = alinhamento;
  return l;
}

// The text starts empty; the form fills it later, finding the memo by its name.
ReportMemo& NovoMemo(ReportBand& b, std::string nome, double x, double y, double w, double h,
                     const FontSpec& fonte, int tag, HAlign alinhamento) {
  auto& m = b.Add<ReportMemo>(std::move(nome), x, y, w, h);
  m.font = fonte;
  m.tag = tag;
  m.align = alinhamento;
  return m;
}

ReportLine& LinhaH(ReportBand& b, std::string nome, double x, double y, double w) {
  auto& l = b.Add<ReportLine>(std::move(nome), x, y, w, 1);
  l.orientation = ReportLine::Orientation::Horizontal;
  return l;
}

ReportLine& LinhaV(ReportBand& b, std::string nome, double x, double y, double h) {
  auto& l = b.Add<ReportLine>(std::move(nome), x, y, 1, h);
  l.orientation = ReportLine::Orientation::Vertical;
  return l;
}

ReportShape& Caixa(ReportBand& b, std::string nome, double x, double y, double w, double h) {
  return b.Add<ReportShape>(std::move(nome), x, y, w, h);
}

ReportShape& Fundo(ReportBand& b, std::string nome, double x, double y, double w, double h,
                   std::uint32_t cor) {
  auto& s = b.Add<ReportShape>(std::move(nome), x, y, w, h);
  s.pen.reset();
  s.fill = cor;
  return s;
}

std::shared_ptr<const QImage> CarregarMarcaDagua(const std::string& arquivo) {
  std::error_code ec;
  // The error_code overload keeps a path that cannot be examined from raising; it counts as no
  // picture.
  if (arquivo.empty() || !std::filesystem::is_regular_file(arquivo, ec)) return nullptr;
  // Through the pictures kept from file to file: the same watermark on every document.
  ReportImage imagem("rliMarcaDagua");
  if (!imagem.LoadFromFile(arquivo)) return nullptr;
  return imagem.image;
}

void MarcaDaguaAtras(LaidPage& page, ReportFonts& fonts, const std::shared_ptr<const QImage>& imagem, const QRectF& caixa) {
  if (!imagem) return;
  ReportImage marca("rliMarcaDagua1");
  marca.image = imagem;
  std::vector<LaidItem> itens;
  marca.Lay(fonts, caixa, itens);
  // The front of the list is what puts the picture behind the bands' items; appended, it would
  // cover them.
  page.items.insert(page.items.begin(), itens.begin(), itens.end());
}

std::string Dinheiro(const Decimal4& v) { return FormatarNumeroBR(v, ",0.00"); }
std::string Dinheiro(double v) { return FormatarNumeroBR(v, ",0.00"); }
std::string Data(TDateTime d) { return d == 0 ? "" : FormatDateTime("dd/mm/yyyy", d); }
// Unlike Data, this has no blank for an unset date, so a caller tests for 0 first, as the protocol
// line of the inutilização does.
std::string DataHora(TDateTime d) { return FormatDateTime("dd/mm/yyyy hh:nn:ss", d); }

}  // namespace jox::detail
