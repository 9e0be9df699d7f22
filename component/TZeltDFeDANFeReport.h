#pragma once

#include <functional>
#include <string>

#include "component/TZeltDFeReport.h"
#include "component/documents/IImpressaoDANFE.h"
#include "model/CodigosGerais.h"
#include "model/CodigosTributos.h"
#include "model/Decimal.h"

namespace jox {

class IDonoNotas;
class TNFe;
class TZeltNFe;

// Base of the DANFE report components, the only road from the component to the printed
// forms, with the settings the layouts share and the texts they print (each a builder a
// derived report may replace). Every print operation raises until a concrete report
// implements it.
class TZeltDFeDANFeReport : public TZeltDFeReport, public IImpressaoDANFE {
 public:
  TZeltDFeDANFeReport() = default;
  ~TZeltDFeDANFeReport() override = default;

  // The class name put in the "not implemented" messages.
  virtual std::string ClassName() const = 0;

  // The linked component, or none. Linking moves the component's DANFE to this report, so
  // one component never has two; anything but a TZeltNFe is refused. The component keeps both
  // ends of the link: this report reaches it as the owner of the documents (IDonoNotas).
  TZeltNFe* ZeltNFe() const { return zeltNFe_; }
  void SetZeltNFe(TZeltComponent* value);

  TkdwTipoImpressao TipoDANFE() const override { return tipoDANFE_; }
  virtual void SetTipoDANFE(TkdwTipoImpressao value) { tipoDANFE_ = value; }
  // Print the document as cancelled: a flag of the report, not of a document. The owner sets
  // it before each DANFE (false for a normal one); ImprimirDANFECancelado sets it for its print.
  bool Cancelada() const { return cancelada_; }
  void SetCancelada(bool value) { cancelada_ = value; }

  bool ImprimeTotalLiquido = true;
  TkdwTributos ImprimeTributos = trbNormal;
  bool ExibeTotalTributosItem = false;
  TinfAdcProd ExibeInforAdicProduto = infDescricao;
  bool ImprimeCodigoEan = false;
  bool ImprimeInfContr = true;
  bool ImprimeNomeFantasia = false;
  bool QuebraLinhaEmDetalhamentos = true;
  // Printed instead of the document's own protocol when not empty.
  std::string Protocolo;
  // Approximate taxes and their source (NFC-e receipt).
  Decimal4 vTribFed;
  Decimal4 vTribEst;
  Decimal4 vTribMun;
  std::string FonteTributos;
  std::string ChaveTributos;

  // With UsaSeparadorPathPDF: the folder builder of the linked component, with the first
  // listed document's issuer, date and model.
  std::string AcrescentarSubpastaPDF(const std::string& pasta) override;

  // Texts of the printed forms. Sep is CR LF with QuebraLinhaEmDetalhamentos, else " - ";
  // numbers print with "," and "."; item numbers count from 0 and one outside the list gives
  // an empty text.
  virtual std::string SeparadorDetalhamentos() const;
  // The GTIN (when ImprimeCodigoEan and it is a real one) or the product code, trimmed.
  virtual std::string ManterCodigo(const std::string& scEAN, const std::string& scProd) const;
  virtual std::string ManterNomeImpresso(const std::string& sXNome, const std::string& sXFant) const;
  // Commercial and taxable unit, quantity and unit value, the second after CR LF.
  virtual std::string ManterUnidades(const std::string& sUCom, const std::string& sUTrib) const;
  virtual std::string ManterQuantidades(double dQCom, double dQTrib) const;
  virtual std::string ManterValoresUnitarios(double dVCom, double dVTrib) const;
  virtual std::string ManterInfAdFisco(const TNFe& ANFe) const;
  // " CNPJ: " or " CPF: " and the masked number; empty for an empty text.
  virtual std::string TrataDocumento(const std::string& sCNPJCPF) const;
  // The item's additional information after Sep (only with infDescricao).
  virtual std::string ManterinfAdProd(const TNFe& aNFE, int inItem) const;
  virtual std::string ManterInfCompl(const TNFe& ANFe) const;
  virtual std::string ManterInfContr(const TNFe& ANFe) const;
  virtual std::string ManterObsFisco(const TNFe& ANFe) const;
  virtual std::string ManterProcreferenciado(const TNFe& ANFe) const;
  // The product value, net of the discount with ImprimeTotalLiquido.
  virtual std::string ManterVprod(double dVProd, double dvDesc) const;
  virtual std::string ManterCst(TkdwCRT dCRT, TkdwCSOSNIcms dCSOSN, TkdwCSTIcms dCST) const;
  virtual std::string ManterdvTotTrib(double dvTotTrib) const;
  // The description followed by this report's ManterinfAdProd.
  std::string ManterXProd(const TNFe& aNFE, int inItem) const;

  // NFE none: every document of the linked component's list.
  void ImprimirDANFE(const TNFe* NFE = nullptr) override;
  // Prints through ImprimirDANFE with Cancelada set and clears it afterwards; when the print
  // fails Cancelada stays set, so the caller of the next normal DANFE clears it first.
  void ImprimirDANFECancelado(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEResumido(const TNFe* NFE = nullptr) override;
  void ImprimirDANFEPDF(const TNFe* NFE = nullptr) override;
  // ImprimirDANFEPDF, then ImprimirDANFE, with the same settings; a report may lay each
  // document out once for both. Between the two antesDeImprimir (when given) is called, and its
  // false leaves the print undone.
  void ImprimirDANFEPDFEImprimir(const TNFe* NFE = nullptr,
                                 const std::function<bool()>& antesDeImprimir = {}) override;
  void ImprimirDANFEResumidoPDF(const TNFe* NFE = nullptr) override;
  // The events (EventoNFe) and the inutilização (InutNFe) of the linked component.
  virtual void ImprimirEVENTO(const TNFe* NFE = nullptr);
  virtual void ImprimirEVENTOPDF(const TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAO(const TNFe* NFE = nullptr);
  virtual void ImprimirINUTILIZACAOPDF(const TNFe* NFE = nullptr);

 protected:
  void Notification(TZeltComponent& removed) override;
  // Raises EZeltNFeException "<operação> não implementado em: <ClassName()>".
  [[noreturn]] void NaoImplementado(const std::string& operacao) const;

 private:
  friend class TZeltNFe;
  // The component's side of the link: the component, as itself, as the owner of the documents
  // and as a component (none of them to unlink). The component this report leaves, when it
  // still holds this report, is left without one.
  void Vinculado(TZeltNFe* nfe, IDonoNotas* dono, TZeltComponent* componente);

  TZeltNFe* zeltNFe_ = nullptr;
  IDonoNotas* dono_ = nullptr;
  // The same object seen as a component: compared while it is being destroyed.
  TZeltComponent* zeltNFeComponente_ = nullptr;
  TkdwTipoImpressao tipoDANFE_ = tiRetrato;
  bool cancelada_ = false;
};

}  // namespace jox
