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

  // Element roles, used by the font rules.
  static constexpr int kTagTitulo = 30;
  static constexpr int kTagLegenda = 10;
  static constexpr int kTagValor = 703;
  static constexpr int kTagPortal = 704;
  static constexpr int kTagItem = 705;
  static constexpr int kTagComplementar = 20;
  static constexpr int kTagRecebemos = 1;
  static constexpr int kTagEmitente = 4;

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
  void CriarContinuacao();
  void CriarISSQN();
  void CriarDadosAdicionais();

  // A value cell of the blocks: 0 left, 1 right, 2 centred.
  using TfrlDANFeRLFolha::NovaCelula;
  Celula NovaCelula(ReportBand& banda, const std::string& nome, const std::string& legenda, int alinhamento = 0);

  // Steps of the preparation, in their order (the shared ones are the base's).
  void PrepararRelatorio();
  void AjustarColunasCodigoDescricao();
  void AplicarFormularioContinuo();
  void AplicarExpandeLogoMarca();
  void AplicarFontes();
  void AjustarAlturaLinhas();
  void PreencherDuplicatas();
  void PosicionarCanhoto();
  void MontarCanhotoBarra();
  void AplicarLogoEmCima();

  std::string TextoNumero() const override;
  std::string TextoSerie() const override;
  std::string CodigoItem(const TProd& p) const override;

  // Watermark behind the bands of a finished page.
  void PosicionarMarcaDagua(LaidPage& page);
};

}  // namespace jox
