#pragma once

#include <filesystem>
#include <string>

#include "component/TZeltDFeReport.h"
#include "reports/engine/BandReport.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class ReportImage;
class ReportLabel;
class ReportMemo;

// Applies a printed form's settings to the band engine and the printer, and the small text
// and picture helpers every layout uses.
class TDFeReportBandas {
 public:
  // Printer name (when it differs; an empty one is the default printer), copies (when above
  // 0 and different), duplex off; the job shows the printer dialog with MostraSetup and
  // without preview, and its progress with MostraStatus.
  static IPrintSink::Job AjustarReport(IPrintSink& impressora, const TZeltDFeReport& AConfig,
                                       const std::string& titulo);
  static void AjustarMargem(BandReport& FReport, const TZeltDFeReport& AConfig);
  // The PDF file to write: the trimmed name, in the program's folder when it has none; its
  // folder is created. Raises "Erro ao gerar PDF. Arquivo não informado" for an empty name and
  // "Erro ao gerar PDF. Diretório: <pasta> não pode ser criado" when the folder cannot be made.
  static std::filesystem::path AjustarFiltroPDF(const TZeltDFeReport& AConfig, const std::string& AFile);
  // A picture file, or the setting's own bytes as a picture; false leaves the image empty.
  static bool CarregarLogo(ReportImage& ALogoImage, const std::string& ALogo);
  // Lowers the font a point at a time, down to TamanhoMinimo points (at least 1), until the
  // whole text fits the element's width on one line.
  static void DiminuirFonteSeNecessario(ReportMemo& ARLMemo, int TamanhoMinimo, ReportFonts& fonts);
  static void DiminuirFonteSeNecessario(ReportLabel& ARLLabel, int TamanhoMinimo, ReportFonts& fonts);
  // Widens the "|" marks of the text with blanks until it is as wide as AWidth in the font.
  static std::string EspacejarTextoGrafico(const std::string& AText, double AWidth,
                                           const FontSpec& AFonte, ReportFonts& fonts);
};

}  // namespace jox
