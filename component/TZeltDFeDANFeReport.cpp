#include "component/TZeltDFeDANFeReport.h"

#include "component/TZeltNFe.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"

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

std::string TZeltDFeDANFeReport::AcrescentarSubpastaPDF(const std::string& pasta) {
  if (!zeltNFe_ || zeltNFe_->NotasFiscais().Count() == 0) return pasta;
  const TNFe& nfe = zeltNFe_->NotasFiscais().Items(0).NFe();
  TArquivosConfNFe& arquivos = zeltNFe_->Configuracoes().Arquivos();
  TDateTime data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : Now();
  std::string literal;
  if (arquivos.AdicionarLiteral) {
    if (nfe.Ide.modelo == 55) literal = "NFe";
    else if (nfe.Ide.modelo == 65) literal = "NFCe";
    else if (nfe.Ide.modelo == 0) literal = zeltNFe_->GetNomeModeloDFe();
  }
  return arquivos.GetPath(pasta, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, literal).string();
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

void TZeltDFeDANFeReport::ImprimirDANFEPDFEImprimir(
    const TNFe* NFE, const std::function<bool()>& antesDeImprimir) {
  ImprimirDANFEPDF(NFE);
  if (antesDeImprimir && !antesDeImprimir()) return;
  ImprimirDANFE(NFE);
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
