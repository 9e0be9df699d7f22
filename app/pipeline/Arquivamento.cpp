#include "app/pipeline/Arquivamento.h"

#include "app/NomesCores.h"
#include "app/pipeline/CopiaSegura.h"
#include "app/pipeline/PassoCadeia.h"
#include "component/TZeltNFe.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

bool ArquivoExiste(const std::string& caminho) {
  std::error_code ec;
  return !caminho.empty() && fs::is_regular_file(caminho, ec);
}

std::string PastaComBarra(const std::string& pasta) {
  return (fs::path(pasta) / "").string();
}

}  // namespace

void Arquivamento::T_TXRXTimer() {
  PassoCadeia passo(ctx_, T::T_TXRX, C::OK_TXRX, false,
                    " Status da NFE: Transferindo XML e PDF para as pastas ... ");
  if (!passo.agir()) return;
  AppState& estado = ctx_.estado;
  const std::string chave = cadeia_.chaveDocumento();
  ctx_.run.ChaveAtual = chave;

  const fs::path origem = fs::path(estado.text(C::E_PATHGERAXML)) / (chave + "-nfe.xml");
  std::error_code ec;
  if (!fs::is_regular_file(origem, ec)) {
    ctx_.portas.dialogs.mensagem(
        "O XML da N.F.e./N.F.C.e. não foi encontrado na pasta de trabalho:\r" + origem.string() +
        "\rNada foi arquivado, e o arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return;
  }
  std::string erro;
  const fs::path destino = fs::path(estado.text(C::E_PATHNFE)) / (chave + "-nfe.xml");
  // A re-issue of the same key keeps the first archived document.
  if (CopiaSegura::Copiar(origem, destino, erro) == CopiaSegura::Resultado::Falhou) {
    ctx_.portas.dialogs.mensagem("Não foi possível arquivar o XML da N.F.e./N.F.C.e.:\r" + erro +
                                 "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return;
  }

  const fs::path entrada = estado.text(C::L_TXTCAMINHO);
  if (fs::is_regular_file(entrada, ec)) {
    if (!arquivarEntrada(entrada, chave)) return;
    fs::remove(entrada, ec);
    if (ec) {
      // Filed, but still queued: automatic mode would send it again.
      ctx_.portas.dialogs.mensagem(
          "O documento foi arquivado, mas o arquivo de entrada não pôde ser apagado:\r" +
          entrada.string() + "\rApague-o antes de emitir o próximo documento.");
      cadeia_.desligarAutomatico();
    }
  }
  estado.setText(C::L_TXTCAMINHO, estado.text(C::E_PATHTXT));
  estado.setTimerOn(T::T_TX);
}

bool Arquivamento::arquivarEntrada(const fs::path& entrada, const std::string& chave) {
  const fs::path pasta = ctx_.estado.text(C::E_GRVTXT);
  fs::path destino = pasta / entrada.filename();
  // A name already archived with other content (another document the ERP numbered the same)
  // is archived beside it, under the name with the key.
  for (int n = 1; n < 1000; ++n) {
    std::error_code ec;
    if (!fs::exists(destino, ec) || CopiaSegura::MesmoConteudo(entrada, destino)) break;
    const std::string sufixo = n == 1 ? "" : "_" + std::to_string(n);
    destino = pasta / (entrada.stem().string() + "_" + chave + sufixo + entrada.extension().string());
  }
  std::string erro;
  const auto r = CopiaSegura::Copiar(entrada, destino, erro);
  if (r == CopiaSegura::Resultado::Falhou ||
      (r == CopiaSegura::Resultado::JaExistia && !CopiaSegura::MesmoConteudo(entrada, destino))) {
    if (erro.empty()) erro = destino.string();
    ctx_.portas.dialogs.mensagem("Não foi possível arquivar o arquivo de entrada:\r" + erro +
                                 "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return false;
  }
  return true;
}

void Arquivamento::prepararDANFE() {
  const AppState& e = ctx_.estado;
  OpcoesDANFE& d = ctx_.danfe;
  d.Impressora = e.text(C::E_NOMEIMP);
  d.TamanhoLogoWidth = e.value(C::S_DANFELARG);
  d.RecuoLogo = e.value(C::S_DANFERECUO);
  d.RecuoEmpresa = e.value(C::S_DANFEALT);
  d.LarguraCodProd = e.value(C::S_DANFELARGCOD);
  d.CasasDecimaisqCom = e.value(C::S_DANFEDECIMAIS);
  d.Cancelada = false;
  // A picture that is not there any more is not handed to the form.
  d.MarcadAgua = ArquivoExiste(e.text(C::E_PATHMARCADAGUA)) ? e.text(C::E_PATHMARCADAGUA) : "";
  d.QuebraLinhaEmDetalhamentos = e.checked(C::C_DANFEDETITEM);
  d.TipoDANFE = e.checked(C::R_DANFERETRATO) ? tiRetrato : tiPaisagem;
  d.ExibeEAN = e.checked(C::C_DANFEEAN);
  d.AlternaCoresProdutos = e.checked(C::C_DANFEDETZEBRADO);
  d.CorDestaqueProdutos = CorPorNome(e.text(C::E_CORALTERNA)).value_or(0xFFFFFF);
  d.TamanhoFonteDemaisCampos = e.value(C::S_DANFEFONTE);
  d.ImprimeNomeFantasia = e.checked(C::C_DANFEFANTA);
  d.Logo = ArquivoExiste(e.text(C::E_PATHLOGO)) ? e.text(C::E_PATHLOGO) : "";
  d.PathPDF = PastaComBarra(e.text(C::E_PATHEMAIL));
}

void Arquivamento::prepararDANFCe() {
  const AppState& e = ctx_.estado;
  OpcoesDANFCe& d = ctx_.danfce;
  d.Logo = ArquivoExiste(e.text(C::E_PATHLOGOC)) ? e.text(C::E_PATHLOGOC) : "";
  d.PathPDF = PastaComBarra(e.text(C::E_PATHEMAIL));
  d.ImprimeNomeFantasia = e.checked(C::C_DANFECFANTA);
  d.ImprimeEmUmaLinha = !e.checked(C::C_DANFEC2LINHAS);
  d.ImprimeCodigoEan = e.checked(C::C_DANFECEAN);
  d.Impressora = e.text(C::E_NOMEIMPCONS);
  d.MargemEsquerda = e.value(C::S_DANFECLARGESQ);
  d.MargemDireita = e.value(C::S_DANFECLARGDIR);
  d.LarguraBobina = e.value(C::S_DANFECLARGBOBINA);
  d.ImprimeLogoLateral = e.checked(C::C_DANFECLOGOLAT);
  d.ImprimeQRCodeLateral = e.checked(C::C_DANFECQRLAT);
  d.Cancelada = false;
}

void Arquivamento::previa() {
  if (!ctx_.portas.formularios) {
    ctx_.portas.dialogs.mensagem("Componente DANFE não associado.");
    return;
  }
  const bool nfce = ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.modelo != 55;
  if (nfce) {
    prepararDANFCe();
    ctx_.danfce.PathPDF.clear();
    ctx_.danfce.MostraPreview = true;
    ctx_.danfce.NumCopias = 1;
    ctx_.portas.formularios->vincularDANFCe(ctx_.zelt, ctx_.danfce);
  } else {
    prepararDANFE();
    ctx_.danfe.PathPDF.clear();
    ctx_.danfe.MostraPreview = true;
    ctx_.danfe.NumCopias = 1;
    ctx_.portas.formularios->vincularDANFE(ctx_.zelt, ctx_.danfe);
  }
  ctx_.zelt.NotasFiscais().Imprimir();
}

void Arquivamento::T_TXTimer() {
  PassoCadeia passo(ctx_, T::T_TX, C::OK_TX, true, " Status da NFE: Gerando DANFE ... ");
  if (!passo.agir()) return;
  ctx_.portas.waiter.pausar(1000);
  if (!ctx_.portas.formularios) {
    // The component's own text when no printed form is linked; the chain stops before the mail.
    ctx_.portas.dialogs.mensagem("Componente DANFE não associado.");
    return;
  }
  const bool nfce = ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.modelo != 55;
  if (nfce)
    prepararDANFCe();
  else
    prepararDANFE();
  imprimir(nfce);
  ctx_.estado.setTimerOn(T::T_DANFE);
}

void Arquivamento::imprimir(bool nfce) {
  const AppState& e = ctx_.estado;
  IFormulariosImpressos& formularios = *ctx_.portas.formularios;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  // Linked anew before each print: the document component holds one printed form at a time,
  // with the options it was linked with.
  const auto vincular = [&](bool previa, int copias) {
    if (nfce) {
      ctx_.danfce.MostraPreview = previa;
      ctx_.danfce.NumCopias = copias;
      formularios.vincularDANFCe(ctx_.zelt, ctx_.danfce);
    } else {
      ctx_.danfe.MostraPreview = previa;
      ctx_.danfe.NumCopias = copias;
      formularios.vincularDANFE(ctx_.zelt, ctx_.danfe);
    }
  };
  vincular(false, 0);
  notas.ImprimirPDF();
  if (e.checked(nfce ? C::C_PREVIEWC : C::C_PREVIEW)) {
    vincular(true, 1);
    notas.Imprimir();
  }
  const int copias = e.value(nfce ? C::S_NUMCOPIASC : C::S_NUMCOPIAS);
  if (copias > 0) {
    // An empty printer name is the default printer: no dialog, nothing to confirm.
    vincular(false, copias);
    notas.Imprimir();
  }
}

}  // namespace jox
