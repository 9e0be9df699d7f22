#pragma once

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <string>

#include "model/DateTime.h"
#include "model/Decimal.h"
#include "reports/engine/ReportBand.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportLine.h"
#include "reports/engine/ReportMemo.h"
#include "reports/engine/ReportShape.h"

// The small pieces every A4 form is drawn with (labels, memos, lines, frames and shaded
// areas) and the texts of money and dates they print.
namespace jox::detail {

inline FontSpec Arial(double px, bool bold = false) { return FontSpec{"Arial", px, bold, false}; }

// The A4 forms' printable width in pixels, their colours, and the blank kept around a barcode.
inline constexpr double kLargura = 740;
inline constexpr std::uint32_t kCinzaFaixa = 0xDDDDDD;
inline constexpr std::uint32_t kVermelho = 0xFF0000;
inline constexpr int kZonaSilencio = 10;

// The answer codes a form prints as cancelled or as denied.
inline bool Cancelado(int cStat) {
  return cStat == 101 || cStat == 135 || cStat == 151 || cStat == 155;
}
inline bool Denegado(int cStat) {
  return cStat == 110 || cStat == 205 || cStat == 301 || cStat == 302 || cStat == 303;
}

ReportLabel& NovoRotulo(ReportBand& b, std::string nome, std::string texto, double x,
                        double y, double w, double h, const FontSpec& fonte, int tag = 0,
                        HAlign alinhamento = HAlign::Left);
ReportMemo& NovoMemo(ReportBand& b, std::string nome, double x, double y, double w, double h,
                     const FontSpec& fonte, int tag = 0, HAlign alinhamento = HAlign::Left);
ReportLine& LinhaH(ReportBand& b, std::string nome, double x, double y, double w);
ReportLine& LinhaV(ReportBand& b, std::string nome, double x, double y, double h);
ReportShape& Caixa(ReportBand& b, std::string nome, double x, double y, double w, double h);
// A filled area without outline.
ReportShape& Fundo(ReportBand& b, std::string nome, double x, double y, double w, double h,
                   std::uint32_t cor);

// The picture of a watermark file; none when the setting is empty or names no readable picture.
std::shared_ptr<const QImage> CarregarMarcaDagua(const std::string& arquivo);
// A watermark picture, scaled into the box keeping its proportions and centred there, behind
// everything the page's bands drew.
void MarcaDaguaAtras(LaidPage& page, ReportFonts& fonts, const std::shared_ptr<const QImage>& imagem, const QRectF& caixa);

// Money with "." between thousands and "," before two decimals, whatever the locale.
std::string Dinheiro(const Decimal4& v);
std::string Dinheiro(double v);
// DD/MM/YYYY, empty for a date that is not set.
std::string Data(TDateTime d);
std::string DataHora(TDateTime d);

}  // namespace jox::detail
