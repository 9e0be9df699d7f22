#include "app/pipeline/Arquivamento.h"

#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "app/core/AjustesDANFE.h"
#include "app/core/AjustesDocumento.h"
#include "app/core/ArvorePastas.h"
#include "app/core/DataHoraRede.h"
#include "app/core/TravaPastaTrabalho.h"
#include "app/core/DocumentSession.h"
#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/LinhasDaFalha.h"
#include "app/pipeline/PassoCadeia.h"
#include "component/TZeltNFe.h"
#include "model/ScopeGuard.h"
#include "model/TextUtils.h"
#include "platform/EThread.h"
#include "platform/FileBytes.h"
#include "platform/FileWriting.h"
#include "platform/SystemFailure.h"
#include "platform/ParseNumber.h"
#include "stored/ArquivosDePasta.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// The longest file name the usual file systems take, in bytes.
constexpr std::size_t kMaxBytesNome = 255;

// The file's own modification time, "yyyymmddhhnnss" on this machine's clock.
std::string CarimboDoArquivo(const fs::path& arquivo) {
  std::error_code ec;
  const auto quando = fs::last_write_time(arquivo, ec);
  if (ec) return "00000000000000";
  const std::time_t t =
      std::chrono::system_clock::to_time_t(std::chrono::file_clock::to_sys(quando));
  std::tm local{};
  localtime_r(&t, &local);
  char texto[32];
  std::strftime(texto, sizeof texto, "%Y%m%d%H%M%S", &local);
  return texto;
}

// The program's clock (the network date and time the panel shows), "yyyymmddhhnnss"; before the
// network time is known, the clock the program reads for its file stamps.
std::string CarimboDoPrograma(const RunState& run, INetworkClock& relogio) {
  const auto data = LerDataRede(run.DataRede);
  const auto hora = LerHoraRede(run.HoraRede);
  return FormatDateTime("yyyymmddhhnnss", data && hora ? *data + *hora : relogio.agoraLocal());
}

}  // namespace

Arquivamento::Arquivamento(AppContext& ctx, CadeiaEmissao& cadeia, DocumentoAutorizado& autorizado)
    : ctx_(ctx), cadeia_(cadeia), autorizado_(autorizado) {
  if (ctx_.portas.despertador)
    despertar_ = ctx_.portas.despertador->criar([this] {
      if (impressao_) ctx_.estado.setTimerOn(T::T_TX);
    });
  // Asleep while the copies are drawn, the step still holds the document in the chain.
  cadeia_.registrarEspera(T::T_TX, [this] { return impressao_.has_value(); });
}

bool Arquivamento::afastarNaoAutorizado(const fs::path& origem, const fs::path& destino,
                                        std::string& erro) {
  std::error_code ec;
  if (!fs::is_regular_file(destino, ec)) return true;
  // The environment of the authorised document in the way (a go-live), empty for one without
  // authorisation.
  std::string ambienteAntigo, ambienteNovo;
  try {
    const std::string novo = TextFileBytesToUtf8(ReadFileBytes(origem));
    const std::string antigo = TextFileBytesToUtf8(ReadFileBytes(destino));
    // Homologation and production share the month's folder: a document authorised in the other
    // environment under the same key (a go-live) is not this one. One whose protocol does not
    // hold is no authorised document.
    const bool antigoAutorizado =
        DocumentoAutorizado::AutorizacaoGuardada(antigo, destino.filename().string().substr(0, 44));
    if (!DocumentoAutorizado::Autorizado(novo) ||
        (antigoAutorizado &&
         DocumentoAutorizado::Ambiente(antigo) == DocumentoAutorizado::Ambiente(novo)))
      return true;
    ambienteNovo = DocumentoAutorizado::Ambiente(novo);
    if (antigoAutorizado) ambienteAntigo = DocumentoAutorizado::Ambiente(antigo);
  } catch (const EFile& falha) {
    // One that cannot be read is never taken for a document without authorisation.
    erro = std::string(falha.what()) + "\rNada foi arquivado.";
    return false;
  }
  // The environments as the operator reads them, and as a file name carries the one set aside.
  const bool antigoEmProducao = ambienteAntigo == "1";
  const std::string nomeAntigo = antigoEmProducao ? "produção" : "homologação";
  const std::string nomeNovo = ambienteNovo == "1" ? "produção" : "homologação";
  // One without authorisation is kept under its name and its own time; the other environment's
  // document under its name, what it is and the program's time. A name already taken is never
  // replaced.
  const std::string base =
      destino.filename().string() + "_" +
      (ambienteAntigo.empty() ? CarimboDoArquivo(destino)
                              : std::string(antigoEmProducao ? "producao" : "homologacao") + "_" +
                                    CarimboDoPrograma(ctx_.run, ctx_.portas.relogio));
  for (int n = 1; n < 1000; ++n) {
    const fs::path mantido =
        destino.parent_path() / (n == 1 ? base : base + "_" + std::to_string(n));
    if (::link(destino.c_str(), mantido.c_str()) != 0) {
      if (errno == EEXIST) continue;
      erro = "Não foi possível preservar o arquivo " + destino.string() + ":\r" +
             std::strerror(errno) + "\rNada foi arquivado.";
      return false;
    }
    fs::remove(destino, ec);
    if (ec) {
      const std::string motivo = ec.message();
      fs::remove(mantido, ec);
      erro = "Não foi possível preservar o arquivo " + destino.string() + ":\r" + motivo +
             "\rNada foi arquivado.";
      return false;
    }
    ctx_.portas.log.linha((ambienteAntigo.empty()
                               ? "Arquivo sem autorização preservado como " + mantido.string() +
                                     "; o documento autorizado toma o seu nome."
                               : "Documento autorizado em " + nomeAntigo + " preservado como " +
                                     mantido.string() + "; o documento autorizado em " + nomeNovo +
                                     " toma o seu nome."));
    return true;
  }
  erro = "Não foi possível preservar o arquivo " + destino.string() +
         ": nomes esgotados.\rNada foi arquivado.";
  return false;
}

