#pragma once

#include <string>
#include <vector>

#include "app/core/IFormulariosImpressos.h"
#include "component/TZeltDFeDANFeReport.h"

namespace jox::test {

// The window's printed forms for the tests: each link is recorded with the options it was given,
// and each print the component asks of the linked form is recorded with the document's key and
// those options. Nothing is drawn.
class FormulariosGravados : public IFormulariosImpressos {
 public:
  struct Impressao {
    std::string operacao;  // "PDF" or "Imprimir"
    bool nfce = false;
    std::string chave;
    OpcoesDANFE danfe;
    OpcoesDANFCe danfce;
  };

  void vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& opcoes) override;
  void vincularDANFCe(TZeltNFe& componente, const OpcoesDANFCe& opcoes) override;

  std::vector<Impressao> impressoes;
  int vinculos = 0;
  // Not empty: a print ("Imprimir") fails with this text, as a printer gone would.
  std::string falhaImpressao;

 private:
  class Relatorio : public TZeltDFeDANFeReport {
   public:
    explicit Relatorio(FormulariosGravados& dono) : dono_(dono) {}
    std::string ClassName() const override { return "RelatorioGravado"; }
    void ImprimirDANFE(const TNFe* NFE) override { gravar("Imprimir", NFE); }
    void ImprimirDANFEPDF(const TNFe* NFE) override { gravar("PDF", NFE); }

   private:
    void gravar(const char* operacao, const TNFe* NFE);
    FormulariosGravados& dono_;
  };

  Relatorio relatorio_{*this};
  bool nfce_ = false;
  OpcoesDANFE danfe_;
  OpcoesDANFCe danfce_;
};

}  // namespace jox::test
