#pragma once

#include <functional>

#include "model/CodigosGerais.h"

namespace jox {

class TNFe;

// The printed form a document list prints through (the linked DANFE report). NFE none: every
// document of the list.
class IImpressaoDANFE {
 public:
  virtual ~IImpressaoDANFE() = default;
  virtual TkdwTipoImpressao TipoDANFE() const = 0;
  virtual void ImprimirDANFE(const TNFe* NFE = nullptr) = 0;
  virtual void ImprimirDANFECancelado(const TNFe* NFE = nullptr) = 0;
  virtual void ImprimirDANFEResumido(const TNFe* NFE = nullptr) = 0;
  virtual void ImprimirDANFEPDF(const TNFe* NFE = nullptr) = 0;
  virtual void ImprimirDANFEPDFEImprimir(const TNFe* NFE = nullptr,
                                         const std::function<bool()>& antesDeImprimir = {}) = 0;
  virtual void ImprimirDANFEResumidoPDF(const TNFe* NFE = nullptr) = 0;
};

}  // namespace jox