void Arquivamento::T_TXRXTimer() {
  PassoCadeia passo(ctx_, T::T_TXRX, C::OK_TXRX, false,
                    " Status da NFE: Transferindo XML e PDF para as pastas ... ");
  if (!passo.agir()) return;
  // A chain cut between its filing and its printed form: that filing ends first.
  if (esperarArquivamento()) retirarEntrada();
  AppState& estado = ctx_.estado;
  // Filed where the document's own settings say, whatever was saved since it entered the chain.
  const AjustesDocumento ajustes = ctx_.documento.ajustes();
  const std::string chave = cadeia_.chaveDocumento();
  ctx_.run.ChaveAtual = chave;

  const fs::path origem = fs::path(estado.text(C::E_PATHGERAXML)) / (chave + "-nfe.xml");
  std::error_code ec;
  // The input as the chain's import read it, which was signed and sent: what is filed, whatever
  // the watch folder holds by now. Without it, the input as it stands.
  const std::optional<CadeiaEmissao::EntradaLida>& lida = cadeia_.entradaLida();
  const fs::path entradaAtual = lida ? lida->caminho : cadeia_.entrada();
  // The filing's mark first: a crash or a full disk from here on leaves the next start to file
  // the document, never to send it again. Written at SEFAZ's answer, it holds her protocol.
  const MarcasPendentes marcas = cadeia_.marcas();
  std::optional<MarcaPendente> marcaDoArquivamento = marcas.ler(chave);
  if (!marcaDoArquivamento || marcaDoArquivamento->passo == T::T_VALIDOU) {
    MarcaPendente m;
    m.chave = chave;
    m.documento = origem;
    m.emails = ctx_.run.EmailDestinatario;
    m.numero = ctx_.run.NumeroNFAtual;
    m.ajustes = ajustes.valores();
    if (lida || fs::is_regular_file(fs::symlink_status(entradaAtual, ec))) m.entrada = entradaAtual;
    if (const auto& guardado = autorizado_.guardado(); guardado && guardado->chave == chave)
      m.protocolo = guardado->xml;
    m.passo = T::T_TXRX;
    try {
      // The text the mark's filing archives is on the disk before the mark.
      cadeia_.gravarEntradaLida(origem.parent_path(), chave, WriteSync::Durable);
      marcas.gravar(m);
    } catch (const EFile& falha) {
      falhaArquivamento(falha.what(), chave, origem, entradaAtual, {}, m.protocolo);
      return;
    }
    marcaDoArquivamento = m;
  }
  const std::string protocolo =
      marcaDoArquivamento->passo == T::T_TXRX ? marcaDoArquivamento->protocolo : std::string();
  // SEFAZ's protocol kept in the mark: the work document holds it, and its protocol file stands
  // beside the month's documents, whatever was written before a crash or a full disk.
  if (!protocolo.empty()) {
    try {
      autorizado_.GravarProtocolo(chave, protocolo);
    } catch (const std::exception& falha) {
      falhaArquivamento("Não foi possível gravar o XML autorizado da N.F.e./N.F.C.e.:\r" +
                            std::string(falha.what()),
                        chave, origem, entradaAtual, {}, protocolo);
      return;
    }
  }
  if (!fs::is_regular_file(origem, ec)) {
    ctx_.portas.dialogs.mensagem(
        "O XML da N.F.e./N.F.C.e. não foi encontrado na pasta de trabalho:\r" + origem.string() +
        "\rNada foi arquivado, e o arquivo de entrada foi mantido.");
    cadeia_.mostrarProcNFe();
    return;
  }
  const fs::path destino = fs::path(ajustes.text(C::E_PATHNFE)) / (chave + "-nfe.xml");
  const fs::path entrada = entradaAtual;
  // What is archived is opened once, never through a link at its name: the kept copy of the text
  // the import read (written now when the send did not), or without one the input as it stands,
  // whatever another program puts under its name after.
  std::optional<OpenedFile> aberta;
  if (lida) {
    std::string erro;
    try {
      const fs::path copia = *cadeia_.gravarEntradaLida(origem.parent_path(), chave,
                                                        WriteSync::Deferred);
      ReadError falha;
      aberta = OpenedFile::Open(copia, &falha);
      if (!aberta) erro = "Não foi possível ler " + copia.string() + ": " + falha.cause;
    } catch (const EFile& falha) {
      erro = falha.what();
    }
    if (!erro.empty()) {
      falhaArquivamento(erro, chave, origem, entrada, {}, protocolo);
      return;
    }
  } else {
    aberta = OpenedFile::Open(entrada);
  }
  const bool comEntrada = aberta.has_value();
  if (comEntrada && cadeia_.aposConferirEntrada && fs::exists(fs::symlink_status(entrada, ec)))
    cadeia_.aposConferirEntrada(entrada);
  const fs::path copiaEntrada = comEntrada ? destinoEntrada(entrada, *aberta, chave) : fs::path();
  // The authorised document is archived with its protocol whatever was filed under its key
  // before; an authorised one already there is never replaced.
  std::string erro;
  if (!afastarNaoAutorizado(origem, destino, erro)) {
    falhaArquivamento(erro, chave, origem, entrada, copiaEntrada, protocolo);
    return;
  }
  std::vector<CopiaSegura::Copia> copias = {{origem, destino}};
  if (comEntrada) copias.push_back({aberta->path(), copiaEntrada, &*aberta});
  std::size_t falhou = 0;
  const auto r = CopiaSegura::ArquivarJuntos(copias, erro, &falhou);
  // A re-issue of the same key keeps the first archived document.
  if (r[0] == CopiaSegura::Resultado::Falhou) {
    // The file whose copy failed is the one named.
    falhaArquivamento(falhou == 1
                          ? "Não foi possível arquivar o arquivo de entrada " + entrada.string() +
                                " em " + copiaEntrada.string() + ":\r" + erro
                          : "Não foi possível arquivar o XML da N.F.e./N.F.C.e. em " +
                                destino.string() + ":\r" + erro,
                      chave, origem, entrada, copiaEntrada, protocolo);
    return;
  }
  if (comEntrada && r[1] == CopiaSegura::Resultado::JaExistia &&
      !CopiaSegura::MesmoConteudo(*aberta, copiaEntrada)) {
    falhaArquivamento("Não foi possível arquivar o arquivo de entrada " + entrada.string() + ":\r" +
                          copiaEntrada.string() + " já existe com outro conteúdo.",
                      chave, origem, entrada, copiaEntrada, protocolo);
    return;
  }
  // Filed: the mark moves on to the printed form, so a crash before the end of the chain
  // leaves the mark the next start resumes it from. The input goes after the printed form,
  // while the disk syncs the filing: the mark names it, so a start after a crash in between
  // takes it out.
  MarcaPendente marca;
  marca.chave = chave;
  marca.documento = destino;
  marca.emails = ctx_.run.EmailDestinatario;
  marca.numero = ctx_.run.NumeroNFAtual;
  marca.ajustes = ctx_.documento.ajustes().valores();
  if (comEntrada) {
    marca.entrada = entrada;
    marca.copiaEntrada = copias[1].destino;
  }
  try {
    marcas.gravar(marca, WriteSync::Deferred);
  } catch (const EFile& falha) {
    // The filing's mark stays: the next start files it again (what is archived stays).
    falhaArquivamento(falha.what(), chave, origem, entrada, copiaEntrada, protocolo);
    return;
  }
  // The document, its protocol (written beside it), the input's copy and the mark reach the disk
  // in one pass, before the input may go: a crash or a power loss until then leaves the input
  // queued.
  std::vector<fs::path> arquivos = {marcas.arquivo(chave)}, pastas = {marcas.pasta()};
  // The protocol was written without a sync of its own.
  const fs::path arquivoProtocolo = fs::path(ajustes.text(C::E_PATHNFE)) / (chave + "-prot.xml");
  if (fs::is_regular_file(arquivoProtocolo, ec)) {
    arquivos.push_back(arquivoProtocolo);
    pastas.push_back(arquivoProtocolo.parent_path());
  }
  for (const CopiaSegura::Copia& c : copias) {
    arquivos.push_back(c.destino);
    pastas.push_back(c.destino.parent_path());
  }
  emCurso_ = EmCurso{cadeia_.sincronizador().Start(arquivos, pastas), chave,
                     comEntrada ? entrada : fs::path(), comEntrada ? copias[1].destino : fs::path(),
                     lida ? lida->numero : ParseInteger<int>(marca.numero, 1, 999999999).value_or(0)};
  if (lida) cadeia_.entradaArquivada(*lida);
  cadeia_.definirEntrada(estado.text(C::E_PATHTXT));
  estado.setTimerOn(T::T_TX);
}

