#pragma once

#include <string>

#include "reports/TfrlDANFeRLFolha.h"

namespace jox {

// The portrait DANFE: the A4 form of one NF-e with its receipt stub, the identification of
// issuer and document, recipient, invoice and instalments, taxes, transport, the item table,
// and the complementary information, continued after the items when it does not fit page 1.
class TfrlDANFeRLRetrato : public TfrlDANFeRLFolha {
 public:
  TfrlDANFeRLRetrato(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts);
  ~TfrlDANFeRLRetrato() override;

  // Element roles of this layout, used by the font rules.
  static constexpr int kTagValor = 703;
  static constexpr int kTagPortal = 704;
  static constexpr int kTagItem = 705;
  static constexpr int kTagRecebemos = 1;

 private:
  // The designed form, before any document is known.
  void CriarCanhoto();
  void CriarCanhotoBarra();
  void CriarEmitente();
  void CriarDestinatario();
  void CriarLocal(const std::string& banda, const std::string& titulo);
  void CriarFatura();
  void CriarDuplicatas();
  void CriarImposto();
  void CriarTransporte();
  void CriarAvisos();
  void CriarCabecalhoItens();
  void CriarItens();
  void CriarISSQN();
  void CriarDadosAdicionais();

  // Steps of the preparation, in their order (the shared ones are the base's).
  void PrepararRelatorio();
  void AjustarColunasCodigoDescricao();
  void AplicarFormularioContinuo();
  void AplicarExpandeLogoMarca();
  void AplicarFontes();
  void AjustarAlturaLinhas();
  void PreencherDuplicatas();
  void AjustarAlturaTransporte(double alem) override;
  void PosicionarCanhoto();
  // The line of a stub's form ("" or "Barra") at `linha`, its divider down to the stub's foot
  // and the two captions `legendas` px under the line.
  static void PosicionarLinhaCanhoto(ReportBand& b, const std::string& forma, double linha,
                                     double legendas);
  // The standard stub's sentence, summary and what stands under them, by their lines.
  void AjustarCanhoto();
  void MontarCanhotoBarra();
  void AplicarLogoEmCima();

  bool ReiniciarEstado() override {
    ReiniciarFolha();
    return true;
  }

  std::string TextoNumero() const override;
  std::string TextoSerie() const override;
  std::string CodigoItem(const TProd& p) const override;

  // Watermark behind the bands of a finished page.
  void PosicionarMarcaDagua(LaidPage& page);
};

}  // namespace jox
