#pragma once

#include <string>

#include "component/TCasasDecimais.h"
#include "component/base/TZeltComponent.h"

namespace jox {

// Settings every printed form shares (printer, copies, preview, margins, logo, decimals, the
// PDF folder and name) and the number formats of quantities and unit values. Folders are
// written with "/" after them.
class TZeltDFeReport : public TZeltComponent {
 public:
  TZeltDFeReport() = default;
  ~TZeltDFeReport() override = default;

  // The folder of the PDF files as read: the stored folder, else the program's folder with
  // "pdf/"; with UsaSeparadorPathPDF, extended by AcrescentarSubpastaPDF. Not created here.
  std::string PathPDF();
  // A value whose last part is a file name ("x.pdf", or a dotted name that is no existing
  // folder) stores the folder before it and passes the name to NomeDocumento; anything else
  // is the folder. An empty value keeps the folder stored.
  void SetPathPDF(const std::string& value);
  // The stored folder, as written.
  const std::string& PathPDFArmazenado() const { return pathPDF_; }
  bool UsaSeparadorPathPDF = false;

  const std::string& NomeDocumento() const { return nomeDocumento_; }
  // A folder in the value becomes the PDF folder; a name without extension gets ".pdf"; an
  // empty value keeps the name stored.
  void SetNomeDocumento(const std::string& value);

  // The file or files (joined by CR LF) written by the last PDF print.
  const std::string& ArquivoPDF() const { return arquivoPDF_; }

  std::string Impressora;
  int NumCopias() const { return numCopias_; }
  // Negative values are ignored; 0 is kept (it leaves the printer's copies as they are).
  void SetNumCopias(int value) {
    if (value >= 0) numCopias_ = value;
  }
  bool MostraSetup = false;
  bool MostraPreview = true;
  bool MostraStatus = true;
  // A picture file, or the picture's bytes themselves.
  std::string Logo;
  std::string Sistema = "Impresso por joxPlau";
  std::string Usuario;
  std::string Fax;
  std::string Site;
  std::string Email;
  // Millimetres.
  double MargemInferior = 8.0;
  double MargemSuperior = 8.0;
  double MargemEsquerda = 6.0;
  double MargemDireita = 5.1;
  TCasasDecimais& CasasDecimais() { return casasDecimais_; }
  const TCasasDecimais& CasasDecimais() const { return casasDecimais_; }
  bool ExpandeLogoMarca = false;

  virtual std::string AcrescentarSubpastaPDF(const std::string& pasta) { return pasta; }
  // Whole quantities print without decimals unless forced; the rest by the decimal places
  // or the mask, always with "," and ".".
  virtual std::string FormatarQuantidade(double dValor, bool dForcarDecimais = true) const;
  virtual std::string FormatarValorUnitario(double dValor) const;

 protected:
  void SetArquivoPDF(const std::string& value) { arquivoPDF_ = value; }

 private:
  std::string pathPDF_;
  std::string nomeDocumento_;
  std::string arquivoPDF_;
  int numCopias_ = 1;
  TCasasDecimais casasDecimais_;
};

}  // namespace jox