bool Arquivamento::esperarArquivamento() {
  if (!emCurso_) return true;
  // Waited for once: after that the print may have moved the mark on.
  const bool primeiraEspera = emCurso_->passe.active();
  try {
    cadeia_.sincronizador().Wait(emCurso_->passe);
  } catch (const EFile& falha) {
    const fs::path entrada = emCurso_->entrada;
    emCurso_.reset();
    // The mark stays: the next start syncs the filing again, takes the input out and goes on
    // from the printed form. Until then the input is passed over.
    if (!entrada.empty()) cadeia_.deixarNaPasta(entrada);
    const std::string texto =
        "Não foi possível gravar no disco o arquivamento da N.F.e./N.F.C.e.:\r" +
        std::string(falha.what()) +
        "\rO arquivo de entrada foi mantido; o arquivamento é concluído quando o "
        "aplicativo iniciar de novo.";
    // The start's owed work waits on no box.
    if (cadeia_.naPartida())
      cadeia_.avisarFalha(C::OK_TX, " Status da NFE: Gerando DANFE ... ", texto);
    else
      ctx_.portas.dialogs.mensagem(texto);
    cadeia_.mostrarProcNFe();
    return false;
  }
  // On the disk with what it names: the filing's mark now stands for the send's and the
  // answer's, which go.
  if (primeiraEspera) cadeia_.marcas().substituir(emCurso_->chave, T::T_TX);
  return true;
}

