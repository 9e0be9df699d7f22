/*
 * Carries a form's settings over to the printer and the page, settles where a PDF is written,
 * loads the logo and fits texts to a width. The methods keep no state: they change the sink,
 * report, image or element passed in, or return a value. Both overloads that shrink a font end in
 * Diminuir, and the graphic spacing measures what Justificar returns at growing lengths.
 */
#include "reports/TDFeReportBandas.h"

#include <cmath>
#include <stdexcept>
#include <system_error>

#include "model/DocumentUtils.h"
#include "model/TextUtils.h"
#include "reports/engine/ReportImage.h"
#include "reports/engine/ReportLabel.h"
#include "reports/engine/ReportMemo.h"

namespace jox {

namespace {

// The size is held in pixels but lowered in whole points. A text that fits at once leaves the font
// untouched; from 8 points with a minimum of 6 it tries 7, then 6, and stops there even if the
// text is still too wide.
void Diminuir(FontSpec& font, const std::string& texto, double largura, int minimo, ReportFonts& fonts) {
  const double min = std::max(1, minimo);
  double pontos = std::round(FontSpec::PixelsToPoints(font.size));
  while (pontos > min && fonts.TextWidth(font, texto) > largura) {
    pontos -= 1;
    font.size = FontSpec::PointsToPixels(pontos);
  }
}

// The text cut or stretched to n characters, its marks widened evenly (the rightmost ones
// first take the blanks left over).
std::string Justificar(const std::string& texto, std::size_t n) {
  std::string t = Utf8Left(texto, n);
  std::size_t marcas = 0;
  // Scanning bytes is enough: "|" is ASCII and cannot occur inside a multibyte UTF-8 character.
  for (char c : t) marcas += c == '|';
  if (marcas == 0) return PadRight(t, n, ' ');
  t = Trim(t);
  marcas = 0;
  for (char c : t) marcas += c == '|';
  if (marcas == 0) return PadRight(t, n, ' ');
  const long long L = static_cast<long long>(Utf8Length(t));
  // The marks count in L but vanish from the result, so they are added back. "a|b|c" at n = 8 has
  // L = 5 and 2 marks: 8 + 2 - 5 = 5 blanks, 2 for the first mark and 3 for the last.
  const long long folga = std::max(0LL, static_cast<long long>(n) + static_cast<long long>(marcas) - L);
  const long long cada = folga / static_cast<long long>(marcas);
  const long long resto = folga % static_cast<long long>(marcas);
  std::string out;
  std::size_t vista = 0;
  for (char c : t) {
    if (c != '|') {
      out.push_back(c);
      continue;
    }
    ++vista;
    long long brancos = cada + (vista > marcas - static_cast<std::size_t>(resto) ? 1 : 0);
    out.append(static_cast<std::size_t>(brancos), ' ');
  }
  return out;
}

}  // namespace

IPrintSink::Job TDFeReportBandas::AjustarReport(IPrintSink& impressora, const TZeltDFeReport& AConfig,
                                                const std::string& titulo) {
  if (impressora.PrinterName() != AConfig.Impressora) impressora.SetPrinterName(AConfig.Impressora);
  impressora.SetDuplex(false);
  if (AConfig.NumCopias() > 0 && AConfig.NumCopias() != impressora.Copies())
    impressora.SetCopies(AConfig.NumCopias());
  IPrintSink::Job job;
  job.title = titulo;
  job.showDialog = AConfig.MostraSetup && !AConfig.MostraPreview;
  job.showProgress = AConfig.MostraStatus;
  return job;
}

void TDFeReportBandas::AjustarMargem(BandReport& FReport, const TZeltDFeReport& AConfig) {
  FReport.marginTop = AConfig.MargemSuperior;
  FReport.marginBottom = AConfig.MargemInferior;
  FReport.marginLeft = AConfig.MargemEsquerda;
  FReport.marginRight = AConfig.MargemDireita;
}

std::filesystem::path TDFeReportBandas::AjustarFiltroPDF(const TZeltDFeReport&, const std::string& AFile) {
  std::string nome = Trim(AFile);
  if (nome.empty()) throw std::runtime_error("Erro ao gerar PDF. Arquivo não informado");
  std::filesystem::path arquivo(nome);
  if (!arquivo.has_parent_path()) return ProgramFolder() / arquivo;
  // The error code keeps a failed look from throwing, so control falls through to creating the
  // folder.
  std::error_code ec;
  // One look when the folder is there, as it is for every document after the first.
  if (std::filesystem::is_directory(arquivo.parent_path(), ec)) return arquivo;
  std::filesystem::create_directories(arquivo.parent_path(), ec);
  if (ec || !std::filesystem::is_directory(arquivo.parent_path()))
    throw std::runtime_error("Erro ao gerar PDF. Diretório: " + arquivo.parent_path().string() +
                             " não pode ser criado");
  return arquivo;
}

bool TDFeReportBandas::CarregarLogo(ReportImage& ALogoImage, const std::string& ALogo) {
  ALogoImage.Clear();
  if (Trim(ALogo).empty()) return false;
  std::error_code ec;
  // The setting holds either a path or picture bytes. Text of 4096 bytes or more is not tried as a
  // path, and a short one that names no regular file is read as bytes too.
  if (ALogo.size() < 4096 && std::filesystem::is_regular_file(ALogo, ec))
    return ALogoImage.LoadFromFile(ALogo);
  return ALogoImage.LoadFromData(ALogo);
}

void TDFeReportBandas::DiminuirFonteSeNecessario(ReportMemo& ARLMemo, int TamanhoMinimo, ReportFonts& fonts) {
  // Breaks are dropped from a copy for measuring; the memo's own text keeps them.
  std::string inteiro = ReplaceAll(ReplaceAll(ARLMemo.text, "\r\n", ""), "\n", "");
  Diminuir(ARLMemo.font, inteiro, ARLMemo.width, TamanhoMinimo, fonts);
}

void TDFeReportBandas::DiminuirFonteSeNecessario(ReportLabel& ARLLabel, int TamanhoMinimo, ReportFonts& fonts) {
  Diminuir(ARLLabel.font, ARLLabel.text, ARLLabel.width, TamanhoMinimo, fonts);
}

std::string TDFeReportBandas::EspacejarTextoGrafico(const std::string& AText, double AWidth,
                                                    const FontSpec& AFonte, ReportFonts& fonts) {
  const std::size_t tamanho = Utf8Length(AText);
  std::size_t n = tamanho + 1;
  if (fonts.TextWidth(AFonte, Justificar(AText, n)) >= AWidth) return Justificar(AText, tamanho);
  // Each step adds a blank; a bound keeps a zero-width font from looping.
  for (std::size_t passos = 0; passos < 10000; ++passos) {
    ++n;
    if (fonts.TextWidth(AFonte, Justificar(AText, n)) >= AWidth) break;
  }
  // The last length still narrower than AWidth. With characters 5 wide, "a|b" and AWidth 30,
  // length 6 reaches 30, so length 5 is returned: three blanks between the letters.
  return Justificar(AText, n - 1);
}

}  // namespace jox
