/*
 * Ties a report to the component that owns its documents and gives the print operations their
 * default behaviour. A link request goes to the owner's SetDANFE, and the three link pointers
 * change together in Vinculado, or in Notification when the owner is destroyed. The basic print
 * operations raise through NaoImplementado, while the cancelled print and the PDF-then-print pair
 * are built from virtual calls, so a derived report gets them by overriding the basic ones.
 */
#include "component/TZeltDFeDANFeReport.h"

#include "component/config/TConfiguracoesNFe.h"
#include "component/documents/IDonoNotas.h"
#include "component/documents/TNotasFiscais.h"
#include "model/EZeltNFeException.h"
#include "model/TNFe.h"

namespace jox {

void TZeltDFeDANFeReport::SetZeltNFe(TZeltComponent* value) {
  // Past this test a null value means a link exists, so dono_ can be used below to undo it.
  if (value == zeltNFeComponente_) return;
  IDonoNotas* novo = nullptr;
  if (value) {
    novo = dynamic_cast<IDonoNotas*>(value);
    // Raised before anything changes, so a refused component leaves the present link as it was.
    if (!novo) throw EZeltNFeException("ZeltDANFE.NFE deve ser do tipo TZeltNFe");
  }
  // The component sets both ends of the link, and clears those it replaces.
  if (novo)
    novo->SetDANFE(this);
  else
    dono_->SetDANFE(nullptr);
}

void TZeltDFeDANFeReport::Vinculado(TZeltNFe* nfe, IDonoNotas* dono, TZeltComponent* componente) {
  IDonoNotas* anterior = dono_;
  // Stored first: the former component's setter asks whether this report is still its own.
  zeltNFe_ = nfe;
  dono_ = dono;
  zeltNFeComponente_ = componente;
  // The former owner is cleared only while it still holds this report; one already given another
  // report keeps it.
  if (anterior && anterior != dono && anterior->DANFE() == this) anterior->SetDANFE(nullptr);
}

std::string TZeltDFeDANFeReport::AcrescentarSubpastaPDF(const std::string& pasta) {
  // With no owner or an empty list there is no issuer, date or model to build from, so the folder
  // comes back unchanged.
  if (!dono_ || dono_->NotasFiscais().Count() == 0) return pasta;
  const TNFe& nfe = dono_->NotasFiscais().Items(0).NFe();
  TArquivosConfNFe& arquivos = dono_->Configuracoes().Arquivos();
  TDateTime data = arquivos.EmissaoPathNFe ? nfe.Ide.dEmi : Now();
  std::string literal;
  if (arquivos.AdicionarLiteral) {
    // Model 65 gives "NFCe"; a model other than 55, 65 or 0 leaves the literal empty.
    if (nfe.Ide.modelo == 55) literal = "NFe";
    else if (nfe.Ide.modelo == 65) literal = "NFCe";
    else if (nfe.Ide.modelo == 0) literal = dono_->GetNomeModeloDFe();
  }
  return arquivos.GetPath(pasta, literal, nfe.Emit.CNPJCPF, nfe.Emit.IE, data, literal).string();
}

void TZeltDFeDANFeReport::Notification(TZeltComponent& removed) {
  // By address: the removed component is half destroyed and has lost its class.
  if (&removed == zeltNFeComponente_) {
    zeltNFe_ = nullptr;
    dono_ = nullptr;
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
  // An empty function counts as consent. A PDF failure raises earlier, so neither the question nor
  // the print is reached.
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