void Arquivamento::falhaArquivamento(const std::string& causa, const std::string& chave,
                                     const fs::path& origem, const fs::path& entrada,
                                     const fs::path& copiaEntrada, const std::string& protocolo) {
  // SEFAZ already has the document: the filing is done at the next start from the filing's
  // mark, and the input stays, passed over until then, so it is never sent again.
  MarcaPendente marca;
  marca.chave = chave;
  marca.passo = T::T_TXRX;
  marca.documento = origem;
  marca.emails = ctx_.run.EmailDestinatario;
  marca.numero = ctx_.run.NumeroNFAtual;
  marca.ajustes = ctx_.documento.ajustes().valores();
  marca.protocolo = protocolo;
  std::error_code ec;
  if (fs::is_regular_file(fs::symlink_status(entrada, ec))) {
    marca.entrada = entrada;
    marca.copiaEntrada = copiaEntrada;
    cadeia_.deixarNaPasta(entrada);
  }
  std::string texto = causa;
  // The filing its mark owes, which whoever files the document does.
  std::optional<CadeiaEmissao::Devida> devida;
  try {
    cadeia_.marcas().gravar(marca);
    texto +=
        "\rA SEFAZ já respondeu por este documento: o arquivamento é refeito quando o aplicativo "
        "iniciar de novo, e o arquivo de entrada fica na pasta de entrada até lá.";
    devida = CadeiaEmissao::Devida{chave, CadeiaEmissao::Pendencia::Arquivamento};
  } catch (const EFile& falha) {
    texto += "\r" + std::string(falha.what()) + "\rO arquivo de entrada foi mantido.";
  }
  // The start's owed work waits on no box: the panel and the log tell it.
  if (cadeia_.naPartida()) {
    cadeia_.avisarFalha(C::OK_TXRX, " Status da NFE: Transferindo XML e PDF para as pastas ... ",
                        "Documento " + chave + " não arquivado: " + texto, devida);
  } else {
    ctx_.portas.dialogs.mensagem(texto);
    ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - Documento " + chave +
                          " não arquivado: " + ReplaceAll(texto, "\r", " "));
  }
  cadeia_.mostrarProcNFe();
}

