#include "app/pipeline/Arquivamento.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "app/core/AjustesDANFE.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/PassoCadeia.h"
#include "component/TZeltNFe.h"
#include "events/ArquivosDePasta.h"
#include "events/CopiaSegura.h"
#include "model/TextFile.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// The file's own modification time, "yyyymmddhhnnss" on this machine's clock.
std::string CarimboDoArquivo(const fs::path& arquivo) {
  std::error_code ec;
  const auto quando = fs::last_write_time(arquivo, ec);
  if (ec) return "00000000000000";
  const std::time_t t = std::chrono::system_clock::to_time_t(
      std::chrono::file_clock::to_sys(quando));
  std::tm local{};
  localtime_r(&t, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y%m%d%H%M%S", &local);
  return texto;
}

}  // namespace

bool Arquivamento::afastarNaoAutorizado(const fs::path& origem, const fs::path& destino) {
  std::error_code ec;
  if (!fs::is_regular_file(destino, ec)) return true;
  if (!DocumentoAutorizado::Autorizado(LerTextoArquivo(origem)) ||
      DocumentoAutorizado::Autorizado(LerTextoArquivo(destino)))
    return true;
  // Kept under its name and its own time; a name already taken is never replaced.
  const std::string base = destino.filename().string() + "_" + CarimboDoArquivo(destino);
  for (int n = 1; n < 1000; ++n) {
    const fs::path mantido =
        destino.parent_path() / (n == 1 ? base : base + "_" + std::to_string(n));
    if (::link(destino.c_str(), mantido.c_str()) != 0) {
      if (errno == EEXIST) continue;
      ctx_.portas.dialogs.mensagem("Não foi possível preservar o arquivo " + destino.string() +
                                   ":\r" + std::strerror(errno) +
                                   "\rNada foi arquivado, e o arquivo de entrada foi mantido.");
      return false;
    }
    fs::remove(destino, ec);
    if (ec) {
      fs::remove(mantido, ec);
      ctx_.portas.dialogs.mensagem("Não foi possível preservar o arquivo " + destino.string() +
                                   ":\r" + ec.message() +
                                   "\rNada foi arquivado, e o arquivo de entrada foi mantido.");
      return false;
    }
    ctx_.portas.log.linha("Arquivo sem autorização preservado como " + mantido.string() +
                          "; o documento autorizado toma o seu nome.");
    return true;
  }
  return false;
}

