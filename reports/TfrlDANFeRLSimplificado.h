#pragma once

#include <string>
#include <vector>

#include "reports/TfrlDANFeRL.h"

namespace jox {

class ReportBand;
class ReportElement;
class ReportImage;

// The simplified DANFE: a narrow form, 90 mm wide and as long as its content, for small
// printers: key and protocol, issuer, general data, recipient, the items in two rows each,
// totals, invoice and instalments, and the approximate taxes.
class TfrlDANFeRLSimplificado : public TfrlDANFeRL {
 public:
  TfrlDANFeRLSimplificado(TZeltNFeDANFeRL& ADANFe, const TNFe& ANFe, ReportFonts& fonts);
  ~TfrlDANFeRLSimplificado() override;

  // The paper's width.
  static constexpr double kLarguraPapelMM = 90;

 private:
  void CriarChave();
  void CriarEmitente();
  void CriarDadosGerais();
  void CriarDestinatario();
  void CriarItens();
  void CriarTotais();
  void CriarFatura();
  void CriarDuplicatas();
  void CriarTributos();

  void RLNFeBeforePrint();
  // Every element made as wide as the band, or centred in it, once the margins are known.
  void AjustarLargura();
  bool rlb01_ChaveBeforePrint();
  bool RLb02_EmitenteBeforePrint();
  bool RLb03_DadosGeraisBeforePrint();
  bool RLb04_DestinatarioBeforePrint();
  bool rlb05b_Desc_ItensBeforePrint();
  bool RLb06a_TotaisBeforePrint();
  bool RLb06b_TributosBeforePrint();
  void PreencherCobranca();
  void PreencherFatura();
  void PreencherDuplicatas();
  // Fills the instalment rows; returns how many.
  int CarregarDuplicatas();
  static std::string DescricaoComInfAd(const std::string& xProd, const std::string& infAdProd);
  // Street, number unless "0", complement, district, city "/ " state.
  static std::string Endereco(const std::string& xLgr, const std::string& nro, const std::string& xCpl,
                              const std::string& xBairro, const std::string& xMun, const std::string& UF);

  ReportBand& Banda(const std::string& nome) const;

  int FNumItem = 0;
  double largura_ = 302;
  // Elements as wide as the band, and elements centred in it.
  std::vector<ReportElement*> larguraTotal_;
  std::vector<ReportElement*> centrados_;
  ReportImage* logo_ = nullptr;
};

}  // namespace jox
