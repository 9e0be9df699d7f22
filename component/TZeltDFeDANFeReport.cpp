#include "component/TZeltDFeDANFeReport.h"

#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"

namespace jox {

void TZeltDFeDANFeReport::SetZeltNFe(TZeltComponent* value) {
  if (value == zeltNFeComponente_) return;
  TZeltNFe* novo = nullptr;
  if (value) {
    novo = dynamic_cast<TZeltNFe*>(value);
    if (!novo) throw EZeltNFeException("ZeltDANFE.NFE deve ser do tipo TZeltNFe");
  }
  TZeltNFe* anterior = zeltNFe_;
  // Stored first: the component's setter calls back here and must find the link already made.
  if (zeltNFeComponente_) RemoveFreeNotification(*zeltNFeComponente_);
  zeltNFe_ = novo;
  zeltNFeComponente_ = value;
  if (value) FreeNotification(*value);
  if (anterior && anterior->DANFE() == this) anterior->SetDANFE(nullptr);
  if (novo && novo->DANFE() != this) novo->SetDANFE(this);
}

void TZeltDFeDANFeReport::Notification(TZeltComponent& removed) {
  // By address: the removed component is half destroyed and has lost its class.
  if (&removed == zeltNFeComponente_) {
    zeltNFe_ = nullptr;
    zeltNFeComponente_ = nullptr;
  }
}

void TZeltDFeDANFeReport::NaoImplementado(const std::string& operacao) const {
  throw EZeltNFeException(operacao + " não implementado em: " + ClassName());
}

void TZeltDFeDANFeReport::ImprimirDANFE(const TNFe*) {
  NaoImplementado("ImprimirDANFE");
}

void TZeltDFeDANFeReport::ImprimirDANFECancelado(const TNFe* NFE) {
  cancelada_ = true;
  ImprimirDANFE(NFE);
  cancelada_ = false;
}

void TZeltDFeDANFeReport::ImprimirDANFEResumido(const TNFe*) {
  NaoImplementado("ImprimirDANFEResumido");
}

void TZeltDFeDANFeReport::ImprimirDANFEPDF(const TNFe*) {
  NaoImplementado("ImprimirDANFEPDF");
}

void TZeltDFeDANFeReport::ImprimirDANFEResumidoPDF(const TNFe*) {
  NaoImplementado("ImprimirDANFEResumidoPDF");
}

void TZeltDFeDANFeReport::ImprimirEVENTO(const TNFe*) {
  NaoImplementado("ImprimirEVENTO");
}

void TZeltDFeDANFeReport::ImprimirEVENTOPDF(const TNFe*) {
  NaoImplementado("ImprimirEVENTOPDF");
}

void TZeltDFeDANFeReport::ImprimirINUTILIZACAO(const TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAO");
}

void TZeltDFeDANFeReport::ImprimirINUTILIZACAOPDF(const TNFe*) {
  NaoImplementado("ImprimirINUTILIZACAOPDF");
}

}  // namespace jox