void Arquivamento::T_TXRXTimer() {
  PassoCadeia passo(ctx_, T::T_TXRX, C::OK_TXRX, false,
                    " Status da NFE: Transferindo XML e PDF para as pastas ... ");
  if (!passo.agir()) return;
  // A chain cut between its filing and its printed form: that filing ends first.
  if (esperarArquivamento()) retirarEntrada();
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
  const fs::path destino = fs::path(estado.text(C::E_PATHNFE)) / (chave + "-nfe.xml");
  // The authorised document is archived with its protocol whatever was filed under its key
  // before; an authorised one already there is never replaced.
  if (!afastarNaoAutorizado(origem, destino)) {
    cadeia_.mostrarProcNFe();
    return;
  }
  const fs::path entrada = estado.text(C::L_TXTCAMINHO);
  const bool comEntrada = fs::is_regular_file(entrada, ec);
  std::vector<CopiaSegura::Copia> copias = {{origem, destino}};
  if (comEntrada) copias.push_back({entrada, destinoEntrada(entrada, chave)});
  std::string erro;
  const auto r = CopiaSegura::ArquivarJuntos(copias, erro);
  // A re-issue of the same key keeps the first archived document.
  if (r[0] == CopiaSegura::Resultado::Falhou) {
    ctx_.portas.dialogs.mensagem("Não foi possível arquivar o XML da N.F.e./N.F.C.e.:\r" + erro +
                                 "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return;
  }
  if (comEntrada) {
    const fs::path& arquivada = copias[1].destino;
    if (r[1] == CopiaSegura::Resultado::Falhou ||
        (r[1] == CopiaSegura::Resultado::JaExistia &&
         !CopiaSegura::MesmoConteudo(entrada, arquivada))) {
      if (erro.empty()) erro = arquivada.string();
      ctx_.portas.dialogs.mensagem("Não foi possível arquivar o arquivo de entrada:\r" + erro +
                                   "\rO arquivo de entrada foi mantido.");
      cadeia_.mostrarProcNFe();
      return;
    }
  }
  // Filed: from here the input may go, so a crash before the end of the chain leaves the mark
  // the next start resumes it from. The input goes after the printed form, while the disk
  // syncs the filing: the mark names it, so a start after a crash in between takes it out.
  const MarcasPendentes marcas = cadeia_.marcas();
  MarcaPendente marca;
  marca.chave = chave;
  marca.documento = destino;
  marca.emails = ctx_.run.EmailDestinatario;
  marca.numero = ctx_.run.NumeroNFAtual;
  // A name with a line break cannot stand in the mark's lines: that input goes at once.
  const bool adiar = comEntrada && entrada.string().find_first_of("\r\n") == std::string::npos;
  if (adiar) {
    marca.entrada = entrada;
    marca.copiaEntrada = copias[1].destino;
  }
  try {
    marcas.gravar(marca, WriteSync::Deferred);
  } catch (const ETextFile& falha) {
    ctx_.portas.dialogs.mensagem(std::string(falha.what()) + "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return;
  }
  // The document, its protocol (written beside it), the input's copy and the mark reach the disk
  // in one pass, before the input may go: a crash or a power loss until then leaves the input
  // queued.
  std::vector<fs::path> arquivos = {marcas.arquivo(chave)}, pastas = {marcas.pasta()};
  // The protocol was written without a sync of its own.
  const fs::path protocolo = fs::path(estado.text(C::E_PATHNFE)) / (chave + "-prot.xml");
  if (fs::is_regular_file(protocolo, ec)) {
    arquivos.push_back(protocolo);
    pastas.push_back(protocolo.parent_path());
  }
  for (const CopiaSegura::Copia& c : copias) {
    arquivos.push_back(c.destino);
    pastas.push_back(c.destino.parent_path());
  }
  emCurso_ = EmCurso{sincronizador_.Start(arquivos, pastas), chave, comEntrada ? entrada : fs::path()};
  if (!adiar) {
    if (!esperarArquivamento()) return;
    retirarEntrada();
  }
  estado.setText(C::L_TXTCAMINHO, estado.text(C::E_PATHTXT));
  estado.setTimerOn(T::T_TX);
}

bool Arquivamento::esperarArquivamento() {
  if (!emCurso_) return true;
  try {
    sincronizador_.Wait(emCurso_->passe);
  } catch (const ETextFile& falha) {
    const std::string chave = emCurso_->chave;
    emCurso_.reset();
    cadeia_.marcas().remover(chave);
    ctx_.portas.dialogs.mensagem("Não foi possível arquivar o XML da N.F.e./N.F.C.e.:\r" +
                                 std::string(falha.what()) + "\rO arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return false;
  }
  return true;
}

void Arquivamento::retirarEntrada() {
  // Only once the filing's syncs were waited for.
  if (!emCurso_ || emCurso_->passe.active()) return;
  const fs::path entrada = std::move(emCurso_->entrada);
  emCurso_.reset();
  if (!entrada.empty()) cadeia_.retirarEntrada(entrada);
}

fs::path Arquivamento::destinoEntrada(const fs::path& entrada, const std::string& chave) const {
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
  return destino;
}

void Arquivamento::prepararDANFE() { AjustarDANFE(ctx_); }

void Arquivamento::prepararDANFCe() { AjustarDANFCe(ctx_); }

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
  if (!ctx_.portas.formularios) {
    if (esperarArquivamento()) retirarEntrada();
    // The component's own text when no printed form is linked; the chain stops before the mail.
    ctx_.portas.dialogs.mensagem("Componente DANFE não associado.");
    return;
  }
  // The PDF is made while the disk syncs the filing. The input goes once the mark has moved
  // past the print (retirarEntrada, after this step), or at once when the form failed.
  try {
    const bool nfce = ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.modelo != 55;
    if (nfce)
      prepararDANFCe();
    else
      prepararDANFE();
    imprimir(nfce);
  } catch (...) {
    if (esperarArquivamento()) retirarEntrada();
    throw;
  }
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
  // The print job is the step's act the mark records, so the filing is on the disk before it
  // goes; the mark moves at once after it, before anything else is done.
  if (!esperarArquivamento()) return;
  const int copias = e.value(nfce ? C::S_NUMCOPIASC : C::S_NUMCOPIAS);
  if (copias > 0) {
    // An empty printer name is the default printer: no dialog, nothing to confirm.
    vincular(false, copias);
    notas.Imprimir();
  }
  ctx_.estado.setTimerOn(T::T_DANFE);
  cadeia_.marcarPasso(T::T_DANFE);
}

}  // namespace jox
