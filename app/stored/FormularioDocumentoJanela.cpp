/*
 * Fills the window's DANFE or DANFCe options for one print and links the matching form to the
 * component. The emission's settings go in first, so the print's own values override them, and the
 * kind linked last is remembered for limparMarcas.
 */
#include "app/stored/FormularioDocumentoJanela.h"

#include "app/core/AjustesDANFE.h"

namespace jox {

namespace {

// Appending an empty name adds the closing separator: /a/b becomes /a/b/, and /a/b/ stays as it
// is.
std::string PastaComBarra(const std::filesystem::path& pasta) { return (pasta / "").string(); }

}  // namespace

void FormularioDocumentoJanela::vincular(const ImpressaoDocumento& i) {
  // Third-party documents take the DANFE whatever their model; of the others, only 55 does, so 65
  // goes to the DANFCe.
  const bool nfce = !i.deTerceiros && i.modelo != 55;
  if (nfce) {
    AjustarDANFCe(ctx_);
    OpcoesDANFCe& d = ctx_.danfce;
    if (i.pastaPDF) d.PathPDF = PastaComBarra(*i.pastaPDF);
    d.MostraPreview = i.previa;
    d.NumCopias = i.copias;
    d.Cancelada = i.cancelada;
  } else {
    AjustarDANFE(ctx_);
    OpcoesDANFE& d = ctx_.danfe;
    if (i.deTerceiros) {
      // Another company's document carries none of this company's pictures or colours.
      d.MarcadAgua.clear();
      d.Logo.clear();
      d.AlternaCoresProdutos = false;
      d.TipoDANFE = i.tipoImpressao;
    }
    if (i.pastaPDF) d.PathPDF = PastaComBarra(*i.pastaPDF);
    d.MostraPreview = i.previa;
    d.NumCopias = i.copias;
    d.Cancelada = i.cancelada;
  }
  ligar(nfce);
}

void FormularioDocumentoJanela::limparMarcas() {
  ctx_.danfe.Cancelada = false;
  ctx_.danfce.Cancelada = false;
  if (vinculado_) ligar(ultimoNFCe_);
}

void FormularioDocumentoJanela::ligar(bool nfce) {
  IFormulariosImpressos* formularios = ctx_.portas.formularios;
  if (!formularios) return;
  if (nfce)
    formularios->vincularDANFCe(ctx_.zelt, ctx_.danfce);
  else
    formularios->vincularDANFE(ctx_.zelt, ctx_.danfe);
  ultimoNFCe_ = nfce;
  vinculado_ = true;
}

}  // namespace jox
