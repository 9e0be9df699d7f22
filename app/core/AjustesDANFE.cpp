/*
 * Copies the print settings into the option structs that the printed forms are linked with. The
 * context overloads take a snapshot of the controls and hand it to the overloads that do the
 * filling, so the window's settings and those kept with a document go through the same code.
 * VincularParaPDF fills first, then overrides what a PDF needs, and links last.
 */
#include "app/core/AjustesDANFE.h"

#include <filesystem>

#include "app/core/AjustesDocumento.h"
#include "app/core/IFormulariosImpressos.h"
#include "app/core/NomesCores.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;

// A picture that is not there any more is not handed to the form.
std::string SeExistir(const std::string& caminho) {
  // The error_code form keeps the check from throwing; a folder or an unreachable path gives an
  // empty text too.
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec) ? caminho : "";
}

// Appending an empty component adds a separator only where the path lacks one; an empty folder
// stays empty.
std::string PastaComBarra(const std::string& pasta) { return (fs::path(pasta) / "").string(); }

// The page's buttons of the items' additional information, as the settings page sets them.
constexpr std::pair<Controle, TinfAdcProd> kInfAdProdDoDANFE[] = {
    {C::R_DANFEINFADPRODSEP, infSeparadamente},
    {C::R_DANFEINFADPRODPROD, infDescricao},
    {C::R_DANFEINFADPRODNAO, infNenhum},
};

}  // namespace

void AjustarDANFE(AppContext& ctx) {
  AjustarDANFE(AjustesDocumento::Atuais(ctx.estado), ctx.danfe);
}

void AjustarDANFCe(AppContext& ctx) {
  AjustarDANFCe(AjustesDocumento::Atuais(ctx.estado), ctx.danfce);
}

void AjustarDANFE(const AjustesDocumento& e, OpcoesDANFE& d) {
  d.Impressora = e.text(C::E_NOMEIMP);
  // "( Largura )", "( Altura )" and "( Recuo )" of the logo, as their captions say.
  d.TamanhoLogoWidth = e.value(C::S_DANFELARG);
  d.TamanhoLogoHeight = e.value(C::S_DANFEALT);
  d.RecuoLogo = e.value(C::S_DANFERECUO);
  d.LarguraCodProd = e.value(C::S_DANFELARGCOD);
  d.CasasDecimaisqCom = e.value(C::S_DANFEDECIMAIS);
  // Cleared at each fill because the context's options outlive a print, and the mark of a
  // cancelled document would carry over to the next.
  d.Cancelada = false;
  d.MarcadAgua = SeExistir(e.text(C::E_PATHMARCADAGUA));
  d.QuebraLinhaEmDetalhamentos = e.checked(C::C_DANFEDETITEM);
  // Only the portrait button is read, so with neither button checked the form is landscape.
  d.TipoDANFE = e.checked(C::R_DANFERETRATO) ? tiRetrato : tiPaisagem;
  d.ExibeEAN = e.checked(C::C_DANFEEAN);
  d.AlternaCoresProdutos = e.checked(C::C_DANFEDETZEBRADO);
  // A colour name that CorPorNome cannot resolve falls back to white.
  d.CorDestaqueProdutos = CorPorNome(e.text(C::E_CORALTERNA)).value_or(0xFFFFFF);
  d.TamanhoFonteDemaisCampos = e.value(C::S_DANFEFONTE);
  d.ImprimeNomeFantasia = e.checked(C::C_DANFEFANTA);
  d.Logo = SeExistir(e.text(C::E_PATHLOGO));
  // No button checked (a configuration without the line) keeps the form's own.
  for (const auto& [botao, modo] : kInfAdProdDoDANFE)
    if (e.checked(botao)) d.ExibeInforAdicProduto = modo;
  d.PathPDF = PastaComBarra(e.text(C::E_PATHEMAIL));
}

void AjustarDANFCe(const AjustesDocumento& e, OpcoesDANFCe& d) {
  d.Logo = SeExistir(e.text(C::E_PATHLOGOC));
  d.PathPDF = PastaComBarra(e.text(C::E_PATHEMAIL));
  d.ImprimeNomeFantasia = e.checked(C::C_DANFECFANTA);
  // The box stands for two lines and the option for one, hence the negation.
  d.ImprimeEmUmaLinha = !e.checked(C::C_DANFEC2LINHAS);
  d.ImprimeCodigoEan = e.checked(C::C_DANFECEAN);
  d.Impressora = e.text(C::E_NOMEIMPCONS);
  d.MargemEsquerda = e.value(C::S_DANFECLARGESQ);
  d.MargemDireita = e.value(C::S_DANFECLARGDIR);
  d.LarguraBobina = e.value(C::S_DANFECLARGBOBINA);
  d.ImprimeLogoLateral = e.checked(C::C_DANFECLOGOLAT);
  d.ImprimeQRCodeLateral = e.checked(C::C_DANFECQRLAT);
  d.Cancelada = false;
  d.ViaConsumidor = false;
}

void VincularParaPDF(AppContext& ctx, int modelo, bool cancelada, const std::string& pastaPDF) {
  IFormulariosImpressos* formularios = ctx.portas.formularios;
  if (modelo == 65) {
    // The fill comes before the overrides, since it sets PathPDF to the mail folder and Cancelada
    // to false.
    AjustarDANFCe(ctx);
    ctx.danfce.PathPDF = pastaPDF;
    // The fill does not touch MostraPreview, so this false stays in the shared options until other
    // code sets it.
    ctx.danfce.MostraPreview = false;
    ctx.danfce.Cancelada = cancelada;
    // The port may be null; the options are then changed all the same, but no form is linked.
    if (formularios) formularios->vincularDANFCe(ctx.zelt, ctx.danfce);
  } else {
    AjustarDANFE(ctx);
    ctx.danfe.PathPDF = pastaPDF;
    ctx.danfe.MostraPreview = false;
    ctx.danfe.Cancelada = cancelada;
    if (formularios) formularios->vincularDANFE(ctx.zelt, ctx.danfe);
  }
}

}  // namespace jox