void Arquivamento::retirarEntrada() {
  // Only once the filing's syncs were waited for, and after the print's record.
  if (!emCurso_ || emCurso_->passe.active() || impressao_) return;
  const EmCurso feito = std::move(*emCurso_);
  emCurso_.reset();
  if (feito.entrada.empty()) return;
  // Only while the input still holds the text filed, compared byte for byte in the file opened
  // once and still under its name: a file changed since (the operator's edit, the ERP writing in
  // place) or that took its name (a link, the ERP's next document) is another text, and stays
  // for its own emission.
  const std::optional<OpenedFile> atual = OpenedFile::Open(feito.entrada);
  if (atual && CopiaSegura::MesmoConteudo(*atual, feito.copia) && atual->IsAt(feito.entrada)) {
    cadeia_.retirarEntrada(feito.entrada);
    return;
  }
  std::error_code ec;
  if (fs::exists(fs::symlink_status(feito.entrada, ec)))
    cadeia_.entradaDiferenteDaEmitida(feito.entrada, feito.numero);
}

fs::path Arquivamento::destinoEntrada(const fs::path& entrada, const OpenedFile& aberta,
                                      const std::string& chave) const {
  const fs::path pasta = ctx_.documento.ajustes().text(C::E_GRVTXT);
  fs::path destino = pasta / entrada.filename();
  // A name already archived with other content (another document the ERP numbered the same)
  // is archived beside it, under the name with the key.
  for (int n = 1; n < 1000; ++n) {
    std::error_code ec;
    if (!fs::exists(destino, ec) || CopiaSegura::MesmoConteudo(aberta, destino)) break;
    const std::string sufixo = n == 1 ? "" : "_" + std::to_string(n);
    const std::string resto = "_" + chave + sufixo + entrada.extension().string();
    // A name at the file system's limit leaves room for the key by losing the end of its stem.
    std::string base = entrada.stem().string();
    if (base.size() + resto.size() > kMaxBytesNome) {
      std::size_t corte = kMaxBytesNome > resto.size() ? kMaxBytesNome - resto.size() : 0;
      while (corte > 0 && (static_cast<unsigned char>(base[corte]) & 0xC0) == 0x80) --corte;
      base.resize(corte);
    }
    destino = pasta / (base + resto);
  }
  return destino;
}

void Arquivamento::prepararDANFE() {
  AjustarDANFE(ctx_.documento.ajustes(), ctx_.danfe);
  ctx_.danfe.PathPDF = (ArvorePastas::PastaEmailEmissao(ctx_.estado) / "").string();
}

