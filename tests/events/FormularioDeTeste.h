#pragma once

#include <memory>
#include <string>
#include <vector>

#include "component/TZeltNFe.h"
#include "events/IFormularioDocumento.h"
#include "reports/TZeltNFeDANFCeRL.h"
#include "reports/TZeltNFeDANFeRL.h"
#include "reports/engine/ReportFonts.h"
#include "support/RecordingPrintSink.h"

namespace jox::test {

// The window's two printed forms for the tools' tests: the real DANFE and NFC-e receipt over a
// printer that keeps every job, linked as each tool asks; every request and every clearing of
// the marks is kept.
class FormularioDeTeste : public IFormularioDocumento {
 public:
  explicit FormularioDeTeste(TZeltNFe& zelt) : zelt_(zelt) {
    danfe.SetImpressora(&impressora);
    danfec.SetImpressora(&impressora);
  }

  void vincular(const ImpressaoDocumento& i) override {
    pedidos.push_back(i);
    const std::string pasta = i.pastaPDF ? (*i.pastaPDF / "").string() : std::string();
    if (!i.deTerceiros && i.modelo != 55) {
      danfec.SetPathPDF(pasta);
      danfec.MostraPreview = i.previa;
      danfec.SetNumCopias(i.copias);
      danfec.SetCancelada(i.cancelada);
      zelt_.SetDANFE(&danfec);
    } else {
      danfe.SetPathPDF(pasta);
      danfe.MostraPreview = i.previa;
      danfe.SetNumCopias(i.copias);
      danfe.SetCancelada(i.cancelada);
      if (i.deTerceiros) danfe.SetTipoDANFE(i.tipoImpressao);
      zelt_.SetDANFE(&danfe);
    }
  }
  void limparMarcas() override {
    danfe.SetCancelada(false);
    danfec.SetCancelada(false);
    ++limpezas;
  }

  // The text of every page of a printed or previewed job.
  static std::string Texto(const RecordingPrintSink::Registro& r) {
    std::string t;
    for (const auto& p : r.doc.pages) t += p.AllText() + "\n";
    return t;
  }

  std::shared_ptr<ReportFonts> fontes = std::make_shared<ReportFonts>();
  RecordingPrintSink impressora;
  TZeltNFeDANFeRL danfe{fontes};
  TZeltNFeDANFCeRL danfec{fontes};
  std::vector<ImpressaoDocumento> pedidos;
  int limpezas = 0;

 private:
  TZeltNFe& zelt_;
};

}  // namespace jox::test
