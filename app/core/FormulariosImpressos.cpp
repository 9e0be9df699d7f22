/*
 * Sets up the two printed forms once, then copies the caller's options into one of them before a
 * print. Both forms print through segundoPlano_, which wraps the printer given to the constructor.
 * The vincular methods link their form to the component if it is not the current one, and write
 * the options on each call, so a value from an earlier print does not linger in the fields they
 * cover.
 */
#include "app/core/FormulariosImpressos.h"

#include <filesystem>

#include "component/TZeltNFe.h"

namespace jox {

namespace {

bool ArquivoExiste(const std::string& caminho) {
  // The error_code overload reports a failed lookup as false instead of throwing; a folder is
  // false too.
  std::error_code ec;
  return !caminho.empty() && std::filesystem::is_regular_file(caminho, ec);
}

}  // namespace

FormulariosImpressos::FormulariosImpressos(IPrintSink& impressora, std::shared_ptr<ReportFonts> fontes)
    : segundoPlano_(impressora), danfe_(fontes), danfec_(fontes) {
  danfe_.SetName("DANFE");
  danfec_.SetName("DANFEC");
  danfe_.SetImpressora(&segundoPlano_);
  danfec_.SetImpressora(&segundoPlano_);
  // As the window's forms were designed: status and margins of the page and of the roll.
  danfe_.MostraStatus = false;
  danfe_.MargemSuperior = danfe_.MargemInferior = danfe_.MargemEsquerda = danfe_.MargemDireita = 5.0;
  danfe_.ExibeDadosDocReferenciados = false;
  // This and CorDestaqueProdutos are starting values that vincularDANFE replaces; the margins,
  // LogoemCima and ExibeDadosDocReferenciados are not set again by it.
  danfe_.AlternaCoresProdutos = true;
  danfe_.CorDestaqueProdutos = 0xD3D3D3;
  danfe_.LogoemCima = true;
  danfec_.MostraStatus = false;
  danfec_.MargemInferior = 0.8;
  danfec_.MargemSuperior = 0.8;
  // The side margins are replaced by vincularDANFCe, while the top and bottom ones stay as set
  // here.
  danfec_.MargemEsquerda = 0.6;
  danfec_.MargemDireita = 0.51;
  danfec_.SetTipoDANFE(tiNFCe);
  danfec_.FonteLinhaItem = FontSpec{"Lucida Console", 9};
}

void FormulariosImpressos::vincularDANFE(TZeltNFe& componente, const OpcoesDANFE& o) {
  // Only the link is skipped when this form is already the component's; the options below are
  // still written.
  if (componente.DANFE() != &danfe_) danfe_.SetZeltNFe(&componente);
  danfe_.Impressora = o.Impressora;
  danfe_.TamanhoLogoWidth = o.TamanhoLogoWidth;
  danfe_.TamanhoLogoHeight = o.TamanhoLogoHeight;
  danfe_.RecuoLogo = o.RecuoLogo;
  // As set, 0 included: the form then takes its own width, whatever an earlier print set.
  danfe_.LarguraCodProd = o.LarguraCodProd;
  danfe_.CasasDecimais().SetqCom(o.CasasDecimaisqCom);
  danfe_.SetCancelada(o.Cancelada);
  // A watermark file that is not there becomes an empty path, so the print goes on without naming
  // a missing file. The logo is treated alike.
  danfe_.MarcadAgua = ArquivoExiste(o.MarcadAgua) ? o.MarcadAgua : "";
  danfe_.QuebraLinhaEmDetalhamentos = o.QuebraLinhaEmDetalhamentos;
  danfe_.SetTipoDANFE(o.TipoDANFE);
  danfe_.SetExibeEAN(o.ExibeEAN);
  danfe_.AlternaCoresProdutos = o.AlternaCoresProdutos;
  danfe_.CorDestaqueProdutos = o.CorDestaqueProdutos;
  danfe_.Fonte().TamanhoFonteDemaisCampos = o.TamanhoFonteDemaisCampos;
  danfe_.ImprimeNomeFantasia = o.ImprimeNomeFantasia;
  danfe_.Logo = ArquivoExiste(o.Logo) ? o.Logo : "";
  danfe_.SetPathPDF(o.PathPDF);
  danfe_.MostraPreview = o.MostraPreview;
  // A preview shows one copy; printing without preview takes the copies asked for.
  danfe_.SetNumCopias(o.MostraPreview ? 1 : o.NumCopias);
  danfe_.ExibeInforAdicProduto = o.ExibeInforAdicProduto;
}

void FormulariosImpressos::vincularDANFCe(TZeltNFe& componente, const OpcoesDANFCe& o) {
  if (componente.DANFE() != &danfec_) danfec_.SetZeltNFe(&componente);
  danfec_.Logo = ArquivoExiste(o.Logo) ? o.Logo : "";
  danfec_.SetPathPDF(o.PathPDF);
  danfec_.ImprimeNomeFantasia = o.ImprimeNomeFantasia;
  danfec_.SetImprimeEmUmaLinha(o.ImprimeEmUmaLinha);
  danfec_.ImprimeCodigoEan = o.ImprimeCodigoEan;
  danfec_.Impressora = o.Impressora;
  danfec_.MargemEsquerda = o.MargemEsquerda;
  danfec_.MargemDireita = o.MargemDireita;
  danfec_.LarguraBobina = o.LarguraBobina;
  danfec_.ImprimeLogoLateral = o.ImprimeLogoLateral;
  danfec_.ImprimeQRCodeLateral = o.ImprimeQRCodeLateral;
  danfec_.SetCancelada(o.Cancelada);
  danfec_.ViaConsumidor = o.ViaConsumidor;
  danfec_.MostraPreview = o.MostraPreview;
  // Same rule as the DANFE: with NumCopias 3, a preview gets 1 and a direct print gets 3.
  danfec_.SetNumCopias(o.MostraPreview ? 1 : o.NumCopias);
}

}  // namespace jox