void Arquivamento::prepararDANFCe() {
  AjustarDANFCe(ctx_.documento.ajustes(), ctx_.danfce);
  ctx_.danfce.PathPDF = (ArvorePastas::PastaEmailEmissao(ctx_.estado) / "").string();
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

Arquivamento::~Arquivamento() {
  cadeia_.registrarEspera(T::T_TX, nullptr);
  if (impressao_) impressao_->impressora->esperar();
}

void Arquivamento::esperarImpressao() {
  if (!impressao_) return;
  impressao_->impressora->esperar();
  ctx_.estado.setTimerOn(T::T_TX);
}

void Arquivamento::T_TXTimer() {
  // The copies handed to the printer's thread: each tick looks for their outcome, and the window
  // handles its events in between.
  if (impressao_) {
    conferirImpressao();
    return;
  }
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
  bool nfce = false;
  try {
    ScopeFail retirar([this]() noexcept {
      if (esperarArquivamento()) retirarEntrada();
    });
    nfce = ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.modelo != 55;
    if (nfce)
      prepararDANFCe();
    else
      prepararDANFE();
    // A document cancelled meanwhile is never printed as authorised: its form says cancelled.
    if (cadeia_.cancelado(cadeia_.chaveDocumento()))
      (nfce ? ctx_.danfce.Cancelada : ctx_.danfe.Cancelada) = true;
    imprimir(nfce);
  } catch (const std::exception& erro) {
    // The system's failure (memory, a disk) is the one guard's to tell, the print owed in the
    // mark; the printer's own, and a printer's thread the system would not start, are a print
    // not made.
    if (IsSystemFailure(erro) && !dynamic_cast<const EThread*>(&erro)) throw;
    naoImpresso(nfce, erro.what(), cadeia_.chaveDocumento(),
                std::to_string(ctx_.zelt.NotasFiscais().Items(0).NFe().Ide.nNF));
  }
}

void Arquivamento::conferirImpressao() {
  // Asleep first, then looked: an outcome that comes after the look wakes the step again.
  if (despertar_) ctx_.estado.setTimerOn(T::T_TX, false);
  std::optional<ImpressoraEmSegundoPlano::Desfecho> desfecho;
  try {
    desfecho = impressao_->impressora->desfecho();
  } catch (...) {
    // The printer's thread failed beyond the printer (its record): nothing waits for it any more,
    // the mark keeps the print owed, and the one guard tells it.
    if (impressao_->preparada) cadeia_.marcas().descartar(*impressao_->preparada);
    impressao_.reset();
    ctx_.estado.setTimerOn(T::T_TX, false);
    throw;
  }
  if (!desfecho) return;
  Impressao impressao = std::move(*impressao_);
  impressao_.reset();
  ctx_.estado.setTimerOn(T::T_TX, false);
  if (!desfecho->falha.empty()) {
    if (impressao.preparada) cadeia_.marcas().descartar(*impressao.preparada);
    naoImpresso(impressao.nfce, desfecho->falha, impressao.chave, impressao.numero);
    return;
  }
  // The old mark stays: a crash now prints it again, never skips it.
  if (!desfecho->registro.empty()) ctx_.portas.log.linha(desfecho->registro);
  ctx_.estado.setTimerOn(impressao.proximo);
}

void Arquivamento::naoImpresso(bool nfce, const std::string& causa, const std::string& chave,
                               const std::string& numero) {
  const AppState& e = ctx_.estado;
  std::string texto = std::string(nfce ? "O cupom da NFC-e nº " : "O DANFE da NF-e nº ") + numero +
                      " não foi impresso: " + LinhasDaFalha(causa, " ");
  // The mail folder's PDF goes at the end of the chain and with the next document: the one the
  // operator is sent to is kept beside the filed document.
  const fs::path pdf = ArvorePastas::PastaEmailEmissao(e) / (chave + "-nfe.pdf");
  std::error_code ec;
  if (fs::is_regular_file(pdf, ec)) {
    const fs::path guardado =
        fs::path(ctx_.documento.ajustes().text(C::E_PATHNFE)) / pdf.filename();
    std::string erro;
    if (CopiaSegura::Copiar(pdf, guardado, erro) != CopiaSegura::Resultado::Falhou)
      texto += "\rO PDF foi guardado em " + guardado.string();
    else
      texto += "\rO PDF não pôde ser guardado: " + erro;
  }
  // A failure told is no start cut short: the next start prints it again.
  const MarcasPendentes marcas = cadeia_.marcas();
  std::optional<MarcaPendente> marca = marcas.ler(chave);
  if (marca && marca->retomada > 0) {
    marca->retomada = 0;
    try {
      marcas.gravar(*marca);
    } catch (const EFile& falha) {
      ctx_.portas.log.linha(falha.what());
    }
  }
  // The print its mark owes, which whoever prints the document does.
  std::optional<CadeiaEmissao::Devida> devida;
  if (marca) devida = CadeiaEmissao::Devida{chave, CadeiaEmissao::Pendencia::Impressao};
  if (marca && marca->passo == T::T_TX) {
    // Told (in a box with the operator there, else on the panel and in the log), the mail goes,
    // and the mark keeps the print owed, which the end leaves for the next start.
    marca->passo = T::T_DANFE;
    marca->impressaoPendente = true;
    try {
      marcas.gravar(*marca);
      const std::string devido = texto + "\rA impressão é refeita quando o aplicativo iniciar de novo.";
      if (cadeia_.semOperador()) {
        cadeia_.avisarFalha(C::OK_TX, kStatusNaoImpresso, devido, devida);
      } else {
        // What the document leaves on the disk is written before the box waits for the operator.
        if (antesDeEsperar) antesDeEsperar();
        cadeia_.informarFalha(C::OK_TX, kStatusNaoImpresso, devido, devida);
      }
      ctx_.estado.setTimerOn(T::T_DANFE);
      return;
    } catch (const EFile& falha) {
      // The mark stays at the printed form: the chain stops here, and the next start prints and
      // mails it.
      texto += "\r" + std::string(falha.what());
    }
  }
  if (cadeia_.semOperador()) {
    cadeia_.avisarFalha(C::OK_TX, kStatusNaoImpresso, texto, devida);
    cadeia_.mostrarProcNFe();
    return;
  }
  // What the document leaves on the disk is written before the box waits for the operator.
  if (antesDeEsperar) antesDeEsperar();
  cadeia_.informarFalha(C::OK_TX, kStatusNaoImpresso, texto, devida);
  cadeia_.mostrarProcNFe();
}

bool Arquivamento::impressaoPendenteFeita(const std::string& chave) {
  const MarcasPendentes marcas = cadeia_.marcas();
  std::optional<MarcaPendente> marca = marcas.ler(chave);
  if (!marca || !marca->impressaoPendente) return false;
  // The end left it at the printed form once its mail had gone; a mark still at the mail (a
  // crash cut the mail), or whose mail is owed too, goes on to it.
  const bool enviado = marca->passo == T::T_TX && !marca->emailPendente;
  marca->impressaoPendente = false;
  marca->passo = enviado ? T::T_EMAIL : T::T_DANFE;
  try {
    marcas.gravar(*marca);
  } catch (const EFile& falha) {
    // The old mark stays: a crash now prints it again, never skips it.
    ctx_.portas.log.linha(falha.what());
  }
  ctx_.estado.setTimerOn(enviado ? T::T_EMAIL : T::T_DANFE);
  return true;
}

Arquivamento::RegistroImpressao Arquivamento::registroDaImpressao(const std::string& chave) {
  const MarcasPendentes marcas = cadeia_.marcas();
  // Moved on that thread without a notice of its own (nothing there reaches the window): a mark
  // found out of place is left for the window's next look.
  const MarcasPendentes daImpressora(marcas.pasta());
  RegistroImpressao r;
  std::optional<MarcaPendente> marca = marcas.ler(chave);
  if (!marca || !marca->impressaoPendente) {
    r.gravar = [daImpressora, chave]() -> std::string {
      try {
        daImpressora.avancar(chave, T::T_DANFE);
      } catch (const EFile& falha) {
        return falha.what();
      }
      return {};
    };
    return r;
  }
  // The end left it at the printed form once its mail had gone; a mark still at the mail (a
  // crash cut the mail), or whose mail is owed too, goes on to it.
  const bool enviado = marca->passo == T::T_TX && !marca->emailPendente;
  marca->impressaoPendente = false;
  marca->passo = enviado ? T::T_EMAIL : T::T_DANFE;
  r.proximo = marca->passo;
  try {
    r.preparada = marcas.preparar(*marca);
  } catch (const EFile& falha) {
    // Without its record, a crash after the print prints it again; it is never skipped.
    ctx_.portas.log.linha(falha.what());
    return r;
  }
  r.gravar = [daImpressora, preparada = *r.preparada]() -> std::string {
    try {
      daImpressora.confirmar(preparada);
    } catch (const EFile& falha) {
      daImpressora.descartar(preparada);
      return falha.what();
    }
    return {};
  };
  return r;
}

void Arquivamento::imprimir(bool nfce) {
  // Previewed and printed as the document's own settings say.
  const AjustesDocumento e = ctx_.documento.ajustes();
  IFormulariosImpressos& formularios = *ctx_.portas.formularios;
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  // A receipt without SEFAZ's protocol (issued offline) names its copy: the first handed over,
  // and the PDF, are the consumer's.
  const bool semProtocolo = nfce && Trim(notas.Items(0).NFe().procNFe.nProt).empty();
  // Linked anew before each print: the document component holds one printed form at a time,
  // with the options it was linked with.
  const auto vincular = [&](bool previa, int copias, bool viaConsumidor = true) {
    if (nfce) {
      ctx_.danfce.MostraPreview = previa;
      ctx_.danfce.NumCopias = copias;
      ctx_.danfce.ViaConsumidor = viaConsumidor;
      formularios.vincularDANFCe(ctx_.zelt, ctx_.danfce);
    } else {
      ctx_.danfe.MostraPreview = previa;
      ctx_.danfe.NumCopias = copias;
      formularios.vincularDANFE(ctx_.zelt, ctx_.danfe);
    }
  };
  // The print job is the step's act the mark records, so the filing is on the disk before it
  // goes; the mark moves at once after it, before anything else is done.
  bool arquivado = true;
  const auto aguardarArquivamento = [&] { return arquivado = esperarArquivamento(); };
  if (cadeia_.tomarSomentePdf()) {
    // Printed before: the owed mail needs only its PDF, and the mark stays at the mail.
    vincular(false, 0);
    notas.ImprimirPDF();
    if (aguardarArquivamento()) ctx_.estado.setTimerOn(T::T_DANFE);
    return;
  }
  const bool previa = e.checked(nfce ? C::C_PREVIEWC : C::C_PREVIEW);
  const int copias = e.value(nfce ? C::S_NUMCOPIASC : C::S_NUMCOPIAS);
  // The copies for the printer are drawn on the printer's own thread: kept while the form asks
  // for them, handed over together once it has. A preview is the operator's, and stays here.
  ImpressoraEmSegundoPlano* fundo = formularios.emSegundoPlano();
  if (fundo) fundo->reter();
  // A form that fails before it has asked for them all hands nothing over: the print is owed.
  ScopeFail soltar([fundo]() noexcept {
    if (fundo) fundo->descartar();
  });
  // An offline receipt's copies beyond the first are the company's: printed apart.
  if (!previa && copias > 0 && (!semProtocolo || copias == 1)) {
    // The PDF and the copies under the same options: the form lays the document out once.
    vincular(false, copias);
    notas.ImprimirPDFEImprimir(aguardarArquivamento);
  } else {
    vincular(false, 0);
    notas.ImprimirPDF();
    if (!aguardarArquivamento()) {
      if (fundo) fundo->descartar();
      return;
    }
    if (previa) {
      // The preview waits for the operator: the document's state files are written first.
      if (antesDeEsperar) antesDeEsperar();
      vincular(true, 1);
      notas.Imprimir();
    }
    // An empty printer name is the default printer: no dialog, nothing to confirm.
    if (copias > 0 && !semProtocolo) {
      vincular(false, copias);
      notas.Imprimir();
    } else if (copias > 0) {
      vincular(false, 1);
      notas.Imprimir();
      // The company's copies follow when the setting asks for more than the consumer's.
      if (copias > 1) {
        vincular(false, copias - 1, false);
        notas.Imprimir();
      }
    }
  }
  if (!arquivado) {
    if (fundo) fundo->descartar();
    return;
  }
  const std::string chave = cadeia_.chaveDocumento();
  if (fundo && fundo->retidos() > 0) {
    RegistroImpressao registro = registroDaImpressao(chave);
    try {
      fundo->entregar(std::move(registro.gravar), despertar_ ? despertar_->sinal() : nullptr,
                      ctx_.trava.conferencia());
    } catch (const EThread&) {
      // Nothing was handed over: the mark's next text made ready goes, the print stays owed.
      if (registro.preparada) cadeia_.marcas().descartar(*registro.preparada);
      throw;
    }
    impressao_ = Impressao{fundo,
                           nfce,
                           chave,
                           std::to_string(notas.Items(0).NFe().Ide.nNF),
                           registro.proximo,
                           std::move(registro.preparada)};
    // T_TX sleeps until the printer's thread wakes it; its next tick takes the outcome. Nothing
    // to wake it: each of its ticks looks.
    if (!despertar_) ctx_.estado.setTimerOn(T::T_TX);
    return;
  }
  if (fundo) fundo->descartar();
  // Printed at last, a print owed after its mail went: the mail is not sent again.
  if (impressaoPendenteFeita(chave)) return;
  ctx_.estado.setTimerOn(T::T_DANFE);
  cadeia_.marcarPasso(T::T_DANFE);
}

}  // namespace jox
