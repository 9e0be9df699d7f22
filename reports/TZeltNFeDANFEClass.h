#pragma once

#include <string>

#include "component/TZeltDFeDANFeReport.h"
#include "reports/EnumSet.h"

namespace jox {

enum TDetVeiculo {
  dv_tpOp, dv_chassi, dv_cCor, dv_xCor, dv_pot, dv_cilin, dv_pesoL, dv_pesoB, dv_nSerie,
  dv_tpComb, dv_nMotor, dv_CMT, dv_dist, dv_anoMod, dv_anoFab, dv_tpPint, dv_tpVeic,
  dv_espVeic, dv_VIN, dv_condVeic, dv_cMod, dv_cCorDENATRAN, dv_lota, dv_tpRest
};
enum TDetMedicamento { dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC };
enum TDetArmamento { da_tpArma, da_nSerie, da_nCano, da_descr };
enum TDetCombustivel {
  dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons, dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE
};
enum TDetRastro { dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg };
using TDetVeiculos = EnumSet<TDetVeiculo>;
using TDetMedicamentos = EnumSet<TDetMedicamento>;
using TDetArmamentos = EnumSet<TDetArmamento>;
using TDetCombustiveis = EnumSet<TDetCombustivel>;
using TDetRastros = EnumSet<TDetRastro>;

// Settings and texts of the NF-e DANFE layouts (portrait, landscape, simplified).
class TZeltNFeDANFEClass : public TZeltDFeDANFeReport {
 public:
  bool ImprimeDescPorPercentual = false;
  bool FormularioContinuo = false;
  TImprimirUnidQtdeValor ImprimeValor = iuComercial;
  bool ImprimeDetalhamentoEspecifico = true;
  TkdwImprimeDescAcrescItem ImprimeDescAcrescItem = idaiSempre;
  TPosRecibo PosCanhoto = prCabecalho;
  TPosReciboLayout PosCanhotoLayout = prlPadrao;
  bool ExibeResumoCanhoto = true;
  std::string TextoResumoCanhoto;
  bool ExibeCampoFatura = true;
  bool ExibeDadosISSQN = false;
  bool ExibeDadosDocReferenciados = true;
  TDetVeiculos DetVeiculos{dv_chassi, dv_xCor, dv_nSerie, dv_tpComb, dv_nMotor, dv_anoMod, dv_anoFab};
  TDetMedicamentos DetMedicamentos{dm_nLote, dm_qLote, dm_dFab, dm_dVal, dm_vPMC};
  TDetArmamentos DetArmamentos{da_tpArma, da_nSerie, da_nCano, da_descr};
  TDetCombustiveis DetCombustiveis{dc_cProdANP, dc_CODIF, dc_qTemp, dc_UFCons,
                                   dc_CIDE, dc_qBCProd, dc_vAliqProd, dc_vCIDE};
  TDetRastros DetRastros{dr_nLote, dr_qLote, dr_dFab, dr_dVal, dr_cAgreg};
  bool ExpandirDadosAdicionaisAuto = false;

  TkdwPercentualTributos TributosPercentual() const { return tributosPercentual_; }
  // Any base but ptPersonalizado clears the fixed percentage.
  void SetTributosPercentual(TkdwPercentualTributos value);
  double TributosPercentualPersonalizado() const { return tributosPercentualPersonalizado_; }
  // Kept only while the base is ptPersonalizado; 0 otherwise.
  void SetTributosPercentualPersonalizado(double value);

  // The inherited text, the approximate taxes and, with ImprimeDetalhamentoEspecifico, the
  // vehicle, medicine, traceability, weapon and fuel details.
  std::string ManterinfAdProd(const TNFe& aNFE, int inItem) const override;
  virtual std::string ManterVeiculos(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterMedicamentos(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterArma(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterCombustivel(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterRastro(const TNFe& aNFE, int inItem) const;
  // The discount, or its percentage of quantity times unit value with ImprimeDescPorPercentual.
  virtual double ManterVDesc(double dvDesc, double dVUnCom, double dQCom) const;
  virtual std::string ManterDocreferenciados(const TNFe& aNFE) const;
  virtual std::string ManterContingencia(const TNFe& aNFE) const;
  virtual double ManterVTribPerc(double dVTotTrib, double dVProd, double dVNF) const;
  virtual std::string ManterValAprox(const TNFe& aNFE, int inItem) const;
  bool ManterColunaDesconto(double Value) const;
  std::string ManterProtocolo(const TNFe& aNFE) const;
  std::string ManterSuframa(const TNFe& aNFE) const;
  // The complementary information: protocol, SUFRAMA, references, fisco, observations,
  // processes, complementary text and contingency, every ";" a line break.
  std::string ManterInformacoesDadosAdicionais(const TNFe& aNFE) const;

 private:
  TkdwPercentualTributos tributosPercentual_ = ptValorProdutos;
  double tributosPercentualPersonalizado_ = 0;
};

}  // namespace jox
