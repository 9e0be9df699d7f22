#pragma once

#include <string>

#include "component/TZeltComponent.h"
#include "model/CodigosGerais.h"

namespace jox {

class TNFe;
class TZeltNFe;

// Base of the DANFE report components, the only road from the component to the printed
// forms. Every print operation raises until a concrete report implements it.
class TZeltDFeDANFeReport : public TZeltComponent {
 public:
  TZeltDFeDANFeReport() = default;
  ~TZeltDFeDANFeReport() override = default;

  // The class name put in the "not implemented" messages.
  virtual std::string ClassName() const = 0;

  // The linked component, or none. Linking moves the component's DANFE to this report, so
  // one component never has two; anything but a TZeltNFe is refused.
  TZeltNFe* ZeltNFe() const { return zeltNFe_; }
  void SetZeltNFe(TZeltComponent* value);

  TkdwTipoImpressao TipoDANFE() const { return tipoDANFE_; }
  void SetTipoDANFE(TkdwTipoImpressao value) { tipoDANFE_ = value; }
  // Print the document as cancelled: a flag of the report, not of a document. The owner sets
  // it before each DANFE (false for a normal one); ImprimirDANFECancelado sets it for its print.
  bool Cancelada() const { return cancelada_; }
  void SetCancelada(bool value) { cancelada_ = value; }

  // NFE none: every document of the linked component's list.
  virtual void ImprimirDANFE(const TNFe* NFE = nullptr);
  // Prints through ImprimirDANFE with Cancelada set and clears it afterwards; when the print
  // fails Cancelada stays set, so the caller of the next normal DANFE clears it first.
  virtual void ImprimirDANFECancelado(const TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumido(const TNFe* NFE = nullptr);
  virtual void ImprimirDANFEPDF(const TNFe* NFE = nullptr);
  virtual void ImprimirDANFEResumidoPDF(const TNFe* NFE = nullptr);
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
  TZeltNFe* zeltNFe_ = nullptr;
  // The same object seen as a component: compared while it is being destroyed.
  TZeltComponent* zeltNFeComponente_ = nullptr;
  TkdwTipoImpressao tipoDANFE_ = tiRetrato;
  bool cancelada_ = false;
};

}  // namespace jox
