#include "app/pipeline/CadeiaEmissao.h"

// The emission chain (CadeiaEmissao.h): the files of the watch folder it takes, refuses or passes
// over until they change or a setting is mended, and the input of a number already sent or filed.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "app/pipeline/DocumentoAutorizado.h"
#include "app/pipeline/detail/CadeiaEmissaoComum.h"
#include "component/TZeltNFe.h"
#include "platform/FileBytes.h"
#include "platform/FileSyncer.h"
#include "platform/FileWriting.h"
#include "platform/OpenedFile.h"
#include "platform/ParseNumber.h"
#include "stored/CopiaSegura.h"

namespace jox {

namespace {

namespace fs = std::filesystem;
using C = Controle;
using T = Temporizador;

// The most bytes an input of one document holds (a TXT or a finished NF-e XML).
constexpr std::uintmax_t kMaxBytesEntrada = 10 * 1024 * 1024;

// Model, series and number as the access key carries them (characters 21 to 34).
std::string NumeroNaChave(const TNFe& nfe) {
  const auto digitos = [](int valor, std::size_t largura) {
    const std::string t = std::to_string(valor);
    return t.size() >= largura ? t.substr(t.size() - largura)
                               : std::string(largura - t.size(), '0') + t;
  };
  return digitos(nfe.Ide.modelo, 2) + digitos(nfe.Ide.serie, 3) + digitos(nfe.Ide.nNF, 9);
}

// Whether the key is of this issuer's document of that model, series and number.
bool ChaveDoNumero(const std::string& chave, const TNFe& nfe) {
  const std::string cnpj = OnlyNumbers(nfe.Emit.CNPJCPF);
  return chave.size() == 44 && chave.compare(20, 14, NumeroNaChave(nfe)) == 0 &&
         (cnpj.size() != 14 || chave.compare(6, 14, cnpj) == 0);
}

// The document of `pasta` that holds this issuer's model, series and number authorised in the
// document's environment (homologation and production share the folder and may share a number);
// none when there is none. Its name tells them (the access key: CNPJ at 7-20, model at 21-22,
// series at 23-25, number at 26-34), so only those documents are read; the index gives the names.
std::optional<fs::path> AutorizadoArquivado(IndiceArquivadas& indice, const fs::path& pasta,
                                            const TNFe& nfe) {
  const std::string ambiente = TipoAmbienteToCodigo(nfe.Ide.tpAmb);
  for (const std::string& nome : indice.Candidatos(pasta, NumeroNaChave(nfe))) {
    if (!ChaveDoNumero(nome.substr(0, 44), nfe)) continue;
    // Only a regular file: a link or anything else under a document's name is no document.
    const fs::path arquivo = pasta / nome;
    struct stat st {};
    if (::fstatat(AT_FDCWD, arquivo.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode))
      continue;
    const std::string documento = DocumentoAutorizado::LerDocumento(arquivo);
    if (!DocumentoAutorizado::Autorizado(documento) ||
        DocumentoAutorizado::Ambiente(documento) != ambiente)
      continue;
    // Its protocol believed only when it holds: else the number goes to SEFAZ, who judges it.
    const auto veredito = DocumentoAutorizado::VereditoDoDocumento(documento);
    if (veredito && ChaveDoNumero(veredito->chave, nfe) &&
        DocumentoAutorizado::AutorizadoPeloProtocolo(veredito->cStat, veredito->xMotivo))
      return arquivo;
  }
  return std::nullopt;
}

// The month folder before `pasta` (P<yyyy>_<mm>) beside it; empty when its name is no month's.
fs::path MesAnterior(const fs::path& pasta) {
  fs::path p = pasta.lexically_normal();
  if (!p.has_filename()) p = p.parent_path();
  const std::string nome = p.filename().string();
  if (nome.size() != 8 || nome[0] != 'P' || nome[5] != '_') return {};
  const auto anoLido = ParseInteger<int>(std::string_view(nome).substr(1, 4), 1);
  const auto mesLido = ParseInteger<int>(std::string_view(nome).substr(6, 2), 1, 12);
  if (!anoLido || !mesLido) return {};
  int ano = *anoLido;
  int mes = *mesLido;
  if (--mes == 0) {
    mes = 12;
    --ano;
  }
  return p.parent_path() / ("P" + IntToZeroPadded(ano, 4) + "_" + IntToZeroPadded(mes, 2));
}

}  // namespace

bool CadeiaEmissao::falhou(const fs::path& arquivo) {
  bool passado = false;
  for (auto* lista : {&falhos_, &aCorrigir_}) {
    const auto it = lista->find(arquivo);
    if (it == lista->end()) continue;
    if (StampOf(arquivo) == it->second)
      passado = true;
    else
      lista->erase(it);
  }
  return passado;
}

void CadeiaEmissao::deixarNaPasta(const fs::path& arquivo) {
  if (const auto carimbo = StampOf(arquivo)) falhos_[arquivo] = *carimbo;
}

void CadeiaEmissao::emendar(const std::string& motivo) {
  certificadoAvisado_ = false;
  if (aCorrigir_.empty()) return;
  aCorrigir_.clear();
  olharJa_ = true;
  ctx_.portas.log.linha(
      ctx_.estado.text(C::L_HORA) + " - " + motivo +
      ": os arquivos da pasta de entrada que não foram emitidos são lidos de novo.");
}

CadeiaEmissao::Causa CadeiaEmissao::causaDaAssinatura() const {
  TNotasFiscais& notas = ctx_.zelt.NotasFiscais();
  if (notas.Count() > 0 && notas.Items(0).NFe().Ide.modelo == 65 &&
      Trim(ctx_.zelt.Configuracoes().Geral().CSC()).empty())
    return Causa::CodigoSeguranca;
  if (ctx_.run.DiasCertificado == RunState::kSemCertificado || !ctx_.zelt.SSL().CertificadoLido())
    return Causa::Certificado;
  return Causa::Arquivo;
}

std::string CadeiaEmissao::TextoNaoEmitido(const std::string& nome, const std::string& causa,
                                           Causa tipo) {
  std::string texto =
      "O arquivo " + nome + " não foi emitido: " + detail::EmFrase(detail::UmaLinha(causa));
  switch (tipo) {
    case Causa::Certificado:
      return texto +
             " O certificado digital não assinou o documento: corrija-o nas Configurações (aba "
             "\"Certificado\"). O arquivo fica na pasta de entrada e é lido de novo quando as "
             "Configurações mudarem.";
    case Causa::CodigoSeguranca:
      return texto +
             " Falta o código de segurança (CSC) da NFC-e: informe-o nas Configurações (aba "
             "\"DANFCe\"). O arquivo fica na pasta de entrada e é lido de novo quando as "
             "Configurações mudarem.";
    case Causa::Arquivo:
      break;
  }
  return texto +
         " O erro está no próprio arquivo: ele fica na pasta de entrada e é lido de novo depois "
         "de corrigido.";
}

void CadeiaEmissao::entradaFalhou(const fs::path& arquivo, const std::string& causa, bool mostrada,
                                  Causa tipo) {
  AppState& estado = ctx_.estado;
  const std::string nome = arquivo.filename().string();
  if (const auto carimbo = StampOf(arquivo)) aCorrigir_[arquivo] = *carimbo;
  const std::string texto = TextoNaoEmitido(nome, causa, tipo);
  mostrarProcNFe();
  if (semOperador()) {
    // Nobody is there to close a box: the panel and the log tell it, and the next file goes on.
    // A certificate that cannot sign fails every waiting file alike: told once, until a file is
    // signed again or the operator mends it.
    if (tipo != Causa::Certificado || !certificadoAvisado_) avisar(texto);
    if (tipo == Causa::Certificado) certificadoAvisado_ = true;
    seguirAutomatico();
    return;
  }
  ctx_.portas.log.linha(estado.text(C::L_HORA) + " - " + detail::UmaLinha(texto));
  if (!mostrada) ctx_.portas.dialogs.mensagem("O arquivo " + nome + " não foi emitido:\r" + causa);
}

void CadeiaEmissao::entradaMudou(const fs::path& arquivo) {
  const std::string texto =
      "O arquivo " + arquivo.filename().string() +
      " mudou enquanto era lido: nada foi assinado nem enviado. Ele será lido "
      "de novo quando estiver completo.";
  // Whole only once it has settled again.
  prontidao_.esquecer(arquivo);
  mostrarProcNFe();
  if (semOperador()) {
    avisar(texto);
    seguirAutomatico();
    return;
  }
  ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - " + texto);
  ctx_.portas.dialogs.mensagem(texto);
}

std::string CadeiaEmissao::arquivarEntrada(const fs::path& entrada, const std::string& chave) {
  const std::string nome = entrada.filename().string();
  const fs::path pastaTxt = ctx_.documento.ajustes().text(C::E_GRVTXT);
  fs::path copia = pastaTxt / entrada.filename();
  std::string erro;
  bool arquivada = false;
  // Opened once, never through a link at its name: what is archived, and then taken out of the
  // watch folder, is the file looked at, whatever another program puts under its name after.
  ReadError falha;
  const std::optional<OpenedFile> aberta = OpenedFile::Open(entrada, &falha);
  if (!aberta) {
    erro = "Não foi possível ler " + entrada.string() + ": " + falha.cause;
  } else {
    if (aposConferirEntrada) aposConferirEntrada(entrada);
    arquivada = CopiaSegura::MesmoConteudo(*aberta, copia);
    if (!arquivada) {
      std::error_code ec;
      if (fs::exists(fs::symlink_status(copia, ec)))
        copia = pastaTxt / (entrada.stem().string() + "_" + chave + entrada.extension().string());
      const auto r = CopiaSegura::Copiar(*aberta, copia, erro);
      arquivada =
          r == CopiaSegura::Resultado::Copiado ||
          (r == CopiaSegura::Resultado::JaExistia && CopiaSegura::MesmoConteudo(*aberta, copia));
      if (!arquivada && erro.empty()) erro = copia.string() + " já existe com outro conteúdo";
    }
  }
  const std::string arquivadaEm =
      "O arquivo " + nome + " não foi enviado de novo: foi arquivado em " + copia.string();
  if (arquivada) {
    // Only the file archived leaves: one that took its name since is another program's.
    if (!aberta->IsAt(entrada)) return arquivadaEm + "; ele já não estava na pasta de entrada.";
    if (::unlink(entrada.c_str()) == 0) return arquivadaEm + " e retirado da pasta de entrada.";
    if (errno == ENOENT) return arquivadaEm + "; ele já não estava na pasta de entrada.";
    erro = std::strerror(errno);
  }
  // Left where it is, and passed over until it changes: never sent again meanwhile.
  deixarNaPasta(entrada);
  return "O arquivo " + nome + " não foi enviado de novo, mas não pôde ser " +
         (arquivada ? "retirado da pasta de entrada (" + erro + ")" : "arquivado (" + erro + ")") +
         "; ele fica lá e só é lido de novo depois de alterado.";
}

bool CadeiaEmissao::jaAutorizada(const TNFe& nfe) {
  AppState& estado = ctx_.estado;
  retomarDepois_->reset();
  // The same number's last road may still be taking its mark away on the syncing threads: that
  // mark is no road cut short.
  if (fim_.active() && ChaveDoNumero(fimChave_, nfe)) esperarGravacoes();
  const fs::path entrada = *entrada_;
  const std::string ambiente = TipoAmbienteToCodigo(nfe.Ide.tpAmb);
  const std::string identificacao =
      "A N.F.e. nº " + std::to_string(nfe.Ide.nNF) + " série " + std::to_string(nfe.Ide.serie);
  std::string texto;
  // A road a crash or a failure cut after the send: finished from its mark, never sent again.
  // A mark of the printed form or later already taken up once is not taken up again.
  for (MarcaPendente marca : marcas().listar()) {
    if (!ChaveDoNumero(marca.chave, nfe)) continue;
    const std::string doMarcado =
        DocumentoAutorizado::Ambiente(DocumentoAutorizado::LerDocumento(marca.documento));
    if (!doMarcado.empty() && doMarcado != ambiente) continue;
    const bool arquivada = marca.passo != T::T_VALIDOU && marca.passo != T::T_TXRX;
    if (arquivada && marca.retomada > 0) continue;
    texto = identificacao + " já foi enviada à SEFAZ e o seu processo não terminou: ";
    std::error_code ec;
    if (marca.passo == T::T_VALIDOU) {
      // Whether the send reached SEFAZ is not known: she is asked first, and her answer (or her
      // silence) is told then, in one line.
      if (!fs::is_regular_file(fs::symlink_status(marca.entrada, ec))) marca.entrada = entrada;
      texto.clear();
    } else if (!arquivada) {
      // The filing archives the input it names, or this one when it is gone.
      if (!fs::is_regular_file(fs::symlink_status(marca.entrada, ec))) marca.entrada = entrada;
      texto += "ele é concluído agora a partir do arquivamento, sem novo envio.";
    } else {
      texto += std::string("ele é concluído agora a partir do passo ") +
               detail::PassoRetomado(marca.passo) + ".\r" + arquivarEntrada(entrada, marca.chave);
    }
    estado.setText(C::G_STATUS, texto.empty() ? kStatusConsultandoSefaz : kStatusConcluindo);
    *retomarDepois_ = std::move(marca);
    break;
  }
  if (!*retomarDepois_) {
    // The archive of this month, and of the month before (a file dropped again on the 1st).
    const fs::path pastaNfe = estado.text(C::E_PATHNFE);
    auto arquivado = AutorizadoArquivado(arquivadas_, pastaNfe, nfe);
    if (const fs::path anterior = MesAnterior(pastaNfe); !arquivado && !anterior.empty())
      arquivado = AutorizadoArquivado(arquivadasAnterior_, anterior, nfe);
    if (!arquivado) return false;
    texto = identificacao + " já foi autorizada: " + arquivado->string() + "\r" +
            arquivarEntrada(entrada, arquivado->filename().string().substr(0, 44));
    estado.setText(C::G_STATUS, kStatusJaAutorizada);
  }
  definirEntrada(estado.text(C::E_PATHTXT));
  if (texto.empty()) return true;
  if (semOperador()) {
    avisar(texto);
    if (!*retomarDepois_) seguirAutomatico();
  } else {
    ctx_.portas.log.linha(estado.text(C::L_HORA) + " - " + detail::UmaLinha(texto));
    ctx_.portas.dialogs.mensagem(texto);
  }
  return true;
}

bool CadeiaEmissao::retomarDaEntrada() {
  if (!*retomarDepois_) return false;
  MarcaPendente marca = std::move(**retomarDepois_);
  retomarDepois_->reset();
  const std::string chave = marca.chave;
  if (retomar(std::move(marca))) return true;
  mostrarProcNFe();
  // A document that waits for SEFAZ (or goes again, once she said she does not have it) does
  // not stop the day: the next file goes on.
  if (semOperador()) seguirAutomatico();
  conferirEsperaSefaz(chave);
  return false;
}

void CadeiaEmissao::retirarEntrada(const fs::path& entrada) {
  std::error_code ec;
  fs::remove(entrada, ec);
  if (!ec) return;
  ctx_.portas.dialogs.mensagem(
      "O documento foi arquivado, mas o arquivo de entrada não pôde ser apagado:\r" +
      entrada.string() + "\rApague-o antes de emitir o próximo documento.");
  desligarAutomatico();
}

void CadeiaEmissao::retirarEntradaArquivada(const MarcaPendente& marca) {
  std::error_code ec;
  if (marca.entrada.empty() || !fs::is_regular_file(marca.entrada, ec)) return;
  // Only the input that was filed: a file the ERP or the operator wrote since under the same
  // name is another text, and stays for its own emission.
  if (marca.copiaEntrada.empty() || !fs::is_regular_file(marca.documento, ec)) return;
  if (!CopiaSegura::MesmoConteudo(marca.entrada, marca.copiaEntrada)) {
    if (fs::is_regular_file(marca.copiaEntrada, ec))
      entradaDiferenteDaEmitida(marca.entrada,
                                ParseInteger<int>(marca.numero, 1, 999999999).value_or(0));
    return;
  }
  try {
    FileSyncer().Sync({marca.documento, marca.copiaEntrada},
                      {marca.documento.parent_path(), marca.copiaEntrada.parent_path()});
  } catch (const EFile& erro) {
    ctx_.portas.log.linha("Documento " + marca.chave + ": " + erro.what());
    return;
  }
  ctx_.portas.log.linha("Documento " + marca.chave + " já arquivado: o seu arquivo de entrada " +
                        marca.entrada.string() + " foi retirado da pasta de entrada.");
  retirarEntrada(marca.entrada);
}

void CadeiaEmissao::reterEntrada(EntradaLida lida) { lida_ = std::move(lida); }

const std::optional<CadeiaEmissao::EntradaLida>& CadeiaEmissao::entradaLida() const {
  static const std::optional<EntradaLida> nenhuma;
  if (!lida_ || lida_->caminho.lexically_normal() != entrada().lexically_normal()) return nenhuma;
  return lida_;
}

std::optional<fs::path> CadeiaEmissao::gravarEntradaLida(const fs::path& pastaTrabalho,
                                                        const std::string& chave, WriteSync sync) {
  if (!lida_) return std::nullopt;
  const fs::path copia = MarcasPendentes::CopiaDaEntrada(pastaTrabalho, chave);
  if (!FileHasContent(copia, lida_->bytes))
    WriteFileAtomic(copia, lida_->bytes, kDefaultFilePerms, sync);
  return copia;
}

void CadeiaEmissao::lerEntradaLida(const MarcaPendente& marca) {
  lida_.reset();
  // The copy a mark of an earlier version never had: the filing takes the input as it stands.
  const fs::path copia = MarcasPendentes::CopiaDaEntrada(marca.documento.parent_path(), marca.chave);
  std::optional<std::string> bytes = TryReadRegularFileBytes(copia, kMaxBytesEntrada);
  if (!bytes) return;
  lida_ = EntradaLida{marca.entrada, std::move(*bytes), std::nullopt,
                      ParseInteger<int>(marca.numero, 1, 999999999).value_or(0)};
}

void CadeiaEmissao::entradaDiferenteDaEmitida(const fs::path& arquivo, int numero) {
  const std::string texto =
      "A N.F.e. nº " + std::to_string(numero) + " foi emitida com o texto do arquivo " +
      arquivo.filename().string() +
      " lido na sua importação. O arquivo mudou depois disso e não foi arquivado nem retirado: ele "
      "fica na pasta de entrada para a sua própria emissão.";
  // Whole only once it has settled again.
  prontidao_.esquecer(arquivo);
  if (semOperador()) {
    avisar(texto);
    return;
  }
  ctx_.portas.log.linha(ctx_.estado.text(C::L_HORA) + " - " + detail::UmaLinha(texto));
  ctx_.portas.dialogs.mensagem(texto);
}

void CadeiaEmissao::entradaArquivada(const EntradaLida& lida) {
  arquivadasNaPasta_[lida.caminho.lexically_normal()] = Arquivada{lida.carimbo, lida.numero};
}

std::optional<RecusaDeGravacao> CadeiaEmissao::recusaDeGravacao(
    const fs::path& arquivo, const std::optional<FileStamp>& carregado) const {
  const std::string nome = arquivo.filename().string();
  const fs::path plano = arquivo.lexically_normal();
  // The chain's input from its import to its end: what it signed, sends and files.
  if (lida_ && ocupada() && lida_->caminho.lexically_normal() == plano)
    return RecusaDeGravacao{"O arquivo " + nome + " não foi gravado: ele é a entrada da N.F.e. nº " +
                                std::to_string(lida_->numero) +
                                ", que está sendo emitida com o texto lido na sua importação.",
                            false};
  // A filed input is never written back into the watch folder; a file the ERP wrote since under
  // its name is another.
  const auto it = arquivadasNaPasta_.find(plano);
  if (it != arquivadasNaPasta_.end() &&
      (!carregado || (it->second.carimbo && *carregado == *it->second.carimbo)))
    return RecusaDeGravacao{"O arquivo " + nome + " não foi gravado: a N.F.e. nº " +
                                std::to_string(it->second.numero) +
                                " já foi emitida com o texto lido na sua importação, e esse "
                                "arquivo foi arquivado.",
                            true};
  return std::nullopt;
}

}  // namespace jox
