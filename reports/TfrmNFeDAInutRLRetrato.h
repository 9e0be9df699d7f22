#pragma once

#include <string>

#include "reports/TfrmNFeDAInutRL.h"

namespace jox {

class ReportBand;

// The inutilização document on an A4 page: the voided range, the authority's answer with its
// protocol, and the justification.
class TfrmNFeDAInutRLRetrato : public TfrmNFeDAInutRL {
 public:
  TfrmNFeDAInutRLRetrato(TZeltNFeDANFeRL& ADANFe, const TinutNFe& AInutNFe, const TNFe* ANFe, ReportFonts& fonts);
  ~TfrmNFeDAInutRLRetrato() override;

  // The system line when neither the component's system text nor its user is set.
  static constexpr char kSistemaPadrao[] = "Documento impresso pelo joxPlau";

 private:
  void CriarTitulo();
  void CriarInutilizacao();
  void CriarRodape();

  void RLInutBeforePrint();
  void InicializarLayout();
  void PreencherInutilizacao();

  ReportBand& Banda(const std::string& nome) const;
};

}  // namespace jox
