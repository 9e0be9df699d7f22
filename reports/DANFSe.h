#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "reports/CamposDANFSe.h"
#include "reports/engine/IPrintSink.h"
#include "reports/engine/LaidDocument.h"
#include "reports/engine/ReportFonts.h"

namespace jox {

class BandReport;
class ReportBand;

// The DANFSe, the printed form of an NFS-e: one fixed A4 page with the municipality's header,
// the service provider and taker, the services, the values and taxes, the provider's answer and
// a receipt stub. It draws the fields it is given; services past their box continue on further
// pages under the same header, every page names its sheet ("Folha 1/3") and every page but the
// last says at its foot that the services go on. It is laid out, saved as PDF, previewed and
// printed without a print dialog.
class DANFSe {
 public:
  explicit DANFSe(std::shared_ptr<ReportFonts> fontes);

  // The page with these fields.
  LaidDocument Preparar(const CamposDANFSe& campos) const;
  // Throws std::runtime_error with the reason when the file cannot be written (its folder is
  // made when missing).
  void SalvarPDF(const CamposDANFSe& campos, const std::filesystem::path& arquivo) const;
  // Modal preview; `nomePDF` is offered when the operator saves it.
  void Previsualizar(const CamposDANFSe& campos, IPrintSink& impressora, const std::string& nomePDF) const;
  // `copias` jobs of one copy each to the system's default printer, without a dialog; 0 prints
  // nothing.
  void Imprimir(const CamposDANFSe& campos, IPrintSink& impressora, int copias) const;

  // The fixed texts that name the municipality's site.
  static std::string TextoHttpCons(const std::string& enderecoPrefeitura);
  static std::string TextoVerificacao(const std::string& enderecoPrefeitura);

 private:
  void Montar(BandReport& report, const CamposDANFSe& campos) const;
  // The services on page 1; the lines its box cannot hold continue on further pages under the
  // header, and every page but the last says so at the foot of its box.
  void Servicos(BandReport& report, ReportBand& pagina1, const CamposDANFSe& campos) const;

  std::shared_ptr<ReportFonts> fontes_;
};

}  // namespace jox
