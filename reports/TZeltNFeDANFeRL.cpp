#include "reports/TZeltNFeDANFeRL.h"

#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"
#include "model/TextUtils.h"
#include "reports/TfrlDANFeRLPaisagem.h"
#include "reports/TfrlDANFeRLRetrato.h"
#include "reports/TfrlDANFeRLSimplificado.h"

namespace jox {

TZeltNFeDANFeRL::TZeltNFeDANFeRL(std::shared_ptr<ReportFonts> fonts)
    : fonts_(fonts ? std::move(fonts) : std::make_shared<ReportFonts>()) {}

TZeltNFeDANFeRL::~TZeltNFeDANFeRL() = default;

void TZeltNFeDANFeRL::SetTipoDANFE(TkdwTipoImpressao value) {
  TZeltNFeDANFEClass::SetTipoDANFE(value);
  if (value == tiRetrato) exibeEAN_ = false;
}

void TZeltNFeDANFeRL::SetExibeEAN(bool value) {
  exibeEAN_ = TipoDANFE() == tiRetrato ? false : value;
}

TfrlDANFeRL::Fabrica TZeltNFeDANFeRL::Layout() const {
  // Chosen at each call, for printing and PDF alike; every other kind prints the portrait.
  switch (TipoDANFE()) {
    case tiPaisagem:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLPaisagem>(danfe, nfe, fonts);
      };
    case tiSimplificado:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLSimplificado>(danfe, nfe, fonts);
      };
    default:
      return [](TZeltNFeDANFeRL& danfe, const TNFe& nfe, ReportFonts& fonts) -> std::unique_ptr<TfrlDANFeRL> {
        return std::make_unique<TfrlDANFeRLRetrato>(danfe, nfe, fonts);
      };
  }
}

std::vector<const TNFe*> TZeltNFeDANFeRL::Documentos(const TNFe* NFE) {
  if (NFE) return {NFE};
  if (!ZeltNFe()) throw EZeltNFeException("Componente ZeltNFe não atribuído");
  std::vector<const TNFe*> docs;
  TNotasFiscais& notas = ZeltNFe()->NotasFiscais();
  for (std::size_t i = 0; i < notas.Count(); ++i) docs.push_back(&notas.Items(i).NFe());
  return docs;
}

LaidDocument TZeltNFeDANFeRL::Preparar(const TNFe* NFE, bool pdf) {
  return TfrlDANFeRL::Preparar(*this, Documentos(NFE), Layout(), pdf);
}

void TZeltNFeDANFeRL::ImprimirDANFE(const TNFe* NFE) {
  TfrlDANFeRL::Imprimir(*this, Documentos(NFE), Layout());
}

void TZeltNFeDANFeRL::ImprimirDANFEPDF(const TNFe* NFE) {
  SetArquivoPDF("");
  std::string nomes;
  for (const TNFe* nfe : Documentos(NFE)) {
    std::string arquivo = PathPDF() + OnlyNumbers(nfe->infNFe.ID) + "-nfe.pdf";
    TfrlDANFeRL::SalvarPDF(*this, *nfe, arquivo, Layout());
    nomes += (nomes.empty() ? "" : "\r\n") + arquivo;
    // Names gathered so far stay readable when a later document fails.
    SetArquivoPDF(nomes);
  }
}

}  // namespace jox
